#include "CounterGridView.h"

#include <algorithm>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dcclient.h>
#include <wx/notebook.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include "ApplicationInfo.h"
#include "CaptureEngine.h"
#include "CommandIds.h"
#include "LocaleFormatter.h"
#include "PrintCommands.h"
#include "StatisticsTexts.h"
#include "SummaryGridPrintout.h"
#include "SummaryGridRows.h"
#include "SummaryGridWnd.h"
#include "ViewToolBar.h"
#include "ViewToolButtons.h"
#include "ViewExport.h"
#include "WindowText.h"

namespace {

constexpr wxWindowID kGridId = 1;
constexpr UINT kButtons[] = {
    ID_SAVE_VIEW_AS_TAB_DELIMITED, ID_SAVE_VIEW_AS_HTML, ID_SAVE_VIEW_AS_XML, ID_FILE_PRINT, 0, ID_EDIT_COPY, 0,
    ID_PAUSE_ACTIVE_VIEW, 0, ID_EXPAND_ALL, ID_COLLAPSE_ALL,
};

}  // namespace

CCounterGridView::CCounterGridView(wxWindow* parent, const PROPERTIES_CONTEXT& context, CCounterSummaryRows& rows,
                                   int toolBarId)
    : CViewEx(parent, wxID_ANY, wxDefaultPosition, parent->FromDIP(wxSize(470, 300))), m_Context(context), m_Rows(rows)
{
    m_ToolBar = CreateViewToolButtons(this, toolBarId, kButtons);
    m_Grid = new CSummaryGridWnd(this, kGridId, m_Rows);
    // The pane's column widths: the label, packets and bytes (with their bars), utilisation, bits per
    // second. A value's column holds its heading (bold, as a group row draws it; a wider heading
    // would run over the one before) and its largest figure, a count's ten digits with their
    // separators: the pane has room for the first four at a third of a window of its usual size.
    wxFont bold = m_Grid->GetDefaultCellFont();
    bold.MakeBold();
    wxClientDC dc(m_Grid);
    dc.SetFont(bold);
    const int margin = FromDIP(12);
    const wxString largest[] = {"9,999,999,999", "9,999,999,999",
                                wxString::FromUTF8(FormatStatisticsNumber(m_Context.Services.Formatter, 100.0,
                                                                          NUMBER_STYLE_3_DECIMALS)),
                                "9,999,999,999"};
    m_Grid->SetColSize(0, FromDIP(140));
    for (int column = 1; column < m_Grid->GetNumberCols() && column < 5; ++column) {
        const int heading = dc.GetTextExtent(SUMMARY_TRAFFIC_CAPTIONS[column - 1]).x;
        const int figure = m_Grid->GetTextExtent(largest[column - 1]).x;
        m_Grid->SetColSize(column, std::max(heading, figure) + margin);
    }
    // The labels' column takes its longest label whole, each in the font its row draws it in: a
    // group's name (bold) stops at the heading of the next column.
    if (m_Grid->GetNumberCols() > 0) {
        int label = m_Grid->GetColSize(0);
        for (int row = 0; row < m_Grid->GetNumberRows(); ++row) {
            dc.SetFont(m_Grid->GetCellFont(row, 0));
            label = std::max(label, dc.GetTextExtent(m_Grid->GetCellValue(row, 0)).x + margin);
        }
        m_Grid->SetColSize(0, label);
    }
    // Room for the grid's scroll bars even while the pane is hidden or squeezed.
    m_Grid->SetMinSize(FromDIP(wxSize(120, 80)));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_ToolBar, 0, wxEXPAND);
    sizer->Add(m_Grid, 1, wxEXPAND);
    SetSizer(sizer);
    // Laid out at once: a grid left at its default size has no room for its scroll bars.
    Layout();
    RouteToolbarToView(this);
    m_Grid->Bind(wxEVT_GRID_CELL_RIGHT_CLICK, [this](wxGridEvent&) { OnGridContextMenu(); });
    Bind(wxEVT_CHILD_FOCUS, [this](wxChildFocusEvent& event) {
        event.Skip();
        m_Context.Services.Frame().ClearStatusCount();
    });
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        event.Skip();
        if (event.IsShown() && m_Clock.Show())
            CallAfter([this] { Refresh(false); });
    });
}

CCounterGridView::~CCounterGridView() = default;

int CCounterGridView::WantedWidth() const
{
    int width = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, m_Grid);
    for (int column = 0; column < m_Grid->GetNumberCols() && column < 4; ++column)
        width += m_Grid->GetColSize(column);
    return width;
}

void CCounterGridView::OnClockTick()
{
    if (m_Clock.Tick(IsShownOnScreen()))
        Refresh(false);
}

// The grid paints again only the cells whose figures changed (all of it when its rows did): a
// refresh of a quiet network repaints the elapsed time alone.
void CCounterGridView::ShowRows()
{
    m_Grid->SyncWithRows();
}

std::string CCounterGridView::TabLabel() const
{
    if (auto* notebook = dynamic_cast<wxNotebook*>(GetParent()))
        for (size_t page = 0; page < notebook->GetPageCount(); ++page)
            if (notebook->GetPage(page) == this)
                return notebook->GetPageText(page).utf8_string();
    return {};
}

const VIEW_ACTION<CCounterGridView> CCounterGridView::kActions[] = {
    {ID_FILE_PRINT, &CCounterGridView::Print},
    {ID_FILE_PRINT_PREVIEW, &CCounterGridView::Print},
    {ID_EDIT_COPY, &CCounterGridView::Copy},
    {ID_SAVE_VIEW_AS_TAB_DELIMITED, &CCounterGridView::Export},
    {ID_SAVE_VIEW_AS_HTML, &CCounterGridView::Export},
    {ID_SAVE_VIEW_AS_XML, &CCounterGridView::Export},
    {ID_PAUSE_ACTIVE_VIEW, &CCounterGridView::Pause},
    {ID_EXPAND_ALL, &CCounterGridView::Groups},
    {ID_COLLAPSE_ALL, &CCounterGridView::Groups},
};

const CViewCommandTable<CCounterGridView, SUMMARY_VIEW_STATE>& CCounterGridView::Commands()
{
    static const CViewCommandTable<CCounterGridView, SUMMARY_VIEW_STATE> table(CounterGridCommandRules(), kActions);
    return table;
}

bool CCounterGridView::GetCommandState(UINT command, bool* enabled, bool* checked)
{
    SUMMARY_VIEW_STATE state;
    state.Paused = IsPaused();
    return Commands().Answer(state, command, enabled, checked);
}

bool CCounterGridView::RunCommand(UINT command)
{
    SUMMARY_VIEW_STATE state;
    state.Paused = IsPaused();
    return Commands().Run(*this, state, command);
}

void CCounterGridView::BuildContextMenu()
{
    BuildSummaryViewContextMenu(&ContextMenuModel(), false);
}

// The counters as the grid shows them, titled with the tab's label and what the counters are of.
void CCounterGridView::Print(UINT command)
{
    const std::string of = ExportTitle();
    const wxString tab = wxString::FromUTF8(TabLabel());
    const wxString title = of.empty() ? tab : wxString::Format("%s (%s)", tab, wxString::FromUTF8(of));
    RunPrintCommand(this, [this, title] { return new CSummaryGridPrintout(*m_Grid, title); },
                    command == ID_FILE_PRINT_PREVIEW);
}

void CCounterGridView::Copy(UINT)
{
    const std::string text = m_Rows.BuildCopyText();
    if (wxTheClipboard->Open()) {
        wxTheClipboard->SetData(new wxTextDataObject(WindowText(text)));
        wxTheClipboard->Close();
    }
}

void CCounterGridView::Export(UINT command)
{
    const std::string title = ExportTitle();
    // The XML export names no document; the others need one to name.
    if (FindSummarySaveDialog(command) == nullptr || (title.empty() && command != ID_SAVE_VIEW_AS_XML))
        return;
    RunViewExport(this, m_Context.Services.Frame(), command, [&](const std::string& path, std::string*) {
        return SaveSummaryExport(command, m_Rows, path, title, TabLabel()) != FALSE;
    });
}

void CCounterGridView::Pause(UINT)
{
    SetPaused(!IsPaused());
}

void CCounterGridView::Groups(UINT command)
{
    if (command == ID_EXPAND_ALL)
        m_Rows.ExpandAll();
    else
        m_Rows.CollapseAll();
    m_Grid->SyncWithRows();
}
