#include "TimeChartView.h"

#include "AppSettings.h"
#include "CaptureDocument.h"
#include "CaptureEngine.h"
#include "ChartCtrl.h"
#include "CustomChartSettingsDlg.h"
#include "ViewServices.h"

namespace {

CHART_VIEW_LOOK LookOf(CCaptureDocument* document, TimeChartKind kind)
{
    const TIME_CHART_DEFINITION& definition = GetTimeChartDefinition(kind);
    CHART_VIEW_LOOK look;
    look.Settings = ChartSettingsOf(document, definition.Settings);
    look.TextFormat = definition.TextFormat;
    look.XmlFormat = definition.XmlFormat;
    look.FiltersInContextMenu = definition.FiltersInContextMenu;
    look.LayoutScrollsToEnd = definition.LayoutScrollsToEnd;
    look.ChosenProtocols = definition.ProtocolSelection >= 0;
    return look;
}

}  // namespace

CTimeChartView::CTimeChartView(wxWindow* parent, CCaptureDocument* document, TimeChartKind kind)
    : CChartView(parent, document, LookOf(document, kind)), m_Model(GetTimeChartDefinition(kind), Data())
{
    SetupAndRefill();
    if (Definition().HelpContext != 0)
        SetHelpContext(static_cast<DWORD>(Definition().HelpContext));
}

double CTimeChartView::LinkSpeed() const
{
    const CCaptureEngine* engine = Document()->GetContext().Engine;
    return engine != nullptr ? static_cast<double>(engine->GetLinkSpeed()) : 0.0;
}

void CTimeChartView::SetupAndRefill()
{
    const CHART_SETTINGS* settings = ChartSettingsOf(Document(), Definition().Settings);
    m_Model.SetupChart(settings != nullptr ? *settings : CHART_SETTINGS{}, ProtocolSelection());
    m_Model.RefillChart();
    ChartChanged();
    ScrollToEnd();
}

void CTimeChartView::OnSamples(CHART_SAMPLES& block)
{
    m_Model.SetPaused(IsPaused());
    m_Model.OnSamples(block, Definition().UsesLinkSpeed ? LinkSpeed() : 0.0);
    if (IsPaused() || block.Count == 0)
        return;
    ChartChanged();
    ScrollToEnd();
}

void CTimeChartView::ResetView()
{
    m_Model.Reset();
    SetupAndRefill();
}

void CTimeChartView::ResumeView()
{
    CChartView::ResumeView();
    m_Model.SetPaused(false);
    SetupAndRefill();
}

CUSTOM_CHART_SETTINGS* CTimeChartView::ProtocolSelection() const
{
    const int record = Definition().ProtocolSelection;
    CUSTOM_CHART_SETTINGS* selections = Document()->Services().CustomCharts;
    if (record < 0 || record >= CUSTOM_CHART_COUNT || selections == nullptr)
        return nullptr;
    return &selections[record];
}

void CTimeChartView::EditProtocolSelection()
{
    CUSTOM_CHART_SETTINGS* selection = ProtocolSelection();
    if (selection == nullptr)
        return;
    CCustomChartSettingsDlg dialog(this, *selection);
    if (dialog.ShowModal() != wxID_OK)
        return;
    *selection = dialog.Selection();
    SetupAndRefill();
}
