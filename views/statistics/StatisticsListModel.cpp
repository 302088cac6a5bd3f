#include "StatisticsListModel.h"

#include <algorithm>

#include "ListGridRules.h"

DWORD AutoSortRefreshInterval(DWORD sortType)
{
    // The refreshes, not the seconds, between sorts: the same numbers as the menu's intervals.
    static constexpr DWORD REFRESHES[] = {0, 5, 10, 15, 30, 45, 60, 120, 180, 300, 600};
    return sortType < std::size(REFRESHES) ? REFRESHES[sortType] : 0;
}

std::string StatisticsListHeadingName(const STATISTICS_LIST_COLUMN* columns, int column)
{
    const std::string lower = columns[column].Lower;
    if (lower.empty())
        return columns[column].Upper;
    // A lower heading under an empty upper cell belongs to the group that starts further left.
    int first = column;
    while (first > 0 && columns[first].Upper[0] == '\0')
        --first;
    const std::string upper = columns[first].Upper;
    if (upper.empty())
        return lower;
    return upper + " (" + lower + ")";
}

std::vector<LIST_EXPORT_COLUMN> CStatisticsList::GetExportColumns() const
{
    std::vector<LIST_EXPORT_COLUMN> columns;
    for (int column = 0; column < GetColumnCount(); ++column)
        columns.push_back({StatisticsListHeadingName(&GetColumn(0), column), GetColumn(column).RightAligned});
    return columns;
}

bool CAutoSortSchedule::Step(DWORD sortType, bool staticData)
{
    const DWORD interval = AutoSortRefreshInterval(sortType);
    if (!staticData) {
        if (interval == 0) {
            // Sorting by hand: the first refresh after automatic sorting comes back sorts at once.
            m_Due = true;
            return false;
        }
        if (m_Due || m_Counter > interval)
            m_Counter = interval - 1;
        m_Due = false;
        ++m_Counter;
    }
    if ((interval != 0 && m_Counter == interval) || staticData) {
        m_Counter = 0;
        return true;
    }
    return false;
}

void CStatisticsList::SetSortState(int column, bool ascending)
{
    m_SortColumn = column;
    m_Ascending = ascending;
}

void CStatisticsList::SortByHeading(int column)
{
    if (column < 0 || column >= GetColumnCount())
        return;
    const bool ascending = GetNextSortDirection(m_Ascending ? TRUE : FALSE, column, m_SortColumn) != FALSE;
    m_SortColumn = column;
    m_Ascending = ascending;
    SortOrder(column, ascending);
}

void CStatisticsList::Resort()
{
    SortOrder(m_SortColumn >= 0 ? m_SortColumn : 0, m_Ascending);
}

void CStatisticsList::SortOrder(int column, bool ascending)
{
    if (m_Order.size() < 2) {
        FollowCurrentRecord();
        return;
    }
    BeforeSort();
    std::stable_sort(m_Order.begin(), m_Order.end(), [&](DWORD a, DWORD b) {
        const int order = CompareIndexes(a, b, column);
        return ascending ? order < 0 : order > 0;
    });
    FollowCurrentRecord();
}

void CStatisticsList::SetCurrentRow(int row)
{
    if (row < 0 || row >= GetRowCount()) {
        m_CurrentRow = -1;
        m_HasCurrentKey = false;
        return;
    }
    m_CurrentRow = row;
    KeyOfIndex(IndexOfRow(row), &m_CurrentKey);
    m_HasCurrentKey = true;
}

void CStatisticsList::FollowCurrentRecord()
{
    if (!m_HasCurrentKey) {
        m_CurrentRow = -1;
        return;
    }
    RECORD_KEY key{};
    // The row it had is the likeliest place.
    if (m_CurrentRow >= 0 && m_CurrentRow < GetRowCount()) {
        KeyOfIndex(IndexOfRow(m_CurrentRow), &key);
        if (key == m_CurrentKey)
            return;
    }
    for (int row = 0; row < GetRowCount(); ++row) {
        KeyOfIndex(IndexOfRow(row), &key);
        if (key == m_CurrentKey) {
            m_CurrentRow = row;
            return;
        }
    }
    // The record is gone (the table was aged): no current row until the user picks one.
    m_CurrentRow = -1;
    m_HasCurrentKey = false;
}

void CStatisticsList::ResetRows()
{
    m_Order.clear();
    ForgetRecords();
    m_Schedule.Reset();
    m_Static = false;
    m_CurrentRow = -1;
    m_HasCurrentKey = false;
}
