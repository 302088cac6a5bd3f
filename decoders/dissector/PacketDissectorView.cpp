// The decoded view's set-up, its member decoders' outputs, the messages to the hex pane and what
// the window does with the tree (top-line keeping, selection, copy, expand and collapse).
#include "PacketDissectorView.h"

#include "WindowMessages.h"

CPacketDissectorView::CPacketDissectorView()
{
    SetOutputs(nullptr, FALSE);
    SetDecoder(DecoderSlot::ICMP, &m_ICMP);
    SetDecoder(DecoderSlot::IGMP, &m_IGMP);
    m_Decoders.Install(*this);
    m_Decoders.SetHandOverView(this);
}

void CPacketDissectorView::ForEachDecoder(void (*action)(CProtocolDecoder&, CPacketDissectorView&))
{
    action(m_IPv4, *this);
    action(m_IPv6, *this);
    for (CProtocolDecoder* decoder : m_Slots)
        if (decoder != nullptr)
            action(*decoder, *this);
}

void CPacketDissectorView::SetOutputs(IWindowHandle* hexPane, BOOL headersOnly)
{
    m_HexPane = hexPane;
    m_HeadersOnly = headersOnly;
    m_CaptureHeadersOnly = headersOnly;
    m_Lines.SetOutput(&m_Tree, m_HexPane, m_HeadersOnly);
    ForEachDecoder([](CProtocolDecoder& decoder, CPacketDissectorView& view) {
        decoder.SetOutput(&view.m_Tree, view.m_HexPane, view.m_HeadersOnly);
    });
}

void CPacketDissectorView::SetHeadersOnly(BOOL headersOnly)
{
    SetOutputs(m_HexPane, headersOnly);
}

void CPacketDissectorView::SetFrameHeadersOnly(BOOL headersOnly)
{
    if (headersOnly == m_HeadersOnly)
        return;
    m_HeadersOnly = headersOnly;
    m_Lines.SetOutput(&m_Tree, m_HexPane, m_HeadersOnly);
    ForEachDecoder([](CProtocolDecoder& decoder, CPacketDissectorView& view) {
        decoder.SetOutput(&view.m_Tree, view.m_HexPane, view.m_HeadersOnly);
    });
}

void CPacketDissectorView::SetTimes(int64_t deltaTime, int64_t relativeTime)
{
    m_DeltaTime = deltaTime;
    m_RelativeTime = relativeTime;
}

void CPacketDissectorView::SetDecoder(DecoderSlot slot, CProtocolDecoder* decoder)
{
    const int index = static_cast<int>(slot);
    if (index < 0 || index >= static_cast<int>(DecoderSlot::Count))
        return;
    m_Slots[index] = decoder;
    if (decoder != nullptr)
        decoder->SetOutput(&m_Tree, m_HexPane, m_HeadersOnly);
}

// ---- Messages to the hex pane ---------------------------------------------------------------------

void CPacketDissectorView::PostToHexPane(UINT message, WPARAM wParam, LPARAM lParam)
{
    PostToWindow(m_HexPane, message, wParam, lParam);
}

void CPacketDissectorView::NotifyFieldSelected(FIELD_ITEM_DATA itemData)
{
    PostToHexPane(QRX_WM_DECODE_SELECT, 0, static_cast<LPARAM>(itemData));
}

void CPacketDissectorView::PostFieldRange(HTREEITEM item, FIELD_ITEM_DATA range)
{
    PostToHexPane(QRX_WM_DECODE_FIELD, static_cast<WPARAM>(item), static_cast<LPARAM>(range));
}

void CPacketDissectorView::PostDecodeReset()
{
    PostToHexPane(QRX_WM_DECODE_RESET, 0, 0);
}

// ---- Top-line keeping -------------------------------------------------------------------------------
// Positions count the lines in pre-order, collapsed branches included, from the invisible root at 0.

int CPacketDissectorView::PositionOf(HTREEITEM item) const
{
    int position = 1;
    for (HTREEITEM at = m_Tree.GetRootItem(); at != 0; at = m_Tree.GetNextItem(at), ++position)
        if (at == item)
            return position;
    return -1;
}

HTREEITEM CPacketDissectorView::ItemAtPosition(int position) const
{
    int at = 1;
    for (HTREEITEM item = m_Tree.GetRootItem(); item != 0; item = m_Tree.GetNextItem(item), ++at)
        if (at == position)
            return item;
    return 0;
}

void CPacketDissectorView::SaveTopLine()
{
    m_TopLineIndex = -1;
    if (m_Tree.IsValid(m_FirstVisible))
        m_TopLineIndex = PositionOf(m_FirstVisible);
}

void CPacketDissectorView::RestoreTopLine()
{
    const HTREEITEM item = m_TopLineIndex != -1 ? ItemAtPosition(m_TopLineIndex) : 0;
    if (item == 0) {
        m_FirstVisible = m_Tree.GetRootItem();
        return;
    }
    for (HTREEITEM parent = m_Tree.GetParentItem(item); parent != 0; parent = m_Tree.GetParentItem(parent))
        m_Tree.Expand(parent);
    m_FirstVisible = item;
}

// ---- Selection, copy, expand and collapse -------------------------------------------------------

void CPacketDissectorView::SetItemSelected(HTREEITEM item, bool selected)
{
    if (!m_Tree.IsValid(item))
        return;
    if (m_Selected.size() < m_Tree.GetCount())
        m_Selected.resize(m_Tree.GetCount(), false);
    m_Selected[item - 1] = selected;
}

bool CPacketDissectorView::IsItemSelected(HTREEITEM item) const
{
    return item != 0 && item <= m_Selected.size() && m_Selected[item - 1];
}

void CPacketDissectorView::SelectAllLines(COXTreeCtrl* tree, HTREEITEM first, int depth)
{
    if (tree == nullptr)
        return;
    for (HTREEITEM item = first; item != 0; item = tree->GetNextSiblingItem(item)) {
        SetItemSelected(item, true);
        const HTREEITEM child = tree->GetChildItem(item);
        if (child != 0)
            SelectAllLines(tree, child, depth + 1);
    }
}

int CPacketDissectorView::CopyLinesToText(COXTreeCtrl* tree, HTREEITEM first, std::string* out) const
{
    if (tree == nullptr || out == nullptr)
        return 0;
    for (HTREEITEM item = first; item != 0; item = tree->GetNextItem(item)) {
        if (item != first && !IsItemSelected(item))
            continue;
        out->append(tree->GetItemText(item, 0));
        out->push_back('\t');
        out->append(tree->GetItemText(item, 1));
        out->push_back('\t');
        out->append(tree->GetItemText(item, 2));
        out->append("\r\n");
    }
    return 0;
}

void CPacketDissectorView::ExpandOrCollapseAll(COXTreeCtrl* tree, HTREEITEM first, int code, int depth)
{
    if (tree == nullptr)
        return;
    for (HTREEITEM item = first; item != 0; item = tree->GetNextSiblingItem(item)) {
        const HTREEITEM child = tree->GetChildItem(item);
        if (child == 0)
            continue;
        tree->Expand(item, code == 2);
        ExpandOrCollapseAll(tree, child, code, depth + 1);
    }
}
