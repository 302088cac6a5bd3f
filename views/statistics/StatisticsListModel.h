#pragma once
// The model under every statistics list (nodes, MAC addresses, ...): its own copy of every record of
// one table, the order in which the rows show them, the sort column and direction, the automatic
// sort schedule and the current row. The window asks it for a row count, a cell, a colour and the
// current record, and hands it heading clicks and row changes; nothing here needs a window.
//
// A refresh copies the whole table out under the table's lock (a flat copy, StatisticsTableCopy.h)
// and does everything else without it: names, rates and shares, the row order and the sort. Rows keep
// their place between sorts; new records are added at the end. A table that lost records or whose
// records moved (ageing purges and renumbers it) is shown afresh from its first record, which the
// list finds by comparing each record's key with the key it held at that index, so it does not rely
// on the table's one purge mark, which other readers clear.
//
// User-interface thread only.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "ListGridRules.h"
#include "QueueArray.h"
#include "StatisticsTableCopy.h"
#include "WinTypes.h"

class CCaptureDocument;
class CLocaleFormatter;
class CNetworkNames;
class CProtocolStyles;

// One column of a list: the upper heading (a group heading over several columns, or the column's
// only heading), the lower heading (empty where the two heading cells are joined), the width in
// pixels, and how the cells show.
struct STATISTICS_LIST_COLUMN {
    const char* Upper;
    const char* Lower;
    int Width;
    bool RightAligned;
    bool Bar;  // a percentage bar with a label drawn over it
};

// A cell as the window draws it. Text is what copy, find and the exports read: for a bar cell the
// percentage as "%3.3f". A bar cell draws BarPercent (0..100) filled and Label over it.
struct STATISTICS_LIST_CELL {
    std::string Text;
    std::string Label;
    int BarPercent = -1;  // -1: not a bar
};

// A row colour that means the window's ordinary text colour.
constexpr COLORREF LIST_WINDOW_TEXT_COLOUR = 0xFFFFFFFF;

// What a list reads besides its table. Any of these may be null; the texts then fall back to plain
// forms (no names, no protocol colours, the formatter's own timestamps).
struct STATISTICS_LIST_SERVICES {
    CNetworkNames* Names = nullptr;
    CProtocolStyles* Styles = nullptr;
    const CLocaleFormatter* Formatter = nullptr;
    CCaptureDocument* Document = nullptr;  // formats the first-seen times as the document's times
};

// What one refresh takes from the document and the settings.
struct STATISTICS_REFRESH {
    double TotalPackets = 0.0;  // the document's totals; the node and MAC shares use twice these
    double TotalBytes = 0.0;
    double LinkSpeed = 0.0;     // bits per second; 0 when unknown
    DWORD SortType = 0;         // "SortType": 0 sorts by hand only, 1..10 automatically
    // The global summary's lists tell the names database of every new address when names are on.
    bool ReportNewAddresses = false;
};

struct STATISTICS_REFRESH_RESULT {
    DWORD Records = 0;       // records the table held
    bool Reloaded = false;   // the rows were rebuilt from the table's first record
    bool Sorted = false;
    TABLE_COPY_TIMING Copy;  // how long the table's lock was held
};

// The name of a column in the copy's heading line and the XML export: a column of a heading group is
// "Packets (In)", a column with one heading is named by it.
std::string StatisticsListHeadingName(const STATISTICS_LIST_COLUMN* columns, int column);

// The refreshes between automatic sorts for "SortType" 1..10; 0 for 0 and unknown values.
DWORD AutoSortRefreshInterval(DWORD sortType);

// When a list sorts itself: every N-th refresh while automatic sorting is on (N from "SortType"), at
// the first refresh after it was switched back on, and at every fill of a list that never changes
// (a loaded file's).
class CAutoSortSchedule {
public:
    // One refresh that found records: true when the list sorts now.
    bool Step(DWORD sortType, bool staticData);
    void Reset() { m_Counter = 0; m_Due = false; }

private:
    DWORD m_Counter = 0;
    bool m_Due = false;
};

// The part of a list that does not depend on its record type.
class CStatisticsList {
public:
    explicit CStatisticsList(const STATISTICS_LIST_SERVICES& services) : m_Services(services) {}
    virtual ~CStatisticsList() = default;
    CStatisticsList(const CStatisticsList&) = delete;
    CStatisticsList& operator=(const CStatisticsList&) = delete;

    virtual int GetColumnCount() const = 0;
    virtual const STATISTICS_LIST_COLUMN& GetColumn(int column) const = 0;
    // A cell of a shown row, formatted now: the window asks only for the rows it shows.
    virtual STATISTICS_LIST_CELL GetCell(int row, int column) const = 0;
    // The text colour of a row (LIST_WINDOW_TEXT_COLOUR for none of its own).
    virtual COLORREF GetRowColour(int row) const = 0;
    // A name and an address of a shown row for the context menu's items; the address as the list
    // shows it.
    virtual std::string GetRowAddressText(int row) const = 0;
    // Whether the current row's record is of IPv4 (the address look-up takes IPv4 addresses).
    virtual bool IsCurrentIPv4() const { return false; }

    int GetRowCount() const { return static_cast<int>(m_Order.size()); }
    // The columns as the exports and the copy name them.
    std::vector<LIST_EXPORT_COLUMN> GetExportColumns() const;

    // ---- Sorting. The column is -1 before the first sort: the list then sorts by column 0, ascending.
    int GetSortColumn() const { return m_SortColumn; }
    bool IsAscending() const { return m_Ascending; }
    // The order kept in the settings, restored when the view first shows; sorts nothing yet.
    void SetSortState(int column, bool ascending);
    // A click on a column's heading: a new column sorts ascending, the same column turns round.
    void SortByHeading(int column);
    // "Sort Now" and the automatic sorts: the current column and direction again.
    void Resort();

    // ---- The current row follows its record through refreshes and sorts.
    int GetCurrentRow() const { return m_CurrentRow; }
    void SetCurrentRow(int row);

    // A list that never changes (a loaded file's) sorts at every fill instead of on the schedule.
    void SetStaticData(bool on) { m_Static = on; }
    bool IsStaticData() const { return m_Static; }
    // Forgets every row (the window's contents are reset); the next refresh reads the table afresh.
    void ResetRows();
    // One refresh from the list's table (CStatisticsRecordList::Refresh).
    virtual STATISTICS_REFRESH_RESULT RefreshFrom(CQueueArray& table, const STATISTICS_REFRESH& refresh) = 0;

protected:
    using RECORD_KEY = std::array<BYTE, 64>;

    // Sorts m_Order by column; the derived list compares two records by their table index.
    void SortOrder(int column, bool ascending);
    virtual int CompareIndexes(DWORD a, DWORD b, int column) const = 0;
    // Called before a sort: names are looked up again so that rows sort by their current names.
    virtual void BeforeSort() {}
    virtual void KeyOfIndex(DWORD index, RECORD_KEY* key) const = 0;
    virtual void ForgetRecords() = 0;
    // After the rows changed order or content: the current row moves to its record's new place.
    void FollowCurrentRecord();
    DWORD IndexOfRow(int row) const { return m_Order[static_cast<size_t>(row)]; }

    STATISTICS_LIST_SERVICES m_Services;
    std::vector<DWORD> m_Order;  // row -> index of the record in the copy (its table index)
    CAutoSortSchedule m_Schedule;
    int m_SortColumn = -1;
    bool m_Ascending = true;
    bool m_Static = false;
    int m_CurrentRow = -1;
    bool m_HasCurrentKey = false;
    RECORD_KEY m_CurrentKey{};
};

// A list of one record type. Derived lists give the key, the figures, the comparison and the cells.
template <class Record>
class CStatisticsRecordList : public CStatisticsList {
public:
    using CStatisticsList::CStatisticsList;

    // One refresh from the table: copy, names of new records, figures, rows, automatic sort.
    STATISTICS_REFRESH_RESULT Refresh(CQueueArray& table, const STATISTICS_REFRESH& refresh)
    {
        STATISTICS_REFRESH_RESULT result;
        const DWORD count = CopyTableRecords(table, &m_Fresh, &result.Copy);
        result.Records = count;
        m_Refresh = refresh;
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
            CarryOver(m_Records[i], &m_Fresh[i]);
        std::swap(m_Records, m_Fresh);
        m_Count = count;
        for (DWORD i = kept; i < count; ++i) {
            Record& record = m_Records[i];
            record.RowIndex = i;
            if (!Shows(record))
                continue;
            AddedRecord(&record);
            m_Order.push_back(i);
        }
        for (DWORD i = 0; i < count; ++i)
            ComputeFigures(&m_Records[i]);
        if (m_Schedule.Step(refresh.SortType, m_Static)) {
            Resort();
            result.Sorted = true;
        } else {
            FollowCurrentRecord();
        }
        return result;
    }

    STATISTICS_REFRESH_RESULT RefreshFrom(CQueueArray& table, const STATISTICS_REFRESH& refresh) override
    {
        return Refresh(table, refresh);
    }

    // The record of a row, or null outside the rows.
    const Record* GetRowRecord(int row) const
    {
        if (row < 0 || row >= GetRowCount())
            return nullptr;
        return &m_Records[IndexOfRow(row)];
    }
    // The current row's record; false without a current row.
    bool GetCurrentRecord(Record* out) const
    {
        const Record* record = GetRowRecord(m_CurrentRow);
        if (record == nullptr)
            return false;
        *out = *record;
        return true;
    }
    const STATISTICS_REFRESH& LastRefresh() const { return m_Refresh; }

protected:
    // Whether a record of the table becomes a row; the others are still counted as examined.
    virtual bool Shows(const Record&) const { return true; }
    // The record's figures (rates, shares) in the list's copy.
    virtual void ComputeFigures(Record* record) const = 0;
    // A record new to the list: its name is looked up, and it may be reported to the names database.
    virtual void AddedRecord(Record* record) = 0;
    // What a refreshed record keeps of the list's previous copy (the name found for it).
    virtual void CarryOver(const Record& previous, Record* fresh) const = 0;
    virtual void KeyOfRecord(const Record& record, RECORD_KEY* key) const = 0;
    virtual int CompareRecords(const Record& a, const Record& b, int column) const = 0;

    void KeyOfIndex(DWORD index, RECORD_KEY* key) const override { KeyOfRecord(m_Records[index], key); }
    int CompareIndexes(DWORD a, DWORD b, int column) const override
    {
        return CompareRecords(m_Records[a], m_Records[b], column);
    }
    void ForgetRecords() override { m_Count = 0; }
    // A shown row's own copy, for the names a cell looks up when it is drawn: the copies are the
    // list's own, not the table's.
    Record* RowRecordForNames(int row) const { return const_cast<Record*>(GetRowRecord(row)); }

    // The list's copies, by table index; the arrays are larger than m_Count (room for growth).
    std::vector<Record> m_Records;
    DWORD m_Count = 0;
    STATISTICS_REFRESH m_Refresh;

private:
    // Whether records 0..kept-1 of the fresh copy are the records the list held at those indexes.
    bool SameKeys(DWORD kept) const
    {
        RECORD_KEY before{};
        RECORD_KEY now{};
        for (DWORD i = 0; i < kept; ++i) {
            KeyOfRecord(m_Records[i], &before);
            KeyOfRecord(m_Fresh[i], &now);
            if (before != now)
                return false;
        }
        return true;
    }

    std::vector<Record> m_Fresh;
};
