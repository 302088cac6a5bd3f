#pragma once
// The grid of a hex pane: 16 bytes a row under the headings 0 to F, the row's offset at its side and
// its characters in a last column, rows on alternate yellow, the highlighted range in the selection
// colours. It keeps the byte ranges of the decoded lines and reports the line of a clicked byte.
#include <functional>
#include <string>

#include <wx/grid.h>

#include "HexDumpRows.h"
#include "ScrollRoom.h"

class CHexDumpGrid : public CScrollRoom<wxGrid> {
public:
    // line: the decoded line whose range covers the clicked byte.
    using LineHandler = std::function<void(WPARAM line)>;

    CHexDumpGrid(wxWindow* parent, wxWindowID id);

    void LoadBytes(const BYTE* data, size_t length);
    // The range must lie within the shown bytes and hold at least one; false otherwise, nothing changed.
    bool HighlightRange(FIELD_ITEM_DATA range);
    void ResetHighlight();
    void Clear();
    void AddFieldRange(WPARAM line, FIELD_ITEM_DATA range) { m_Ranges.Add(line, range); }
    void ClearFieldRanges() { m_Ranges.Clear(); }
    void CopyToClipboard();

    void SetLineHandler(LineHandler handler) { m_OnLine = std::move(handler); }
    const CHexDumpRows& Rows() const { return m_Rows; }
    const CHexFieldRanges& FieldRanges() const { return m_Ranges; }
    // The byte cell (row, column) was clicked: what a left click on it does.
    void ClickByte(int row, int column);

private:
    class Table;
    void SyncRows();
    void RefreshRows(LONG first, LONG last);

    CHexDumpRows m_Rows;
    CHexFieldRanges m_Ranges;
    Table* m_Table = nullptr;
    LineHandler m_OnLine;
};
