#pragma once
// The model under every statistics list (nodes, MAC addresses, ...): its own copy of every record of
// one table, the order in which the rows show them, the sort column and direction, the automatic
// sort schedule, the current row and the texts of the rows' cells. The window asks it for a row
// count, a cell, a colour and the current record, and hands it heading clicks and row changes;
// nothing here needs a window.
//
// One model serves every kind of list: what differs between kinds is the kind's descriptor
// (StatisticsListKinds.h), a table of columns (headings, width, sort key, cell text, printed place)
// and the few functions that read a record (its key, what a refreshed copy keeps, its names, its
// colour).
//
// A refresh copies the whole table out under the table's lock (a flat copy, StatisticsTableCopy.h)
// and does everything else without it: names, rates and shares, the row order and the sort. Rows keep
// their place between sorts; new records are added at the end. A table that lost records or whose
// records moved (ageing purges and renumbers it) is shown afresh from its first record, which the
// list finds by comparing each record's key with the key it held at that index, so it does not rely
// on the table's one purge mark, which other readers clear.
//
// A row's cells are formatted once after each refresh or sort, when the row is first asked for, and
// kept: drawing, copying and finding read the kept texts. A row whose address has no name yet looks
// it up again when its first cell is asked for, so that a name learnt meanwhile shows at once.
//
// User-interface thread only.
#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "AddressPicture.h"
#include "ListGridRules.h"
#include "QueueArray.h"
#include "RecordSummaryRows.h"
#include "StatisticsListCommandRules.h"
#include "StatisticsTableCopy.h"
#include "WinTypes.h"

#include "AppSettings.h"

class CCaptureDocument;
class CQueueArray;

class CCaptureDocument;
class CLocaleFormatter;
class CNetworkNames;
class CProtocolStyles;
struct SUMMARY_SELECTION;

// Where a column goes on paper: its left edge and width in inches, numbers right. A column of width
// 0 is not printed.
struct LIST_PRINT_COLUMN {
    double Left = 0.0;
    double Width = 0.0;
    bool Right = false;
};
constexpr LIST_PRINT_COLUMN NOT_PRINTED{};

// One column of a list as the window and the printout show it: the upper heading (a group heading
// over several columns, or the column's only heading), the lower heading (empty where the two
// heading cells are joined), the width in pixels, how the cells show and where it is printed. The
// exports name the column after its headings (StatisticsListHeadingName).
struct STATISTICS_LIST_COLUMN {
    const char* Upper;
    const char* Lower;
    int Width;
    bool RightAligned;
    bool Bar;  // a percentage bar with a label drawn over it
    LIST_PRINT_COLUMN Print;
    bool Time = false;  // a date and time with microseconds: as wide as the widest of them
};

// A cell as the window draws it. Text is what copy, find and the exports read: for a bar cell the
// percentage as "%3.3f". A bar cell draws BarPercent (0..100) filled and Label over it. A cell of an
// address or a protocol may draw its address family's picture before its text.
struct STATISTICS_LIST_CELL {
    std::string Text;
    std::string Label;
    int BarPercent = -1;  // -1: not a bar
    std::optional<ADDRESS_PICTURE> Picture;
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
    // False for the clock's refreshes on the window thread: a table that a capture thread holds is
    // not waited for, and the rows stay as they are until the next refresh.
    bool Wait = true;
};

struct STATISTICS_REFRESH_RESULT {
    DWORD Records = 0;       // records the table held
    bool Busy = false;       // another thread held the table: nothing was refreshed
    bool Reloaded = false;   // the rows were rebuilt from the table's first record
    bool Sorted = false;
    TABLE_COPY_TIMING Copy;  // how long the table's lock was held
};

// What a column's sort key and cell text read besides the record.
struct STATISTICS_LIST_CONTEXT {
    const STATISTICS_LIST_SERVICES& Services;
    const STATISTICS_REFRESH& Refresh;
    bool SortByName;  // address columns sort by the names shown in place of the addresses
};

// The part of a kind's descriptor that does not depend on its record type.
struct STATISTICS_LIST_KIND_INFO {
    StatisticsListKind Kind;
    SummaryRecordKind Summary;  // the summary pane under the list
    const char* XmlTitle;       // the XML export's root element, and the tab's label when it has none
    int HtmlTable;              // the number the HTML export gives its table
    const char* StatusCount;    // the main window's status text, "%s node(s)"
    bool StatusCountsRows;      // the status counts the rows shown, not the table's records
    bool ProgramResorts;        // "Sort Now" and the program's re-sort of every list sort this one
    int AddressActions;         // the address tools of its rows: 0, 2 (one end), 4 (two ends), 6 (and ping)
    SORTED_LIST CaptureSort;    // where its sort column is kept: in a capture window
    SORTED_LIST GlobalSort;     //   and in the network window
    CQueueArray& (CCaptureDocument::*Table)();  // the document's table it lists
    bool FollowsCapture;        // stops with its capture; a loaded file fills it once
    bool NetworkShares;         // its shares are of the network's traffic, not of the document's
    DWORD HelpContext;          // its help topic
    int FiltersPage;            // the sheet's page its "Network Statistics Filters..." opens on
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
    CStatisticsList(const STATISTICS_LIST_KIND_INFO& info, const STATISTICS_LIST_SERVICES& services)
        : m_Info(info), m_Services(services)
    {
    }
    virtual ~CStatisticsList() = default;
    CStatisticsList(const CStatisticsList&) = delete;
    CStatisticsList& operator=(const CStatisticsList&) = delete;

    const STATISTICS_LIST_KIND_INFO& Info() const { return m_Info; }
    int GetColumnCount() const { return static_cast<int>(m_Columns.size()); }
    const STATISTICS_LIST_COLUMN& GetColumn(int column) const { return m_Columns[static_cast<size_t>(column)]; }
    const STATISTICS_LIST_SERVICES& Services() const { return m_Services; }
    // A cell of a row, formatted at the first ask after a refresh or sort and kept until the next.
    const STATISTICS_LIST_CELL& GetCell(int row, int column) const;
    // The text colour of a row (LIST_WINDOW_TEXT_COLOUR for none of its own).
    COLORREF GetRowColour(int row) const;
    // The display text of a row's first or second address for the context menu's items (empty for a
    // list with one address and side 2).
    virtual std::string GetRowAddressText(int row, int side = 1) const = 0;
    // Whether the current row's record is of IPv4 (the address look-up takes IPv4 addresses).
    virtual bool IsCurrentIPv4() const = 0;
    // A copy of the current row's record for the summary pane; false without a current row.
    virtual bool GetCurrentSelection(SUMMARY_SELECTION* selection) const = 0;
    // The kept texts and colours are dropped (the protocol colours changed): rows are formatted again.
    void ForgetCells() const { ++m_CellGeneration; }

    int GetRowCount() const { return static_cast<int>(m_Order.size()); }
    // The table's records examined so far, rows or not.
    DWORD GetExaminedCount() const { return m_Count; }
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

    // The kept texts of one record, by its table index.
    struct KEPT_ROW {
        unsigned Generation = 0;  // kept while it equals the list's
        bool AwaitsName = false;  // an address of the row has no name yet
        COLORREF Colour = LIST_WINDOW_TEXT_COLOUR;
        std::vector<STATISTICS_LIST_CELL> Cells;
    };

    // Sorts m_Order by column; the derived list compares two records by their table index.
    void SortOrder(int column, bool ascending);
    virtual int CompareIndexes(DWORD a, DWORD b, int column) const = 0;
    // Called before a sort: names are looked up again so that rows sort by their current names.
    virtual void BeforeSort() = 0;
    virtual void KeyOfIndex(DWORD index, RECORD_KEY* key) const = 0;
    // The texts and colour of a record's row, and whether its names are still to come.
    virtual void FormatRow(DWORD index, KEPT_ROW* row) const = 0;
    // For a row that awaits a name: true when the name came (the row is formatted again).
    virtual bool NameArrived(DWORD index) const = 0;
    // After the rows changed order or content: the current row moves to its record's new place.
    void FollowCurrentRecord();
    DWORD IndexOfRow(int row) const { return m_Order[static_cast<size_t>(row)]; }
    // The kept texts of a row, formatted now if they are not kept. With recheckNames, a row that
    // awaits a name looks it up (the first cell of a row is asked for first when it is drawn).
    const KEPT_ROW* KeptRow(int row, bool recheckNames) const;
    // Room for the kept texts of every record of the copy, made at the refresh so that a cell handed
    // out stays where it is until the next refresh or sort.
    void KeepRoomForRows()
    {
        if (m_Kept.size() < m_Count)
            m_Kept.resize(m_Count);
    }

    const STATISTICS_LIST_KIND_INFO& m_Info;
    STATISTICS_LIST_SERVICES m_Services;
    std::vector<STATISTICS_LIST_COLUMN> m_Columns;
    std::vector<DWORD> m_Order;  // row -> index of the record in the copy (its table index)
    DWORD m_Count = 0;           // records in the copy
    CAutoSortSchedule m_Schedule;
    int m_SortColumn = -1;
    bool m_Ascending = true;
    bool m_Static = false;
    int m_CurrentRow = -1;
    bool m_HasCurrentKey = false;
    RECORD_KEY m_CurrentKey{};

private:
    mutable std::vector<KEPT_ROW> m_Kept;  // by table index
    mutable unsigned m_CellGeneration = 1;
};

// One column of a kind: how it looks, how its rows sort (before the kind's own tie-break) and the
// text of its cells.
template <class Record>
struct STATISTICS_COLUMN_ROW {
    using RECORD = Record;
    STATISTICS_LIST_COLUMN Look;
    int (*Compare)(const STATISTICS_LIST_CONTEXT& context, const Record& a, const Record& b);
    // The cell; it may look up the record's names in the list's own copy.
    STATISTICS_LIST_CELL (*Format)(const STATISTICS_LIST_CONTEXT& context, Record& record);
};

// A list kind: its columns and what the model does with a record of its table. The functions that
// may be null say what null means.
template <class Record>
struct STATISTICS_LIST_DESCRIPTOR {
    STATISTICS_LIST_KIND_INFO Info;
    std::span<const STATISTICS_COLUMN_ROW<Record>> Columns;
    // The record's identity in the table, the rest of the key zero.
    void (*Key)(const Record& record, std::span<BYTE> key);
    // What a refreshed copy keeps of the list's previous copy (the names found for it).
    void (*CarryOver)(const Record& previous, Record* fresh);
    // Whether a record becomes a row; null: every record. The others are still counted as examined.
    bool (*Shows)(const Record& record);
    // The record's figures (rates, shares) in the list's copy; null: none.
    void (*Figures)(const STATISTICS_REFRESH& refresh, Record* record);
    // A record new to the list: its names are looked up, it may be reported to the names database.
    void (*Added)(const STATISTICS_LIST_CONTEXT& context, Record* record);
    // Before a sort: the names are looked up again. Null: the list shows no names.
    void (*LookupNames)(CNetworkNames& names, Record* record);
    // Whether a name of the row was not found yet; null: the row shows no names.
    bool (*Unnamed)(const Record& record);
    // While the row is drawn: the names not found yet are looked up again.
    void (*LookupMissing)(CNetworkNames& names, Record* record);
    // The order of rows that the column's key finds equal.
    int (*TieBreak)(const STATISTICS_LIST_CONTEXT& context, const Record& a, const Record& b);
    // The row's text colour; null: the window's.
    COLORREF (*Colour)(const STATISTICS_LIST_SERVICES& services, const Record& record);
    // The display text of the row's first or second address for the context menu.
    std::string (*AddressText)(CNetworkNames& names, Record* record, int side);
    // Whether the record is of IPv4 for the address look-up; null: never.
    bool (*IsIPv4)(const Record& record);
};

// A list of one record type, run by its kind's descriptor.
template <class Record>
class CStatisticsRecordList : public CStatisticsList {
public:
    CStatisticsRecordList(const STATISTICS_LIST_DESCRIPTOR<Record>& kind, const STATISTICS_LIST_SERVICES& services);

    // One refresh from the table: copy, names of new records, figures, rows, automatic sort.
    STATISTICS_REFRESH_RESULT Refresh(CQueueArray& table, const STATISTICS_REFRESH& refresh);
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
    bool GetCurrentSelection(SUMMARY_SELECTION* selection) const override;
    std::string GetRowAddressText(int row, int side = 1) const override;
    bool IsCurrentIPv4() const override;
    const STATISTICS_REFRESH& LastRefresh() const { return m_Refresh; }

protected:
    void KeyOfIndex(DWORD index, RECORD_KEY* key) const override { m_Kind.Key(m_Records[index], *key); }
    int CompareIndexes(DWORD a, DWORD b, int column) const override;
    void BeforeSort() override;
    void FormatRow(DWORD index, KEPT_ROW* row) const override;
    bool NameArrived(DWORD index) const override;

private:
    STATISTICS_LIST_CONTEXT Context() const { return {m_Services, m_Refresh, m_SortByName}; }
    // Whether records 0..kept-1 of the fresh copy are the records the list held at those indexes.
    bool SameKeys(DWORD kept) const;

    const STATISTICS_LIST_DESCRIPTOR<Record>& m_Kind;
    // The list's copies, by table index; the arrays are larger than m_Count (room for growth). The
    // names a row looks up as it is drawn go into the list's own copy, hence mutable.
    mutable std::vector<Record> m_Records;
    std::vector<Record> m_Fresh;
    STATISTICS_REFRESH m_Refresh;
    bool m_SortByName = false;
};
