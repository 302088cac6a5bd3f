#pragma once
// The "Diagnosis" tab's event list without its window: a document's diagnosis events, read as the
// document's table grows and kept only for the severities the document shows; the texts of their ten
// columns, their colours and their order.
//
// A live capture keeps copies of the newest DIAGNOSIS_LIVE_ROWS events in a ring of its own (the
// engine's table is a ring that overwrites them). A loaded file keeps all of them, and a row is only
// the place of its event in the document's table (its position in the order added), which the table
// holds for as long as the document lives: a file's events are never copied. Rows in the order the
// events were added, as a file shows them until they are sorted, are one run of positions that takes
// no memory a row; the others take four bytes each. Each update
// looks only at the events added since the last one, working out where they start from the table's
// added count: an added count that falls is a table that was emptied and filled again, and the rows
// start over.
#include <functional>
#include <string>
#include <vector>

#include "CaptureFilterProfile.h"
#include "DiagnosisEvents.h"
#include "QueueArray.h"
#include "WinTypes.h"

class CLocaleFormatter;
class CNetworkNames;

constexpr LONG DIAGNOSIS_LIVE_ROWS = 3000;
constexpr int DIAGNOSIS_COLUMN_COUNT = 10;

enum DiagnosisColumn : int {
    DIAGNOSIS_COLUMN_SEQUENCE,
    DIAGNOSIS_COLUMN_SEVERITY,
    DIAGNOSIS_COLUMN_LAYER,
    DIAGNOSIS_COLUMN_EVENT,
    DIAGNOSIS_COLUMN_SOURCE,
    DIAGNOSIS_COLUMN_DESTINATION,
    DIAGNOSIS_COLUMN_PACKET,
    DIAGNOSIS_COLUMN_DELTA_TIME,
    DIAGNOSIS_COLUMN_RELATIVE_TIME,
    DIAGNOSIS_COLUMN_ABSOLUTE_TIME,
};

struct DIAGNOSIS_COLUMN_INFO {
    const char* Heading;
    int Width;
    int Alignment;  // -1 left, 0 centred, 1 right
};
const DIAGNOSIS_COLUMN_INFO& GetDiagnosisColumn(int column);

// What the rows read of a document.
struct DIAGNOSIS_SOURCE {
    CDiagnosisEvents* Events = nullptr;  // the document's event table
    bool LoadedFile = false;        // every event is kept
    BOOL Show[4] = {TRUE, TRUE, TRUE, TRUE};  // the document's severity switches
    // The severity and colour of each kind; null: every kind shows, in the default colour.
    const CAPTURE_FILTER_PROFILE* Profile = nullptr;
};

// What the texts need besides the event.
struct DIAGNOSIS_TEXT_CONTEXT {
    const CLocaleFormatter* Formatter = nullptr;
    CNetworkNames* Names = nullptr;             // null: addresses without names
    ULONGLONG TimeReference = 0;                // the document's
    std::function<std::string(ULONGLONG)> FormatTimestamp;  // the document's absolute times
};

// The severity of a kind in a profile (0 Information to 3 Critical); -1 without a profile or for a
// kind beyond the table.
int DiagnosisSeverityOf(const CAPTURE_FILTER_PROFILE* profile, int kind);
// The event's text: the kind's name with the measured value and the packet it refers to;
// "(unknown)" for a kind without a name.
std::string FormatDiagnosisEventText(const DIAGNOSIS_EVENT& event, const CLocaleFormatter* formatter);
// The display text of an event's source or destination address.
std::string FormatDiagnosisAddress(const DIAGNOSIS_EVENT& event, bool destination, CNetworkNames* names);

class CDiagnosisEventRows {
public:
    explicit CDiagnosisEventRows(LONG liveRows = DIAGNOSIS_LIVE_ROWS);
    CDiagnosisEventRows(const CDiagnosisEventRows&) = delete;
    CDiagnosisEventRows& operator=(const CDiagnosisEventRows&) = delete;

    // Takes the events added to the source's table since the last update, of the severities it
    // shows; the number of rows appended. The table is read again whenever a row is: it outlives the
    // rows (or the next ResetRows).
    LONG UpdateRows(const DIAGNOSIS_SOURCE& source);
    // Forgets every row; the next update reads the whole table.
    void ResetRows();

    LONG GetRowCount() const;
    BOOL GetRecord(LONG row, DIAGNOSIS_EVENT* out) const;
    // The text of a cell; the delta time reads the row above.
    std::string GetCellText(int column, LONG row, const DIAGNOSIS_TEXT_CONTEXT& context) const;
    // The text colour of a row: its kind's colour in the profile (black without one).
    COLORREF GetRowColour(LONG row, const CAPTURE_FILTER_PROFILE* profile) const;

    // Sorts by a column (0 to 9): the severity column by the kind's severity in the source's profile,
    // the relative time against the context's time reference, ties by the sequence number.
    void SortRows(int column, bool ascending, const DIAGNOSIS_SOURCE& source, const DIAGNOSIS_TEXT_CONTEXT& context);
    void SetSortState(int column, bool ascending);
    int GetSortColumn() const { return m_SortColumn; }
    bool IsSortAscending() const { return m_bAscending; }
    // The added count of the document's table at the last update.
    DWORD GetLastAddedCount() const { return m_LastAdded; }

private:
    // A loaded file's event of a row, from the document's table; FALSE when the table no longer holds it.
    BOOL GetReferencedRecord(LONG row, DIAGNOSIS_EVENT* out) const;
    // A loaded file's rows: the position of a row's event, and a row added for the event at a position
    // (`more`: how many more this update may add at most).
    DWORD PositionOfRow(LONG row) const
    {
        const auto n = static_cast<DWORD>(row);
        return n < m_RunRows ? m_RunFirst + n : m_Positions[n - m_RunRows];
    }
    void AppendPosition(DWORD position, DWORD more);
    // The run's rows written out as positions, for a change of their order.
    void SpellOutRun();
    // The order of two events in the sort column (with the sort's profile and context), ties by
    // their sequence numbers; ascending or descending as set.
    int CompareEvents(const DIAGNOSIS_EVENT& a, const DIAGNOSIS_EVENT& b) const;
    static int CompareRows(void* context, const void* a, const void* b);

    // A live capture's rows: copies of its events.
    mutable CQueueArray m_Rows;
    // A loaded file's rows: the first m_RunRows are the events from position m_RunFirst on, one after
    // the other; each row after them is the position of its event in its table's order of adding.
    DWORD m_RunFirst = 0;
    DWORD m_RunRows = 0;
    std::vector<DWORD> m_Positions;
    CDiagnosisEvents* m_Table = nullptr;  // the loaded file's table; null for a live capture
    LONG m_LiveRows;
    DWORD m_Held = 0;        // the table's count at the last update that found events; 0 none
    DWORD m_LastAdded = 0;
    bool m_bAllocated = false;
    int m_SortColumn = 0;
    bool m_bAscending = true;
    // During SortRows only.
    const DIAGNOSIS_TEXT_CONTEXT* m_SortContext = nullptr;
    const CAPTURE_FILTER_PROFILE* m_SortProfile = nullptr;
};

// ---- The diagnosis tab's commands ------------------------------------------------------------------

#include <span>

#include "CommandTable.h"

struct DIAGNOSIS_VIEW_STATE {
    int CaptureState = 1;        // the engine's: 0 capturing
    LONG Rows = 0;
    bool HasCurrent = false;     // a current row whose event could be read
    bool HasPacket = false;      // its packet number is above 0
    bool HasRelated = false;     // its related packet number is above 0
    bool AutoScroll = false;
    bool Show[4] = {true, true, true, true};
    bool AddressTools = false;   // the program has the names dialog and the look-up tool
};
// Print, preview and the exports need rows and no capture running; copy and select all a row, find
// two; the packet commands a current event with that packet; QuickCapture and the capture filter
// an idle engine and rows; the names need rows and the look-up tool nothing more, both the
// program's address tools; Auto Scroll and the severity switches are checked by their settings.
std::span<const COMMAND_RULE<DIAGNOSIS_VIEW_STATE>> DiagnosisViewCommandRules();
