#pragma once
// The "History" tab without its window: the engine's activity log shown as it stands, one row per
// record, oldest first, with no copies of its own. A row's texts are made from one read of its
// record: the application's type, the sentence of what happened, the VLAN and the time. The names of
// a record's addresses are looked up once they resolve and written back into that very record (found
// again by its sequence number, as the ring may have moved in between), so later drawings and the
// saved history keep them.
#include <string>

#include "ActivityRecord.h"
#include "QueueArray.h"
#include "WinTypes.h"

class CLocaleFormatter;
class CNetworkNames;

constexpr int HISTORY_COLUMN_COUNT = 5;
enum HistoryColumn : int {
    HISTORY_COLUMN_NUMBER,
    HISTORY_COLUMN_TYPE,
    HISTORY_COLUMN_MESSAGE,
    HISTORY_COLUMN_VLAN,
    HISTORY_COLUMN_TIME,
};

// The names-looked-up flags of ACTIVITY_RECORD::NamesFilled, one per address.
constexpr int32_t HISTORY_NAME1_FOUND = 1;
constexpr int32_t HISTORY_NAME2_FOUND = 2;

// "Type": the application's name (an RTSP/Real Player record by its service port); empty for an
// engine event or an unknown kind.
std::string HistoryTypeText(const ACTIVITY_RECORD& record);
// The picture a "Message" cell starts with: one per family of applications, and the general one for
// eDonkey, eMule, engine events and unknown kinds. The printout and the exports carry the text alone.
enum class HISTORY_PICTURE {
    General,        // eDonkey, eMule, engine events, any other kind
    Chat,           // AOL, ICQ, IRC, Yahoo
    Game,           // Battle.Net, Doom, Quake, QuakeWorld
    FileTransfer,   // FTP, GnuTella
    Web,            // HTTP
    Mail,           // IMAP4, POP3, SMTP
    News,           // NNTP
    RemoteControl,  // PC Anywhere
    Media,          // RTSP/Real Player
    Terminal,       // RLOGIN, RTELNET, Telnet
};
constexpr int HISTORY_PICTURE_COUNT = 10;
HISTORY_PICTURE HistoryPicture(const ACTIVITY_RECORD& record);
// "VLAN": the id when above 0, "(PRTY)" for 0, empty for none (negative).
std::string HistoryVlanText(int32_t vlanId);
// "Message": an engine event's text as stored, else the sentence of the kind and action with the
// display texts of address 1 and address 2.
std::string HistoryMessage(const ACTIVITY_RECORD& record, const std::string& address1, const std::string& address2);

struct HISTORY_UPDATE {
    LONG Rows = 0;          // the grid's row count
    bool RedrawAll = false; // the count stayed: every row may show another record now
    LONG MakeCurrent = -1;  // the row Auto Scroll makes current, -1 none
};

class CHistoryRows {
public:
    // Takes the log's count; with autoScroll, new records make the last row current.
    HISTORY_UPDATE UpdateRows(CQueueArray& log, bool autoScroll);
    LONG GetRowCount() const { return m_Rows; }

    // Reads the record of a row; an application event's missing names are looked up and, once one
    // resolves, written back into the log's record. FALSE when the row holds no record.
    BOOL ReadRecord(CQueueArray& log, LONG row, CNetworkNames* names, ACTIVITY_RECORD* out) const;
    // The text of a column of a record read by ReadRecord.
    std::string GetCellText(const ACTIVITY_RECORD& record, int column, const CLocaleFormatter* formatter,
                            CNetworkNames* names) const;
    // The display text of address 1 or 2 of a record, with its name.
    static std::string AddressText(const ACTIVITY_RECORD& record, bool second, CNetworkNames* names);

private:
    LONG m_Rows = 0;
    DWORD m_LastAdded = 0;
};

// ---- The history tab's commands --------------------------------------------------------------------

#include <span>

#include "CommandTable.h"

struct HISTORY_VIEW_STATE {
    int CaptureState = 1;           // the engine's: 1 idle
    LONG Rows = 0;
    bool CurrentIsApplication = false;  // the current row is an application event (it has addresses)
    bool AutoScroll = false;
    bool Paused = false;
    bool FiltersAvailable = false;  // the program has the statistics filters sheet
    bool AddressTools = false;      // the program has the names dialog and the look-up tool
};
// Print, the exports, copy, select all and Reset need rows, Find two; QuickCapture and the capture
// filter an idle engine and a current application event (an engine event has no traffic to filter
// on); the names need rows and the look-up tool nothing more, both the program's address tools; the
// statistics filters the program's sheet.
std::span<const COMMAND_RULE<HISTORY_VIEW_STATE>> HistoryViewCommandRules();
