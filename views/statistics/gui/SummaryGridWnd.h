#pragma once
// The summary grid window: the rows of a CSummaryGridRows, the group rows in their grey with their
// captions, the rows under a collapsed group left out, and the bar cells drawn as percentage bars
// under their counters. A click on a group row's label folds or unfolds its group.
#include <string>
#include <vector>

#include <wx/grid.h>

#include "ScrollRoom.h"

class CSummaryGridRows;

class CSummaryGridWnd : public CScrollRoom<wxGrid> {
public:
    CSummaryGridWnd(wxWindow* parent, wxWindowID id, CSummaryGridRows& rows);

    CSummaryGridRows& Rows() const { return m_Rows; }
    // The rows changed (a record shown, groups folded): the control takes the shown rows again.
    void SyncWithRows();
    // The row of the grid's rows that a control row shows, -1 outside them.
    int RowOfShown(int shown) const;
    int GetShownCount() const { return static_cast<int>(m_Shown.size()); }

private:
    class Table;
    // What a shown row draws: its group state, then each cell's text, bar and colour.
    std::vector<std::string> DrawnSignature(int index) const;

    CSummaryGridRows& m_Rows;
    Table* m_Table = nullptr;  // owned by the control
    std::vector<int> m_Shown;
    // DrawnSignature of each shown row when the control was last told: a refresh paints again only
    // the rows whose signature changed, so a window whose figures stand still is not redrawn.
    std::vector<std::vector<std::string>> m_Drawn;
};
