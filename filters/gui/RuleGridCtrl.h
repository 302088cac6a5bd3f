#pragma once
// The grid of a rule list (address rules, TCP/UDP port rules): a wxGrid over a table whose rows and
// texts come from the page's rule model, whole rows selected, no row headings, and column 0 showing
// "Include" or "Exclude" with its image. Headings may stand in two rows: a column with a group
// heading shows it over every neighbour of the same group, its own heading below. A right click in
// the cell area (below the rows: row -1) opens the popup the page gives; a double click on a cell
// runs the edit command for its row. The page's handler gets (command, row).
#include <functional>
#include <vector>

#include <wx/grid.h>

#include "PageMessage.h"

struct RULE_GRID_COLUMN {
    const char* Heading;
    int Width;           // pixels
    bool RightAligned;
    const char* Group;   // the heading of the upper row over this column's group; null: one heading over both
    const char* Widest = nullptr;  // the widest text the column shows, when it is wider than Width
};

class CRuleGridCtrl : public wxGrid {
public:
    using RowCount = std::function<int()>;
    using CellText = std::function<std::string(int row, int column)>;
    using Popup = std::function<std::vector<POPUP_ITEM>()>;
    using Command = std::function<void(UINT command, int row)>;

    CRuleGridCtrl(wxWindow* parent, wxWindowID id, std::vector<RULE_GRID_COLUMN> columns, RowCount rows,
                  CellText text, bool twoHeadingRows);

    void SetPopup(Popup popup, Command command, UINT editCommand);
    // The rows again from the model (added, removed or changed).
    void SyncRows();
    // The row of the current cell; -1 without rows.
    int GetCurrentRow() const;

    // The popup items a right click on row (-1: below the rows) offers, and running one of them, as
    // the menu does: for tests and the keyboard.
    std::vector<POPUP_ITEM> PopupItems() const { return m_Popup ? m_Popup() : std::vector<POPUP_ITEM>{}; }
    void RunCommand(UINT command, int row);

protected:
    void DrawColLabel(wxDC& dc, int col) override;

private:
    class Table;
    void OnRightDown(wxMouseEvent& event);
    void OnDoubleClick(wxGridEvent& event);
    void OnSelectCell(wxGridEvent& event);
    void ShowPopup(int row, const wxPoint& position);
    // The first and last column of the group of col.
    void GroupSpan(int col, int* first, int* last) const;

    std::vector<RULE_GRID_COLUMN> m_Columns;
    Table* m_Table;
    int m_Rows = 0;
    bool m_TwoRows;
    Popup m_Popup;
    Command m_Command;
    UINT m_EditCommand = 0;
};
