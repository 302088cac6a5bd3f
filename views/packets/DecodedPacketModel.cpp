#include "DecodedPacketModel.h"

#include <algorithm>

#include "CaptureDocument.h"
#include "CaptureEngine.h"
#include "CaptureHeader.h"
#include "CommandIds.h"
#include "FieldItemData.h"
#include "LocaleFormatter.h"
#include "PacketStoreIndex.h"

void CDecodedPacketModel::CHexRelay::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_Document != nullptr)
        PostToWindow(m_Document->GetHexView(), message, wParam, lParam);
}

CDecodedPacketModel::CDecodedPacketModel(CCaptureDocument* document) : m_Document(document), m_HexRelay(document)
{
    if (document != nullptr)
        SetOutputs(&m_HexRelay, document->IsHeadersOnly());
}

bool CDecodedPacketModel::GetCaptureHeader(CAPTURE_HEADER* out) const
{
    if (m_Document == nullptr)
        return false;
    CCaptureEngine* engine = m_Document->GetContext().Engine;
    if (m_Document->IsFileDocument() || !m_Document->IsCurrentCaptureDocument() || engine == nullptr)
        return m_Document->GetCaptureHeader(out) != FALSE;
    engine->PeekCaptureHeader(out);
    return true;
}

PacketDecodeResult CDecodedPacketModel::OnPacketSelected(ULONGLONG number)
{
    CAPTURE_HEADER header{};
    if (m_Document == nullptr || !GetCaptureHeader(&header))
        return PacketDecodeResult::NoHeader;
    CPacketArray& store = m_Document->GetPacketStore();
    const DWORD capacity = store.GetCapacity();
    // Only a ring drops its oldest frames. A store that grows holds every frame from the first: while
    // a file loads, its header already counts the frames of the whole file and the store fewer.
    double frames = header.FramesStored;
    if (!store.IsFixedSize() && frames > static_cast<double>(capacity))
        frames = static_cast<double>(capacity);

    // The lookup and both reads under one lock, so that the previous record and this one come from
    // the same state of a circular store; the long frame's copy is held before the lock goes. The
    // window thread never waits for the processing thread to let go of the store.
    if (!store.TryLock())
        return PacketDecodeResult::Busy;
    const DWORD index = FindStoredPacket(store, frames, number);
    if (index == PACKET_NOT_STORED) {
        store.Unlock();
        return PacketDecodeResult::NotStored;
    }
    ULONGLONG previousTime = 0;
    if (index > 0) {
        alignas(8) BYTE previous[PACKET_RECORD_HEADER_SIZE + 1];
        if (store.Get(static_cast<LONG>(index - 1), previous, sizeof previous) >= static_cast<LONG>(PACKET_RECORD_HEADER_SIZE))
            previousTime = reinterpret_cast<const PACKET_RECORD*>(previous)->Timestamp;
    }
    const LONG length = store.Get(static_cast<LONG>(index), m_Record, sizeof m_Record);
    CFrameCopyRef copy;
    if (length >= static_cast<LONG>(PACKET_RECORD_HEADER_SIZE))
        copy = CFrameCopyRef::ShareOf(reinterpret_cast<const PACKET_RECORD*>(m_Record)->FrameCopy);
    store.Unlock();
    if (length < static_cast<LONG>(PACKET_RECORD_HEADER_SIZE))
        return PacketDecodeResult::Unreadable;
    auto* record = reinterpret_cast<PACKET_RECORD*>(m_Record);
    // A copy that went while the record was read leaves the inline bytes, never a stale handle.
    if (!copy)
        record->FrameCopy = 0;
    m_FrameCopy = std::move(copy);
    if (!m_Packet.Attach(0, record, length, 0))
        return PacketDecodeResult::Unreadable;
    m_ShownIndex = index;
    DecodeAttached(previousTime);
    return PacketDecodeResult::Decoded;
}

void CDecodedPacketModel::DecodeRecord(PACKET_RECORD* record, DWORD length, ULONGLONG previousTimestamp)
{
    if (record == nullptr || !m_Packet.Attach(0, record, static_cast<int>(length), 0))
        return;
    m_FrameCopy.Reset();
    DecodeAttached(previousTimestamp);
}

void CDecodedPacketModel::DecodeAttached(ULONGLONG previousTimestamp)
{
    const int caretPosition = m_Caret != 0 ? PositionInTree(m_Caret) : -1;
    SaveTopLine();
    ULONGLONG timestamp = 0;
    m_Packet.GetTimestamp(&timestamp);
    m_Packet.GetSequenceNumber(&m_PacketNumber);
    // The first stored packet has no previous one: its delta is 0.
    const int64_t delta = static_cast<int64_t>(previousTimestamp) > 0
                              ? static_cast<int64_t>(timestamp - previousTimestamp)
                              : static_cast<int64_t>(previousTimestamp);
    ULONGLONG relative = timestamp;
    if (m_Document != nullptr) {
        m_Document->MakeRelativeTime(&relative);
        SetHeadersOnly(m_Document->IsHeadersOnly());
    } else {
        relative -= m_TimeReference;
    }
    SetTimes(delta, static_cast<int64_t>(relative));
    ClearSelection();
    m_Caret = m_Anchor = 0;
    DecodePacket(&m_Packet);
    RestoreTopLine();
    RebuildShownRows();
    // The line at the caret's old position, else the first line, becomes the caret again; the hex
    // pane hears of it after every line's range.
    HTREEITEM caret = caretPosition > 0 ? ItemAtTreePosition(caretPosition) : 0;
    if (caret == 0 || RowOf(caret) < 0)
        caret = GetTree().GetRootItem();
    if (caret != 0)
        SelectOnly(caret);
}

void CDecodedPacketModel::Reset()
{
    PostDecodeReset();
    GetTree().DeleteAllItems();
    ClearSelection();
    m_Shown.clear();
    m_Caret = m_Anchor = 0;
    SetFirstVisibleItem(0);
    m_FrameCopy.Reset();
}

// ---- Shown rows --------------------------------------------------------------------------------------

void CDecodedPacketModel::RebuildShownRows()
{
    const COXTreeCtrl& tree = GetTree();
    m_Shown.clear();
    HTREEITEM item = tree.GetRootItem();
    while (item != 0) {
        m_Shown.push_back(item);
        if (tree.IsExpanded(item) && tree.GetChildItem(item) != 0) {
            item = tree.GetChildItem(item);
            continue;
        }
        // The next sibling of the item or of its nearest ancestor that has one.
        HTREEITEM at = item;
        item = 0;
        for (; at != 0; at = tree.GetParentItem(at))
            if (const HTREEITEM next = tree.GetNextSiblingItem(at); next != 0) {
                item = next;
                break;
            }
    }
}

int CDecodedPacketModel::RowOf(HTREEITEM item) const
{
    const auto at = std::find(m_Shown.begin(), m_Shown.end(), item);
    return at == m_Shown.end() ? -1 : static_cast<int>(at - m_Shown.begin());
}

void CDecodedPacketModel::ToggleExpanded(HTREEITEM item)
{
    COXTreeCtrl& tree = GetTree();
    if (tree.GetChildItem(item) == 0)
        return;
    tree.Expand(item, !tree.IsExpanded(item));
    RebuildShownRows();
    // A caret inside a branch that closed moves up to the branch.
    if (m_Caret != 0 && RowOf(m_Caret) < 0)
        SetCaret(item);
}

void CDecodedPacketModel::ExpandAll(bool expand)
{
    ExpandOrCollapseAll(&GetTree(), GetTree().GetRootItem(), expand ? 2 : 1, 0);
    RebuildShownRows();
    if (m_Caret != 0 && RowOf(m_Caret) < 0) {
        HTREEITEM top = m_Caret;
        while (GetTree().GetParentItem(top) != 0)
            top = GetTree().GetParentItem(top);
        SetCaret(top);
    }
    if (RowOf(GetFirstVisibleItem()) < 0)
        SetFirstVisibleItem(m_Shown.empty() ? 0 : m_Shown.front());
}

// ---- Caret and selection ---------------------------------------------------------------------------

void CDecodedPacketModel::SetCaret(HTREEITEM item)
{
    if (!GetTree().IsValid(item))
        return;
    m_Caret = item;
    if (GetTree().HasItemData(item) && m_Document != nullptr)
        m_Document->SelectHexRange(static_cast<LPARAM>(GetTree().GetItemData(item)));
    else if (GetTree().HasItemData(item))
        NotifyFieldSelected(GetTree().GetItemData(item));
}

void CDecodedPacketModel::SelectOnly(HTREEITEM item)
{
    if (!GetTree().IsValid(item))
        return;
    ClearSelection();
    SetItemSelected(item, true);
    m_Anchor = item;
    SetCaret(item);
}

void CDecodedPacketModel::ToggleSelection(HTREEITEM item)
{
    if (!GetTree().IsValid(item))
        return;
    SetItemSelected(item, !IsItemSelected(item));
    m_Anchor = item;
    SetCaret(item);
}

void CDecodedPacketModel::SelectRange(HTREEITEM item)
{
    const int to = RowOf(item);
    if (to < 0)
        return;
    int from = RowOf(m_Anchor);
    if (from < 0)
        from = to;
    ClearSelection();
    for (int row = std::min(from, to); row <= std::max(from, to); ++row)
        SetItemSelected(m_Shown[static_cast<size_t>(row)], true);
    SetCaret(item);
}

void CDecodedPacketModel::SelectAll()
{
    SelectAllLines(&GetTree(), GetTree().GetRootItem(), 0);
}

bool CDecodedPacketModel::HasSelection() const
{
    for (HTREEITEM item : m_Shown)
        if (IsItemSelected(item))
            return true;
    return false;
}

bool CDecodedPacketModel::SelectDecodeItem(HTREEITEM item)
{
    COXTreeCtrl& tree = GetTree();
    if (!tree.IsValid(item))
        return false;
    bool opened = false;
    for (HTREEITEM parent = tree.GetParentItem(item); parent != 0; parent = tree.GetParentItem(parent))
        if (!tree.IsExpanded(parent)) {
            tree.Expand(parent);
            opened = true;
        }
    if (opened)
        RebuildShownRows();
    // The hex pane already shows what it asked for: the caret moves without telling it back.
    ClearSelection();
    SetItemSelected(item, true);
    m_Anchor = m_Caret = item;
    return true;
}

std::string CDecodedPacketModel::CopySelectedText() const
{
    const COXTreeCtrl& tree = GetTree();
    std::string text;
    for (HTREEITEM item : m_Shown) {
        if (!IsItemSelected(item))
            continue;
        text.append(tree.GetItemText(item, 0));
        text.push_back('\t');
        text.append(tree.GetItemText(item, 1));
        text.push_back('\t');
        text.append(tree.GetItemText(item, 2));
        text.append("\r\n");
    }
    return text;
}

void CDecodedPacketModel::CollapseSelectionToFirst()
{
    for (HTREEITEM item : m_Shown)
        if (IsItemSelected(item)) {
            ClearSelection();
            SetItemSelected(item, true);
            m_Anchor = m_Caret = item;
            return;
        }
}

int CDecodedPacketModel::PositionInTree(HTREEITEM item) const
{
    int position = 1;
    for (HTREEITEM at = GetTree().GetRootItem(); at != 0; at = GetTree().GetNextItem(at), ++position)
        if (at == item)
            return position;
    return -1;
}

HTREEITEM CDecodedPacketModel::ItemAtTreePosition(int position) const
{
    int at = 1;
    for (HTREEITEM item = GetTree().GetRootItem(); item != 0; item = GetTree().GetNextItem(item), ++at)
        if (at == position)
            return item;
    return 0;
}

// ---- Packet moves ----------------------------------------------------------------------------------

namespace {

// The first and last stored packet numbers; false for an empty store or an unreadable record.
bool StoredRange(CCaptureDocument* document, ULONGLONG* first, ULONGLONG* last)
{
    if (document == nullptr)
        return false;
    CPacketArray& store = document->GetPacketStore();
    DWORD held = 0;
    store.Lock();
    store.GetInfo(&held);
    alignas(8) BYTE record[PACKET_RECORD_HEADER_SIZE + 1];
    bool read = held > 0 &&
                store.Get(0, record, sizeof record) >= static_cast<LONG>(PACKET_RECORD_HEADER_SIZE);
    if (read)
        *first = reinterpret_cast<const PACKET_RECORD*>(record)->SequenceNumber;
    read = read && store.Get(static_cast<LONG>(held - 1), record, sizeof record) >=
                       static_cast<LONG>(PACKET_RECORD_HEADER_SIZE);
    if (read)
        *last = reinterpret_cast<const PACKET_RECORD*>(record)->SequenceNumber;
    store.Unlock();
    return read;
}

}  // namespace

PACKET_MOVE_STATE PacketMoveState(CCaptureDocument* document, UINT command)
{
    ULONGLONG first = 0;
    ULONGLONG last = 0;
    if (!StoredRange(document, &first, &last))
        return {};
    DWORD halves[2] = {0, 0};
    document->GetSelectedPacket(halves);
    const ULONGLONG selected = (static_cast<ULONGLONG>(halves[1]) << 32) | halves[0];
    switch (command) {
    case ID_MOVE_FIRST:
        return {selected != first, first};
    case ID_MOVE_LAST:
        return {selected != last, last};
    case ID_MOVE_NEXT:
        return {selected + 1 <= last, selected + 1};
    case ID_MOVE_PREVIOUS:
        return {selected >= 1 && selected - 1 >= first, selected - 1};
    default:
        return {};
    }
}

PACKET_MOVE_STATE CDecodedPacketModel::MoveState(UINT command) const
{
    return PacketMoveState(m_Document, command);
}
