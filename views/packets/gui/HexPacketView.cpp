#include "HexPacketView.h"

#include <algorithm>

#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/splitter.h>

#include "CommandIdMap.h"
#include "CommandIds.h"
#include "ContextMenu.h"
#include "DecodedPacketModel.h"
#include "FieldItemData.h"
#include "GoToPacketDialog.h"
#include "HexDumpGrid.h"
#include "PacketCopy.h"
#include "PacketStoreIndex.h"
#include "WindowMessages.h"
#include "CaptureDocument.h"

namespace {

// The control id the grid has in its pane.
constexpr wxWindowID kGridId = 1234;

// The context menu's commands in order; 0 is a separator.
constexpr UINT kContextMenu[] = {
    ID_GO_TO_PACKET, 0, ID_MOVE_FIRST, ID_MOVE_PREVIOUS, ID_MOVE_NEXT, ID_MOVE_LAST, 0, ID_EDIT_COPY, 0,
    ID_MAXIMIZE_PANE, ID_RESTORE_PANES,
};

ULONGLONG PacketNumberOf(WPARAM low, LPARAM high)
{
    return (static_cast<ULONGLONG>(static_cast<DWORD>(high)) << 32) | static_cast<DWORD>(low);
}

}  // namespace

CHexPacketView::CHexPacketView(wxWindow* parent, CCaptureDocument* document)
    : CViewEx(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE),
      m_Document(document)
{
    SetHelpContext(29);
    m_Grid = new CHexDumpGrid(this, kGridId);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_Grid, 1, wxEXPAND);
    SetSizer(sizer);

    m_Grid->SetLineHandler([this](WPARAM line) {
        if (m_Document != nullptr)
            m_Document->SelectDecodeItem(line);
        else if (m_DecodedPane != nullptr)
            m_DecodedPane->PostMessage(QRX_WM_SELECT_DECODE_ITEM, line, 0);
    });
    m_Grid->Bind(wxEVT_GRID_CELL_RIGHT_CLICK, [this](wxGridEvent&) { ShowContextMenu(); });
    m_Grid->Bind(wxEVT_GRID_LABEL_RIGHT_CLICK, [this](wxGridEvent&) { ShowContextMenu(); });
    m_Grid->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
        if (event.GetModifiers() == wxMOD_CONTROL && event.GetKeyCode() == 'C')
            m_Grid->CopyToClipboard();
        else
            event.Skip();
    });
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent&) { m_Grid->SetFocus(); });
    Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
        if (!RunCommand(static_cast<UINT>(FromWxId(event.GetId()))))
            event.Skip();
    });

    m_Messages.On(QRX_WM_PACKET_SELECTED, [this](WPARAM low, LPARAM high) -> LRESULT {
        OnPacketSelected(PacketNumberOf(low, high));
        return 0;
    });
    m_Retry.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnPacketSelected(m_PacketNumber); });
    m_Messages.On(QRX_WM_DECODE_RESET, [this](WPARAM, LPARAM) -> LRESULT {
        m_Grid->ClearFieldRanges();
        return 0;
    });
    m_Messages.On(QRX_WM_DECODE_FIELD, [this](WPARAM line, LPARAM range) -> LRESULT {
        m_Grid->AddFieldRange(line, FieldItemDataOf(range));
        return 0;
    });
    m_Messages.On(QRX_WM_DECODE_SELECT, [this](WPARAM, LPARAM range) -> LRESULT {
        m_Grid->HighlightRange(FieldItemDataOf(range));
        return 0;
    });

    if (m_Document == nullptr)
        return;
    m_Frame = &m_Document->Services().Frame();
    m_Document->SetHexView(&m_Messages);
    // A loaded file shows its first frame at once; a live capture waits for a selection.
    if (m_Document->IsFileDocument()) {
        alignas(8) BYTE record[MAX_PACKET_RECORD_SIZE];
        if (m_Document->GetPacketStore().Get(0, record, sizeof(record)) >= static_cast<LONG>(PACKET_RECORD_HEADER_SIZE)) {
            const ULONGLONG number = reinterpret_cast<const PACKET_RECORD*>(record)->SequenceNumber;
            m_Messages.PostMessage(QRX_WM_PACKET_SELECTED, static_cast<DWORD>(number), static_cast<LPARAM>(number >> 32));
        }
    }
}

CHexPacketView::~CHexPacketView()
{
    // The pane that said its packet was gone takes the word back with it (a pane mode with the
    // decoded pane, the window closed).
    WithdrawNotStored();
    if (m_Document != nullptr && m_Document->GetHexView() == &m_Messages)
        m_Document->SetHexView(nullptr);
}

void CHexPacketView::ShowBytes(const BYTE* data, size_t length)
{
    m_Grid->LoadBytes(data, length);
}

void CHexPacketView::ResetView()
{
    WithdrawNotStored();
    m_Retry.Stop();
    m_Grid->ClearFieldRanges();
    m_Grid->Clear();
}

void CHexPacketView::OnPacketSelected(ULONGLONG number)
{
    if (m_Document == nullptr)
        return;
    m_PacketNumber = number;
    m_Retry.Stop();
    // The window never waits for the processing thread: while it holds the store, the frame is
    // copied a moment later (the store's lock is re-entrant, so the copy takes it again at once).
    CPacketArray& store = m_Document->GetPacketStore();
    if (!store.TryLock()) {
        constexpr int kRetryMilliseconds = 40;
        m_Retry.StartOnce(kRetryMilliseconds);
        return;
    }
    // A frame the store no longer holds leaves the previous bytes; the decoded pane says why, or
    // this pane when it shows the packet alone.
    CPacketCopy copy;
    const bool copied = copy.CopyFrom(store, number);
    store.Unlock();
    if (TellsOfTheSelection()) {
        if (!copied) {
            m_Frame->SetStatusText(PACKET_NO_LONGER_IN_BUFFER);
            m_bSaidNotStored = true;
        } else {
            // The selected packet is in the buffer, whoever said that the last one was not.
            m_Frame->WithdrawStatusText(PACKET_NO_LONGER_IN_BUFFER);
            m_bSaidNotStored = false;
        }
    }
    if (!copied)
        return;
    UINT length = 0;
    const BYTE* bytes = copy.GetShownBytes(m_Document->IsHeadersOnly() != FALSE, &length);
    m_Grid->LoadBytes(bytes, length);
}

bool CHexPacketView::TellsOfTheSelection() const
{
    return m_Document != nullptr && m_Document->GetDecodedView() == nullptr;
}

void CHexPacketView::WithdrawNotStored()
{
    if (m_bSaidNotStored)
        m_Frame->WithdrawStatusText(PACKET_NO_LONGER_IN_BUFFER);
    m_bSaidNotStored = false;
}

const VIEW_ACTION<CHexPacketView> CHexPacketView::kActions[] = {
    {ID_EDIT_COPY, &CHexPacketView::Copy},
    // The rule every view shares, on the nearest splitter above the pane.
    {ID_MAXIMIZE_PANE, &CHexPacketView::PaneCommand},
    {ID_RESTORE_PANES, &CHexPacketView::PaneCommand},
    {ID_MOVE_FIRST, &CHexPacketView::MovePacket},
    {ID_MOVE_LAST, &CHexPacketView::MovePacket},
    {ID_MOVE_NEXT, &CHexPacketView::MovePacket},
    {ID_MOVE_PREVIOUS, &CHexPacketView::MovePacket},
    {ID_GO_TO_PACKET, &CHexPacketView::ShowGoToPacketDialog},
};

const CViewCommandTable<CHexPacketView, HEX_PANE_STATE>& CHexPacketView::Commands()
{
    static const CViewCommandTable<CHexPacketView, HEX_PANE_STATE> table(HexPaneCommandRules(), kActions);
    return table;
}

HEX_PANE_STATE CHexPacketView::GatherState() const
{
    HEX_PANE_STATE state;
    state.HasBytes = m_Grid->GetNumberRows() > 0;
    state.InSplitter = wxDynamicCast(GetParent(), wxSplitterWindow) != nullptr;
    state.HasDocument = m_Document != nullptr;
    state.Moves.First = PacketMoveState(m_Document, ID_MOVE_FIRST).Enabled;
    state.Moves.Last = PacketMoveState(m_Document, ID_MOVE_LAST).Enabled;
    state.Moves.Next = PacketMoveState(m_Document, ID_MOVE_NEXT).Enabled;
    state.Moves.Previous = PacketMoveState(m_Document, ID_MOVE_PREVIOUS).Enabled;
    return state;
}

bool CHexPacketView::GetCommandState(UINT command, bool* enabled, bool* checked)
{
    return Commands().Answer(GatherState(), command, enabled, checked);
}

bool CHexPacketView::RunCommand(UINT command)
{
    return Commands().Run(*this, GatherState(), command);
}

void CHexPacketView::Copy(UINT)
{
    m_Grid->CopyToClipboard();
}

void CHexPacketView::MovePacket(UINT command)
{
    const ULONGLONG target = PacketMoveState(m_Document, command).Target;
    m_Document->SetSelectedPacket(static_cast<DWORD>(target), static_cast<DWORD>(target >> 32));
}

// The dialog starts from the packet this pane last showed.
void CHexPacketView::ShowGoToPacketDialog(UINT)
{
    NETWORK_STATISTICS statistics{};
    m_Document->GetStatistics(&statistics);
    CGoToPacketDialog dialog(this, static_cast<int>(m_PacketNumber & 0x7FFFFFFF),
                             static_cast<int>(std::min(statistics.Packets, 2147483647.0)), m_Document->Services().Formatter);
    if (dialog.ShowModal() != wxID_OK)
        return;
    const auto number = static_cast<ULONGLONG>(dialog.GetPacketNumber());
    if (GoToPacket)
        GoToPacket(number);
    else
        m_Document->SetSelectedPacket(static_cast<DWORD>(number), static_cast<DWORD>(number >> 32));
}

void CHexPacketView::BuildContextMenu()
{
    for (UINT command : kContextMenu) {
        if (command == 0)
            AddMenuSeparator();
        else
            AddMenuCommand(command);
    }
}
