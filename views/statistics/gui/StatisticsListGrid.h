#pragma once
// The grid of a statistics list: a list grid over a CStatisticsList. The control holds no rows: it
// asks the list for the cells of the rows it shows, in the colour of each row's protocol, and draws
// the share columns as percentage bars. A heading click sorts the list's rows; the current row is
// the list's.
#include <functional>
#include <string>

#include "ListGridCtrl.h"

class CStatisticsList;

class CStatisticsListGrid : public CListGridCtrl {
public:
    CStatisticsListGrid(wxWindow* parent, wxWindowID id, CStatisticsList& list);

    CStatisticsList& List() const { return m_List; }

    // The list refreshed or sorted: the control takes its row count, its sort arrow and its current
    // row, and repaints the rows on screen whose texts, bars or colours changed.
    void SyncWithList();
    // Sorts the list by a column, from a heading click.
    void SortRows(int column, bool ascending) override;
    // The row's protocol colour for the HTML export.
    std::string GetRowColor(int row) override;
    std::string DrawnRowLook(int row) override;
    // The printed heading: a group's heading (Packets, Bytes) over the column's own ("% Total", "In").
    wxString GetPrintHeading(int column) override;
    // Called after the current row moved to another record (a click, a key, a sort that moved it).
    void SetRowChangeHandler(std::function<void()> handler) { m_RowChanged = std::move(handler); }

private:
    class Table;

    CStatisticsList& m_List;
    Table* m_Table = nullptr;  // owned by the control
    std::function<void()> m_RowChanged;
    bool m_bSyncing = false;
};
