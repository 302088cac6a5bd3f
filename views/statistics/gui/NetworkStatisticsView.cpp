#include "NetworkStatisticsView.h"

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
    Context().Engine->GetNetworkStatistics(&block);
    COUNTER_SHOW_CONTEXT show;
    show.Formatter = Context().Services.Formatter;
    show.FormatTime = Context().FormatGlobalTime;
    show.Now = GetSystemTimeAsUInt64();
    show.LinkSpeed = static_cast<double>(Context().Engine->GetLinkSpeed());
    NetworkRows.ShowStatistics(block, show, force);
    ShowRows();
}
