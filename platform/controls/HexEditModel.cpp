#include "HexEditModel.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

// END and HOME move by as far as any data reaches.
constexpr LONGLONG kFarForward = 134217727;
constexpr LONGLONG kFarBack = -134217728;

}  // namespace

void CHexEditModel::ResetRanges()
{
    m_SelStart = m_SelEnd = HEX_EDIT_NONE;
    m_HighStart = m_HighEnd = HEX_EDIT_NONE;
    m_Anchor = m_DragPos = HEX_EDIT_NONE;
}

void CHexEditModel::SetData(const BYTE* data, UINT length)
{
    ResetRanges();
    if (data == nullptr || length == 0) {
        m_Owned.clear();
        m_Data = nullptr;
        m_Length = 0;
    } else {
        m_Owned.assign(data, data + length);
        m_Data = m_Owned.data();
        m_Length = length;
    }
    RecalcLayout(m_Metrics);
    SetCaret(0, true);
}

void CHexEditModel::SetDirectData(BYTE* data, UINT length)
{
    ResetRanges();
    m_Owned.clear();
    m_Data = length != 0 ? data : nullptr;
    m_Length = data != nullptr ? length : 0;
    RecalcLayout(m_Metrics);
    SetCaret(0, true);
}

UINT CHexEditModel::GetData(BYTE* buffer, UINT size) const
{
    if (!HasData())
        return 0;
    if (buffer != nullptr)
        std::memcpy(buffer, m_Data, std::min(size, m_Length));
    return m_Length;
}

void CHexEditModel::SetRange(UINT* first, UINT* last, UINT start, UINT end)
{
    if (start != HEX_EDIT_NONE && start >= m_Length)
        start = m_Length - 1;
    if (end != HEX_EDIT_NONE && end >= m_Length)
        end = m_Length - 1;
    if (start != HEX_EDIT_NONE && end != HEX_EDIT_NONE && start > end)
        std::swap(start, end);
    *first = start;
    *last = end;
}

void CHexEditModel::SetSelection(UINT start, UINT end, bool makeVisible)
{
    if (start == m_SelStart && end == m_SelEnd)
        return;
    SetRange(&m_SelStart, &m_SelEnd, start, end);
    if (makeVisible && HasSelection())
        MakeVisible(m_SelStart, m_SelEnd);
}

bool CHexEditModel::GetSelection(UINT* start, UINT* end) const
{
    const bool has = HasSelection();
    *start = has ? m_SelStart : HEX_EDIT_NONE;
    *end = has ? m_SelEnd : HEX_EDIT_NONE;
    return has;
}

void CHexEditModel::SetHighlight(UINT start, UINT end, bool makeVisible)
{
    if (start == m_HighStart && end == m_HighEnd)
        return;
    SetRange(&m_HighStart, &m_HighEnd, start, end);
    if (makeVisible && HasHighlight())
        MakeVisible(m_HighStart, m_HighEnd);
}

bool CHexEditModel::GetHighlight(UINT* start, UINT* end) const
{
    const bool has = HasHighlight();
    *start = has ? m_HighStart : HEX_EDIT_NONE;
    *end = has ? m_HighEnd : HEX_EDIT_NONE;
    return has;
}

void CHexEditModel::SetBytesPerRow(UINT count, bool autoFit)
{
    if (count == m_ConfiguredBytesPerRow && autoFit == m_AutoFit)
        return;
    m_ConfiguredBytesPerRow = count;
    m_AutoFit = autoFit;
    RecalcLayout(m_Metrics);
}

UINT CHexEditModel::RowCount() const
{
    const UINT bytes = m_Layout.BytesPerRow;
    return (m_Length + bytes - 1) / bytes;
}

void CHexEditModel::RecalcLayout(const HEX_EDIT_METRICS& metrics)
{
    m_Metrics = metrics;
    HEX_EDIT_LAYOUT& l = m_Layout;
    l = HEX_EDIT_LAYOUT{};
    const int cw = std::max(1, metrics.CharWidth);
    const int rh = std::max(1, metrics.RowHeight);
    l.CharWidth = cw;
    l.RowHeight = rh;
    const int margin = m_MultiLine ? HEX_EDIT_MARGIN : 0;
    l.ContentLeft = margin;
    l.ContentTop = margin;
    l.ContentRight = std::max(l.ContentLeft, metrics.ClientWidth - margin);
    l.ContentBottom = std::max(l.ContentTop, metrics.ClientHeight - margin);

    const int rows = l.ContentHeight() / rh;
    const int rest = l.ContentHeight() % rh;
    l.FullRows = rows;
    l.VisibleRows = rest != 0 ? rows + 1 : rows;
    l.LastRowHeight = rest != 0 ? rest : rh;

    if (m_ShowAddress)
        l.AddressWidth = cw * static_cast<int>(m_AddressDigits) + 5;

    LONGLONG bytes = m_ConfiguredBytesPerRow;
    if (!m_MultiLine) {
        bytes = m_Length;
    } else if (m_AutoFit) {
        int width = l.ContentWidth() - l.AddressWidth;
        const int perByte = m_ShowAscii ? 4 * cw : 3 * cw;
        const int roundUp = m_ShowAscii ? 3 * cw : 2 * cw;
        if (m_ShowAscii)
            width -= 5;
        bytes = width < 0 ? 1 : width / perByte + (width % perByte >= roundUp ? 1 : 0);
    }
    l.BytesPerRow = static_cast<UINT>(std::clamp<LONGLONG>(bytes, 1, 0xFFFFFF));

    const int perRow = static_cast<int>(l.BytesPerRow);
    l.HexLeft = l.AddressLeft + l.AddressWidth;
    l.HexTextWidth = (3 * perRow - 1) * cw;
    l.HexWidth = l.HexTextWidth + 5;
    if (m_ShowAscii) {
        l.AsciiLeft = l.HexLeft + l.HexWidth;
        l.AsciiWidth = perRow * cw;
        l.TotalWidth = l.AsciiLeft + l.AsciiWidth;
    } else {
        l.TotalWidth = l.HexLeft + l.HexTextWidth;
    }

    const LONGLONG maxTop = static_cast<LONGLONG>(RowCount()) - l.FullRows;
    m_MaxTopRow = maxTop > 0 ? static_cast<UINT>(maxTop) : 0;
    m_TopRow = std::min(m_TopRow, m_MaxTopRow);
    m_MaxScrollX = std::max(0, l.TotalWidth - l.ContentWidth());
    m_ScrollX = std::min(m_ScrollX, m_MaxScrollX);
}

void CHexEditModel::SetTopRow(LONGLONG row)
{
    if (!m_MultiLine)
        return;
    m_TopRow = static_cast<UINT>(std::clamp<LONGLONG>(row, 0, m_MaxTopRow));
}

void CHexEditModel::SetScrollX(LONGLONG pixels)
{
    m_ScrollX = static_cast<int>(std::clamp<LONGLONG>(pixels, 0, m_MaxScrollX));
}

void CHexEditModel::MakeVisible(UINT start, UINT end)
{
    const LONGLONG perRow = m_Layout.BytesPerRow;
    const LONGLONG first = static_cast<LONGLONG>(m_TopRow) * perRow;
    const LONGLONG page = static_cast<LONGLONG>(m_Layout.FullRows) * perRow;
    const LONGLONG below = first + page;
    const LONGLONG s = start;
    const LONGLONG e = end;
    if (!(s <= first && e >= below)) {
        if (e - s > page) {
            if (s > first)
                SetTopRow(s / perRow);
            else if (e < below)
                SetTopRow((e - page + perRow) / perRow);
        } else {
            if (s < first)
                SetTopRow(s / perRow);
            else if (e >= below)
                SetTopRow((e - page + perRow) / perRow);
        }
    }

    const int cw = m_Layout.CharWidth;
    const int base = m_Layout.ContentLeft + m_Layout.HexLeft - m_ScrollX;
    int x1 = base + static_cast<int>(s % perRow) * 3 * cw;
    int x2 = base + (static_cast<int>(e % perRow) * 3 + 2) * cw;
    if (x1 > x2)
        std::swap(x1, x2);
    if (x1 <= m_Layout.ContentLeft && x2 >= m_Layout.ContentRight)
        return;
    if (x1 < m_Layout.ContentLeft)
        SetScrollX(static_cast<LONGLONG>(m_ScrollX) + x1 - m_Layout.ContentLeft);
    else if (x2 >= m_Layout.ContentRight)
        SetScrollX(static_cast<LONGLONG>(m_ScrollX) + x2 - m_Layout.ContentWidth());
}

void CHexEditModel::SetCaret(UINT position, bool highNibble)
{
    m_Caret = position;
    m_HighNibble = highNibble;
}

void CHexEditModel::MoveCaret(LONGLONG delta, bool highNibble, bool extend)
{
    if (!HasData())
        return;
    if (!extend) {
        m_Anchor = m_DragPos = HEX_EDIT_NONE;
        m_SelStart = m_SelEnd = HEX_EDIT_NONE;
    }
    LONGLONG target = static_cast<LONGLONG>(m_Caret) + delta;
    if (target < 0) {
        target = 0;
        highNibble = true;
    } else if (target >= static_cast<LONGLONG>(m_Length)) {
        target = m_Length - 1;
        highNibble = false;
    }
    const UINT position = static_cast<UINT>(target);
    if (extend && m_Anchor != HEX_EDIT_NONE) {
        m_DragPos = position;
        m_SelStart = std::min(m_Anchor, position);
        m_SelEnd = std::max(m_Anchor, position);
    }
    MakeVisible(position, position);
    SetCaret(position, highNibble);
}

void CHexEditModel::KeyDown(HexEditKey key, bool shift)
{
    if (shift && m_Anchor == HEX_EDIT_NONE)
        m_Anchor = m_Caret;
    const LONGLONG perRow = m_Layout.BytesPerRow;
    switch (key) {
    case HexEditKey::PageUp:
        MoveCaret(-(m_Layout.VisibleRows - 1) * perRow, m_HighNibble, shift);
        break;
    case HexEditKey::PageDown:
        MoveCaret((m_Layout.VisibleRows - 1) * perRow, m_HighNibble, shift);
        break;
    case HexEditKey::End:
        MoveCaret(kFarForward, false, shift);
        break;
    case HexEditKey::Home:
        MoveCaret(kFarBack, true, shift);
        break;
    case HexEditKey::Left:
        MoveCaret(m_HighNibble ? -1 : 0, !m_HighNibble, shift);
        break;
    case HexEditKey::Right:
        MoveCaret(m_HighNibble ? 0 : 1, !m_HighNibble, shift);
        break;
    case HexEditKey::Up:
        MoveCaret(-perRow, m_HighNibble, shift);
        break;
    case HexEditKey::Down:
        MoveCaret(perRow, m_HighNibble, shift);
        break;
    }
}

bool CHexEditModel::TypeChar(UINT character, bool shift)
{
    if (character >= 256 || !HasData() || m_ReadOnly)
        return false;
    const int c = std::tolower(static_cast<int>(character));
    int digit = 0;
    if (c >= '0' && c <= '9')
        digit = c - '0';
    else if (c >= 'a' && c <= 'f')
        digit = c - 'a' + 10;
    else
        return false;
    if (shift && m_Anchor == HEX_EDIT_NONE)
        m_Anchor = m_Caret;
    BYTE& byte = m_Data[m_Caret];
    if (m_HighNibble) {
        byte = static_cast<BYTE>((byte & 0x0F) | (digit << 4));
        MoveCaret(0, false, shift);
    } else {
        byte = static_cast<BYTE>((byte & 0xF0) | digit);
        MoveCaret(1, true, shift);
    }
    return true;
}

UINT CHexEditModel::HitTest(int px, int py, bool* highNibble) const
{
    const HEX_EDIT_LAYOUT& l = m_Layout;
    int x = px + m_ScrollX + l.CharWidth / 2 - (m_MultiLine ? HEX_EDIT_MARGIN : 0);
    const int y = std::clamp(py - l.ContentTop, 0, l.VisibleRows * l.RowHeight);
    x = std::clamp(x, l.HexLeft, std::max(l.HexLeft, l.HexLeft + l.HexWidth - 5));
    const int column = (x - l.HexLeft) / l.CharWidth;
    bool high = column % 3 == 0;
    ULONGLONG position = static_cast<ULONGLONG>(column / 3) +
                         (static_cast<ULONGLONG>(y / l.RowHeight) + m_TopRow) * l.BytesPerRow;
    if (position >= m_Length) {
        position = m_Length > 0 ? m_Length - 1 : 0;
        high = false;
    }
    if (highNibble != nullptr)
        *highNibble = high;
    return static_cast<UINT>(position);
}

void CHexEditModel::MouseDown(int x, int y)
{
    if (!HasData())
        return;
    bool high = true;
    const UINT position = HitTest(x, y, &high);
    SetCaret(position, high);
    m_SelStart = m_SelEnd = HEX_EDIT_NONE;
    m_DragPos = HEX_EDIT_NONE;
    m_Anchor = m_Caret;
}

void CHexEditModel::MouseDrag(int x, int y)
{
    if (!HasData() || m_Anchor == HEX_EDIT_NONE)
        return;
    bool high = true;
    const UINT position = HitTest(x, y, &high);
    SetCaret(position, high);
    m_DragPos = position;
    m_SelStart = std::min(m_Anchor, position);
    m_SelEnd = std::max(m_Anchor, position);
}

void CHexEditModel::DoubleClick(int x, int y)
{
    if (!HasData())
        return;
    bool high = true;
    SetCaret(HitTest(x, y, &high), high);
    if (HasHighlight() && m_HighStart <= m_Caret && m_Caret <= m_HighEnd) {
        m_SelStart = m_HighStart;
        m_SelEnd = m_HighEnd;
    } else {
        m_SelStart = m_SelEnd = m_Caret;
    }
}

void CHexEditModel::ContextClick(int x, int y)
{
    if (!HasData())
        return;
    const UINT position = HitTest(x, y, nullptr);
    if (!HasSelection() || position < m_SelStart || position > m_SelEnd) {
        m_SelStart = m_SelEnd = HEX_EDIT_NONE;
        SetCaret(position, true);
    }
}

void CHexEditModel::SelectAll()
{
    if (!HasData())
        return;
    m_SelStart = 0;
    m_SelEnd = m_Length - 1;
}

std::string CHexEditModel::CopyText() const
{
    if (!HasData() || !HasSelection())
        return {};
    static const char digits[] = "0123456789ABCDEF";
    const UINT perRow = m_Layout.BytesPerRow;
    std::string text;
    if (m_SelEnd - m_SelStart > perRow)
        text.append(static_cast<size_t>(m_SelStart % perRow) * 3, ' ');
    for (UINT at = m_SelStart; at <= m_SelEnd; ++at) {
        text += digits[m_Data[at] >> 4];
        text += digits[m_Data[at] & 0x0F];
        if (at == m_SelEnd || (at + 1) % perRow == 0)
            text += "\r\n";
        else
            text += ' ';
    }
    return text;
}

std::vector<BYTE> CHexEditModel::CopyBlock() const
{
    if (!HasData() || !HasSelection())
        return {};
    const UINT count = m_SelEnd - m_SelStart + 1;
    std::vector<BYTE> block(sizeof(UINT) + count);
    std::memcpy(block.data(), &count, sizeof(count));
    std::memcpy(block.data() + sizeof(count), m_Data + m_SelStart, count);
    return block;
}

UINT CHexEditModel::Paste(const BYTE* block, size_t blockSize)
{
    if (m_ReadOnly || !HasData() || block == nullptr || blockSize < sizeof(UINT))
        return 0;
    UINT count = 0;
    std::memcpy(&count, block, sizeof(count));
    const UINT target = HasSelection() ? m_SelStart : m_Caret;
    if (target >= m_Length)
        return 0;
    ULONGLONG n = count;
    if (target + n >= m_Length || n >= m_Length)
        n = m_Length - target;
    // The count is whatever the writer of the clipboard put there: never read past its real bytes.
    n = std::min<ULONGLONG>(n, blockSize - sizeof(UINT));
    if (n == 0)
        return 0;
    std::memcpy(m_Data + target, block + sizeof(UINT), static_cast<size_t>(n));
    const UINT last = target + static_cast<UINT>(n) - 1;
    m_SelStart = target;
    m_SelEnd = last;
    MakeVisible(target, last);
    SetCaret(last, false);
    return static_cast<UINT>(n);
}
