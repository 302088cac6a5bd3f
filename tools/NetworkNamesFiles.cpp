// The names database's files: NAMES.HST in the user's data folder, and the shipped lists
// IPMLTCST.INI (multicast names), VENDOR.INI (vendors) and MACNAMES.INI (MAC prefix names).
#include <arpa/inet.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "NetworkNames.h"
#include "SettingsFileHeader.h"
#include "Timing.h"
#include "UserFolders.h"

void EnterWellKnownMacs(std::unordered_map<uint64_t, const char*>* table);

namespace {
constexpr DWORD NAMES_FILE_VERSION = 0x501;
constexpr DWORD NAMES_FILE_OLD_VERSION = 0x500;
constexpr ULONGLONG TICKS_PER_DAY = 10000000ULL * 86400ULL;
// More than any real file: 4000 records and then some; a larger file is refused whole.
constexpr size_t MAX_NAMES_FILE_BYTES = 64u << 20;
constexpr size_t MAX_LIST_FILE_BYTES = 64u << 20;
constexpr size_t MAX_LIST_LINE = 1024;
constexpr size_t MAX_LIST_KEY = 20;
constexpr size_t MAX_LIST_NAME = 60;
constexpr size_t MAX_MULTICAST_NAME = 80;

// Splits one line into its first two comma-separated columns. A column may be quoted ("..."), with
// "" standing for one quote, so a name may hold commas. False for an unterminated quote.
bool SplitTwoColumns(const std::string& line, std::string* first, std::string* second)
{
    std::string columns[2];
    size_t column = 0;
    size_t i = 0;
    while (column < 2) {
        std::string& field = columns[column];
        if (i < line.size() && line[i] == '"') {
            ++i;
            for (;;) {
                if (i >= line.size())
                    return false;
                if (line[i] == '"') {
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += line[i++];
            }
            // Anything between the closing quote and the next comma belongs to the field.
            while (i < line.size() && line[i] != ',')
                field += line[i++];
        } else {
            while (i < line.size() && line[i] != ',')
                field += line[i++];
        }
        ++column;
        if (i >= line.size())
            break;
        ++i;  // the comma
    }
    *first = columns[0];
    *second = columns[1];
    return true;
}

// "0x" and six upper-case hexadecimal digits: the only keys the database ever looks up.
bool ParseOuiKey(const std::string& key, uint32_t* oui)
{
    if (key.size() != 8 || key[0] != '0' || key[1] != 'x')
        return false;
    uint32_t value = 0;
    for (size_t i = 2; i < 8; ++i) {
        const char c = key[i];
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            return false;
        value = (value << 4) | static_cast<uint32_t>(digit);
    }
    *oui = value;
    return true;
}

bool IsDisplayable(const std::string& text)
{
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7F)
            return false;
    return true;
}
}  // namespace

bool ConvertOldNameRecord(const NETWORK_NAME_RECORD_V500& old, NETWORK_NAME_RECORD* out)
{
    if (old.Type == NAME_TYPE_IPV6)
        return false;
    *out = NETWORK_NAME_RECORD{};
    std::memcpy(out->Name, old.Name, sizeof(out->Name));
    out->State = old.State;
    out->LastUpdated = old.LastUpdated;
    out->Type = old.Type;
    out->AddressLength = old.AddressLength;
    std::memcpy(out->MacAddress, old.MacAddress, sizeof(out->MacAddress));
    std::memcpy(out->ProtocolAddress, old.ProtocolAddress, sizeof(old.ProtocolAddress));
    out->Reserved1 = old.Reserved1;
    out->ListIndex = old.ListIndex;
    out->Reserved2 = old.Reserved2;
    out->UserNamed = old.UserNamed;
    TerminateRecordName(out);
    return true;
}

BOOL CNetworkNames::LoadHistory()
{
    return LoadHistoryAt(CurrentLocalTicks());
}

BOOL CNetworkNames::LoadHistoryAt(ULONGLONG nowLocalTicks)
{
    std::vector<unsigned char> file;
    if (!ReadWholeFile(m_HistoryPath, &file, MAX_NAMES_FILE_BYTES))
        return FALSE;
    SETTINGS_FILE_HEADER header;
    if (file.size() < sizeof(header))
        return FALSE;
    std::memcpy(&header, file.data(), sizeof(header));
    if (header.Version < NAMES_FILE_OLD_VERSION)
        return TRUE;

    const NETWORK_NAME_OPTIONS options = GetOptions();
    const bool old = header.Version == NAMES_FILE_OLD_VERSION;
    const size_t recordSize = old ? sizeof(NETWORK_NAME_RECORD_V500) : sizeof(NETWORK_NAME_RECORD);
    size_t offset = sizeof(header);
    CSingleLock lock(m_Lock);
    for (DWORD i = 0; i < header.RecordCount; ++i, offset += recordSize) {
        if (file.size() - offset < recordSize)
            return FALSE;  // short file: keep what was read
        NETWORK_NAME_RECORD record;
        if (old) {
            NETWORK_NAME_RECORD_V500 oldRecord;
            std::memcpy(&oldRecord, file.data() + offset, recordSize);
            if (!ConvertOldNameRecord(oldRecord, &record))
                continue;
        } else {
            std::memcpy(&record, file.data() + offset, recordSize);
            TerminateRecordName(&record);
        }
        if (record.UserNamed == 0 && options.RemoveNames != 0 && options.RemoveAfterDays != 0) {
            const int64_t age = static_cast<int64_t>(nowLocalTicks - FileTimeToUInt64(record.LastUpdated)) + 1;
            const int64_t days = age >= 0 ? age / static_cast<int64_t>(TICKS_PER_DAY) : -1;
            if (days > static_cast<int64_t>(options.RemoveAfterDays))
                continue;
        }
        AppendLocked(record);
    }
    return TRUE;
}

BOOL CNetworkNames::SaveHistory()
{
    std::vector<unsigned char> file(sizeof(SETTINGS_FILE_HEADER));
    DWORD count = 0;
    {
        CSingleLock lock(m_Lock);
        for (const NETWORK_NAME_RECORD& record : m_Records) {
            if ((record.State & NAME_STATE_FROM_FILE) != 0)
                continue;
            const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
            file.insert(file.end(), bytes, bytes + sizeof(record));
            ++count;
        }
    }
    if (count == 0) {
        unlink(m_HistoryPath.c_str());
        return FALSE;
    }
    const SETTINGS_FILE_HEADER header = MakeSettingsFileHeader(NAMES_FILE_VERSION, count, sizeof(NETWORK_NAME_RECORD),
                                                               file.data() + sizeof(SETTINGS_FILE_HEADER));
    std::memcpy(file.data(), &header, sizeof(header));
    // Written beside the old file and renamed over it, so a failed write leaves the previous names.
    return WriteFileAtomically(m_HistoryPath, file.data(), file.size(), 0600) ? TRUE : FALSE;
}

bool CNetworkNames::ReadNameList(const char* fileName,
                                 const std::function<void(const std::string&, const std::string&)>& entry)
{
    std::vector<unsigned char> bytes;
    if (!ReadWholeFile(m_DataFolder + "/" + fileName, &bytes, MAX_LIST_FILE_BYTES))
        return false;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = start;
        while (end < bytes.size() && bytes[end] != '\n')
            ++end;
        size_t length = end - start;
        if (length > 0 && bytes[start + length - 1] == '\r')
            --length;
        if (length <= MAX_LIST_LINE) {
            const std::string line(reinterpret_cast<const char*>(bytes.data()) + start, length);
            std::string first;
            std::string second;
            if (SplitTwoColumns(line, &first, &second) && !first.empty() && !second.empty() && IsDisplayable(second))
                entry(first, second);
        }
        start = end + 1;
    }
    return true;
}

BOOL CNetworkNames::LoadMulticastNames()
{
    const bool read = ReadNameList("IPMLTCST.INI", [this](const std::string& address, const std::string& name) {
        if (name.size() > MAX_MULTICAST_NAME)
            return;
        // inet_addr gives 255.255.255.255 for a text that is not an address, and that is what is entered.
        const in_addr_t value = inet_addr(address.c_str());
        uint32_t key = 0;
        std::memcpy(&key, &value, 4);
        m_MulticastNames.Add(key, name);
    });
    m_MulticastNames.Seal();
    return read ? TRUE : FALSE;
}

BOOL CNetworkNames::LoadVendorNames()
{
    const bool read = ReadNameList("VENDOR.INI", [this](const std::string& key, const std::string& name) {
        uint32_t oui = 0;
        if (key.size() <= MAX_LIST_KEY && name.size() <= MAX_LIST_NAME && ParseOuiKey(key, &oui))
            m_VendorNames.Add(oui, name);
    });
    m_VendorNames.Seal();
    return read ? TRUE : FALSE;
}

BOOL CNetworkNames::LoadMacNames()
{
    const bool read = ReadNameList("MACNAMES.INI", [this](const std::string& key, const std::string& name) {
        uint32_t oui = 0;
        if (key.size() <= MAX_LIST_KEY && name.size() <= MAX_LIST_NAME && ParseOuiKey(key, &oui))
            m_MacPrefixNames.Add(oui, name);
    });
    m_MacPrefixNames.Seal();
    if (!read)
        return FALSE;
    EnterWellKnownMacs(&m_WellKnownMacs);
    return TRUE;
}
