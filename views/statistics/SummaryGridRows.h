#pragma once
// A summary grid without its window: the rows that show every counter of one record, grouped under
// expandable group rows, as a static table of row definitions describes them; the cells' texts,
// backgrounds and bars; which rows show; and the texts the grid hands out (the clipboard copy and
// the tab-delimited, HTML and XML exports). The window draws these rows and asks nothing else.
#include <span>
#include <string>
#include <vector>

#include "PercentBar.h"
#include "WinTypes.h"

// One row definition of a summary grid. A table of them ends with a record whose label is empty.
struct SUMMARY_ROW_INFO {
    const char* Label;
    int Counter;  // the row carries counters; building the rows does not consult it
    int Group;    // a top-level row over the rows that follow, up to the next group row
    int Text;     // the value is one text cell (an address, a time) instead of counter cells
    int Narrow;   // a group row with one caption cell (the first record of every table has it too)
};

constexpr COLORREF SUMMARY_GROUP_BACKGROUND = 0x00E1E1E1;    // RGB(225, 225, 225)
constexpr COLORREF SUMMARY_CAPTION_BACKGROUND = 0x00F0EBEB;  // RGB(235, 235, 240)
// A cell drawn in the grid's own background.
constexpr COLORREF SUMMARY_DEFAULT_BACKGROUND = 0xFFFFFFFF;

// The captions of the counter columns that most summary grids have.
extern const char* const SUMMARY_TRAFFIC_CAPTIONS[4];  // "Packets", "Bytes", "Utilization", "Bits per second"

struct SUMMARY_CELL {
    std::string Text;  // a bar cell's text is its bar's
    COLORREF Background = SUMMARY_DEFAULT_BACKGROUND;
    bool RightAligned = false;
    bool IsBar = false;
    CPercentBar Bar;
};

struct SUMMARY_GRID_ROW {
    bool Group = false;
    bool TextRow = false;
    bool Narrow = false;
    int Parent = -1;  // the group row above a non-group row; -1 for a top-level row
    bool Expanded = true;
    std::vector<SUMMARY_CELL> Cells;  // cell 0 is the label
};

// The message parameter of a right click on a summary grid at a client point: y in the high word,
// x in the low word.
constexpr LPARAM MakeGridPointParam(int x, int y)
{
    return static_cast<LPARAM>((static_cast<DWORD>(y) << 16) | (static_cast<DWORD>(x) & 0xFFFFu));
}

class CSummaryGridRows {
public:
    // The rows of table up to its end record. valueCaptions name the value columns, which a group
    // row shows as its captions; a narrow group row shows narrowCaption alone.
    CSummaryGridRows(std::span<const SUMMARY_ROW_INFO> table, std::vector<std::string> valueCaptions,
                     std::string narrowCaption = "Packets");
    virtual ~CSummaryGridRows() = default;

    int GetRowCount() const { return static_cast<int>(m_Rows.size()); }
    // The label column and the value columns.
    int GetColumnCount() const { return 1 + static_cast<int>(m_ValueCaptions.size()); }
    const SUMMARY_GRID_ROW& GetRow(int row) const { return m_Rows.at(static_cast<size_t>(row)); }
    // The cell, or null where the row has none.
    const SUMMARY_CELL* GetCell(int row, int cell) const;

    // ---- Filling (a cell the row lacks is left alone)
    void SetCellText(int row, int cell, std::string text);
    // Makes the cell a bar cell; it shows an empty bar until SetBarValue.
    void MakeBarCell(int row, int cell);
    void SetBarValue(int row, int cell, double value, double total, std::string text);

    // ---- Groups: every group starts expanded
    void SetExpanded(int row, bool expanded);
    void ExpandAll();
    void CollapseAll();
    // A row shows when it is top-level or its group is expanded.
    bool IsRowShown(int row) const;
    std::vector<int> GetShownRows() const;

    // What the grid remembers of the record it shows, forgotten when another record arrives.
    virtual void ResetItemState() {}

    // ---- Texts out of the grid
    // Every row in order, expanded or not, each of its cells followed by a tab, each row by CR LF.
    std::string BuildCopyText() const;
    // The tab-delimited export: every row's cells separated by tabs, each row ended by CR LF; cells
    // are made safe fields (no control characters, no leading formula sign).
    std::string BuildTabText() const;
    // The HTML export: a page titled "<document title> - <caption>" with one table of every row, the
    // group rows drawn as headings; every text is escaped.
    std::string BuildHtml(const std::string& documentTitle, const std::string& caption) const;
    // The XML export: a root element named after caption, one Group element per group row with one
    // Row element per row under it; a text row holds a Value, a counter row one element per column,
    // named after the group's captions. Control characters that XML cannot carry are dropped.
    std::string BuildXml(const std::string& caption) const;

private:
    std::vector<std::string> m_ValueCaptions;
    std::vector<SUMMARY_GRID_ROW> m_Rows;
};
