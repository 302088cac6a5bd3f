#include "DecodedPacketView.h"

#include <algorithm>

#include <wx/clipbrd.h>
#include <wx/datetime.h>
#include <wx/sizer.h>

#include "CaptureDocument.h"
#include "CommandIdMap.h"
#include "PrintCommands.h"
#include "CommandIds.h"
#include "ContextMenu.h"
#include "DecodedTreeCtrl.h"
#include "GoToPacketDialog.h"
#include "PacketStoreIndex.h"
#include "TreeListPrinter.h"
#include "WindowMessages.h"
#include "WindowText.h"

namespace {

// The tree's control id in its view.
constexpr wxWindowID kTreeId = 100;

ULONGLONG PacketNumberOf(WPARAM low, LPARAM high)
{
    return (static_cast<ULONGLONG>(static_cast<DWORD>(high)) << 32) | static_cast<DWORD>(low);
}

// The context menu's commands in order; 0 is a separator.
constexpr UINT kContextMenu[] = {
    ID_GO_TO_PACKET, 0, ID_MOVE_FIRST, ID_MOVE_PREVIOUS, ID_MOVE_NEXT, ID_MOVE_LAST, 0, ID_EDIT_COPY, 0,
    ID_EDIT_SELECT_ALL, 0, ID_FILE_PRINT, 0, ID_EXPAND_ALL, ID_COLLAPSE_ALL, 0, ID_MAXIMIZE_PANE, ID_RESTORE_PANES,
};

}  // namespace

CDecodedPacketView::CDecodedPacketView(wxWindow* parent, CCaptureDocument* document, const VIEW_SERVICES* services)
    : CViewEx(parent, wxID_ANY, wxDefaultPosition, wxSize(100, 100)),
      m_Document(document),
      m_Services(services != nullptr ? *services : document != nullptr ? document->Services() : VIEW_SERVICES{}),
      m_Model(std::make_unique<CDecodedPacketModel>(document))
{
    SetHelpContext(28);
    m_Model->SetPortDefinitions(m_Services.Ports);
    m_Model->SetNetworkNames(m_Services.Names);
    m_Tree = new CDecodedTreeCtrl(this, kTreeId, *m_Model);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_Tree, 1, wxEXPAND);
    SetSizer(sizer);
    m_Tree->OnContextMenu = [this](const wxPoint& point) { ShowContextMenu(ScreenToClient(m_Tree->ClientToScreen(point))); };

    m_Messages.On(QRX_WM_PACKET_SELECTED, [this](WPARAM low, LPARAM high) -> LRESULT {
        OnPacketSelected(PacketNumberOf(low, high));
        return 0;
    });
    m_Retry.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnPacketSelected(m_RetryNumber); });
    m_Messages.On(QRX_WM_SELECT_DECODE_ITEM, [this](WPARAM item, LPARAM) -> LRESULT {
        if (m_Model->SelectDecodeItem(static_cast<HTREEITEM>(item))) {
            m_Tree->ModelChanged();
            m_Tree->EnsureCaretVisible();
        }
        return 0;
    });
    // The context menu's commands come back to the pane.
    Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
        if (!RunCommand(FromWxId(event.GetId())))
            event.Skip();
    });
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent&) { m_Tree->SetFocus(); });

    if (m_Document == nullptr)
        return;
    m_Document->SetDecodedView(&m_Messages);
    // A loaded file shows its first frame until a packet is selected; a selected packet comes from
    // whoever made the pane (the packet window posts it to every new pane).
    DWORD selected[2] = {0, 0};
    m_Document->GetSelectedPacket(selected);
    if ((selected[0] | selected[1]) != 0 || !m_Document->IsFileDocument())
        return;
    alignas(8) BYTE first[PACKET_RECORD_HEADER_SIZE + 1];
    if (m_Document->GetPacketStore().Get(0, first, sizeof first) >= static_cast<LONG>(PACKET_RECORD_HEADER_SIZE)) {
        const ULONGLONG number = reinterpret_cast<const PACKET_RECORD*>(first)->SequenceNumber;
        m_Messages.PostMessage(QRX_WM_PACKET_SELECTED, static_cast<DWORD>(number), static_cast<LPARAM>(number >> 32));
    }
}

CDecodedPacketView::~CDecodedPacketView()
{
    // The pane that said its packet was gone takes the word back with it (a pane mode without the
    // tree, the window closed).
    WithdrawNotStored();
    if (m_Document != nullptr && m_Document->GetDecodedView() == &m_Messages)
        m_Document->SetDecodedView(nullptr);
}

namespace {
constexpr int kRetryMilliseconds = 40;
}  // namespace

void CDecodedPacketView::OnPacketSelected(ULONGLONG number)
{
    m_Retry.Stop();
    switch (m_Model->OnPacketSelected(number)) {
    case PacketDecodeResult::Busy:
        m_RetryNumber = number;
        m_Retry.StartOnce(kRetryMilliseconds);
        return;
    case PacketDecodeResult::NotStored:
        m_Services.Frame().SetStatusText(PACKET_NO_LONGER_IN_BUFFER);
        m_bSaidNotStored = true;
        return;
    case PacketDecodeResult::Decoded:
        // The selected packet is in the buffer, whoever said that the last one was not.
        m_Services.Frame().WithdrawStatusText(PACKET_NO_LONGER_IN_BUFFER);
        m_bSaidNotStored = false;
        m_Tree->ModelChanged();
        m_Tree->Update();
        return;
    default:
        return;
    }
}

void CDecodedPacketView::WithdrawNotStored()
{
    if (m_bSaidNotStored)
        m_Services.Frame().WithdrawStatusText(PACKET_NO_LONGER_IN_BUFFER);
    m_bSaidNotStored = false;
}

void CDecodedPacketView::ResetView()
{
    WithdrawNotStored();
    m_Model->Reset();
    m_Tree->ModelChanged();
}

void CDecodedPacketView::CopySelection(UINT)
{
    const std::string text = m_Model->CopySelectedText();
    if (text.empty() || !wxTheClipboard->Open())
        return;
    wxTheClipboard->SetData(new wxTextDataObject(WindowText(text)));
    wxTheClipboard->Close();
    m_Model->CollapseSelectionToFirst();
    m_Tree->Refresh(false);
}

// Print and preview go on from the menu to the document manager, which asks for CreatePrintout.
void CDecodedPacketView::BuildContextMenu()
{
    for (UINT command : kContextMenu) {
        if (command == 0)
            AddMenuSeparator();
        else if (command == ID_EXPAND_ALL)
            AddMenuItem(command, "Expand All");
        else if (command == ID_COLLAPSE_ALL)
            AddMenuItem(command, "Collapse All");
        else
            AddMenuCommand(command);
    }
}

// Print and preview have rules but no action here: they run in the document manager, which asks for
// CreatePrintout.
const VIEW_ACTION<CDecodedPacketView> CDecodedPacketView::kActions[] = {
    {ID_EDIT_COPY, &CDecodedPacketView::CopySelection},
    {ID_EDIT_SELECT_ALL, &CDecodedPacketView::SelectAll},
    {ID_EXPAND_ALL, &CDecodedPacketView::ExpandAll},
    {ID_COLLAPSE_ALL, &CDecodedPacketView::ExpandAll},
    {ID_MOVE_FIRST, &CDecodedPacketView::MovePacket},
    {ID_MOVE_LAST, &CDecodedPacketView::MovePacket},
    {ID_MOVE_NEXT, &CDecodedPacketView::MovePacket},
    {ID_MOVE_PREVIOUS, &CDecodedPacketView::MovePacket},
    {ID_GO_TO_PACKET, &CDecodedPacketView::ShowGoToPacketDialog},
    {ID_FILE_PRINT, &CDecodedPacketView::Print},
    {ID_FILE_PRINT_PREVIEW, &CDecodedPacketView::Print},
    {ID_MAXIMIZE_PANE, &CDecodedPacketView::PaneCommand},
    {ID_RESTORE_PANES, &CDecodedPacketView::PaneCommand},
};

const CViewCommandTable<CDecodedPacketView, DECODED_PANE_STATE>& CDecodedPacketView::Commands()
{
    static const CViewCommandTable<CDecodedPacketView, DECODED_PANE_STATE> table(DecodedPaneCommandRules(), kActions);
    return table;
}

DECODED_PANE_STATE CDecodedPacketView::GatherState() const
{
    DECODED_PANE_STATE state;
    state.HasSelection = m_Model->HasSelection();
    state.HasLines = m_Model->GetTree().GetCount() > 0;
    DWORD held = 0;
    if (m_Document != nullptr)
        m_Document->GetPacketStore().GetInfo(&held);
    state.HeldPackets = static_cast<int>(std::min<DWORD>(held, 0x7FFFFFFF));
    state.Moves.First = m_Model->MoveState(ID_MOVE_FIRST).Enabled;
    state.Moves.Last = m_Model->MoveState(ID_MOVE_LAST).Enabled;
    state.Moves.Next = m_Model->MoveState(ID_MOVE_NEXT).Enabled;
    state.Moves.Previous = m_Model->MoveState(ID_MOVE_PREVIOUS).Enabled;
    return state;
}

bool CDecodedPacketView::GetCommandState(UINT command, bool* enabled, bool* checked)
{
    return Commands().Answer(GatherState(), command, enabled, checked);
}

bool CDecodedPacketView::RunCommand(UINT command)
{
    return Commands().Run(*this, GatherState(), command);
}

void CDecodedPacketView::SelectAll(UINT)
{
    m_Model->SelectAll();
    m_Tree->Refresh(false);
}

void CDecodedPacketView::ExpandAll(UINT command)
{
    m_Model->ExpandAll(command == ID_EXPAND_ALL);
    m_Tree->ModelChanged();
}

void CDecodedPacketView::MovePacket(UINT command)
{
    const ULONGLONG target = m_Model->MoveState(command).Target;
    m_Document->SetSelectedPacket(static_cast<DWORD>(target), static_cast<DWORD>(target >> 32));
}

void CDecodedPacketView::ShowGoToPacketDialog(UINT)
{
    NETWORK_STATISTICS statistics{};
    m_Document->GetStatistics(&statistics);
    CGoToPacketDialog dialog(this, static_cast<int>(m_Model->GetPacketNumber() & 0x7FFFFFFF),
                             static_cast<int>(std::min(statistics.Packets, 2147483647.0)), m_Services.Formatter);
    if (dialog.ShowModal() != wxID_OK)
        return;
    const auto number = static_cast<ULONGLONG>(dialog.GetPacketNumber());
    if (GoToPacket)
        GoToPacket(number);
    else
        m_Document->SetSelectedPacket(static_cast<DWORD>(number), static_cast<DWORD>(number >> 32));
}

void CDecodedPacketView::Print(UINT command)
{
    RunPrintCommand(this, [this] { return CreatePrintout(); }, command == ID_FILE_PRINT_PREVIEW);
}

wxPrintout* CDecodedPacketView::CreatePrintout()
{
    if (m_Model->GetTree().GetCount() == 0)
        return nullptr;
    const wxString title = wxString::Format("%s (%s)", m_Document != nullptr ? wxString::FromUTF8(m_Document->GetDocumentName()) : wxString("Packet"),
                                            "Packet Details View");
    return new CTreeListPrinter(m_Model->GetTree(), title, wxDateTime::Now().Format("%c"));
}
