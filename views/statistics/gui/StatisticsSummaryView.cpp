#include "StatisticsSummaryView.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/sizer.h>

#include "ApplicationInfo.h"
#include "CaptureDocument.h"
#include "CommandIds.h"
#include "PrintCommands.h"
#include "SummaryGridPrintout.h"
#include "SummaryGridWnd.h"
#include "ViewServices.h"
#include "ViewExport.h"
#include "ViewToolBar.h"
#include "ViewToolButtons.h"
#include "WindowText.h"

namespace {
constexpr wxWindowID kSummaryGridId = 1236;
constexpr int kToolBarId = 347;
}  // namespace

CStatisticsSummaryView::CStatisticsSummaryView(wxWindow* parent, CCaptureDocument* document, SummaryRecordKind kind)
    : CViewEx(parent), m_Document(document), m_Model(kind)
{
    m_ToolBar = CreateViewToolButtons(this, kToolBarId, SummaryViewToolbar());
    m_Grid = new CSummaryGridWnd(this, kSummaryGridId, m_Model.Rows());
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_ToolBar, 0, wxEXPAND);
    sizer->Add(m_Grid, 1, wxEXPAND);
    SetSizer(sizer);
    RouteToolbarToView(this);
    m_Grid->Bind(wxEVT_GRID_CELL_RIGHT_CLICK, [this](wxGridEvent&) { OnGridContextMenu(); });
    m_Model.ResetView(MakeSummarySource(*m_Document));
    m_Grid->SyncWithRows();
}

void CStatisticsSummaryView::ShowSelection(const SUMMARY_SELECTION& selection)
{
    m_Model.ShowItem(MakeSummarySource(*m_Document), selection);
    m_Grid->SyncWithRows();
}

void CStatisticsSummaryView::ListRefreshed()
{
    if (!m_Model.HasRecord())
        return;
    m_Model.Refresh(MakeSummarySource(*m_Document));
    m_Grid->SyncWithRows();
}

void CStatisticsSummaryView::ResetView()
{
    m_Model.ResetView(MakeSummarySource(*m_Document));
    m_Grid->SyncWithRows();
}

const VIEW_ACTION<CStatisticsSummaryView> CStatisticsSummaryView::kActions[] = {
    {ID_FILE_PRINT, &CStatisticsSummaryView::Print},
    {ID_FILE_PRINT_PREVIEW, &CStatisticsSummaryView::Print},
    {ID_EDIT_COPY, &CStatisticsSummaryView::Copy},
    {ID_SAVE_VIEW_AS_TAB_DELIMITED, &CStatisticsSummaryView::Export},
    {ID_SAVE_VIEW_AS_HTML, &CStatisticsSummaryView::Export},
    {ID_SAVE_VIEW_AS_XML, &CStatisticsSummaryView::Export},
    {ID_PAUSE_ACTIVE_VIEW, &CStatisticsSummaryView::Pause},
    {ID_EXPAND_ALL, &CStatisticsSummaryView::Groups},
    {ID_COLLAPSE_ALL, &CStatisticsSummaryView::Groups},
    {ID_MAXIMIZE_PANE, &CStatisticsSummaryView::PaneCommand},
    {ID_RESTORE_PANES, &CStatisticsSummaryView::PaneCommand},
};

const CViewCommandTable<CStatisticsSummaryView, SUMMARY_VIEW_STATE>& CStatisticsSummaryView::Commands()
{
    static const CViewCommandTable<CStatisticsSummaryView, SUMMARY_VIEW_STATE> table(SummaryViewCommandRules(),
                                                                                     kActions);
    return table;
}

bool CStatisticsSummaryView::GetCommandState(UINT command, bool* enabled, bool* checked)
{
    SUMMARY_VIEW_STATE state;
    state.Paused = m_Model.IsPaused() != FALSE;
    return Commands().Answer(state, command, enabled, checked);
}

bool CStatisticsSummaryView::RunCommand(UINT command)
{
    SUMMARY_VIEW_STATE state;
    state.Paused = m_Model.IsPaused() != FALSE;
    return Commands().Run(*this, state, command);
}

void CStatisticsSummaryView::BuildContextMenu()
{
    BuildSummaryViewContextMenu(&ContextMenuModel());
}

// The rows the grid shows, titled with the tab's label and the document's title as the list's pages.
void CStatisticsSummaryView::Print(UINT command)
{
    const wxString title =
        wxString::Format("%s (%s)", wxString::FromUTF8(m_TabLabel), wxString::FromUTF8(m_Document->GetDocumentName()));
    RunPrintCommand(this, [this, title] { return new CSummaryGridPrintout(*m_Grid, title); },
                    command == ID_FILE_PRINT_PREVIEW);
}

void CStatisticsSummaryView::Copy(UINT)
{
    const std::string text = m_Model.Rows().BuildCopyText();
    if (wxTheClipboard->Open()) {
        wxTheClipboard->SetData(new wxTextDataObject(WindowText(text)));
        wxTheClipboard->Close();
    }
}

void CStatisticsSummaryView::Export(UINT command)
{
    if (FindSummarySaveDialog(command) == nullptr)
        return;
    RunViewExport(this, m_Document->Services().Frame(), command, [&](const std::string& path, std::string*) {
        return SaveSummaryExport(command, m_Model.Rows(), path, m_Document->GetDocumentName(), m_TabLabel) != FALSE;
    });
}

// The model holds the pause; the view's own flag tells the program's commands it is paused.
void CStatisticsSummaryView::Pause(UINT)
{
    const bool resumed = m_Model.TogglePause() != FALSE;
    SetPaused(m_Model.IsPaused() != FALSE);
    if (resumed)
        ListRefreshed();
}

void CStatisticsSummaryView::ResumeView()
{
    CViewEx::ResumeView();
    if (m_Model.IsPaused() && m_Model.TogglePause())
        ListRefreshed();
}

void CStatisticsSummaryView::Groups(UINT command)
{
    if (command == ID_EXPAND_ALL)
        m_Model.Rows().ExpandAll();
    else
        m_Model.Rows().CollapseAll();
    m_Grid->SyncWithRows();
}
