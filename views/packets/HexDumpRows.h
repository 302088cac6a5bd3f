#pragma once
// The hex pane of a packet window without its window: the shown bytes as rows of 16 (offset, 16 hex
// cells, a text column), the byte ranges of the decoded lines in the order they arrived, and the
// highlighted range as cells.
#include <string>
#include <vector>

#include "FieldItemData.h"
#include "WinTypes.h"

constexpr int HEX_BYTES_PER_ROW = 16;
// Columns 0 to 15 are the bytes, column 16 their characters.
constexpr int HEX_TEXT_COLUMN = 16;
constexpr int HEX_COLUMN_COUNT = 17;

// The cells a byte range covers, from (FirstRow, FirstColumn) to (LastRow, LastColumn) in reading
// order; all -1 for no cells.
struct HEX_CELL_SPAN {
    LONG FirstRow = -1;
    LONG FirstColumn = -1;
    LONG LastRow = -1;
    LONG LastColumn = -1;

    bool IsEmpty() const { return FirstRow < 0; }
    bool Contains(LONG row, LONG column) const;
    bool operator==(const HEX_CELL_SPAN&) const = default;
};

// A range of length 0 covers no cell (its last byte would lie before its first).
HEX_CELL_SPAN HexSpanOfRange(FIELD_ITEM_DATA range);

// One decoded line's bytes.
struct HEX_FIELD_RANGE {
    WPARAM Line = 0;
    FIELD_ITEM_DATA Range = 0;
    HEX_CELL_SPAN Span;
};

class CHexFieldRanges {
public:
    void Clear() { m_Ranges.clear(); }
    void Add(WPARAM line, FIELD_ITEM_DATA range);
    size_t GetCount() const { return m_Ranges.size(); }
    // The first range, in arrival order, that covers the byte cell; an outer line posted before the
    // lines nested in it therefore wins over them. nullptr when none does or the cell is no byte cell.
    const HEX_FIELD_RANGE* FindCell(LONG row, LONG column) const;

private:
    std::vector<HEX_FIELD_RANGE> m_Ranges;
};

class CHexDumpRows {
public:
    // Replaces the shown bytes with a copy; the highlight goes.
    void Load(const BYTE* data, size_t length);
    void Clear();
    const std::vector<BYTE>& GetBytes() const { return m_Bytes; }
    LONG GetRowCount() const { return static_cast<LONG>((m_Bytes.size() + HEX_BYTES_PER_ROW - 1) / HEX_BYTES_PER_ROW); }

    // "%4.4X" of the row's first offset.
    static std::string RowHeading(LONG row);
    // Byte cells: two hex digits, empty past the last byte. The text column: one character a byte
    // ('.' for what does not print), spaces past the last byte, empty for a row without bytes.
    std::string CellText(LONG row, LONG column) const;
    // Every row: heading, then each column as two spaces and its text (four spaces for an empty
    // cell), each line ended by CR LF.
    std::string CopyText() const;

    // FALSE, leaving the highlight as it was, for a range of length 0 or one reaching past the shown
    // bytes (a headers-only frame shows fewer bytes than its decoded lines name).
    bool Highlight(FIELD_ITEM_DATA range);
    void ResetHighlight() { m_Highlight = HEX_CELL_SPAN{}; }
    const HEX_CELL_SPAN& GetHighlight() const { return m_Highlight; }
    bool IsHighlighted(LONG row, LONG column) const { return column < HEX_TEXT_COLUMN && m_Highlight.Contains(row, column); }

private:
    std::vector<BYTE> m_Bytes;
    HEX_CELL_SPAN m_Highlight;
};
