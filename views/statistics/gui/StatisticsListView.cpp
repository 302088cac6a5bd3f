#include "StatisticsListView.h"

#include <cstring>
#include <span>
#include <vector>

#include <wx/bookctrl.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/toolbar.h>

#include "AddressPairListModel.h"
#include "ApplicationInfo.h"
#include "CaptureDocument.h"
#include "CaptureFilterProfiles.h"
#include "CommandIdMap.h"
#include "CommandIds.h"
#include "ConnectionListModel.h"
#include "FileDialogEx.h"
#include "IpBandwidthListModel.h"
#include "MacAddressListModel.h"
#include "NodeListModel.h"
#include "PortActivityListModel.h"
#include "PrintCommands.h"
#include "ProtocolListModel.h"
#include "StatisticsListFeed.h"
#include "StatisticsListGrid.h"
#include "ViewServices.h"
#include "WindowMessages.h"

namespace {

constexpr wxWindowID kGridId = 1235;
// The number the lists' HTML export gives its table.
int HtmlTableNumber(StatisticsListKind kind)
{
    switch (kind) {
    case StatisticsListKind::Connections:
        return 209;
    case StatisticsListKind::PortActivity:
    case StatisticsListKind::Protocols:
        return 199;
    default:
        return 200;
    }
}

std::unique_ptr<CStatisticsList> MakeList(StatisticsListKind kind, const STATISTICS_LIST_SERVICES& services)
{
    switch (kind) {
    case StatisticsListKind::MacAddresses:
        return std::make_unique<CMacAddressListModel>(services);
    case StatisticsListKind::IPBandwidth:
        return std::make_unique<CIpBandwidthListModel>(services);
    case StatisticsListKind::AddressPairs:
        return std::make_unique<CAddressPairListModel>(services);
    case StatisticsListKind::Connections:
        return std::make_unique<CConnectionListModel>(services);
    case StatisticsListKind::PortActivity:
        return std::make_unique<CPortActivityListModel>(services);
    case StatisticsListKind::Protocols:
        return std::make_unique<CProtocolListModel>(services);
    case StatisticsListKind::Nodes:
        break;
    }
    return std::make_unique<CNodeListModel>(services);
}

const char* XmlTitle(StatisticsListKind kind)
{
    switch (kind) {
    case StatisticsListKind::MacAddresses:
        return "MACAddresses";
    case StatisticsListKind::IPBandwidth:
        return "BandwidthByIP";
    case StatisticsListKind::AddressPairs:
        return "Conversations";
    case StatisticsListKind::Connections:
        return "Connections";
    case StatisticsListKind::PortActivity:
        return "PortActivity";
    case StatisticsListKind::Protocols:
        return "Protocols";
    case StatisticsListKind::Nodes:
        break;
    }
    return "Nodes";
}

}  // namespace

bool IsStatisticsListCommandPending(UINT command)
{
    switch (command) {
    case ID_FOLLOW_STREAM:
        return true;
    default:
        return false;
    }
}

CStatisticsListView::CStatisticsListView(wxWindow* parent, CCaptureDocument* document, StatisticsListKind kind)
    : CViewEx(parent), m_Document(document), m_Kind(kind)
{
    const VIEW_SERVICES& services = document->Services();
    STATISTICS_LIST_SERVICES listServices;
    listServices.Names = services.Names;
    listServices.Styles = services.Styles;
    listServices.Formatter = services.Formatter;
    listServices.Document = document;
    m_List = MakeList(kind, listServices);
    m_Feed = std::make_unique<CStatisticsListFeed>(kind, *document, *m_List, services.Settings);
    m_Grid = new CStatisticsListGrid(this, kGridId, *m_List);
    m_Grid->SetFormatter(services.Formatter);
    m_Grid->SetRowChangeHandler([this] { TellSelection(); });
    // The help topics of the kinds, in the order of StatisticsListKind.
    constexpr DWORD kHelpContexts[] = {31, 40, 58, 27, 55, 57, 33};
    SetHelpContext(kHelpContexts[static_cast<int>(kind)]);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_Grid, 1, wxEXPAND);
    SetSizer(sizer);

    // The tab's toolbar belongs to the list: its buttons' states and clicks come here alone.
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) {
        bool enabled = false;
        bool checked = false;
        if (dynamic_cast<wxToolBar*>(event.GetEventObject()) == nullptr ||
            !GetCommandState(FromWxId(event.GetId()), &enabled, &checked)) {
            event.Skip();
            return;
        }
        event.Enable(enabled);
    });
    Bind(wxEVT_TOOL, [this](wxCommandEvent& event) {
        if (dynamic_cast<wxToolBar*>(event.GetEventObject()) == nullptr || !RunCommand(FromWxId(event.GetId())))
            event.Skip();
    });
    Bind(wxEVT_CHILD_FOCUS, [this](wxChildFocusEvent& event) {
        event.Skip();
        CallAfter([this] { ShowStatusText(); });
    });
    m_Timer.SetOwner(this);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        if (IsPaused())
            return;
        if (!m_Feed->Refresh())
            m_Timer.Stop();
        AfterRefresh();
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
    m_Timer.Stop();
    m_Document->RemoveObserver(this);
    m_Feed->Stop();
}

// The first fill: the kept order, then a loaded file's rows at once, or the refresh timer.
void CStatisticsListView::Start()
{
    m_Timer.Stop();
    const bool refreshes = m_Feed->Start();
    if (refreshes) {
        m_Feed->Refresh();
        m_Timer.Start(LIST_REFRESH_SECONDS * 1000);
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

// The count in the main window's status bar: the table's records, or the bandwidth list's rows.
void CStatisticsListView::ShowStatusText()
{
    const char* format = "%s node(s)";
    if (m_Kind == StatisticsListKind::AddressPairs || m_Kind == StatisticsListKind::PortActivity)
        format = "%s conversation(s)";
    else if (m_Kind == StatisticsListKind::Connections)
        format = "%s connection(s)";
    else if (m_Kind == StatisticsListKind::Protocols)
        format = "%s protocol(s)";
    // The lists that show some of their table's records count their rows.
    const bool rows = m_Kind == StatisticsListKind::IPBandwidth || m_Kind == StatisticsListKind::PortActivity;
    const int count = rows ? m_List->GetRowCount() : static_cast<int>(m_Feed->LastResult().Records);
    m_Document->Services().Frame().ShowStatusCount(format, count);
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
    if (auto* nodes = dynamic_cast<const CStatisticsRecordList<NODE_STATISTICS>*>(m_List.get())) {
        NODE_STATISTICS record{};
        if (!nodes->GetCurrentRecord(&record))
            return false;
        *selection = MakeSummarySelection(record);
        return true;
    }
    if (auto* macs = dynamic_cast<const CStatisticsRecordList<MAC_ADDRESS_STATISTICS>*>(m_List.get())) {
        MAC_ADDRESS_STATISTICS record{};
        if (!macs->GetCurrentRecord(&record))
            return false;
        *selection = MakeSummarySelection(record);
        return true;
    }
    if (auto* pairs = dynamic_cast<const CStatisticsRecordList<ADDRESS_PAIR_STATISTICS>*>(m_List.get())) {
        ADDRESS_PAIR_STATISTICS record{};
        if (!pairs->GetCurrentRecord(&record))
            return false;
        *selection = MakeSummarySelection(record);
        return true;
    }
    if (auto* connections = dynamic_cast<const CStatisticsRecordList<TCP_PAIR_STATISTICS>*>(m_List.get())) {
        TCP_PAIR_STATISTICS record{};
        if (!connections->GetCurrentRecord(&record))
            return false;
        *selection = MakeSummarySelection(record);
        return true;
    }
    if (auto* protocols = dynamic_cast<const CStatisticsRecordList<PROTOCOL_STATISTICS>*>(m_List.get())) {
        PROTOCOL_STATISTICS record{};
        if (!protocols->GetCurrentRecord(&record))
            return false;
        *selection = MakeSummarySelection(record);
        return true;
    }
    return false;
}

// A capture that starts again empties the tables; a load fills them at once.
void CStatisticsListView::OnDocumentNotice(const DOCUMENT_NOTICE& notice)
{
    // Rows take their colours as they are drawn.
    if (notice.Has(DocumentChange::Styles))
        m_Grid->ForceRefresh();
    if (notice.Has(DocumentChange::Reset)) {
        ResetView();
        return;
    }
    if (notice.Has(DocumentChange::CaptureState) && !m_Timer.IsRunning() && !m_Document->IsFileDocument() &&
        !m_Document->IsCaptureStopped()) {
        Start();
        return;
    }
    // A file still loading counts into its tables: its list follows until the load is done.
    if (notice.Has(DocumentChange::StatisticsRefreshed) && !m_Timer.IsRunning() && m_Document->IsFileDocument())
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
    if (m_Kind == StatisticsListKind::PortActivity)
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
    {ID_QUICK_CAPTURE, &CStatisticsListView::QuickCapture},
    {ID_MAKE_CAPTURE_FILTER, &CStatisticsListView::MakeCaptureFilter},
    {ID_STATISTICS_FILTERS, &CStatisticsListView::StatisticsFilters},
    {ID_MAXIMIZE_PANE, &CStatisticsListView::PaneCommand},
    {ID_RESTORE_PANES, &CStatisticsListView::PaneCommand},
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
    static std::vector<VIEW_ACTION<CStatisticsListView>> nodes;
    static std::vector<VIEW_ACTION<CStatisticsListView>> pairs;
    static std::vector<VIEW_ACTION<CStatisticsListView>> ports;
    if (nodes.empty()) {
        nodes.assign(std::begin(kActions), std::end(kActions));
        nodes.insert(nodes.end(), kAddressActions, kAddressActions + 2);
        pairs.assign(std::begin(kActions), std::end(kActions));
        pairs.insert(pairs.end(), kAddressActions, kAddressActions + 4);
        ports.assign(std::begin(kActions), std::end(kActions));
        ports.insert(ports.end(), std::begin(kAddressActions), std::end(kAddressActions));
    }
    switch (kind) {
    case StatisticsListKind::MacAddresses:
    case StatisticsListKind::Protocols:
        return kActions;
    case StatisticsListKind::AddressPairs:
    case StatisticsListKind::Connections:
        return pairs;
    case StatisticsListKind::PortActivity:
        return ports;
    case StatisticsListKind::Nodes:
    case StatisticsListKind::IPBandwidth:
        break;
    }
    return nodes;
}

const CViewCommandTable<CStatisticsListView, STATISTICS_LIST_STATE>& CStatisticsListView::Commands() const
{
    using TABLE = CViewCommandTable<CStatisticsListView, STATISTICS_LIST_STATE>;
    static const TABLE nodes(StatisticsListCommandRules(StatisticsListKind::Nodes), ActionsOf(StatisticsListKind::Nodes));
    static const TABLE macs(StatisticsListCommandRules(StatisticsListKind::MacAddresses),
                            ActionsOf(StatisticsListKind::MacAddresses));
    static const TABLE bandwidth(StatisticsListCommandRules(StatisticsListKind::IPBandwidth),
                                 ActionsOf(StatisticsListKind::IPBandwidth));
    static const TABLE pairs(StatisticsListCommandRules(StatisticsListKind::AddressPairs),
                             ActionsOf(StatisticsListKind::AddressPairs));
    static const TABLE connections(StatisticsListCommandRules(StatisticsListKind::Connections),
                                   ActionsOf(StatisticsListKind::Connections));
    static const TABLE ports(StatisticsListCommandRules(StatisticsListKind::PortActivity),
                             ActionsOf(StatisticsListKind::PortActivity));
    static const TABLE protocols(StatisticsListCommandRules(StatisticsListKind::Protocols),
                                 ActionsOf(StatisticsListKind::Protocols));
    switch (m_Kind) {
    case StatisticsListKind::MacAddresses:
        return macs;
    case StatisticsListKind::IPBandwidth:
        return bandwidth;
    case StatisticsListKind::AddressPairs:
        return pairs;
    case StatisticsListKind::Connections:
        return connections;
    case StatisticsListKind::PortActivity:
        return ports;
    case StatisticsListKind::Protocols:
        return protocols;
    case StatisticsListKind::Nodes:
        break;
    }
    return nodes;
}

bool CStatisticsListView::GetCommandState(UINT command, bool* enabled, bool* checked)
{
    if (command == ID_SORT_NOW) {
        *enabled = m_List->GetRowCount() > 1 && m_Kind != StatisticsListKind::PortActivity;
        *checked = false;
        return true;
    }
    if (!Commands().Answer(m_Feed->CommandState(), command, enabled, checked))
        return false;
    if (IsStatisticsListCommandPending(command))
        *enabled = false;
    if (IsAddressToolCommand(command) && !m_Document->Services().Frame().HasAddressTools())
        *enabled = false;
    if (command == ID_STATISTICS_FILTERS && !m_Document->Services().Frame().HasStatisticsFilters())
        *enabled = false;
    return true;
}

bool CStatisticsListView::RunCommand(UINT command)
{
    if (command == ID_SORT_NOW) {
        ResortView();
        return true;
    }
    if (IsStatisticsListCommandPending(command) && Commands().Holds(command))
        return true;
    return Commands().Run(*this, m_Feed->CommandState(), command);
}

void CStatisticsListView::BuildContextMenu()
{
    STATISTICS_ROW_TEXTS texts;
    const int row = m_List->GetCurrentRow();
    if (row >= 0 && row < m_List->GetRowCount()) {
        texts.Address1 = m_List->GetRowAddressText(row);
        if (auto* connections = dynamic_cast<const CConnectionListModel*>(m_List.get()))
            texts.Address2 = connections->AddressText(row, 2);
        else if (auto* ports = dynamic_cast<const CPortActivityListModel*>(m_List.get())) {
            // The port activity items name the nodes by the names found for them, nothing else.
            const ADDRESS_PAIR_STATISTICS* record = ports->GetRowRecord(row);
            texts.Address1 = std::string(record->Address1Text, strnlen(record->Address1Text, sizeof record->Address1Text));
            texts.Address2 = std::string(record->Address2Text, strnlen(record->Address2Text, sizeof record->Address2Text));
        }
        else if (auto* pairs = dynamic_cast<const CAddressPairListModel*>(m_List.get()))
            texts.Address2 = pairs->AddressText(row, 2);
    }
    BuildStatisticsListMenu(m_Feed->CommandState(), texts, &ContextMenuModel());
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
    return XmlTitle(m_Kind);
}

namespace {

// One printed column of a list: its grid column, its left edge and width in inches, numbers right.
struct LIST_PRINT_LAYOUT {
    int Column;
    double Left;
    double Width;
    bool Right;
};

constexpr LIST_PRINT_LAYOUT kNodePrint[] = {
    {0, 0.0, 2.0, false}, {1, 2.0, 1.5, false}, {2, 3.5, 0.6, true}, {3, 4.1, 0.6, true},
    {4, 4.7, 0.6, true},  {5, 5.3, 0.6, true},  {6, 5.9, 0.6, true}, {7, 6.5, 0.6, true},
    {8, 7.1, 0.6, true},  {9, 7.7, 0.7, true},  {10, 8.4, 1.1, false},
};
constexpr LIST_PRINT_LAYOUT kMacPrint[] = {
    {0, 0.0, 1.6, false}, {1, 1.6, 0.6, true}, {3, 2.2, 0.7, true}, {4, 2.9, 0.7, true},
    {6, 3.6, 0.7, true},  {7, 4.1, 0.7, true}, {8, 4.8, 0.9, true}, {9, 5.7, 1.1, false},
};
constexpr LIST_PRINT_LAYOUT kBandwidthPrint[] = {
    {0, 0.0, 1.9, false}, {1, 1.9, 1.4, false}, {2, 3.3, 0.6, true},  {3, 3.9, 0.6, true},
    {4, 4.5, 0.6, true},  {5, 5.1, 0.6, true},  {6, 5.7, 0.6, true},  {7, 6.3, 0.6, true},
    {10, 6.9, 0.6, true}, {11, 7.5, 0.6, true}, {12, 8.1, 0.6, true}, {13, 8.7, 1.0, true},
};
constexpr LIST_PRINT_LAYOUT kConnectionPrint[] = {
    {0, 0.0, 1.8, false}, {1, 1.8, 1.8, false}, {2, 3.6, 1.5, false}, {3, 5.1, 0.6, false}, {4, 5.7, 0.6, true},
    {5, 6.3, 0.6, true},  {8, 6.9, 0.6, true},  {9, 7.5, 0.6, true},  {10, 8.1, 0.6, true}, {11, 8.7, 1.0, true},
};
constexpr LIST_PRINT_LAYOUT kPortActivityPrint[] = {
    {0, 0.0, 0.5, false}, {1, 0.5, 0.8, false}, {2, 1.3, 2.0, false}, {3, 3.3, 2.0, false}, {4, 5.3, 1.0, false},
    {5, 6.3, 0.6, true},  {9, 6.9, 0.6, true},  {10, 7.5, 0.8, true}, {11, 8.3, 0.6, false},
};
constexpr LIST_PRINT_LAYOUT kProtocolPrint[] = {
    {0, 0.0, 2.5, false}, {1, 2.5, 0.8, true}, {2, 3.3, 0.8, true}, {3, 4.1, 0.8, true},
    {4, 4.9, 0.8, true},  {5, 5.7, 0.8, true}, {6, 6.5, 1.0, false},
};
constexpr LIST_PRINT_LAYOUT kPairPrint[] = {
    {0, 0.0, 1.8, false}, {1, 1.8, 1.8, false}, {2, 3.6, 1.5, false}, {3, 5.1, 0.6, true},  {4, 5.7, 0.6, true},
    {5, 6.3, 0.6, true},  {8, 6.9, 0.6, true},  {9, 7.5, 0.6, true},  {10, 8.1, 0.6, true},
};

std::span<const LIST_PRINT_LAYOUT> PrintLayout(StatisticsListKind kind)
{
    switch (kind) {
    case StatisticsListKind::MacAddresses:
        return kMacPrint;
    case StatisticsListKind::IPBandwidth:
        return kBandwidthPrint;
    case StatisticsListKind::AddressPairs:
        return kPairPrint;
    case StatisticsListKind::Connections:
        return kConnectionPrint;
    case StatisticsListKind::PortActivity:
        return kPortActivityPrint;
    case StatisticsListKind::Protocols:
        return kProtocolPrint;
    case StatisticsListKind::Nodes:
        break;
    }
    return kNodePrint;
}

}  // namespace

wxPrintout* CStatisticsListView::CreatePrintout()
{
    m_Grid->PrintStart(wxString::Format("%s (%s)", TabLabel(), wxString::FromUTF8(m_Document->GetDocumentName())));
    m_Grid->SetPrintLinesPerRow(1);
    // The grid has no column for a printed column past its own (a last-seen time): it is left out.
    for (const LIST_PRINT_LAYOUT& column : PrintLayout(m_Kind))
        if (column.Column < m_List->GetColumnCount())
            m_Grid->AddPrintColumn(column.Column, -1, column.Left, column.Width, column.Right ? PT_RIGHT : 0);
    return m_Grid->CreatePrintout();
}

void CStatisticsListView::Print(UINT command)
{
    RunPrintCommand(this, [this] { return CreatePrintout(); }, command == ID_FILE_PRINT_PREVIEW);
}

void CStatisticsListView::Export(UINT command)
{
    const char* extension = "TXT";
    const char* filter = "Text Files (*.txt)|*.txt|All Files (*.*)|*.*||";
    if (command == ID_SAVE_VIEW_AS_HTML) {
        extension = "HTM";
        filter = "HTML Files (*.htm)|*.htm|All Files (*.*)|*.*||";
    } else if (command == ID_SAVE_VIEW_AS_XML) {
        extension = "XML";
        filter = "XML Files (*.xml)|*.xml|All Files (*.*)|*.*||";
    }
    CFileDialogEx dialog(false, extension, wxString(), 0x0E, filter, this);
    IFrameServices& frame = m_Document->Services().Frame();
    if (!frame.GetLastFolder().empty())
        dialog.SetInitialFolder(wxString::FromUTF8(frame.GetLastFolder()));
    if (dialog.DoModal() != wxID_OK)
        return;
    const std::string path = dialog.GetPathName().utf8_string();
    frame.RememberFolderOf(path);
    bool written = false;
    if (command == ID_SAVE_VIEW_AS_TAB_DELIMITED)
        written = m_Grid->SaveAsTab(path);
    else if (command == ID_SAVE_VIEW_AS_HTML)
        written = m_Grid->SaveAsHtml(path, m_Document->GetDocumentName(), TabLabel().utf8_string(),
                                     HtmlTableNumber(m_Kind));
    else
        written = m_Grid->SaveAsXml(path, XmlTitle(m_Kind));
    if (!written)
        wxMessageBox(wxString::FromUTF8("Could not create file " + path + "."), APPLICATION_TITLE,
                     wxOK | wxICON_ERROR, this);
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

bool CStatisticsListView::IsAddressToolCommand(UINT command)
{
    return command == ID_ADDRESS_LOOKUP || command == ID_ADDRESS_LOOKUP_SECOND || command == ID_ADD_NETWORK_NAME ||
           command == ID_ADD_NETWORK_NAME_SECOND || command == ID_PING || command == ID_PING_SECOND;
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

// The capture settings sheet over the current row's filter.
void CStatisticsListView::StatisticsFilters(UINT)
{
    m_Document->Services().Frame().OpenStatisticsFilters();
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
