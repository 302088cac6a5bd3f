#include "ChartView.h"

#include <wx/artprov.h>
#include <wx/bookctrl.h>
#include <wx/sizer.h>

#include "AppSettings.h"
#include "ApplicationInfo.h"
#include "CaptureDocument.h"
#include "ChartCtrl.h"
#include "ChartExport.h"
#include "ChartPrintout.h"
#include "CommandIdMap.h"
#include "CommandIds.h"
#include "PrintCommands.h"
#include "ViewServices.h"
#include "ViewExport.h"
#include "ViewToolBar.h"

namespace {

constexpr wxWindowID kChartId = 1234;

struct TOOL_LOOK {
    UINT Command;
    const char* Picture;
    const char* Tip;
    bool Check;
};

constexpr TOOL_LOOK kToolLooks[] = {
    {ID_STATISTICS_FILTERS, wxART_LIST_VIEW, "Network Statistics Filters", false},
    {ID_SAVE_VIEW_AS_TAB_DELIMITED, wxART_FILE_SAVE_AS, "Save as Tab Delimited", false},
    {ID_SAVE_VIEW_AS_XML, wxART_NORMAL_FILE, "Save as XML", false},
    {ID_SAVE_VIEW_AS_BITMAP, wxART_FILE_SAVE, "Save as Bitmap", false},
    {ID_FILE_PRINT, wxART_PRINT, "Print", false},
    {ID_EDIT_COPY, wxART_COPY, "Copy", false},
    {ID_PAUSE_ACTIVE_VIEW, "media-playback-pause", "Pause Current View", true},
    {ID_SCROLL_CHART_TO_START, wxART_GOTO_FIRST, "Scroll Chart to Start", false},
    {ID_SCROLL_CHART_PAGE_BACK, wxART_GO_BACK, "Scroll Chart to Previous Page", false},
    {ID_SCROLL_CHART_PAGE_FORWARD, wxART_GO_FORWARD, "Scroll Chart to Next Page", false},
    {ID_SCROLL_CHART_TO_END, wxART_GOTO_LAST, "Scroll Chart to End", false},
    {ID_CHART_DATA_VIEWER, wxART_REPORT_VIEW, "Chart Data Viewer", true},
    {ID_INTERLACED_Y_AXIS, wxART_LIST_VIEW, "Interlaced Background for Y Axis", true},
    {ID_CHART_PIE, wxART_CDROM, "Pie Chart", true},
    {ID_CHART_VERTICAL_BARS, wxART_GO_UP, "Vertical Bar Chart", true},
    {ID_CHART_HORIZONTAL_BARS, wxART_GO_FORWARD, "Horizontal Bar Chart", true},
};

const TOOL_LOOK& LookOf(UINT command)
{
    for (const TOOL_LOOK& look : kToolLooks)
        if (look.Command == command)
            return look;
    return kToolLooks[0];
}

}  // namespace

CHART_SETTINGS* ChartSettingsOf(CCaptureDocument* document, int chart)
{
    APP_SETTINGS* settings = document->Services().Settings;
    return settings != nullptr ? &settings->Charts[chart] : nullptr;
}

CHART_VIEW_LOOK DistributionChartLook(CCaptureDocument* document, int chart, const char* format, int toolBarId,
                                      std::span<const UINT> buttons)
{
    CHART_VIEW_LOOK look;
    look.Settings = ChartSettingsOf(document, chart);
    look.TextFormat = format;
    look.XmlFormat = format;
    look.LayoutScrollsToEnd = false;
    look.OverTime = false;
    look.ToolBarId = toolBarId;
    look.ToolBarButtons = buttons;
    return look;
}

CChartView::CChartView(wxWindow* parent, CCaptureDocument* document, const CHART_VIEW_LOOK& look)
    : CViewEx(parent, wxID_ANY, wxDefaultPosition, wxSize(600, 400)), m_Document(document), m_Look(look)
{
    m_ToolBar = new CViewToolBar(this, look.ToolBarId, wxTB_HORIZONTAL | wxTB_FLAT | wxTB_NODIVIDER);
    m_ToolBar->SetToolBitmapSize(wxSize(16, 16));
    for (UINT command : look.ToolBarButtons.empty() ? ChartToolBarButtons() : look.ToolBarButtons) {
        if (command == 0) {
            m_ToolBar->AddSeparator();
            continue;
        }
        const TOOL_LOOK& tool = LookOf(command);
        m_ToolBar->AddTool(ToWxId(command), tool.Tip, wxArtProvider::GetBitmap(tool.Picture, wxART_TOOLBAR, wxSize(16, 16)),
                           tool.Tip, tool.Check ? wxITEM_CHECK : wxITEM_NORMAL);
    }
    m_ToolBar->SetOwner(this);
    m_ToolBar->SetRouteCommandsViaFrame(false);
    m_ToolBar->Realize();
    m_Chart = new CChartCtrl(this, kChartId, m_Data);
    m_Chart->SetContextMenuHandler([this](const wxPoint& at) {
        // One pixel above the pointer, so that the first item is not under it.
        ShowContextMenu(ScreenToClient(m_Chart->ClientToScreen(wxPoint(at.x, at.y > 0 ? at.y - 1 : at.y))));
    });
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_ToolBar, 0, wxEXPAND);
    sizer->Add(m_Chart, 1, wxEXPAND);
    SetSizer(sizer);

    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) {
        bool enabled = false;
        bool checked = false;
        if (dynamic_cast<wxToolBar*>(event.GetEventObject()) == nullptr ||
            !GetCommandState(FromWxId(event.GetId()), &enabled, &checked)) {
            event.Skip();
            return;
        }
        event.Enable(enabled);
        if (LookOf(FromWxId(event.GetId())).Check)
            event.Check(checked);
    });
    Bind(wxEVT_TOOL, [this](wxCommandEvent& event) {
        if (dynamic_cast<wxToolBar*>(event.GetEventObject()) == nullptr || !RunCommand(FromWxId(event.GetId())))
            event.Skip();
    });
    Bind(wxEVT_CHILD_FOCUS, [this](wxChildFocusEvent& event) {
        event.Skip();
        ShowFocusStatus();
    });
    // A chart of chosen protocols hands the focus on to its chart, whose keys scroll it.
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
        event.Skip();
        if (m_Look.ChosenProtocols)
            m_Chart->SetFocus();
    });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        if (m_Look.LayoutScrollsToEnd)
            CallAfter([this] { ScrollToEnd(); });
    });
}

CChartView::~CChartView() = default;

void CChartView::ChartChanged()
{
    m_Chart->DataChanged();
}

void CChartView::ShowFocusStatus()
{
    m_Document->Services().Frame().ClearStatusCount();
}

void CChartView::ApplySettings()
{
    if (m_Look.Settings != nullptr) {
        m_Data.ShowDataViewer(m_Look.Settings->DataViewer != 0);
        m_Data.SetValueAxisInterlaced(m_Look.Settings->InterlacedValueAxis != 0);
    }
    ChartChanged();
}

void CChartView::ScrollToStart()
{
    m_Chart->ScrollToStart();
}

void CChartView::ScrollToEnd()
{
    m_Chart->ScrollToEnd();
}

// ---- Commands ------------------------------------------------------------------------------------

const VIEW_ACTION<CChartView> CChartView::kActions[] = {
    {ID_SAVE_VIEW_AS_TAB_DELIMITED, &CChartView::SaveFile},
    {ID_SAVE_VIEW_AS_XML, &CChartView::SaveFile},
    {ID_SAVE_VIEW_AS_BITMAP, &CChartView::SaveFile},
    {ID_FILE_PRINT, &CChartView::Print},
    {ID_EDIT_COPY, &CChartView::Copy},
    {ID_PAUSE_ACTIVE_VIEW, &CChartView::TogglePause},
    {ID_STATISTICS_FILTERS, &CChartView::StatisticsFilters},
    {ID_SCROLL_CHART_TO_START, &CChartView::Scroll},
    {ID_SCROLL_CHART_PAGE_BACK, &CChartView::Scroll},
    {ID_SCROLL_CHART_PAGE_FORWARD, &CChartView::Scroll},
    {ID_SCROLL_CHART_TO_END, &CChartView::Scroll},
    {ID_CHART_DATA_VIEWER, &CChartView::ToggleOption},
    {ID_INTERLACED_Y_AXIS, &CChartView::ToggleOption},
    {ID_CUSTOM_CHART_SETTINGS, &CChartView::EditSettings},
};

const CViewCommandTable<CChartView, CHART_VIEW_STATE>& CChartView::Commands() const
{
    static const CViewCommandTable<CChartView, CHART_VIEW_STATE> table(ChartCommandRules(), kActions);
    return table;
}

CHART_VIEW_STATE CChartView::State() const
{
    CHART_VIEW_STATE state;
    state.HasPoints = m_Data.GetPointCount() > 0;
    state.Exportable = m_Look.OverTime ? !IsChartEmpty(m_Data) : state.HasPoints;
    state.Scrolls = m_Look.OverTime;
    state.Paused = IsPaused();
    state.FiltersAvailable = m_Document->Services().Frame().HasStatisticsFilters();
    state.DataViewer = m_Look.Settings != nullptr && m_Look.Settings->DataViewer != 0;
    state.Interlaced = m_Look.Settings != nullptr && m_Look.Settings->InterlacedValueAxis != 0;
    state.ChosenProtocols = m_Look.ChosenProtocols;
    state.HelpAvailable = HasHelpContext();
    return state;
}

bool CChartView::GetCommandState(UINT command, bool* enabled, bool* checked)
{
    return Commands().Answer(State(), command, enabled, checked);
}

bool CChartView::RunCommand(UINT command)
{
    return Commands().Run(*this, State(), command);
}

void CChartView::BuildContextMenu()
{
    BuildChartContextMenu(m_Look.FiltersInContextMenu, &ContextMenuModel(), m_Look.ChosenProtocols);
}

wxString CChartView::TabLabel() const
{
    const wxWindow* page = this;
    for (wxWindow* parent = GetParent(); parent != nullptr && !parent->IsTopLevel();
         page = parent, parent = parent->GetParent())
        if (auto* tabs = dynamic_cast<wxBookCtrlBase*>(parent)) {
            const int index = tabs->FindPage(page);
            if (index != wxNOT_FOUND)
                return tabs->GetPageText(static_cast<size_t>(index));
        }
    return "Chart";
}

void CChartView::ShowFailure(const std::string& path)
{
    ShowExportFailure(this, ExportFailureText(path));
}

bool CChartView::ExportText(const std::string& path)
{
    if (SaveChartAsText(m_Data, m_Look.TextFormat, path))
        return true;
    ShowFailure(path);
    return false;
}

bool CChartView::ExportXml(const std::string& path)
{
    if (SaveChartAsXml(m_Data, m_Look.XmlFormat, path, TabLabel().utf8_string()))
        return true;
    ShowFailure(path);
    return false;
}

bool CChartView::ExportImage(const std::string& path)
{
    if (m_Chart->SaveImage(wxString::FromUTF8(path)))
        return true;
    ShowFailure(path);
    return false;
}

wxBitmap CChartView::ChartBitmap() const
{
    const wxSize size = m_Chart->GetClientSize();
    return m_Chart->RenderBitmap(size.GetWidth() > 50 && size.GetHeight() > 50 ? size : wxSize(800, 500));
}

void CChartView::SaveFile(UINT command)
{
    // The writers show their own failure (the tests call them directly).
    RunViewExport(this, m_Document->Services().Frame(), command, [&](const std::string& path, std::string*) {
        if (command == ID_SAVE_VIEW_AS_TAB_DELIMITED)
            ExportText(path);
        else if (command == ID_SAVE_VIEW_AS_XML)
            ExportXml(path);
        else
            ExportImage(path);
        return true;
    });
}

void CChartView::Print(UINT)
{
    RunPrintCommand(this, [this]() -> wxPrintout* { return new CChartPrintout(TabLabel(), ChartBitmap()); }, false);
}

void CChartView::Copy(UINT)
{
    m_Chart->CopyToClipboard();
}

void CChartView::StatisticsFilters(UINT)
{
    m_Document->Services().Frame().OpenStatisticsFilters(STATISTICS_FILTERS_FIRST_PAGE);
}

void CChartView::TogglePause(UINT)
{
    if (IsPaused())
        ResumeView();
    else
        Pause();
}

void CChartView::Scroll(UINT command)
{
    switch (command) {
    case ID_SCROLL_CHART_TO_START:
        ScrollToStart();
        break;
    case ID_SCROLL_CHART_PAGE_BACK:
        m_Chart->PageBack();
        break;
    case ID_SCROLL_CHART_PAGE_FORWARD:
        m_Chart->PageForward();
        break;
    default:
        ScrollToEnd();
    }
}

// The flag belongs to the chart's kind: every view of it picks it up at its next set-up.
void CChartView::ToggleOption(UINT command)
{
    if (m_Look.Settings == nullptr)
        return;
    DWORD& flag = command == ID_CHART_DATA_VIEWER ? m_Look.Settings->DataViewer : m_Look.Settings->InterlacedValueAxis;
    flag = flag != 0 ? 0 : 1;
    ApplySettings();
}

void CChartView::EditSettings(UINT)
{
    EditProtocolSelection();
}
