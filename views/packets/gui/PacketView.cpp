#include "PacketView.h"

#include <algorithm>
#include <vector>

#include <wx/msgdlg.h>
#include <wx/sizer.h>

#include "AppSettings.h"
#include "ApplicationInfo.h"
#include "CaptureDocument.h"
#include "CaptureState.h"
#include "CommandGate.h"
#include "CommandIds.h"
#include "FileDialogEx.h"
#include "GoToPacketDialog.h"
#include "PacketListCommands.h"
#include "PacketListGrid.h"
#include "PacketListRowCommands.h"
#include "PacketViewerDialog.h"
#include "ViewServices.h"
#include "WindowMessages.h"

namespace {

// The control id the list grid has in its view.
constexpr wxWindowID kGridId = 1234;

}  // namespace

CPacketView::CPacketView(wxWindow* parent, CCaptureDocument* document)
    : wxPanel(parent), m_Document(document)
{
    const VIEW_SERVICES& services = document->Services();
    PACKET_LIST_CONTEXT context;
    context.Document = document;
    context.Formatter = services.Formatter;
    context.Names = services.Names;
    context.Styles = services.Styles;
    m_Grid = new CPacketListGrid(this, kGridId, document, context);
    m_ListCommands = std::make_unique<CPacketListRowCommands>(this, m_Grid, document);
    m_ListCommands->SetViewCommands(
        [this](UINT command, bool* enabled, bool* checked) { return GetCommandState(command, enabled, checked); },
        [this](UINT command) { return RunCommand(command); });
    ApplySummaryOptions();
    m_Grid->Rows().GetSummaryBuilder().SetPortDefinitions(services.Ports);
    m_Grid->Rows().GetSummaryBuilder().SetNetworkNames(services.Names);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_Grid, 1, wxEXPAND);
    SetSizer(sizer);

    m_Document->AddObserver(this);
    m_Operations = std::make_unique<CPacketListCommands>(this, m_Grid, document);
    m_Messages.On(QRX_WM_FIND_NEXT, [this](WPARAM, LPARAM request) -> LRESULT {
        const auto* find = reinterpret_cast<const FIND_REQUEST*>(request);
        if (find != nullptr)
            m_Grid->FindNext(find->FindWhat, (find->Flags & FR_DOWN) != 0, (find->Flags & FR_MATCHCASE) != 0);
        return 0;
    });
}

CPacketView::~CPacketView()
{
    m_Document->RemoveObserver(this);
    // A run of the list's worker ends before the grid goes.
    m_Operations.reset();
}

// A running capture may also move a full ring's rows on without changing their count: the notice
// says so as RowsAdded too.
void CPacketView::OnDocumentNotice(const DOCUMENT_NOTICE& notice)
{
    if (notice.Has(DocumentChange::Reset))
        ResetView();
    else if (notice.Has(DocumentChange::RowsAdded))
        RefreshList();
}

void CPacketView::RefreshList()
{
    const APP_SETTINGS* settings = m_Document->Services().Settings;
    m_Grid->RefreshRows(settings != nullptr && settings->ScrollPacketsView != 0);
}

void CPacketView::ResetView()
{
    m_Grid->RefreshRows(false);
}

wxPrintout* CPacketView::CreatePrintout(const wxString& tabLabel)
{
    m_Grid->PrintStart(wxString::Format("%s (%s)", tabLabel, wxString::FromUTF8(m_Document->GetDocumentName())));
    m_Grid->AddPrintColumn(static_cast<int>(PacketListColumn::Sequence), -1, 0.0, 1.0, 0);
    m_Grid->AddPrintColumn(static_cast<int>(PacketListColumn::Source), static_cast<int>(PacketListColumn::Destination),
                           1.0, 1.5, 0);
    m_Grid->AddPrintColumn(static_cast<int>(PacketListColumn::Summary), -1, 2.5, 5.0, 0);
    m_Grid->AddPrintColumn(static_cast<int>(PacketListColumn::Size), -1, 7.5, 0.5, PT_RIGHT);
    m_Grid->AddPrintColumn(static_cast<int>(PacketListColumn::DeltaTime), -1, 8.0, 1.5, 0);
    // Destination prints under Source: two lines a row.
    m_Grid->SetPrintLinesPerRow(2);
    return m_Grid->CreatePrintout();
}

void CPacketView::ApplySummaryOptions()
{
    const APP_SETTINGS& settings = *m_Document->Services().Settings;
    PACKET_SUMMARY_OPTIONS options;
    options.ShowTCPDetails = settings.ShowTCPDetails != 0;
    options.ShowProtocolSummary = settings.ShowProtocolSummary != 0;
    options.HeadersOnly = m_Document->IsHeadersOnly();
    m_Grid->Rows().SetSummaryOptions(options);
    m_Grid->ForceRefresh();
}

void CPacketView::SelectOnly(int row)
{
    if (row < 0 || row >= m_Grid->GetNumberRows())
        return;
    m_Grid->ClearSelection();
    m_Grid->GotoRowQuietly(row);
    m_Grid->SelectRow(row);
}

bool CPacketView::GoToPacket(ULONGLONG number)
{
    const LONG row = m_Grid->Rows().FindRowOfPacket(number);
    if (row < 0)
        return false;
    SelectOnly(static_cast<int>(row));
    return true;
}

void CPacketView::AfterHideChange()
{
    m_Grid->ClearSelection();
    m_Grid->RefreshRows(false);
    PACKET_INDEX_RECORD record{};
    if (m_Grid->GetCurrentRecord(&record))
        m_Grid->OnRowChange(m_Grid->GetGridCursorRow());
}

bool CPacketView::GetCommandState(UINT command, bool* enabled, bool* checked)
{
    if (m_Operations->GetCommandState(command, enabled, checked))
        return true;
    const int rows = m_Grid->GetNumberRows();
    const int current = m_Grid->GetGridCursorRow();
    const bool hasRows = rows > 0 && current >= 0;
    const bool selection = !m_Grid->SelectedRows().empty();
    const APP_SETTINGS& settings = *m_Document->Services().Settings;
    *checked = false;
    switch (command) {
    case ID_MOVE_FIRST:
        *enabled = current > 0;
        return true;
    case ID_MOVE_LAST:
        *enabled = rows >= 1 && current + 1 != rows;
        return true;
    case ID_MOVE_NEXT:
        *enabled = rows >= 1 && current + 1 < rows;
        return true;
    case ID_MOVE_PREVIOUS:
        *enabled = rows >= 1 && current >= 1;
        return true;
    case ID_MOVE_FIRST_HIGHLIGHTED:
    case ID_MOVE_LAST_HIGHLIGHTED:
    case ID_MOVE_NEXT_HIGHLIGHTED:
    case ID_MOVE_PREVIOUS_HIGHLIGHTED:
    case ID_TOGGLE_HIGHLIGHT:
    case ID_HIGHLIGHT_SELECTED_PACKETS:
    case ID_HIGHLIGHT_ALL_PACKETS:
    case ID_RESET_HIGHLIGHTED_PACKETS:
    case ID_SET_RELATIVE_TIME:
        *enabled = hasRows;
        return true;
    case ID_GO_TO_PACKET:
        *enabled = rows >= 2;
        return true;
    case ID_SHOW_PACKET_IN_NEW_WINDOW:
        *enabled = hasRows;
        return true;
    case ID_HIDE_SELECTED:
        *enabled = selection;
        return true;
    case ID_HIDE_ALL_BUT_SELECTED:
        *enabled = hasRows && selection && rows > 1;
        return true;
    case ID_UNHIDE_ALL:
        *enabled = m_Grid->Rows().HasHiddenRows() != FALSE;
        return true;
    case ID_AUTO_SCROLL:
        *enabled = true;
        *checked = settings.ScrollPacketsView != 0;
        return true;
    case ID_SHOW_TCP_DETAILS:
        *enabled = true;
        *checked = settings.ShowTCPDetails != 0;
        return true;
    case ID_SHOW_TCP_PROTOCOL_SUMMARY:
        *enabled = true;
        *checked = settings.ShowProtocolSummary != 0;
        return true;
    case ID_FILE_PRINT:
    case ID_FILE_PRINT_PREVIEW:
        *enabled = hasRows;
        return true;
    case ID_EDIT_FIND:
        *enabled = rows > 1;
        return true;
    case ID_SAVE_VIEW_AS_XML:
        *enabled = hasRows;
        return true;
    default:
        return m_ListCommands->GetCommandState(command, enabled, checked);
    }
}

bool CPacketView::RunCommand(UINT command)
{
    if (m_Operations->RunCommand(command))
        return true;
    if (const CommandGate gate = GateCommand(*this, command); gate != CommandGate::Run)
        return gate == CommandGate::Greyed;
    CPacketListRows& rows = m_Grid->Rows();
    const int count = m_Grid->GetNumberRows();
    const int current = m_Grid->GetGridCursorRow();
    auto flagsOfSelection = [this, count] {
        std::vector<bool> flags(static_cast<size_t>(count));
        for (int row : m_Grid->SelectedRows())
            if (row >= 0 && row < count)
                flags[static_cast<size_t>(row)] = true;
        return flags;
    };
    auto moveHighlighted = [&](CPacketListRows::Move move) {
        const LONG row = rows.FindHighlighted(move, current);
        SelectOnly(row >= 0 ? static_cast<int>(row) : current);
    };
    APP_SETTINGS& settings = *m_Document->Services().Settings;
    switch (command) {
    case ID_MOVE_FIRST:
        m_Grid->GotoRowQuietly(0);
        break;
    case ID_MOVE_LAST:
        m_Grid->GotoRowQuietly(count - 1);
        break;
    case ID_MOVE_NEXT:
        m_Grid->GotoRowQuietly(current + 1);
        break;
    case ID_MOVE_PREVIOUS:
        m_Grid->GotoRowQuietly(current - 1);
        break;
    case ID_MOVE_FIRST_HIGHLIGHTED:
        moveHighlighted(CPacketListRows::Move::First);
        break;
    case ID_MOVE_LAST_HIGHLIGHTED:
        moveHighlighted(CPacketListRows::Move::Last);
        break;
    case ID_MOVE_NEXT_HIGHLIGHTED:
        moveHighlighted(CPacketListRows::Move::Next);
        break;
    case ID_MOVE_PREVIOUS_HIGHLIGHTED:
        moveHighlighted(CPacketListRows::Move::Previous);
        break;
    case ID_TOGGLE_HIGHLIGHT:
        rows.ToggleHighlight(current);
        m_Grid->ForceRefresh();
        break;
    case ID_HIGHLIGHT_SELECTED_PACKETS: {
        const wxArrayInt selected = m_Grid->SelectedRows();
        rows.HighlightRows(std::vector<int>(selected.begin(), selected.end()));
        m_Grid->ForceRefresh();
        break;
    }
    case ID_HIGHLIGHT_ALL_PACKETS:
    case ID_RESET_HIGHLIGHTED_PACKETS:
        rows.SetAllHighlights(command == ID_HIGHLIGHT_ALL_PACKETS);
        m_Grid->ForceRefresh();
        break;
    case ID_HIDE_SELECTED:
    case ID_HIDE_ALL_BUT_SELECTED:
        rows.HideRows(flagsOfSelection(), command == ID_HIDE_SELECTED);
        AfterHideChange();
        break;
    case ID_UNHIDE_ALL:
        rows.UnhideAll();
        AfterHideChange();
        break;
    case ID_GO_TO_PACKET: {
        PACKET_INDEX_RECORD record{};
        if (!m_Grid->GetCurrentRecord(&record))
            break;
        NETWORK_STATISTICS statistics{};
        m_Document->GetStatistics(&statistics);
        // A document whose statistics have not counted yet still offers the frames it indexed.
        const double total = std::max(statistics.Packets, static_cast<double>(m_Document->GetPacketIndex().GetAddedCount()));
        CGoToPacketDialog dialog(this, static_cast<int>(record.SequenceNumber & 0x7FFFFFFF),
                                 static_cast<int>(std::min(total, 2147483647.0)), m_Document->Services().Formatter);
        if (dialog.ShowModal() == wxID_OK)
            GoToPacket(static_cast<ULONGLONG>(dialog.GetPacketNumber()));
        break;
    }
    case ID_SHOW_PACKET_IN_NEW_WINDOW: {
        PACKET_INDEX_RECORD record{};
        if (!m_Grid->GetCurrentRecord(&record))
            break;
        CPacketViewerDialog::Open(m_Document, record.SequenceNumber);
        break;
    }
    case ID_SET_RELATIVE_TIME: {
        PACKET_INDEX_RECORD record{};
        if (m_Grid->GetCurrentRecord(&record)) {
            m_Document->SetTimeReference(record.Timestamp);
            m_Grid->Rows().Invalidate();
            m_Grid->ForceRefresh();
        }
        break;
    }
    case ID_AUTO_SCROLL:
        settings.ScrollPacketsView = settings.ScrollPacketsView != 0 ? 0 : 1;
        break;
    case ID_SHOW_TCP_DETAILS:
        settings.ShowTCPDetails = settings.ShowTCPDetails != 0 ? 0 : 1;
        ApplySummaryOptions();
        break;
    case ID_SHOW_TCP_PROTOCOL_SUMMARY:
        settings.ShowProtocolSummary = settings.ShowProtocolSummary != 0 ? 0 : 1;
        ApplySummaryOptions();
        break;
    case ID_SAVE_VIEW_AS_XML: {
        CFileDialogEx dialog(false, "XML", wxString(), 0x0E, "XML Files (*.xml)|*.xml|All Files (*.*)|*.*||", this);
        if (dialog.DoModal() == wxID_OK && !m_Grid->SaveAsXml(dialog.GetPathName().utf8_string(), "Packets"))
            wxMessageBox(wxString::Format("Could not create file %s.", dialog.GetPathName()), APPLICATION_TITLE,
                         wxOK | wxICON_ERROR, this);
        break;
    }
    case ID_EDIT_FIND:
        m_Document->Services().Frame().ShowFindDialog(&m_Messages);
        break;
    default:
        // Print and preview run in the document manager.
        return m_ListCommands->RunCommand(command);
    }
    return true;
}
