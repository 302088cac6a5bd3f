#include "StatisticsListView.h"

#include <array>
#include <cstring>
#include <utility>
#include <span>
#include <vector>

#include <wx/bookctrl.h>
#include <wx/sizer.h>

#include "StatisticsListKinds.h"
#include "ApplicationInfo.h"
#include "CaptureDocument.h"
#include "CaptureFilterProfiles.h"
#include "CommandIds.h"
#include "PrintCommands.h"
#include "StatisticsListFeed.h"
#include "StatisticsListGrid.h"
#include "ViewServices.h"
#include "ViewExport.h"
#include "ViewToolButtons.h"
#include "WindowMessages.h"

namespace {

constexpr wxWindowID kGridId = 1235;

}  // namespace

CStatisticsListView::CStatisticsListView(wxWindow* parent, CCaptureDocument* document, StatisticsListKind kind)
    : CViewEx(parent), m_Document(document), m_Kind(kind)
{
    const VIEW_SERVICES& services = document->Services();
    STATISTICS_LIST_SERVICES listServices;
    listServices.Names = services.Names;
    listServices.Styles = services.Styles;
    listServices.Formatter = services.Formatter;
    listServices.Document = document;
    m_List = MakeStatisticsList(kind, listServices);
    m_Feed = std::make_unique<CStatisticsListFeed>(kind, *document, *m_List, services.Settings);
    m_Grid = new CStatisticsListGrid(this, kGridId, *m_List);
    m_Grid->SetFormatter(services.Formatter);
    m_Grid->SetRowChangeHandler([this] { TellSelection(); });
    SetHelpContext(StatisticsListKindInfo(kind).HelpContext);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_Grid, 1, wxEXPAND);
    SetSizer(sizer);

    // The tab's toolbar belongs to the list: its buttons' states and clicks come here alone.
    RouteToolbarToView(this);
    Bind(wxEVT_CHILD_FOCUS, [this](wxChildFocusEvent& event) {
        event.Skip();
        CallAfter([this] { ShowStatusText(); });
    });
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        event.Skip();
        if (event.IsShown())
            CallAfter([this] { RefreshOnClock(false); });
    });
    m_Messages.On(QRX_WM_FIND_NEXT, [this](WPARAM, LPARAM request) -> LRESULT {
        const auto* find = reinterpret_cast<const FIND_REQUEST*>(request);
        if (find != nullptr && m_Grid->FindNext(find->FindWhat, (find->Flags & FR_DOWN) != 0,
                                                (find->Flags & FR_MATCHCASE) != 0)) {
            m_List->SetCurrentRow(m_Grid->GetGridCursorRow());
            TellSelection();
        }
        return 0;
    });
    m_Document->AddObserver(this);
    Start();
}

CStatisticsListView::~CStatisticsListView()
{
    m_Document->RemoveObserver(this);
    m_Feed->Stop();
}

// The first fill: the kept order, then a loaded file's rows at once, or the first of the refreshes
// that follow the document's clock.
void CStatisticsListView::Start()
{
    m_Following = m_Feed->Start();
    m_Clock.Restart();
    if (m_Following)
        m_Feed->Refresh();
    AfterRefresh();
}

void CStatisticsListView::RefreshOnClock(bool tick)
{
    if (!m_Following)
        return;
    // A hidden list catches up when it is shown; the engine ages its tables on its own clock.
    const bool shown = IsShownOnScreen();
    if (!(tick ? m_Clock.Tick(shown) : m_Clock.Show()) || IsPaused())
        return;
    // The clock's refresh does not wait for a capture thread that holds the table.
    if (!m_Feed->Refresh(false))
        m_Following = false;
    if (m_Feed->Busy()) {
        m_Clock.Again();
        return;
    }
    AfterRefresh();
}

void CStatisticsListView::RefreshList()
{
    if (m_Document->IsFileDocument() && m_Feed->FollowsCapture())
        m_Feed->Start();
    else
        m_Feed->Refresh();
    AfterRefresh();
}

// The count in the main window's status bar: the table's records, or the rows of the lists that
// show some of their table's records.
void CStatisticsListView::ShowStatusText()
{
    const STATISTICS_LIST_KIND_INFO& info = m_List->Info();
    const int count = info.StatusCountsRows ? m_List->GetRowCount() : static_cast<int>(m_Feed->LastResult().Records);
    m_Document->Services().Frame().ShowStatusCount(info.StatusCount, count);
}

void CStatisticsListView::AfterRefresh()
{
    if (IsFocusView())
        ShowStatusText();
    const int before = m_Grid->GetGridCursorRow();
    m_Grid->SyncWithList();
    if (m_Refreshed)
        m_Refreshed();
    // The first rows of an empty list: the first becomes current and the summary shows it.
    if (m_List->GetCurrentRow() < 0 && m_List->GetRowCount() > 0) {
        m_List->SetCurrentRow(0);
        m_Grid->SyncWithList();
        TellSelection();
    } else if (m_Grid->GetGridCursorRow() != before) {
        TellSelection();
    }
}

void CStatisticsListView::TellSelection()
{
    SUMMARY_SELECTION selection;
    if (m_Selected && GetCurrentSelection(&selection))
        m_Selected(selection);
}

bool CStatisticsListView::GetCurrentSelection(SUMMARY_SELECTION* selection) const
{
    return m_List->GetCurrentSelection(selection);
}

// A capture that starts again empties the tables; a load fills them at once.
void CStatisticsListView::OnDocumentNotice(const DOCUMENT_NOTICE& notice)
{
    // The rows' colours are taken again.
    if (notice.Has(DocumentChange::Styles)) {
        m_List->ForgetCells();
        m_Grid->ForceRefresh();
    }
    if (notice.Has(DocumentChange::Reset)) {
        ResetView();
        return;
    }
    if (notice.Has(DocumentChange::CaptureState) && !m_Following && !m_Document->IsFileDocument() &&
        !m_Document->IsCaptureStopped()) {
        Start();
        return;
    }
    if (!notice.Has(DocumentChange::StatisticsRefreshed))
        return;
    // A file still loading counts into its tables: its list follows the loader's clock until the
    // load is done, and a loaded file's list is filled again when its tables changed.
    if (m_Following)
        RefreshOnClock(true);
    else if (m_Document->IsFileDocument())
        RefreshList();
}

void CStatisticsListView::ResetView()
{
    m_List->ResetRows();
    m_Grid->ClearSelection();
    Start();
}

// The program's re-sort of every list leaves the port activity list as it is: it sorts by its
// headings and its own schedule only.
void CStatisticsListView::ResortView()
{
    if (!m_List->Info().ProgramResorts)
        return;
    m_List->Resort();
    m_Grid->SyncWithList();
    TellSelection();
}

// ---- Commands ------------------------------------------------------------------------------------

const VIEW_ACTION<CStatisticsListView> CStatisticsListView::kActions[] = {
    {ID_FILE_PRINT, &CStatisticsListView::Print},
    {ID_FILE_PRINT_PREVIEW, &CStatisticsListView::Print},
    {ID_SAVE_VIEW_AS_TAB_DELIMITED, &CStatisticsListView::Export},
    {ID_SAVE_VIEW_AS_HTML, &CStatisticsListView::Export},
    {ID_SAVE_VIEW_AS_XML, &CStatisticsListView::Export},
    {ID_EDIT_COPY, &CStatisticsListView::Copy},
    {ID_EDIT_SELECT_ALL, &CStatisticsListView::SelectAll},
    {ID_EDIT_FIND, &CStatisticsListView::ShowFindDialog},
    {ID_SORT_NOW, &CStatisticsListView::SortNow},
    {ID_QUICK_CAPTURE, &CStatisticsListView::QuickCapture},
    {ID_MAKE_CAPTURE_FILTER, &CStatisticsListView::MakeCaptureFilter},
    {ID_STATISTICS_FILTERS, &CStatisticsListView::StatisticsFilters},
    {ID_MAXIMIZE_PANE, &CStatisticsListView::PaneCommand},
    {ID_RESTORE_PANES, &CStatisticsListView::PaneCommand},
    {ID_FOLLOW_STREAM, &CStatisticsListView::FollowStream},
    {ID_PAUSE_ACTIVE_VIEW, &CStatisticsListView::Pause},
};

// The lists of IP addresses add the names dialog and the look-up tool, a conversation's for each end.
const VIEW_ACTION<CStatisticsListView> CStatisticsListView::kAddressActions[] = {
    {ID_ADDRESS_LOOKUP, &CStatisticsListView::AddressTool},
    {ID_ADD_NETWORK_NAME, &CStatisticsListView::AddressTool},
    {ID_ADDRESS_LOOKUP_SECOND, &CStatisticsListView::AddressTool},
    {ID_ADD_NETWORK_NAME_SECOND, &CStatisticsListView::AddressTool},
    {ID_PING, &CStatisticsListView::AddressTool},
    {ID_PING_SECOND, &CStatisticsListView::AddressTool},
};

std::span<const VIEW_ACTION<CStatisticsListView>> CStatisticsListView::ActionsOf(StatisticsListKind kind)
{
    // Per kind, in the order of StatisticsListKind: the common actions that its rules hold, with the
    // first 0, 2, 4 or all 6 address actions.
    static const auto actions = [] {
        constexpr size_t kinds = static_cast<size_t>(StatisticsListKind::Protocols) + 1;
        std::array<std::vector<VIEW_ACTION<CStatisticsListView>>, kinds> lists;
        for (size_t k = 0; k < kinds; ++k) {
            const auto kind = static_cast<StatisticsListKind>(k);
            const auto rules = StatisticsListCommandRules(kind);
            for (const VIEW_ACTION<CStatisticsListView>& action : kActions)
                if (FindCommandRule(rules, action.Command) != nullptr)
                    lists[k].push_back(action);
            const auto addressActions = static_cast<size_t>(StatisticsListKindInfo(kind).AddressActions);
            lists[k].insert(lists[k].end(), kAddressActions, kAddressActions + addressActions);
        }
        return lists;
    }();
    return actions[static_cast<size_t>(kind)];
}

const CViewCommandTable<CStatisticsListView, STATISTICS_LIST_STATE>& CStatisticsListView::Commands() const
{
    using TABLE = CViewCommandTable<CStatisticsListView, STATISTICS_LIST_STATE>;
    // One table per kind, in the order of StatisticsListKind.
    static const auto tables = []<size_t... Kind>(std::index_sequence<Kind...>) {
        return std::array<TABLE, sizeof...(Kind)>{TABLE(StatisticsListCommandRules(StatisticsListKind(Kind)),
                                                        ActionsOf(StatisticsListKind(Kind)))...};
    }(std::make_index_sequence<static_cast<size_t>(StatisticsListKind::Protocols) + 1>());
    return tables[static_cast<size_t>(m_Kind)];
}

// What the rules read: the list's and the engine's state, and what the program offers.
STATISTICS_LIST_STATE CStatisticsListView::CommandState() const
{
    STATISTICS_LIST_STATE state = m_Feed->CommandState();
    const IFrameServices& frame = m_Document->Services().Frame();
    state.FiltersAvailable = frame.HasStatisticsFilters();
    state.Paused = IsPaused();
    state.AddressTools = frame.HasAddressTools();
    return state;
}

bool CStatisticsListView::GetCommandState(UINT command, bool* enabled, bool* checked)
{
    return Commands().Answer(CommandState(), command, enabled, checked);
}

bool CStatisticsListView::RunCommand(UINT command)
{
    return Commands().Run(*this, CommandState(), command);
}

void CStatisticsListView::BuildContextMenu()
{
    STATISTICS_ROW_TEXTS texts;
    const int row = m_List->GetCurrentRow();
    if (row >= 0 && row < m_List->GetRowCount()) {
        texts.Address1 = m_List->GetRowAddressText(row, 1);
        texts.Address2 = m_List->GetRowAddressText(row, 2);
    }
    BuildStatisticsListMenu(CommandState(), texts, &ContextMenuModel());
}

wxString CStatisticsListView::TabLabel() const
{
    const wxWindow* page = this;
    for (wxWindow* parent = GetParent(); parent != nullptr && !parent->IsTopLevel();
         page = parent, parent = parent->GetParent())
        if (auto* tabs = dynamic_cast<wxBookCtrlBase*>(parent)) {
            const int index = tabs->FindPage(page);
            if (index != wxNOT_FOUND)
                return tabs->GetPageText(static_cast<size_t>(index));
        }
    return m_List->Info().XmlTitle;
}

wxPrintout* CStatisticsListView::CreatePrintout()
{
    m_Grid->PrintStart(wxString::Format("%s (%s)", TabLabel(), wxString::FromUTF8(m_Document->GetDocumentName())));
    m_Grid->SetPrintLinesPerRow(1);
    for (int column = 0; column < m_List->GetColumnCount(); ++column) {
        const LIST_PRINT_COLUMN& print = m_List->GetColumn(column).Print;
        if (print.Width > 0.0)
            m_Grid->AddPrintColumn(column, -1, print.Left, print.Width, print.Right ? PT_RIGHT : 0);
    }
    return m_Grid->CreatePrintout();
}

void CStatisticsListView::Print(UINT command)
{
    RunPrintCommand(this, [this] { return CreatePrintout(); }, command == ID_FILE_PRINT_PREVIEW);
}

void CStatisticsListView::Export(UINT command)
{
    RunViewExport(this, m_Document->Services().Frame(), command, [&](const std::string& path, std::string*) {
        const STATISTICS_LIST_KIND_INFO& info = m_List->Info();
        return SaveGridExport(*m_Grid, command, path, m_Document->GetDocumentName(), TabLabel().utf8_string(),
                              info.XmlTitle, info.HtmlTable);
    });
}

// Without a selection the current row is copied.
void CStatisticsListView::Copy(UINT)
{
    if (!m_Grid->HasSelection() && m_Grid->GetGridCursorRow() >= 0)
        m_Grid->SelectRow(m_Grid->GetGridCursorRow());
    m_Grid->CopyToClipboard();
}

void CStatisticsListView::SelectAll(UINT)
{
    m_Grid->SelectAllRows();
}

void CStatisticsListView::ShowFindDialog(UINT)
{
    m_Document->Services().Frame().ShowFindDialog(&m_Messages);
}

// The names dialog or the look-up tool for the current row's first or second address.
void CStatisticsListView::AddressTool(UINT command)
{
    ADDRESS_TOOL_TARGET target;
    SUMMARY_SELECTION selection;
    if (GetCurrentSelection(&selection)) {
        const bool second =
            command == ID_ADDRESS_LOOKUP_SECOND || command == ID_ADD_NETWORK_NAME_SECOND || command == ID_PING_SECOND;
        if (m_Kind == StatisticsListKind::MacAddresses) {
            std::memcpy(target.Address, selection.Record.MacAddress.MacAddress, 6);
        } else if (m_Kind == StatisticsListKind::AddressPairs || m_Kind == StatisticsListKind::PortActivity) {
            const ADDRESS_PAIR_STATISTICS& pair = selection.Record.Pair;
            target.EtherType = static_cast<int>(pair.EtherType);
            std::memcpy(target.Address, second ? pair.Address2 : pair.Address1, sizeof target.Address);
        } else if (m_Kind == StatisticsListKind::Connections) {
            const TCP_PAIR_STATISTICS& connection = selection.Record.Connection;
            target.EtherType = static_cast<int>(connection.EtherType);
            std::memcpy(target.Address, second ? connection.Address2 : connection.Address1, sizeof target.Address);
        } else {
            target.EtherType = static_cast<int>(selection.Record.Node.EtherType);
            std::memcpy(target.Address, selection.Record.Node.Address, sizeof target.Address);
        }
    } else if (command == ID_ADD_NETWORK_NAME || command == ID_ADD_NETWORK_NAME_SECOND) {
        return;
    }
    m_Document->Services().Frame().RunAddressTool(command, target);
}

// The current row's traffic as a capture filter asks for it: a node's or a conversation's protocol
// and addresses (and a conversation's ports), a MAC address's frames. The item points into selection.
bool CStatisticsListView::GetCaptureItem(SUMMARY_SELECTION* selection, CAPTURE_ITEM* out)
{
    if (!GetCurrentSelection(selection))
        return false;
    CAPTURE_ITEM& item = *out;
    if (m_Kind == StatisticsListKind::MacAddresses) {
        const MAC_ADDRESS_STATISTICS& mac = selection->Record.MacAddress;
        item.EtherType = 0;
        item.Address1 = mac.MacAddress;
    } else if (m_Kind == StatisticsListKind::Connections) {
        const TCP_PAIR_STATISTICS& connection = selection->Record.Connection;
        item.EtherType = static_cast<int>(connection.EtherType);
        item.SubType = connection.SubProtocol;
        item.LinkType = connection.Detail;
        item.Address1 = connection.Address1;
        item.Address2 = connection.Address2;
        item.Port1 = static_cast<int>(connection.Port1);
        item.Port2 = static_cast<int>(connection.Port2);
    } else if (m_Kind == StatisticsListKind::Protocols) {
        // A protocol's frames wherever they go: no addresses; an LLC row has no detail to match.
        const PROTOCOL_STATISTICS& protocol = selection->Record.Protocol;
        item.EtherType = static_cast<int>(protocol.EtherType);
        item.SubType = protocol.SubProtocol;
        item.LinkType = protocol.EtherType == 3 ? -1 : protocol.Detail;
        item.Port1 = static_cast<int>(protocol.Port1);
        item.Port2 = static_cast<int>(protocol.Port2);
    } else if (m_Kind == StatisticsListKind::AddressPairs || m_Kind == StatisticsListKind::PortActivity) {
        const ADDRESS_PAIR_STATISTICS& pair = selection->Record.Pair;
        item.EtherType = static_cast<int>(pair.EtherType);
        item.SubType = pair.SubProtocol;
        item.LinkType = pair.EtherType == 3 ? -1 : pair.Detail;
        item.Address1 = pair.Address1;
        item.Address2 = pair.Address2;
        item.Port1 = static_cast<int>(pair.Port1);
        item.Port2 = static_cast<int>(pair.Port2);
    } else {
        const NODE_STATISTICS& node = selection->Record.Node;
        item.EtherType = static_cast<int>(node.EtherType);
        item.SubType = node.SubProtocol == 6 || node.SubProtocol == 17 ? -1 : node.SubProtocol;
        item.LinkType = node.EtherType == 3 ? -1 : node.Detail;
        item.Address1 = node.Address;
    }
    return true;
}

// A capture in a new window of the current row's traffic.
void CStatisticsListView::QuickCapture(UINT)
{
    SUMMARY_SELECTION selection;
    CAPTURE_ITEM item;
    if (!GetCaptureItem(&selection, &item))
        return;
    if (!m_Document->Services().Frame().QuickCapture(item))
        m_Document->Services().Frame().SetStatusText("The capture could not be started.");
}

// A paused list skips the refreshes of the document's clock; resumed, it refreshes at once.
void CStatisticsListView::Pause(UINT)
{
    if (IsPaused())
        ResumeView();
    else
        SetPaused(true);
}

void CStatisticsListView::ResumeView()
{
    CViewEx::ResumeView();
    if (m_Following) {
        m_Feed->Refresh();
        AfterRefresh();
    }
}

// The follow stream window on the current row's conversation.
void CStatisticsListView::FollowStream(UINT)
{
    SUMMARY_SELECTION selection;
    CAPTURE_ITEM item;
    if (GetCaptureItem(&selection, &item))
        m_Document->Services().Frame().FollowStream(m_Document, item);
}

void CStatisticsListView::StatisticsFilters(UINT)
{
    m_Document->Services().Frame().OpenStatisticsFilters(m_List->Info().FiltersPage);
}

void CStatisticsListView::MakeCaptureFilter(UINT)
{
    SUMMARY_SELECTION selection;
    CAPTURE_ITEM item;
    if (!GetCaptureItem(&selection, &item))
        return;
    if (!m_Document->Services().Frame().MakeCaptureFilter(item))
        m_Document->Services().Frame().SetStatusText("No capture filter could be made from the item.");
}
