#include "IPBandwidthGraph.h"

#include "AppSettings.h"
#include "CaptureDocument.h"
#include "CaptureEngine.h"
#include "ViewServices.h"
#include "WindowMessages.h"

namespace {

constexpr int kToolBarId = 380;

CHART_VIEW_LOOK LookOf(CCaptureDocument* document)
{
    return DistributionChartLook(document,
                                 CHART_IP_BANDWIDTH, IP_BANDWIDTH_EXPORT_FORMAT,
                                 kToolBarId, IPBandwidthToolBarButtons());
}

}  // namespace

CIPBandwidthGraph::CIPBandwidthGraph(wxWindow* parent, CCaptureDocument* document)
    : CChartView(parent, document, LookOf(document)), m_Model(Data())
{
    const CHART_SETTINGS* settings = ChartSettingsOf(document, CHART_IP_BANDWIDTH);
    m_Model.SetupChart(settings != nullptr ? *settings : CHART_SETTINGS{});
    ChartChanged();
    m_Clock.Follow(document);
    SetHelpContext(51);
}

void CIPBandwidthGraph::OnRefresh()
{
    CCaptureDocument* document = Document();
    IP_BANDWIDTH_SOURCE source;
    source.Nodes = &document->GetNodeTable();
    source.Names = document->Services().Names;
    source.Lookup = [document](NODE_STATISTICS* record) { return document->LookupNode(record) >= 0; };
    if (!IsPaused()) {
        if (m_LinkSpeed)
            source.LinkSpeed = m_LinkSpeed();
        else if (const CCaptureEngine* engine = document->GetContext().Engine)
            source.LinkSpeed = static_cast<double>(engine->GetLinkSpeed());
        document->UpdateStatistics(0, nullptr, nullptr);
    }
    if (!m_Model.Refresh(source, IsPaused()))
        return;
    ChartChanged();
    if (IsFocusView())
        ShowNodeCount();
}

void CIPBandwidthGraph::ResetView()
{
    m_Model.Reset();
    if (IsFocusView())
        ShowNodeCount();
}

void CIPBandwidthGraph::ShowNodeCount()
{
    Document()->Services().Frame().ShowStatusCount(IP_BANDWIDTH_STATUS_FORMAT, m_Model.GetPointsDrawn());
}

void CIPBandwidthGraph::ShowFocusStatus()
{
    ShowNodeCount();
}

void CIPBandwidthGraph::BuildContextMenu()
{
    BuildIPBandwidthContextMenu(&ContextMenuModel());
}
