#include "NetworkStatisticsView.h"

#include "CaptureDocument.h"
#include "CaptureEngine.h"
#include "Timing.h"

CNetworkStatisticsView::CNetworkStatisticsView(wxWindow* parent, const PROPERTIES_CONTEXT& context)
    : CCounterGridView(parent, context, NetworkRows, 342)
{
    SetHelpContext(46);
    NETWORK_STATISTICS empty{};
    COUNTER_SHOW_CONTEXT show;
    show.Formatter = Context().Services.Formatter;
    NetworkRows.ShowStatistics(empty, show, true);
    ShowRows();
}

void CNetworkStatisticsView::Refresh(bool force)
{
    if ((IsPaused() && !force) || Context().Engine == nullptr)
        return;
    NETWORK_STATISTICS block{};
    Context().Engine->PeekNetworkStatistics(&block);
    COUNTER_SHOW_CONTEXT show;
    show.Formatter = Context().Services.Formatter;
    show.FormatTime = Context().FormatGlobalTime;
    show.Now = GetSystemTimeAsUInt64();
    show.LinkSpeed = static_cast<double>(Context().Engine->GetLinkSpeed());
    NetworkRows.ShowStatistics(block, show, force);
    ShowRows();
}

CNetworkStatisticsView::~CNetworkStatisticsView()
{
    FollowClockOf(nullptr);
}

void CNetworkStatisticsView::FollowClockOf(CCaptureDocument* global)
{
    if (m_Global == global)
        return;
    if (m_Global != nullptr)
        m_Global->RemoveObserver(this);
    m_Global = global;
    if (m_Global != nullptr)
        m_Global->AddObserver(this);
}

void CNetworkStatisticsView::OnDocumentNotice(const DOCUMENT_NOTICE& notice)
{
    if (notice.Has(DocumentChange::StatisticsRefreshed))
        OnClockTick();
}
