#include "HexDumpRows.h"

#include <cctype>
#include <cstdio>

bool HEX_CELL_SPAN::Contains(LONG row, LONG column) const
{
    if (IsEmpty())
        return false;
    const bool afterStart = row > FirstRow || (row == FirstRow && column >= FirstColumn);
    const bool beforeEnd = row < LastRow || (row == LastRow && column <= LastColumn);
    return afterStart && beforeEnd;
}

HEX_CELL_SPAN HexSpanOfRange(FIELD_ITEM_DATA range)
{
    const ULONGLONG offset = FieldItemOffset(range);
    const ULONGLONG length = FieldItemLength(range);
    if (length == 0)
        return {};
    const ULONGLONG last = offset + length - 1;
    return HEX_CELL_SPAN{static_cast<LONG>(offset / HEX_BYTES_PER_ROW), static_cast<LONG>(offset % HEX_BYTES_PER_ROW),
                         static_cast<LONG>(last / HEX_BYTES_PER_ROW), static_cast<LONG>(last % HEX_BYTES_PER_ROW)};
}

void CHexFieldRanges::Add(WPARAM line, FIELD_ITEM_DATA range)
{
    m_Ranges.push_back(HEX_FIELD_RANGE{line, range, HexSpanOfRange(range)});
}

const HEX_FIELD_RANGE* CHexFieldRanges::FindCell(LONG row, LONG column) const
{
    if (row < 0 || column < 0 || column >= HEX_TEXT_COLUMN)
        return nullptr;
    for (const HEX_FIELD_RANGE& range : m_Ranges)
        if (range.Span.Contains(row, column))
            return &range;
    return nullptr;
}

void CHexDumpRows::Load(const BYTE* data, size_t length)
{
    m_Bytes.assign(data, data + (data != nullptr ? length : 0));
    ResetHighlight();
}

void CHexDumpRows::Clear()
{
    m_Bytes.clear();
    ResetHighlight();
}

std::string CHexDumpRows::RowHeading(LONG row)
{
    char text[24];
    std::snprintf(text, sizeof(text), "%4.4llX", static_cast<unsigned long long>(row) * HEX_BYTES_PER_ROW);
    return text;
}

std::string CHexDumpRows::CellText(LONG row, LONG column) const
{
    if (row < 0 || column < 0 || column >= HEX_COLUMN_COUNT)
        return {};
    const size_t first = static_cast<size_t>(row) * HEX_BYTES_PER_ROW;
    if (column < HEX_TEXT_COLUMN) {
        const size_t at = first + static_cast<size_t>(column);
        if (at >= m_Bytes.size())
            return {};
        char text[4];
        std::snprintf(text, sizeof(text), "%2.2X", m_Bytes[at]);
        return text;
    }
    if (first >= m_Bytes.size())
        return {};
    std::string text(HEX_BYTES_PER_ROW, ' ');
    for (size_t i = 0; i < HEX_BYTES_PER_ROW && first + i < m_Bytes.size(); ++i) {
        const BYTE byte = m_Bytes[first + i];
        // Only 7-bit printable characters: a byte above 127 is no character of the pane's font.
        text[i] = byte < 0x80 && std::isprint(byte) ? static_cast<char>(byte) : '.';
    }
    return text;
}

std::string CHexDumpRows::CopyText() const
{
    std::string text;
    const LONG rows = GetRowCount();
    for (LONG row = 0; row < rows; ++row) {
        text += RowHeading(row);
        for (LONG column = 0; column < HEX_COLUMN_COUNT; ++column) {
            const std::string cell = CellText(row, column);
            text += "  ";
            text += cell.empty() ? std::string("  ") : cell;
        }
        text += "\r\n";
    }
    return text;
}

bool CHexDumpRows::Highlight(FIELD_ITEM_DATA range)
{
    const ULONGLONG offset = FieldItemOffset(range);
    const ULONGLONG length = FieldItemLength(range);
    if (length == 0 || offset > m_Bytes.size() || offset + length > m_Bytes.size())
        return false;
    m_Highlight = HexSpanOfRange(range);
    return true;
}
