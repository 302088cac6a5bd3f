#include "ActivityLog.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "FileTime.h"
#include "SettingsFileHeader.h"
#include "Timing.h"
#include "UserFolders.h"

namespace {

// Every text field ends inside its field, whatever the file held.
void TerminateTexts(ACTIVITY_RECORD* record)
{
    record->SourceName[ACTIVITY_NAME_SIZE - 1] = '\0';
    record->DestinationName[ACTIVITY_NAME_SIZE - 1] = '\0';
    record->Text[ACTIVITY_TEXT_SIZE - 1] = '\0';
}

std::string ParentFolder(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos || slash == 0 ? std::string() : path.substr(0, slash);
}

}  // namespace

ULONGLONG CurrentLocalFileTime()
{
    const ULONGLONG now = GetSystemTimeAsUInt64();
    FILETIME utc{static_cast<DWORD>(now), static_cast<DWORD>(now >> 32)};
    FILETIME local{};
    if (!FileTimeToLocalFileTime(&utc, &local))
        return now;
    return (static_cast<ULONGLONG>(local.dwHighDateTime) << 32) | local.dwLowDateTime;
}

CActivityLog::CActivityLog(LocalClock clock) : m_Clock(clock != nullptr ? clock : CurrentLocalFileTime)
{
    m_Log.Allocate(ACTIVITY_LOG_RECORDS, sizeof(ACTIVITY_RECORD), 1024);
    m_HistoryPath = GetUserDataFolder() + "/" + HISTORY_FILE_NAME;
}

const char* CActivityLog::GetEngineString(UINT stringId)
{
    switch (stringId) {
    case IDS_ADAPTER_OPENED:
        return "Opened network adapter (MAC address is %2.2X:%2.2X:%2.2X:%2.2X:%2.2X:%2.2X)";
    case IDS_ADAPTER_CLOSED:
        return "Closed network adapter (MAC address is %2.2X:%2.2X:%2.2X:%2.2X:%2.2X:%2.2X)";
    default:
        return nullptr;
    }
}

void CActivityLog::LogEvent(const char* text)
{
    ACTIVITY_RECORD record{};
    std::snprintf(record.Text, sizeof(record.Text), "%s", text != nullptr ? text : "");
    CSingleLock lock(m_Lock);
    record.Sequence = ++m_Sequence;
    record.Kind = ACTIVITY_ENGINE_EVENT;
    record.VlanId = -1;
    record.Time = m_Clock();
    m_Log.Add(sizeof(record), &record);
}

void CActivityLog::LogEventResource(UINT stringId, ...)
{
    const char* format = GetEngineString(stringId);
    if (format == nullptr)
        return;
    char text[261];
    va_list arguments;
    va_start(arguments, stringId);
    std::vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    LogEvent(text);
}

void CActivityLog::AppendActivityRecord(int kind, DWORD timeLow, DWORD timeHigh, ACTIVITY_RECORD* record)
{
    CSingleLock lock(m_Lock);
    record->Sequence = ++m_Sequence;
    record->Kind = kind;
    record->Time = (static_cast<ULONGLONG>(timeHigh) << 32) | timeLow;
    m_Log.Add(sizeof(*record), record);
}

void CActivityLog::ClearActivityLog(const BYTE* adapterAddress)
{
    static const BYTE kNone[6] = {};
    const BYTE* a = adapterAddress != nullptr ? adapterAddress : kNone;
    CSingleLock lock(m_Lock);
    m_Sequence = 0;
    m_Log.Reset();
    LogEventResource(IDS_ADAPTER_OPENED, unsigned{a[0]}, unsigned{a[1]}, unsigned{a[2]}, unsigned{a[3]}, unsigned{a[4]},
                     unsigned{a[5]});
}

BOOL CActivityLog::SaveHistory()
{
    std::vector<BYTE> file;
    {
        m_Log.Lock();
        const DWORD count = m_Log.GetCount();
        file.resize(sizeof(SETTINGS_FILE_HEADER) + static_cast<size_t>(count) * sizeof(ACTIVITY_RECORD));
        BYTE* records = file.data() + sizeof(SETTINGS_FILE_HEADER);
        DWORD held = 0;
        for (DWORD i = 0; i < count; ++i) {
            DWORD length = sizeof(ACTIVITY_RECORD);
            ACTIVITY_RECORD record{};
            if (!m_Log.GetAt(static_cast<LONG>(i), &length, &record))
                break;
            std::memcpy(records + static_cast<size_t>(held) * sizeof(record), &record, sizeof(record));
            ++held;
        }
        m_Log.Unlock();
        if (held == 0)
            return FALSE;
        file.resize(sizeof(SETTINGS_FILE_HEADER) + static_cast<size_t>(held) * sizeof(ACTIVITY_RECORD));
        const SETTINGS_FILE_HEADER header =
            MakeSettingsFileHeader(HISTORY_FILE_VERSION, held, sizeof(ACTIVITY_RECORD), records);
        std::memcpy(file.data(), &header, sizeof(header));
    }
    const std::string folder = ParentFolder(m_HistoryPath);
    if (!folder.empty() && !EnsureFolder(folder, 0700))
        return FALSE;
    return WriteFileAtomically(m_HistoryPath, file.data(), file.size(), 0600) ? TRUE : FALSE;
}

BOOL CActivityLog::LoadHistory()
{
    m_LoadError.clear();
    {
        CSingleLock lock(m_Lock);
        m_Log.Reset();
    }
    // The largest sensible file: a header and far more records than the ring keeps.
    constexpr size_t kLimit = sizeof(SETTINGS_FILE_HEADER) + 1000000 * sizeof(ACTIVITY_RECORD);
    std::vector<unsigned char> file;
    if (!ReadWholeFile(m_HistoryPath, &file, kLimit))
        return FALSE;
    auto damaged = [&](const char* why) {
        m_LoadError = "The history file " + m_HistoryPath + " is damaged (" + why + "); no history was loaded.";
        return FALSE;
    };
    SETTINGS_FILE_HEADER header{};
    if (file.size() < sizeof(header))
        return damaged("the header is incomplete");
    std::memcpy(&header, file.data(), sizeof(header));
    if (!HasSettingsFileTag(header))
        return damaged("it is not a history file");
    if (header.Version < HISTORY_FIRST_READ_VERSION)
        return TRUE;
    if (header.RecordSize != sizeof(ACTIVITY_RECORD))
        return damaged("the record size is wrong");

    // A header that promises more records than the file holds loads those present.
    const size_t present = (file.size() - sizeof(header)) / sizeof(ACTIVITY_RECORD);
    const size_t count = std::min<size_t>(header.RecordCount, present);
    CSingleLock lock(m_Lock);
    for (size_t i = 0; i < count; ++i) {
        ACTIVITY_RECORD record;
        std::memcpy(&record, file.data() + sizeof(header) + i * sizeof(record), sizeof(record));
        TerminateTexts(&record);
        if (header.Version < HISTORY_FILE_VERSION)
            record.VlanId = -1;
        m_Log.Add(sizeof(record), &record);
        m_Sequence = record.Sequence;
    }
    return TRUE;
}
