#include "SizeView.h"

#include "AppSettings.h"
#include "CaptureDocument.h"
#include "CaptureEngine.h"
#include "ViewServices.h"

namespace {

constexpr int kToolBarId = 350;

CHART_VIEW_LOOK LookOf(CCaptureDocument* document)
{
    return DistributionChartLook(document,
                                 CHART_SIZE_DISTRIBUTION, SIZE_CHART_EXPORT_FORMAT,
                                 kToolBarId, SizeChartToolBarButtons());
}

DWORD& FormatSetting(CCaptureDocument* document, DWORD& fallback)
{
    APP_SETTINGS* settings = document->Services().Settings;
    return settings != nullptr ? settings->GlobalChartFormat : fallback;
}

}  // namespace

CSizeView::CSizeView(wxWindow* parent, CCaptureDocument* document)
    : CChartView(parent, document, LookOf(document)), m_Model(Data(), FormatSetting(document, m_OwnFormat))
{
    const CHART_SETTINGS* settings = ChartSettingsOf(document, CHART_SIZE_DISTRIBUTION);
    m_Model.SetupChart(settings != nullptr ? *settings : CHART_SETTINGS{});
    ChartChanged();
    m_Clock.Follow(document);
    SetHelpContext(62);
}

void CSizeView::OnRefresh()
{
    if (IsPaused())
        return;
    NETWORK_STATISTICS statistics{};
    if (m_Source)
        m_Source(&statistics);
    else
        Document()->GetStatistics(&statistics);
    m_Model.Refresh(statistics, false);
    ChartChanged();
}

void CSizeView::ResetView()
{
    m_Model.Reset();
    ChartChanged();
}

bool CSizeView::GetCommandState(UINT command, bool* enabled, bool* checked)
{
    if (SizeChartFormOfCommand(command) == nullptr)
        return CChartView::GetCommandState(command, enabled, checked);
    *enabled = true;
    *checked = m_Model.IsFormChecked(command);
    return true;
}

bool CSizeView::RunCommand(UINT command)
{
    if (!m_Model.ChooseForm(command))
        return CChartView::RunCommand(command);
    ChartChanged();
    OnRefresh();
    return true;
}

void CSizeView::BuildContextMenu()
{
    BuildSizeChartContextMenu(Document()->IsGlobalSummaryDocument() != FALSE, &ContextMenuModel());
}
