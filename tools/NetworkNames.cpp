#include "NetworkNames.h"

#include <algorithm>
#include <cstring>

#include "EtherTypes.h"
#include "FileTime.h"
#include "Timing.h"
#include "UserFolders.h"

namespace {
void CopyName(char* out, const char* name, int width)
{
    if (width <= 0)
        return;
    const size_t limit = std::min<size_t>(static_cast<size_t>(width) - 1, NETWORK_NAME_MAX_CHARS);
    const size_t length = strnlen(name, limit);
    std::memcpy(out, name, length);
    out[length] = '\0';
}

void StoreName(NETWORK_NAME_RECORD* record, const char* name)
{
    const size_t length = strnlen(name, NETWORK_NAME_MAX_CHARS);
    std::memset(record->Name, 0, sizeof(record->Name));
    std::memcpy(record->Name, name, length);
}
}  // namespace

bool NAME_KEY::operator==(const NAME_KEY& other) const
{
    return Type == other.Type && std::memcmp(Bytes, other.Bytes, sizeof(Bytes)) == 0;
}

size_t NameKeyHash::operator()(const NAME_KEY& key) const
{
    // FNV-1a over the type and the address bytes.
    uint64_t hash = 1469598103934665603ULL;
    auto mix = [&hash](BYTE b) { hash = (hash ^ b) * 1099511628211ULL; };
    for (int i = 0; i < 4; ++i)
        mix(static_cast<BYTE>(key.Type >> (8 * i)));
    for (BYTE b : key.Bytes)
        mix(b);
    return static_cast<size_t>(hash);
}

uint32_t NameTypeAddressLength(uint32_t type)
{
    switch (type) {
    case NAME_TYPE_IPV4: return 4;
    case NAME_TYPE_IPV6: return 16;
    case NAME_TYPE_IPX: return 10;
    case NAME_TYPE_APPLETALK: return 3;
    default: return 6;
    }
}

CNetworkNames::CNetworkNames()
    : m_HistoryPath(GetUserDataFolder() + "/NAMES.HST"), m_DataFolder(GetShippedDataFolder()),
      m_Resolver(SystemReverseResolve)
{
    m_Records.reserve(MAX_NETWORK_NAMES);
    m_NameIndex.reserve(MAX_NETWORK_NAMES);
}

CNetworkNames::~CNetworkNames()
{
    // Stop saves; a database destroyed without Stop only ends its threads.
    m_HarvestThread.RequestStop();
    m_ReverseThread.RequestStop();
    m_HarvestThread.Join();
    m_ReverseThread.Join();
}

void CNetworkNames::SetOptions(const NETWORK_NAME_OPTIONS& options)
{
    CSingleLock lock(m_Lock);
    m_Options = options;
    if (m_Options.TotalAddressFilters > MAX_NAME_SUBNET_RULES)
        m_Options.TotalAddressFilters = MAX_NAME_SUBNET_RULES;
}

NETWORK_NAME_OPTIONS CNetworkNames::GetOptions() const
{
    CSingleLock lock(m_Lock);
    return m_Options;
}

void CNetworkNames::SetReverseResolver(ReverseResolver resolver)
{
    CSingleLock lock(m_Lock);
    m_Resolver = resolver ? std::move(resolver) : ReverseResolver(SystemReverseResolve);
}

uint32_t CNetworkNames::NameTypeFromEtherType(int etherType)
{
    switch (etherType) {
    case ETHERTYPE_IPV4: return NAME_TYPE_IPV4;
    case ETHERTYPE_IPV6: return NAME_TYPE_IPV6;
    case ETHERTYPE_IPX: return NAME_TYPE_IPX;
    case ETHERTYPE_APPLETALK:
    case ETHERTYPE_AARP: return NAME_TYPE_APPLETALK;
    default: return NAME_TYPE_MAC;
    }
}

void CNetworkNames::MakeKey(uint32_t type, const BYTE* address, NAME_KEY* key)
{
    *key = NAME_KEY{};
    key->Type = type;
    const uint32_t length = NameTypeAddressLength(type);
    std::memcpy(key->Bytes, address, length);
}

void CNetworkNames::MakeRecordKey(const NETWORK_NAME_RECORD& record, NAME_KEY* key)
{
    const bool byMac = record.Type != NAME_TYPE_IPV4 && record.Type != NAME_TYPE_IPV6 &&
                       record.Type != NAME_TYPE_IPX && record.Type != NAME_TYPE_APPLETALK;
    MakeKey(record.Type, byMac ? record.MacAddress : record.ProtocolAddress, key);
}

ULONGLONG CNetworkNames::CurrentLocalTicks()
{
    FILETIME utc = UInt64ToFileTime(GetSystemTimeAsUInt64());
    FILETIME local{};
    if (!FileTimeToLocalFileTime(&utc, &local))
        return FileTimeToUInt64(utc);
    return FileTimeToUInt64(local);
}

const NETWORK_NAME_RECORD* CNetworkNames::FindHeldLocked(const NAME_KEY& key) const
{
    const auto found = m_NameIndex.find(key);
    return found != m_NameIndex.end() ? &m_Records[found->second] : nullptr;
}

void CNetworkNames::AppendLocked(const NETWORK_NAME_RECORD& record)
{
    if (m_Records.size() >= static_cast<size_t>(MAX_NETWORK_NAMES))
        return;
    NAME_KEY key;
    MakeRecordKey(record, &key);
    m_Records.push_back(record);
    TerminateRecordName(&m_Records.back());
    // A second record under an equal key stays in the table but is never found, as the first wins.
    m_NameIndex.emplace(key, static_cast<uint32_t>(m_Records.size() - 1));
}

void CNetworkNames::ClearTableLocked()
{
    m_Records.clear();
    m_NameIndex.clear();
}

BOOL CNetworkNames::LookupAddressName(int etherType, const BYTE* address, char* name, int width)
{
    if (width > 0)
        name[0] = '\0';
    const uint32_t kind = NameTypeFromEtherType(etherType);
    NAME_KEY key;
    MakeKey(kind, address, &key);
    NETWORK_NAME_RECORD record;
    bool found = false;
    {
        CSingleLock lock(m_Lock);
        if (const NETWORK_NAME_RECORD* held = FindHeldLocked(key)) {
            record = *held;
            found = true;
        } else if (auto other = m_OtherNames.find(key); other != m_OtherNames.end()) {
            record = other->second;
            found = true;
        }
    }
    if (!found) {
        if (kind != NAME_TYPE_IPV4)
            return FALSE;
        uint32_t ip = 0;
        std::memcpy(&ip, address, 4);
        const char* multicast = m_MulticastNames.Find(ip);
        if (multicast == nullptr)
            return FALSE;
        CopyName(name, multicast, width);
        return TRUE;
    }
    if (record.Type != kind || (record.State & NAME_STATE_STORED) == 0)
        return FALSE;
    CopyName(name, record.Name, width);
    return TRUE;
}

BOOL CNetworkNames::LookupName(int type, const BYTE* address, char* name)
{
    name[0] = '\0';
    NAME_KEY key;
    MakeKey(static_cast<uint32_t>(type), address, &key);
    CSingleLock lock(m_Lock);
    const NETWORK_NAME_RECORD* held = FindHeldLocked(key);
    if (held == nullptr || held->Type != static_cast<uint32_t>(type) || held->Name[0] == '\0' ||
        (held->State & NAME_STATE_STORED) == 0)
        return FALSE;
    CopyName(name, held->Name, NETWORK_NAME_LENGTH);
    return TRUE;
}

BOOL CNetworkNames::GetRecord(int type, const BYTE* address, NETWORK_NAME_RECORD* out)
{
    NAME_KEY key;
    MakeKey(static_cast<uint32_t>(type), address, &key);
    CSingleLock lock(m_Lock);
    const NETWORK_NAME_RECORD* held = FindHeldLocked(key);
    if (held == nullptr)
        return FALSE;
    *out = *held;
    return out->Name[0] != '\0' && (out->State & NAME_STATE_FROM_FILE) == 0;
}

BOOL CNetworkNames::FindAddressByName(int nameType, const char* name, char* out)
{
    CSingleLock lock(m_Lock);
    for (const NETWORK_NAME_RECORD& record : m_Records) {
        if (record.Type != static_cast<uint32_t>(nameType) || (record.State & NAME_STATE_STORED) == 0 ||
            std::strncmp(record.Name, name, NETWORK_NAME_LENGTH) != 0)
            continue;
        const bool byMac = nameType != 2 && nameType != 3 && nameType != 4 && nameType != 6;
        FormatPlainAddress(byMac ? NAME_TYPE_MAC : record.Type, byMac ? record.MacAddress : record.ProtocolAddress,
                           false, out, ADDRESS_TEXT_SIZE);
        return TRUE;
    }
    return FALSE;
}

int CNetworkNames::GetCount()
{
    CSingleLock lock(m_Lock);
    return static_cast<int>(m_Records.size());
}

bool CNetworkNames::MatchesTypeQuery(uint32_t recordType, int type) const
{
    if (type == -1)
        return true;
    if (type == static_cast<int>(NAME_TYPE_NETBIOS))
        return false;
    if (type == static_cast<int>(NAME_TYPE_MAC))
        return recordType != NAME_TYPE_IPV4 && recordType != NAME_TYPE_IPV6 && recordType != NAME_TYPE_IPX &&
               recordType != NAME_TYPE_APPLETALK;
    return recordType == static_cast<uint32_t>(type);
}

int CNetworkNames::HasNamesOfType(int type)
{
    if (type == -1)
        return 0;
    CSingleLock lock(m_Lock);
    return static_cast<int>(std::count_if(m_Records.begin(), m_Records.end(), [&](const NETWORK_NAME_RECORD& r) {
        return MatchesTypeQuery(r.Type, type);
    }));
}

std::vector<NETWORK_NAME_RECORD> CNetworkNames::GetRecordsOfType(int type)
{
    std::vector<NETWORK_NAME_RECORD> result;
    CSingleLock lock(m_Lock);
    for (size_t i = 0; i < m_Records.size(); ++i) {
        if (!MatchesTypeQuery(m_Records[i].Type, type))
            continue;
        result.push_back(m_Records[i]);
        result.back().ListIndex = static_cast<uint32_t>(i);
    }
    return result;
}

int CNetworkNames::CompareRecords(const NETWORK_NAME_RECORD& a, const NETWORK_NAME_RECORD& b)
{
    const int byName = std::strncmp(a.Name, b.Name, NETWORK_NAME_LENGTH);
    if (byName != 0)
        return byName < 0 ? -1 : 1;
    if (a.Type != b.Type)
        return a.Type < b.Type ? -1 : 1;
    NAME_KEY ka;
    NAME_KEY kb;
    MakeRecordKey(a, &ka);
    MakeRecordKey(b, &kb);
    const int byAddress = std::memcmp(ka.Bytes, kb.Bytes, NameTypeAddressLength(a.Type));
    return byAddress < 0 ? -1 : (byAddress > 0 ? 1 : 0);
}

BOOL CNetworkNames::GetFirst(NETWORK_NAME_RECORD* out, int* position)
{
    {
        CSingleLock lock(m_Lock);
        m_Snapshot = m_Records;
    }
    std::stable_sort(m_Snapshot.begin(), m_Snapshot.end(),
                     [](const NETWORK_NAME_RECORD& a, const NETWORK_NAME_RECORD& b) { return CompareRecords(a, b) < 0; });
    m_SnapshotCursor = 0;
    if (m_Snapshot.empty())
        return FALSE;
    *out = m_Snapshot[0];
    if (position != nullptr)
        *position = 0;
    return TRUE;
}

BOOL CNetworkNames::GetNext(NETWORK_NAME_RECORD* out, int* position)
{
    if (m_SnapshotCursor + 1 >= m_Snapshot.size())
        return FALSE;
    ++m_SnapshotCursor;
    *out = m_Snapshot[m_SnapshotCursor];
    if (position != nullptr)
        *position = static_cast<int>(m_SnapshotCursor);
    return TRUE;
}

void CNetworkNames::AddRecord(NETWORK_NAME_RECORD* record)
{
    record->State = NAME_STATE_STORED;
    TerminateRecordName(record);
    NAME_KEY key;
    MakeRecordKey(*record, &key);
    CSingleLock lock(m_Lock);
    const auto held = m_NameIndex.find(key);
    if (held == m_NameIndex.end()) {
        AppendLocked(*record);
        return;
    }
    // The user confirmed a name for an address the table already holds (seen in traffic, perhaps
    // unnamed): the confirmed name replaces the held one.
    NETWORK_NAME_RECORD& target = m_Records[held->second];
    StoreName(&target, record->Name);
    target.State = NAME_STATE_STORED;
    target.UserNamed = 1;
}

void CNetworkNames::ReplaceAll(const std::vector<NETWORK_NAME_RECORD>& records)
{
    CSingleLock lock(m_Lock);
    ClearTableLocked();
    for (const NETWORK_NAME_RECORD& record : records) {
        if (m_Records.size() >= static_cast<size_t>(MAX_NETWORK_NAMES))
            break;
        AppendLocked(record);
    }
}

void CNetworkNames::SetName(NETWORK_NAME_RECORD* record, BOOL skipIfPending)
{
    // A harvested name stays marked as such; any other source makes a plain stored record.
    record->State = NAME_STATE_STORED | (record->State & NAME_STATE_HARVESTED);
    TerminateRecordName(record);
    NAME_KEY key;
    MakeRecordKey(*record, &key);
    CSingleLock lock(m_Lock);
    if (skipIfPending && m_Pending.count(key) != 0)
        return;
    if (const auto held = m_NameIndex.find(key); held != m_NameIndex.end()) {
        NETWORK_NAME_RECORD& target = m_Records[held->second];
        if (target.UserNamed == 0) {
            target.State = record->State;
            StoreName(&target, record->Name);
        }
        return;
    }
    if (const auto other = m_OtherNames.find(key); other != m_OtherNames.end()) {
        other->second.State = record->State;
        StoreName(&other->second, record->Name);
        return;
    }
    if (IsTypeEnabled(record) && IsInCaptureSubnets(record) && m_Records.size() < static_cast<size_t>(MAX_NETWORK_NAMES)) {
        AppendLocked(*record);
        return;
    }
    // Parked names are still found by look-ups; the count stops at its limit and nothing is dropped.
    m_OtherNames.emplace(key, *record);
    if (m_ParkedCount < MAX_PARKED_NAMES)
        ++m_ParkedCount;
}

BOOL CNetworkNames::AddObservedAddress(int type, const BYTE* mac, const BYTE* address, DWORD timeLow, DWORD timeHigh)
{
    NETWORK_NAME_OPTIONS options = GetOptions();
    if (options.EnableNetworkNames == 0 || options.ReverseDNSLookup == 0)
        return FALSE;
    static const BYTE kBroadcast[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    static const BYTE kAppleTalkBroadcast[6] = {0x09, 0x00, 0x07, 0xFF, 0xFF, 0xFF};
    if (std::memcmp(mac, kBroadcast, 6) == 0 || std::memcmp(mac, kAppleTalkBroadcast, 6) == 0 || (mac[0] & 1) != 0)
        return FALSE;

    NETWORK_NAME_RECORD record{};
    record.Type = static_cast<uint32_t>(type);
    if (!IsTypeEnabled(&record))
        return FALSE;
    record.State = NAME_STATE_QUEUED;
    record.LastUpdated = FILETIME{timeLow, timeHigh};
    record.AddressLength = NameTypeAddressLength(record.Type);
    std::memcpy(record.MacAddress, mac, 6);
    if (record.Type != NAME_TYPE_MAC && record.Type != NAME_TYPE_NETBIOS)
        std::memcpy(record.ProtocolAddress, address, record.AddressLength);
    NAME_KEY key;
    MakeRecordKey(record, &key);

    CSingleLock lock(m_Lock);
    if (!m_Throttled && m_ReverseQueue.size() >= REVERSE_QUEUE_THROTTLE_ON)
        m_Throttled = true;
    else if (m_Throttled && m_ReverseQueue.size() <= REVERSE_QUEUE_THROTTLE_OFF)
        m_Throttled = false;
    if (m_Throttled)
        return FALSE;
    if (m_Pending.count(key) == 0 && m_NameIndex.count(key) == 0 && m_OtherNames.count(key) == 0) {
        m_Pending.insert(key);
        m_ReverseQueue.push_back(record);
        m_ReverseWork.Set();
    }
    return TRUE;
}

BOOL CNetworkNames::AddFileName(NETWORK_NAME_RECORD* record)
{
    TerminateRecordName(record);
    NAME_KEY key;
    MakeRecordKey(*record, &key);
    CSingleLock lock(m_Lock);
    if (m_OtherNames.count(key) != 0)
        return FALSE;
    // Set, not toggled: a record that already carries the bit keeps it.
    record->State |= NAME_STATE_FROM_FILE;
    m_OtherNames.emplace(key, *record);
    return TRUE;
}

BOOL CNetworkNames::IsTypeEnabled(const NETWORK_NAME_RECORD* record) const
{
    uint32_t bit = 0;
    switch (record->Type) {
    case NAME_TYPE_MAC: bit = NAME_TYPES_MAC; break;
    case NAME_TYPE_IPV4: bit = NAME_TYPES_IPV4; break;
    case NAME_TYPE_IPV6: bit = NAME_TYPES_IPV6; break;
    case NAME_TYPE_IPX: bit = NAME_TYPES_IPX; break;
    case NAME_TYPE_NETBIOS: bit = NAME_TYPES_NETBIOS; break;
    case NAME_TYPE_APPLETALK: bit = NAME_TYPES_APPLETALK; break;
    default: return TRUE;
    }
    CSingleLock lock(m_Lock);
    return (m_Options.NetworkNameTypes & bit) != 0;
}

BOOL CNetworkNames::IsInCaptureSubnets(const NETWORK_NAME_RECORD* record) const
{
    CSingleLock lock(m_Lock);
    if (m_Options.TotalAddressFilters == 0)
        return TRUE;
    uint32_t kind = 0;
    size_t length = 0;
    if (record->Type == NAME_TYPE_IPV4) {
        kind = 1;
        length = 4;
    } else if (record->Type == NAME_TYPE_IPV6) {
        kind = 2;
        length = 16;
    } else {
        return FALSE;
    }
    for (uint32_t i = 0; i < m_Options.TotalAddressFilters; ++i) {
        const NAME_SUBNET_RULE& rule = m_Options.NetworkNameAddresses[i];
        if (rule.Kind != kind)
            continue;
        BYTE masked[16];
        std::memcpy(masked, record->ProtocolAddress, length);
        for (size_t b = 0; b < length; ++b)
            if (rule.Address[b] == 255)
                masked[b] = 255;
        if (std::memcmp(masked, rule.Address, length) == 0)
            return TRUE;
    }
    return FALSE;
}

size_t CNetworkNames::GetReverseQueueLength()
{
    CSingleLock lock(m_Lock);
    return m_ReverseQueue.size();
}

size_t CNetworkNames::GetHarvestQueueLength()
{
    CSingleLock lock(m_Lock);
    return m_HarvestQueue.size();
}

int CNetworkNames::GetParkedCount()
{
    CSingleLock lock(m_Lock);
    return m_ParkedCount;
}
