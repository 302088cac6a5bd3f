#pragma once
// The activity log: a ring of the last 1000 ACTIVITY_RECORDs (engine events and recognised
// application events), numbered under a lock of its own, and its history file HISTORY.DAT. The file
// holds other users' activity, so it lives in the user's private data folder with mode 0600.
#include <string>

#include "ActivityRecord.h"
#include "CriticalSection.h"
#include "EngineHooks.h"
#include "QueueArray.h"

constexpr LONG ACTIVITY_LOG_RECORDS = 1000;
constexpr DWORD HISTORY_FILE_VERSION = 770;
// Files below this version carry no records worth reading; 769 has no VLAN ids.
constexpr DWORD HISTORY_FIRST_READ_VERSION = 769;
constexpr const char* HISTORY_FILE_NAME = "HISTORY.DAT";
// Engine texts.
constexpr UINT IDS_ADAPTER_OPENED = 5048;
constexpr UINT IDS_ADAPTER_CLOSED = 5049;
// The longest engine event text (the text field less its terminator).
constexpr int ACTIVITY_EVENT_TEXT_LENGTH = 263;

// The current local time as FILETIME ticks; the log asks it for the time of every engine event.
using LocalClock = ULONGLONG (*)();
ULONGLONG CurrentLocalFileTime();

class CActivityLog : public IEngineEventLog {
public:
    explicit CActivityLog(LocalClock clock = CurrentLocalFileTime);
    CActivityLog(const CActivityLog&) = delete;
    CActivityLog& operator=(const CActivityLog&) = delete;

    void SetClock(LocalClock clock) { m_Clock = clock; }
    // HISTORY.DAT in the user's data folder unless set otherwise.
    void SetHistoryPath(const std::string& path) { m_HistoryPath = path; }
    const std::string& GetHistoryPath() const { return m_HistoryPath; }

    // Appends an engine event (kind -1) stamped with the current local time.
    void LogEvent(const char* text) override;
    // The engine text of stringId, filled in printf-style (at most 260 characters).
    void LogEventResource(UINT stringId, ...);
    // Numbers, time-stamps and appends an application event the recogniser prepared.
    void AppendActivityRecord(int kind, DWORD timeLow, DWORD timeHigh, ACTIVITY_RECORD* record);
    // Empties the log and starts it again at 1 with the adapter line.
    void ClearActivityLog(const BYTE* adapterAddress);

    // FALSE (leaving any file as it is) when the log is empty or the file cannot be written.
    BOOL SaveHistory();
    // FALSE when there is no file or it is damaged (bad tag, record size or header); a damaged file
    // loads nothing and GetLoadError says why.
    BOOL LoadHistory();
    const std::string& GetLoadError() const { return m_LoadError; }

    // The log as the history view reads it: by logical index, under its lock.
    CQueueArray& GetLog() { return m_Log; }
    DWORD GetSequence() const { return m_Sequence; }

    // The engine's own texts by string id; nullptr for an unknown id.
    static const char* GetEngineString(UINT stringId);

private:
    CQueueArray m_Log;
    CCriticalSection m_Lock;  // numbering and adding, always taken alone
    DWORD m_Sequence = 0;
    LocalClock m_Clock;
    std::string m_HistoryPath;
    std::string m_LoadError;
};
