#include "PacketView.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <wx/artprov.h>
#include <wx/bookctrl.h>
#include <wx/sizer.h>

#include "AppSettings.h"
#include "ApplicationInfo.h"
#include "CaptureDocument.h"
#include "CaptureEngine.h"
#include "CaptureState.h"
#include "CaptureFilterProfiles.h"
#include "CommandIdMap.h"
#include "CommandIds.h"
#include "GoToPacketDialog.h"
#include "PacketListCommands.h"
#include "PacketListGrid.h"
#include "PacketListMenu.h"
#include "PacketListRowCommands.h"
#include "PacketViewerDialog.h"
#include "PrintCommands.h"
#include "ProgramPictures.h"
#include "ViewToolBar.h"
#include "ViewExport.h"
#include "ViewServices.h"
#include "WindowMessages.h"

namespace {

// The control ids the list grid and its toolbar have in their view.
constexpr wxWindowID kGridId = 1234;
constexpr wxWindowID kToolBarId = 344;

// The list's own toolbar, 0 a separator.
constexpr UINT kToolBarButtons[] = {
    ID_SAVE_VIEW_AS_TAB_DELIMITED, ID_SAVE_VIEW_AS_HTML, 0, ID_SAVE_VIEW_AS_XML, ID_FILE_PRINT, 0, ID_EDIT_COPY,
    ID_EDIT_FIND, 0, ID_AUTO_SCROLL, 0, ID_QUICK_CAPTURE, ID_MAKE_CAPTURE_FILTER, 0, ID_MAXIMIZE_PANE, ID_RESTORE_PANES,
};

struct TOOL_LOOK {
    UINT Command;
    const char* Picture;  // the theme's picture; nullptr where the program draws its own
    const char* Tip;
};

constexpr TOOL_LOOK kToolLooks[] = {
    {ID_SAVE_VIEW_AS_TAB_DELIMITED, wxART_FILE_SAVE_AS, "Save View as Tab Delimited"},
    {ID_SAVE_VIEW_AS_HTML, nullptr, "Save View as HTML"},
    {ID_SAVE_VIEW_AS_XML, nullptr, "Save View as XML"},
    {ID_FILE_PRINT, wxART_PRINT, "Print"},
    {ID_EDIT_COPY, wxART_COPY, "Copy"},
    {ID_EDIT_FIND, wxART_FIND, "Find"},
    {ID_AUTO_SCROLL, wxART_GO_DOWN, "Auto Scroll"},
    {ID_QUICK_CAPTURE, wxART_EXECUTABLE_FILE, "QuickCapture"},
    {ID_MAKE_CAPTURE_FILTER, wxART_NEW, "Make Capture Filter from Item"},
    {ID_MAXIMIZE_PANE, wxART_FULL_SCREEN, "Maximize Pane"},
    {ID_RESTORE_PANES, wxART_GO_BACK, "Restore Pane"},
};

const TOOL_LOOK& LookOf(UINT command)
{
    for (const TOOL_LOOK& look : kToolLooks)
        if (look.Command == command)
            return look;
    return kToolLooks[0];
}

CViewToolBar* CreateListToolBar(wxWindow* view)
{
    auto* bar = new CViewToolBar(view, kToolBarId, wxTB_HORIZONTAL | wxTB_FLAT | wxTB_NODIVIDER);
    bar->SetToolBitmapSize(wxSize(16, 16));
    for (UINT command : kToolBarButtons) {
        if (command == 0) {
            bar->AddSeparator();
            continue;
        }
        const TOOL_LOOK& look = LookOf(command);
        const wxBitmap picture = ToolPicture(command, look.Picture);
        if (command == ID_AUTO_SCROLL)
            bar->AddCheckTool(ToWxId(command), look.Tip, picture, wxNullBitmap, look.Tip);
        else
            bar->AddTool(ToWxId(command), look.Tip, picture, look.Tip);
    }
    // The buttons are the list's: their states and clicks go to the view, never on to the frame.
    bar->SetOwner(view);
    bar->SetRouteCommandsViaFrame(false);
    bar->Realize();
    return bar;
}

}  // namespace

CPacketView::CPacketView(wxWindow* parent, CCaptureDocument* document)
    : CViewEx(parent), m_Document(document)
{
    SetHelpContext(32);
    const VIEW_SERVICES& services = document->Services();
    PACKET_LIST_CONTEXT context;
    context.Document = document;
    context.Formatter = services.Formatter;
    context.Names = services.Names;
    context.Styles = services.Styles;
    m_Grid = new CPacketListGrid(this, kGridId, document, context);
    m_ListCommands = std::make_unique<CPacketListRowCommands>(this, m_Grid, document);
    ApplySummaryOptions();
    m_Grid->Rows().GetSummaryBuilder().SetPortDefinitions(services.Ports);
    m_Grid->Rows().GetSummaryBuilder().SetNetworkNames(services.Names);

    m_ToolBar = CreateListToolBar(this);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_ToolBar, 0, wxEXPAND);
    sizer->Add(m_Grid, 1, wxEXPAND);
    SetSizer(sizer);
    // The toolbar's buttons ask the list's own commands; the toolbar sends their updates and clicks
    // to the view.
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) {
        if (event.GetEventObject() != m_ToolBar) {
            event.Skip();
            return;
        }
        bool enabled = false;
        bool checked = false;
        if (!GetCommandState(FromWxId(event.GetId()), &enabled, &checked)) {
            event.Skip();
            return;
        }
        event.Enable(enabled);
        if (event.IsCheckable())
            event.Check(checked);
    });
    Bind(wxEVT_TOOL, [this](wxCommandEvent& event) {
        if (event.GetEventObject() != m_ToolBar || !RunCommand(FromWxId(event.GetId())))
            event.Skip();
    });
    // A double click on a row shows its packet in a window of its own.
    m_Grid->Bind(wxEVT_GRID_CELL_LEFT_DCLICK, [this](wxGridEvent& event) {
        event.Skip();
        CallAfter([this] { RunCommand(ID_SHOW_PACKET_IN_NEW_WINDOW); });
    });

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
    if (notice.Has(DocumentChange::Styles)) {
        // The kept rows hold their colours: they are formatted again as they are drawn.
        m_Grid->Rows().Invalidate();
        m_Grid->ForceRefresh();
    }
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

void CPacketView::BuildContextMenu()
{
    PACKET_LIST_MENU_FACTS facts;
    PACKET_INDEX_RECORD record{};
    if (m_Grid->GetNumberRows() > 0 && m_Grid->GetCurrentRecord(&record)) {
        const int row = m_Grid->GetGridCursorRow();
        facts.HasCurrentRecord = true;
        facts.CurrentIsIPv4 = record.EtherType == 0x0800;
        facts.SourceText = m_Grid->GetCellValue(row, static_cast<int>(PacketListColumn::Source)).utf8_string();
        facts.DestinationText =
            m_Grid->GetCellValue(row, static_cast<int>(PacketListColumn::Destination)).utf8_string();
    }
    BuildPacketListContextMenu(ContextMenuModel(), facts);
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

// The list's commands: the rules over PACKET_LIST_STATE, the actions here, in the list's worker
// (select related, hide conversation, copy, follow stream) and in the row commands (selection,
// saving, exports). Print and preview run in the document manager.
const VIEW_ACTION<CPacketView> CPacketView::kActions[] = {
    {ID_MOVE_FIRST, &CPacketView::Move},
    {ID_MOVE_LAST, &CPacketView::Move},
    {ID_MOVE_NEXT, &CPacketView::Move},
    {ID_MOVE_PREVIOUS, &CPacketView::Move},
    {ID_MOVE_FIRST_HIGHLIGHTED, &CPacketView::MoveHighlighted},
    {ID_MOVE_LAST_HIGHLIGHTED, &CPacketView::MoveHighlighted},
    {ID_MOVE_NEXT_HIGHLIGHTED, &CPacketView::MoveHighlighted},
    {ID_MOVE_PREVIOUS_HIGHLIGHTED, &CPacketView::MoveHighlighted},
    {ID_TOGGLE_HIGHLIGHT, &CPacketView::Highlight},
    {ID_HIGHLIGHT_SELECTED_PACKETS, &CPacketView::Highlight},
    {ID_HIGHLIGHT_ALL_PACKETS, &CPacketView::Highlight},
    {ID_RESET_HIGHLIGHTED_PACKETS, &CPacketView::Highlight},
    {ID_SET_RELATIVE_TIME, &CPacketView::SetRelativeTime},
    {ID_GO_TO_PACKET, &CPacketView::ShowGoToPacketDialog},
    {ID_SHOW_PACKET_IN_NEW_WINDOW, &CPacketView::ShowPacketInNewWindow},
    {ID_HIDE_SELECTED, &CPacketView::Hide},
    {ID_HIDE_ALL_BUT_SELECTED, &CPacketView::Hide},
    {ID_UNHIDE_ALL, &CPacketView::Hide},
    {ID_AUTO_SCROLL, &CPacketView::ToggleOption},
    {ID_SHOW_TCP_DETAILS, &CPacketView::ToggleOption},
    {ID_SHOW_TCP_PROTOCOL_SUMMARY, &CPacketView::ToggleOption},
    {ID_EDIT_FIND, &CPacketView::ShowFindDialog},
    {ID_ADD_NETWORK_NAME, &CPacketView::AddressTool},
    {ID_ADD_NETWORK_NAME_SECOND, &CPacketView::AddressTool},
    {ID_ADDRESS_LOOKUP, &CPacketView::AddressTool},
    {ID_ADDRESS_LOOKUP_SECOND, &CPacketView::AddressTool},
    {ID_SAVE_VIEW_AS_XML, &CPacketView::SaveAsXml},
    {ID_SELECT_BY_SOURCE_ADDRESS, &CPacketView::RunOperation},
    {ID_SELECT_BY_DESTINATION_ADDRESS, &CPacketView::RunOperation},
    {ID_SELECT_BY_BOTH_ADDRESSES, &CPacketView::RunOperation},
    {ID_SELECT_BY_PROTOCOL, &CPacketView::RunOperation},
    {ID_SELECT_BY_SOURCE_PORT, &CPacketView::RunOperation},
    {ID_SELECT_BY_DESTINATION_PORT, &CPacketView::RunOperation},
    {ID_SELECT_BY_CONVERSATION, &CPacketView::RunOperation},
    {ID_HIDE_CONVERSATION, &CPacketView::RunOperation},
    {ID_FOLLOW_STREAM, &CPacketView::RunOperation},
    {ID_EDIT_COPY, &CPacketView::RunOperation},
    {ID_SAVE_SELECTED, &CPacketView::RunRowCommand},
    {ID_CLEAR_ALL_SELECTIONS, &CPacketView::RunRowCommand},
    {ID_SAVE_VIEW_AS_TAB_DELIMITED, &CPacketView::RunRowCommand},
    {ID_SAVE_VIEW_AS_HTML, &CPacketView::RunRowCommand},
    {ID_EDIT_SELECT_ALL, &CPacketView::RunRowCommand},
    {ID_MOVE_FIRST_SELECTED, &CPacketView::RunRowCommand},
    {ID_MOVE_LAST_SELECTED, &CPacketView::RunRowCommand},
    {ID_MOVE_NEXT_SELECTED, &CPacketView::RunRowCommand},
    {ID_MOVE_PREVIOUS_SELECTED, &CPacketView::RunRowCommand},
    {ID_INVERT_SELECTION, &CPacketView::RunRowCommand},
    {ID_QUICK_CAPTURE, &CPacketView::QuickCapture},
    {ID_MAKE_CAPTURE_FILTER, &CPacketView::MakeCaptureFilter},
    {ID_FILE_PRINT, &CPacketView::Print},
    {ID_FILE_PRINT_PREVIEW, &CPacketView::Print},
    {ID_MAXIMIZE_PANE, &CPacketView::PaneCommand},
    {ID_RESTORE_PANES, &CPacketView::PaneCommand},
};

const CViewCommandTable<CPacketView, PACKET_LIST_STATE>& CPacketView::Commands()
{
    static const CViewCommandTable<CPacketView, PACKET_LIST_STATE> table(PacketListCommandRules(), kActions);
    return table;
}

PACKET_LIST_STATE CPacketView::GatherState() const
{
    PACKET_LIST_STATE state;
    state.Rows = m_Grid->GetNumberRows();
    state.Current = m_Grid->GetGridCursorRow();
    state.SelectedRows = static_cast<int>(m_Grid->SelectedRows().size());
    state.AnySelection = m_Grid->HasSelection();
    state.HasHiddenRows = m_Grid->Rows().HasHiddenRows() != FALSE;
    state.Busy = m_Operations != nullptr && m_Operations->IsBusy();
    // A capture running in any window keeps the list's file commands greyed.
    const CCaptureEngine* engine = m_Document->GetContext().Engine;
    state.Capturing = engine != nullptr && engine->GetCaptureState() == CAPTURE_STATE_CAPTURING;
    state.EngineIdle = engine != nullptr && engine->GetCaptureState() == CAPTURE_STATE_IDLE;
    const APP_SETTINGS& settings = *m_Document->Services().Settings;
    state.AutoScroll = settings.ScrollPacketsView != 0;
    state.ShowTcpDetails = settings.ShowTCPDetails != 0;
    state.ShowProtocolSummary = settings.ShowProtocolSummary != 0;
    state.AddressTools = m_Document->Services().Frame().HasAddressTools();
    return state;
}

bool CPacketView::GetCommandState(UINT command, bool* enabled, bool* checked)
{
    return Commands().Answer(GatherState(), command, enabled, checked);
}

// The names dialog or the look-up tool for the current frame's source (or destination) address.
void CPacketView::AddressTool(UINT command)
{
    ADDRESS_TOOL_TARGET target;
    PACKET_INDEX_RECORD record{};
    if (m_Grid->GetNumberRows() > 0 && m_Grid->GetCurrentRecord(&record)) {
        const bool second = command == ID_ADD_NETWORK_NAME_SECOND || command == ID_ADDRESS_LOOKUP_SECOND;
        switch (record.AddressKind) {
        case INDEX_ADDRESS_IPV4:
            target.EtherType = 0x0800;
            break;
        case INDEX_ADDRESS_IPV6:
            target.EtherType = 0x86DD;
            break;
        case INDEX_ADDRESS_IPX:
            target.EtherType = 0x8137;
            break;
        case INDEX_ADDRESS_APPLETALK:
            target.EtherType = 0x809B;
            break;
        default:
            target.EtherType = 0;
            break;
        }
        std::memcpy(target.Address, second ? record.DestinationAddress : record.SourceAddress, sizeof target.Address);
    } else if (command != ID_ADDRESS_LOOKUP) {
        return;
    }
    m_Document->Services().Frame().RunAddressTool(command, target);
}

bool CPacketView::RunCommand(UINT command)
{
    return Commands().Run(*this, GatherState(), command);
}

void CPacketView::Move(UINT command)
{
    const int count = m_Grid->GetNumberRows();
    const int current = m_Grid->GetGridCursorRow();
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
    default:
        m_Grid->GotoRowQuietly(current - 1);
        break;
    }
}

void CPacketView::MoveHighlighted(UINT command)
{
    CPacketListRows::Move move = CPacketListRows::Move::Previous;
    if (command == ID_MOVE_FIRST_HIGHLIGHTED)
        move = CPacketListRows::Move::First;
    else if (command == ID_MOVE_LAST_HIGHLIGHTED)
        move = CPacketListRows::Move::Last;
    else if (command == ID_MOVE_NEXT_HIGHLIGHTED)
        move = CPacketListRows::Move::Next;
    const int current = m_Grid->GetGridCursorRow();
    const LONG row = m_Grid->Rows().FindHighlighted(move, current);
    SelectOnly(row >= 0 ? static_cast<int>(row) : current);
}

void CPacketView::Highlight(UINT command)
{
    CPacketListRows& rows = m_Grid->Rows();
    if (command == ID_TOGGLE_HIGHLIGHT) {
        rows.ToggleHighlight(m_Grid->GetGridCursorRow());
    } else if (command == ID_HIGHLIGHT_SELECTED_PACKETS) {
        const wxArrayInt selected = m_Grid->SelectedRows();
        rows.HighlightRows(std::vector<int>(selected.begin(), selected.end()));
    } else {
        rows.SetAllHighlights(command == ID_HIGHLIGHT_ALL_PACKETS);
    }
    m_Grid->ForceRefresh();
}

void CPacketView::Hide(UINT command)
{
    if (command == ID_UNHIDE_ALL) {
        // The rows come back around the current one: the cursor stays on its frame, not its row.
        PACKET_INDEX_RECORD current{};
        const bool hadCurrent = m_Grid->GetCurrentRecord(&current);
        m_Grid->Rows().UnhideAll();
        AfterHideChange();
        if (hadCurrent && GoToPacket(current.SequenceNumber))
            m_Grid->OnRowChange(m_Grid->GetGridCursorRow());
        return;
    }
    const int count = m_Grid->GetNumberRows();
    std::vector<bool> flags(static_cast<size_t>(count));
    for (int row : m_Grid->SelectedRows())
        if (row >= 0 && row < count)
            flags[static_cast<size_t>(row)] = true;
    m_Grid->Rows().HideRows(flags, command == ID_HIDE_SELECTED);
    AfterHideChange();
}

void CPacketView::ShowGoToPacketDialog(UINT)
{
    PACKET_INDEX_RECORD record{};
    if (!m_Grid->GetCurrentRecord(&record))
        return;
    NETWORK_STATISTICS statistics{};
    m_Document->GetStatistics(&statistics);
    // A document whose statistics have not counted yet still offers the frames it indexed.
    const double total = std::max(statistics.Packets, static_cast<double>(m_Document->GetPacketIndex().GetAddedCount()));
    CGoToPacketDialog dialog(this, static_cast<int>(record.SequenceNumber & 0x7FFFFFFF),
                             static_cast<int>(std::min(total, 2147483647.0)), m_Document->Services().Formatter);
    if (dialog.ShowModal() == wxID_OK)
        GoToPacket(static_cast<ULONGLONG>(dialog.GetPacketNumber()));
}

void CPacketView::ShowPacketInNewWindow(UINT)
{
    PACKET_INDEX_RECORD record{};
    if (m_Grid->GetCurrentRecord(&record))
        CPacketViewerDialog::Open(m_Document, record.SequenceNumber);
}

void CPacketView::SetRelativeTime(UINT)
{
    PACKET_INDEX_RECORD record{};
    if (!m_Grid->GetCurrentRecord(&record))
        return;
    m_Document->SetTimeReference(record.Timestamp);
    m_Grid->Rows().Invalidate();
    m_Grid->ForceRefresh();
}

void CPacketView::ToggleOption(UINT command)
{
    APP_SETTINGS& settings = *m_Document->Services().Settings;
    DWORD& option = command == ID_AUTO_SCROLL       ? settings.ScrollPacketsView
                    : command == ID_SHOW_TCP_DETAILS ? settings.ShowTCPDetails
                                                     : settings.ShowProtocolSummary;
    option = option != 0 ? 0 : 1;
    if (command != ID_AUTO_SCROLL)
        ApplySummaryOptions();
}

void CPacketView::SaveAsXml(UINT)
{
    RunViewExport(this, m_Document->Services().Frame(), ID_SAVE_VIEW_AS_XML,
                  [this](const std::string& path, std::string*) { return m_Grid->SaveAsXml(path, "Packets"); });
}

void CPacketView::ShowFindDialog(UINT)
{
    m_Document->Services().Frame().ShowFindDialog(&m_Messages);
}

void CPacketView::RunOperation(UINT command)
{
    m_Operations->Run(command);
}

void CPacketView::RunRowCommand(UINT command)
{
    m_ListCommands->Run(command);
}

// The filter keeps the row's traffic: its protocol, its two addresses and its ports. The item points
// into record.
bool CPacketView::GetCaptureItem(PACKET_INDEX_RECORD* current, CAPTURE_ITEM* out)
{
    if (!m_Grid->GetCurrentRecord(current))
        return false;
    const PACKET_INDEX_RECORD& record = *current;
    CAPTURE_ITEM& item = *out;
    item.EtherType = record.EtherType;
    item.SubType = record.Protocol;
    item.LinkType = record.EtherType == 3 ? -1 : record.Detail;
    item.Address1 = record.SourceAddress;
    item.Address2 = record.DestinationAddress;
    item.Port1 = record.SourcePort;
    item.Port2 = record.DestinationPort;
    return true;
}

void CPacketView::QuickCapture(UINT)
{
    PACKET_INDEX_RECORD record{};
    CAPTURE_ITEM item;
    if (!GetCaptureItem(&record, &item))
        return;
    if (!m_Document->Services().Frame().QuickCapture(item))
        m_Document->Services().Frame().SetStatusText("The capture could not be started.");
}

void CPacketView::MakeCaptureFilter(UINT)
{
    PACKET_INDEX_RECORD record{};
    CAPTURE_ITEM item;
    if (!GetCaptureItem(&record, &item))
        return;
    if (!m_Document->Services().Frame().MakeCaptureFilter(item))
        m_Document->Services().Frame().SetStatusText("No capture filter could be made from the item.");
}

// The label of the list's tab in the notebook that holds it titles the printout.
wxString CPacketView::TabLabel() const
{
    const wxWindow* page = this;
    for (wxWindow* parent = GetParent(); parent != nullptr && !parent->IsTopLevel(); page = parent, parent = parent->GetParent())
        if (auto* tabs = dynamic_cast<wxBookCtrlBase*>(parent)) {
            const int index = tabs->FindPage(page);
            if (index != wxNOT_FOUND)
                return tabs->GetPageText(static_cast<size_t>(index));
        }
    return "Packets";
}

void CPacketView::Print(UINT command)
{
    RunPrintCommand(this, [this] { return CreatePrintout(TabLabel()); }, command == ID_FILE_PRINT_PREVIEW);
}
