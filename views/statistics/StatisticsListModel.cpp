#include "StatisticsListModel.h"

#include <algorithm>

#include "ListCellFormat.h"
#include "ListGridRules.h"
#include "PairRecords.h"
#include "StatisticsRecords.h"
#include "StatisticsSummaryModel.h"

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
        columns.push_back({StatisticsListHeadingName(m_Columns.data(), column), GetColumn(column).RightAligned});
    return columns;
}

const CStatisticsList::KEPT_ROW* CStatisticsList::KeptRow(int row, bool recheckNames) const
{
    if (row < 0 || row >= GetRowCount())
        return nullptr;
    const DWORD index = IndexOfRow(row);
    if (m_Kept.size() <= index)
        m_Kept.resize(std::max<size_t>(index + 1, m_Count));
    KEPT_ROW& kept = m_Kept[index];
    if (kept.Generation == m_CellGeneration && !(recheckNames && kept.AwaitsName && NameArrived(index)))
        return &kept;
    kept.Cells.resize(m_Columns.size());
    FormatRow(index, &kept);
    kept.Generation = m_CellGeneration;
    return &kept;
}

const STATISTICS_LIST_CELL& CStatisticsList::GetCell(int row, int column) const
{
    static const STATISTICS_LIST_CELL none;
    const KEPT_ROW* kept = KeptRow(row, column == 0);
    if (kept == nullptr || column < 0 || column >= GetColumnCount())
        return none;
    return kept->Cells[static_cast<size_t>(column)];
}

COLORREF CStatisticsList::GetRowColour(int row) const
{
    const KEPT_ROW* kept = KeptRow(row, false);
    return kept != nullptr ? kept->Colour : LIST_WINDOW_TEXT_COLOUR;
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
    ForgetCells();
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
    m_Count = 0;
    ForgetCells();
    m_Schedule.Reset();
    m_Static = false;
    m_CurrentRow = -1;
    m_HasCurrentKey = false;
}

// ---- The list of one record type ----------------------------------------------------------------

template <class Record>
CStatisticsRecordList<Record>::CStatisticsRecordList(const STATISTICS_LIST_DESCRIPTOR<Record>& kind,
                                                     const STATISTICS_LIST_SERVICES& services)
    : CStatisticsList(kind.Info, services), m_Kind(kind)
{
    for (const STATISTICS_COLUMN_ROW<Record>& column : kind.Columns)
        m_Columns.push_back(column.Look);
}

template <class Record>
STATISTICS_REFRESH_RESULT CStatisticsRecordList<Record>::Refresh(CQueueArray& table,
                                                                 const STATISTICS_REFRESH& refresh)
{
    STATISTICS_REFRESH_RESULT result;
    const DWORD count = CopyTableRecords(table, &m_Fresh, &result.Copy, refresh.Wait ? nullptr : &result.Busy);
    if (result.Busy)
        return result;
    result.Records = count;
    m_Refresh = refresh;
    ForgetCells();
    if (count == 0) {
        // The kept copies go too, so that the next records are not added after stale ones.
        result.Reloaded = m_Count != 0;
        m_Count = 0;
        m_Order.clear();
        m_CurrentRow = -1;
        return result;
    }
    DWORD kept = std::min(count, m_Count);
    if (count < m_Count || !SameKeys(kept)) {
        result.Reloaded = true;
        kept = 0;
        m_Order.clear();
    }
    for (DWORD i = 0; i < kept; ++i)
        m_Kind.CarryOver(m_Records[i], &m_Fresh[i]);
    std::swap(m_Records, m_Fresh);
    m_Count = count;
    KeepRoomForRows();
    const STATISTICS_LIST_CONTEXT context = Context();
    for (DWORD i = kept; i < count; ++i) {
        Record& record = m_Records[i];
        record.RowIndex = i;
        if (m_Kind.Shows != nullptr && !m_Kind.Shows(record))
            continue;
        if (m_Kind.Added != nullptr)
            m_Kind.Added(context, &record);
        m_Order.push_back(i);
    }
    if (m_Kind.Figures != nullptr)
        for (DWORD i = 0; i < count; ++i)
            m_Kind.Figures(refresh, &m_Records[i]);
    if (m_Schedule.Step(refresh.SortType, m_Static)) {
        Resort();
        result.Sorted = true;
    } else {
        FollowCurrentRecord();
    }
    return result;
}

template <class Record>
bool CStatisticsRecordList<Record>::SameKeys(DWORD kept) const
{
    RECORD_KEY before{};
    RECORD_KEY now{};
    for (DWORD i = 0; i < kept; ++i) {
        m_Kind.Key(m_Records[i], before);
        m_Kind.Key(m_Fresh[i], now);
        if (before != now)
            return false;
    }
    return true;
}

template <class Record>
int CStatisticsRecordList<Record>::CompareIndexes(DWORD a, DWORD b, int column) const
{
    const STATISTICS_LIST_CONTEXT context = Context();
    const Record& first = m_Records[a];
    const Record& second = m_Records[b];
    const int order = m_Kind.Columns[static_cast<size_t>(column)].Compare(context, first, second);
    return order != 0 ? order : m_Kind.TieBreak(context, first, second);
}

template <class Record>
void CStatisticsRecordList<Record>::BeforeSort()
{
    m_SortByName = ListSortsByName(m_Services.Names);
    if (m_Kind.LookupNames == nullptr)
        return;
    CNetworkNames& names = ListNames(m_Services.Names);
    for (DWORD index : m_Order)
        m_Kind.LookupNames(names, &m_Records[index]);
}

template <class Record>
void CStatisticsRecordList<Record>::FormatRow(DWORD index, KEPT_ROW* row) const
{
    Record& record = m_Records[index];
    const STATISTICS_LIST_CONTEXT context = Context();
    for (size_t column = 0; column < m_Kind.Columns.size(); ++column)
        row->Cells[column] = m_Kind.Columns[column].Format(context, record);
    row->Colour = m_Kind.Colour != nullptr ? m_Kind.Colour(m_Services, record) : LIST_WINDOW_TEXT_COLOUR;
    row->AwaitsName = m_Kind.Unnamed != nullptr && m_Kind.Unnamed(record);
}

template <class Record>
bool CStatisticsRecordList<Record>::NameArrived(DWORD index) const
{
    Record& record = m_Records[index];
    m_Kind.LookupMissing(ListNames(m_Services.Names), &record);
    return !m_Kind.Unnamed(record);
}

template <class Record>
std::string CStatisticsRecordList<Record>::GetRowAddressText(int row, int side) const
{
    if (GetRowRecord(row) == nullptr)
        return {};
    return m_Kind.AddressText(ListNames(m_Services.Names), &m_Records[IndexOfRow(row)], side);
}

template <class Record>
bool CStatisticsRecordList<Record>::IsCurrentIPv4() const
{
    const Record* record = GetRowRecord(m_CurrentRow);
    return record != nullptr && m_Kind.IsIPv4 != nullptr && m_Kind.IsIPv4(*record);
}

template <class Record>
bool CStatisticsRecordList<Record>::GetCurrentSelection(SUMMARY_SELECTION* selection) const
{
    const Record* record = GetRowRecord(m_CurrentRow);
    if (record == nullptr)
        return false;
    *selection = MakeSummarySelection(*record);
    return true;
}

template class CStatisticsRecordList<NODE_STATISTICS>;
template class CStatisticsRecordList<MAC_ADDRESS_STATISTICS>;
template class CStatisticsRecordList<ADDRESS_PAIR_STATISTICS>;
template class CStatisticsRecordList<TCP_PAIR_STATISTICS>;
template class CStatisticsRecordList<PROTOCOL_STATISTICS>;
