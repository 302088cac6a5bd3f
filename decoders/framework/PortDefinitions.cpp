#include "PortDefinitions.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "BuiltInPortDefinitions.h"
#include "IPProtocols.h"
#include "SettingsFileHeader.h"
#include "UserFolders.h"

namespace {
constexpr int kPortCount = 65536;
constexpr WORD kNoRecord = 0xFFFF;
constexpr BYTE kNoService = 0xFF;
static_assert(MAX_PORT_DEFINITIONS < kNoRecord && PORT_SERVICE_COUNT < kNoService);

// Ports named by a range rather than by a definition.
constexpr UINT kXWindowsFirst = 6000, kXWindowsLast = 6063;
constexpr UINT kGamingZoneFirst = 28800, kGamingZoneLast = 29000;
// Services that match a whole range whatever their definitions say.
constexpr UINT kAppleTalkFirst = 201, kAppleTalkLast = 208;
constexpr UINT kIrcFirst = 6660, kIrcLast = 6669;

constexpr size_t kFileSize = sizeof(SETTINGS_FILE_HEADER) + sizeof(PORT_DEFINITION) * MAX_PORT_DEFINITIONS;
static_assert(kFileSize == 188024);

const char* const kCategoryNames[PORT_CATEGORY_COUNT] = {
    "Applications", "Chat", "Database", "DHCP", "DNS", "File Sharing", "File Transfer", "Gaming", "ICMP",
    "Mail (Received)", "Mail (Sent)", "Mail (Both)", "NetBIOS", "News", "SNMP Traps", "Streaming",
    "Telephony", "Terminal", "Trojan", "Utilities", "Web", "Other"};

const char* const kThreatLevelNames[PORT_THREAT_LEVEL_COUNT] = {"Normal", "Low", "Medium", "High"};

unsigned char FoldCase(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// Names compared with A-Z equal to a-z and every other byte as it is.
int CompareNames(const char* a, const char* b)
{
    for (int i = 0; i < PORT_NAME_SIZE; ++i) {
        const unsigned char ca = FoldCase(static_cast<unsigned char>(a[i]));
        const unsigned char cb = FoldCase(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (ca == 0)
            return 0;
    }
    return 0;
}

bool HasName(const PORT_DEFINITION& record)
{
    return record.Name[0] != '\0';
}

// A name read from outside may fill all 84 bytes; everything handed out must be a C string.
void TerminateName(PORT_DEFINITION* record)
{
    record->Name[PORT_NAME_SIZE - 1] = '\0';
}

bool IsIndexablePort(int32_t port)
{
    return port >= 0 && port < kPortCount;
}

// The entry's transport as the service tests see it: 0 for TCP (6), 1 for UDP (17), else none.
int ServiceTransport(int ipProtocol)
{
    return ipProtocol == IP_PROTOCOL_TCP ? PORT_TRANSPORT_TCP : ipProtocol == IP_PROTOCOL_UDP ? PORT_TRANSPORT_UDP : -1;
}

bool InRange(UINT port, UINT first, UINT last)
{
    return port >= first && port <= last;
}

// What snprintf of "%s" leaves in text, without its machinery: port names are looked up for
// every TCP and UDP line of every decoded tree.
void CopyText(char* text, int size, const char* source)
{
    if (text == nullptr || size <= 0)
        return;
    const size_t n = strnlen(source, static_cast<size_t>(size) - 1);
    std::memmove(text, source, n);
    text[n] = '\0';
}

// "<lower><-><higher>" of two port numbers, bounded as snprintf bounds it.
void FormatPortPair(UINT lower, UINT higher, char* text, int size)
{
    char buffer[32];
    char* p = buffer + sizeof(buffer);
    *--p = '\0';
    do {
        *--p = static_cast<char>('0' + higher % 10);
        higher /= 10;
    } while (higher != 0);
    for (const char* arrow = ">-<"; *arrow != '\0'; ++arrow)  // written backwards
        *--p = *arrow;
    do {
        *--p = static_cast<char>('0' + lower % 10);
        lower /= 10;
    } while (lower != 0);
    CopyText(text, size, p);
}

// The names of ports that no definition names: X Windows over TCP, the gaming zone over either.
bool FormatXWindowsName(UINT port, int ipProtocol, char* text, int size)
{
    if (ipProtocol != IP_PROTOCOL_TCP || !InRange(port, kXWindowsFirst, kXWindowsLast))
        return false;
    if (text != nullptr && size > 0)
        std::snprintf(text, static_cast<size_t>(size), "X Windows <%" PRIu32 ">", port - (kXWindowsFirst - 1));
    return true;
}

bool FormatGamingZoneName(UINT port, char* text, int size)
{
    if (!InRange(port, kGamingZoneFirst, kGamingZoneLast))
        return false;
    if (text != nullptr && size > 0)
        std::snprintf(text, static_cast<size_t>(size), "MSN Gaming Zone <%" PRIu32 ">",
                      port - (kGamingZoneFirst - 1));
    return true;
}

// Reads the first kFileSize bytes of the file (fewer when it is shorter); false when it cannot be
// opened as a regular file. Non-blocking open, so a FIFO planted under the name cannot hang start-up.
bool ReadDefinitionsFile(const std::string& path, std::vector<unsigned char>* bytes)
{
    return ReadFileStart(path, bytes, kFileSize);
}
}  // namespace

PORT_DEFINITION MakeClearedPortDefinition()
{
    PORT_DEFINITION record{};
    record.Category = PORT_CATEGORY_OTHER;
    record.ThreatLevel = 0;
    for (PORT_ENTRY& entry : record.Entries)
        entry = {PORT_NONE, PORT_TRANSPORT_TCP};
    record.Protected = 0;
    record.Style.Colour = 0;
    std::memcpy(record.Style.FaceName, "Arial", 5);
    record.Style.PointSize = 8;
    record.Style.Weight = 400;
    return record;
}

// One complete, never changed set of definitions and the indexes built from it.
struct PortDefinitionTables {
    PORT_DEFINITION Records[MAX_PORT_DEFINITIONS];
    PORT_DEFINITION Services[PORT_SERVICE_COUNT];
    // The record naming each port; with several claims the record with the highest index.
    WORD TcpIndex[kPortCount];
    WORD UdpIndex[kPortCount];
    // The lowest service whose definition (or built-in range) claims each port.
    BYTE TcpService[kPortCount];
    BYTE UdpService[kPortCount];
    // A bit for each port that a service claims, a port to a bit: the ports of a frame are asked
    // about whenever its port pair's facts are worked out, and a frame from a random ephemeral port
    // found that port's byte above out of the caches nearly every time (64 KB per transport), where
    // the 8 KB of bits stay in them.
    uint64_t TcpServiceBits[kPortCount / 64];
    uint64_t UdpServiceBits[kPortCount / 64];

    void Build(const std::vector<PORT_DEFINITION>& records);
    void BuildPortIndexes();
    void ResolveServiceSlots();
    void BuildServiceIndexes();

    const WORD* IndexFor(int ipProtocol) const { return ipProtocol == IP_PROTOCOL_TCP ? TcpIndex : UdpIndex; }
    // Whether a service claims the port (of a transport's bits); false beyond the ports.
    static bool Claimed(const uint64_t* bits, UINT port)
    {
        return port < static_cast<UINT>(kPortCount) && ((bits[port >> 6] >> (port & 63)) & 1) != 0;
    }
    // The record naming the port, or nullptr.
    const PORT_DEFINITION* RecordFor(UINT port, int ipProtocol) const
    {
        if (port >= static_cast<UINT>(kPortCount))
            return nullptr;
        const WORD index = IndexFor(ipProtocol)[port];
        return index == kNoRecord ? nullptr : &Records[index];
    }
};

void PortDefinitionTables::Build(const std::vector<PORT_DEFINITION>& records)
{
    std::copy(records.begin(), records.end(), Records);
    for (PORT_DEFINITION& record : Records)
        TerminateName(&record);
    BuildPortIndexes();
    ResolveServiceSlots();
    BuildServiceIndexes();
}

void PortDefinitionTables::BuildPortIndexes()
{
    std::fill(std::begin(TcpIndex), std::end(TcpIndex), kNoRecord);
    std::fill(std::begin(UdpIndex), std::end(UdpIndex), kNoRecord);
    for (int i = 0; i < MAX_PORT_DEFINITIONS; ++i) {
        if (!HasName(Records[i]))
            continue;
        for (const PORT_ENTRY& entry : Records[i].Entries) {
            if (!IsIndexablePort(entry.Port))
                continue;
            WORD* index = entry.Transport == PORT_TRANSPORT_TCP ? TcpIndex : UdpIndex;
            index[entry.Port] = static_cast<WORD>(i);
        }
    }
}

void PortDefinitionTables::ResolveServiceSlots()
{
    for (int service = 0; service < PORT_SERVICE_COUNT; ++service) {
        const PORT_DEFINITION* found = nullptr;
        for (const PORT_DEFINITION& record : Records) {
            if (CompareNames(record.Name, GetPortServiceName(service)) == 0) {
                found = &record;
                break;
            }
        }
        PORT_DEFINITION& slot = Services[service];
        if (found != nullptr) {
            slot = *found;
        } else {
            std::memset(&slot, 0, sizeof(slot));
            for (PORT_ENTRY& entry : slot.Entries)
                entry = {PORT_NONE, PORT_TRANSPORT_TCP};
        }
    }
}

void PortDefinitionTables::BuildServiceIndexes()
{
    std::fill(std::begin(TcpService), std::end(TcpService), kNoService);
    std::fill(std::begin(UdpService), std::end(UdpService), kNoService);
    // Downwards, so that the lowest service claiming a port is left in its slot.
    for (int service = PORT_SERVICE_COUNT - 1; service >= 0; --service) {
        for (const PORT_ENTRY& entry : Services[service].Entries) {
            if (!IsIndexablePort(entry.Port))
                continue;
            if (entry.Transport == PORT_TRANSPORT_TCP)
                TcpService[entry.Port] = static_cast<BYTE>(service);
            else if (entry.Transport == PORT_TRANSPORT_UDP)
                UdpService[entry.Port] = static_cast<BYTE>(service);
        }
    }
    for (UINT port = kAppleTalkFirst; port <= kAppleTalkLast; ++port)
        UdpService[port] = std::min<BYTE>(UdpService[port], PORT_SERVICE_APPLETALK);
    for (UINT port = kIrcFirst; port <= kIrcLast; ++port)
        TcpService[port] = std::min<BYTE>(TcpService[port], PORT_SERVICE_IRC);
    std::fill(std::begin(TcpServiceBits), std::end(TcpServiceBits), 0);
    std::fill(std::begin(UdpServiceBits), std::end(UdpServiceBits), 0);
    for (UINT port = 0; port < static_cast<UINT>(kPortCount); ++port) {
        if (TcpService[port] != kNoService)
            TcpServiceBits[port >> 6] |= uint64_t{1} << (port & 63);
        if (UdpService[port] != kNoService)
            UdpServiceBits[port >> 6] |= uint64_t{1} << (port & 63);
    }
}

CPortDefinitions::CPortDefinitions() : m_Records(MAX_PORT_DEFINITIONS, MakeClearedPortDefinition())
{
    std::lock_guard<std::mutex> lock(m_EditLock);
    Publish();
}

CPortDefinitions::~CPortDefinitions() = default;

namespace {
std::atomic<uint64_t> g_LastGeneration{0};

// The table set this thread used last, and the generation it belongs to.
struct ReaderCache {
    uint64_t Generation = 0;
    std::shared_ptr<const PortDefinitionTables> Tables;
};
thread_local ReaderCache t_ReaderCache;
}  // namespace

// Caller holds m_EditLock.
void CPortDefinitions::Publish()
{
    auto tables = std::make_shared<PortDefinitionTables>();
    tables->Build(m_Records);
    std::lock_guard<std::mutex> lock(m_PublishLock);
    m_Tables = std::move(tables);
    m_Generation.store(g_LastGeneration.fetch_add(1, std::memory_order_relaxed) + 1, std::memory_order_release);
}

const PortDefinitionTables& CPortDefinitions::Current() const
{
    ReaderCache& cache = t_ReaderCache;
    if (cache.Generation != m_Generation.load(std::memory_order_acquire)) {
        std::lock_guard<std::mutex> lock(m_PublishLock);
        cache.Tables = m_Tables;
        cache.Generation = m_Generation.load(std::memory_order_relaxed);
    }
    return *cache.Tables;
}

// Caller holds m_EditLock.
void CPortDefinitions::ClearRecordsLocked()
{
    std::fill(m_Records.begin(), m_Records.end(), MakeClearedPortDefinition());
}

// Caller holds m_EditLock.
void CPortDefinitions::LoadBuiltInDefinitionsLocked()
{
    const auto rows = GetBuiltInPortRows();
    for (size_t i = 0; i < rows.size(); ++i)
        m_Records[i] = MakePortDefinition(rows[i]);
    m_Count = static_cast<int>(rows.size());
}

// Caller holds m_EditLock.
void CPortDefinitions::ResetToDefaultsLocked()
{
    ClearRecordsLocked();
    LoadBuiltInDefinitionsLocked();
    Publish();
}

void CPortDefinitions::ClearRecords()
{
    std::lock_guard<std::mutex> lock(m_EditLock);
    ClearRecordsLocked();
}

void CPortDefinitions::LoadBuiltInDefinitions()
{
    std::lock_guard<std::mutex> lock(m_EditLock);
    LoadBuiltInDefinitionsLocked();
}

void CPortDefinitions::ResetToDefaults()
{
    std::lock_guard<std::mutex> lock(m_EditLock);
    ResetToDefaultsLocked();
}

BOOL CPortDefinitions::Load()
{
    std::vector<unsigned char> bytes;
    bool good = ReadDefinitionsFile(GetFilePath(), &bytes) && bytes.size() == kFileSize;
    if (good) {
        SETTINGS_FILE_HEADER header;
        std::memcpy(&header, bytes.data(), sizeof(header));
        // Only the version is checked; tag, count, size and check value are the writer's business.
        good = static_cast<int32_t>(header.Version) >= static_cast<int32_t>(PORT_DEFINITIONS_FILE_VERSION);
    }
    std::lock_guard<std::mutex> lock(m_EditLock);
    if (!good) {
        ResetToDefaultsLocked();
        return TRUE;
    }
    m_Count = 0;
    const unsigned char* source = bytes.data() + sizeof(SETTINGS_FILE_HEADER);
    for (PORT_DEFINITION& record : m_Records) {
        std::memcpy(&record, source, sizeof(record));
        source += sizeof(record);
        TerminateName(&record);
        if (HasName(record))
            ++m_Count;
    }
    Publish();
    return TRUE;
}

BOOL CPortDefinitions::Save()
{
    std::vector<unsigned char> bytes(kFileSize);
    {
        std::lock_guard<std::mutex> lock(m_EditLock);
        std::memcpy(bytes.data() + sizeof(SETTINGS_FILE_HEADER), m_Records.data(),
                    sizeof(PORT_DEFINITION) * MAX_PORT_DEFINITIONS);
    }
    const SETTINGS_FILE_HEADER header =
        MakeSettingsFileHeader(PORT_DEFINITIONS_FILE_VERSION, MAX_PORT_DEFINITIONS, sizeof(PORT_DEFINITION),
                               bytes.data() + sizeof(SETTINGS_FILE_HEADER));
    std::memcpy(bytes.data(), &header, sizeof(header));
    return WriteFileAtomically(GetFilePath(), bytes.data(), bytes.size()) ? TRUE : FALSE;
}

void CPortDefinitions::RebuildPortTables()
{
    std::lock_guard<std::mutex> lock(m_EditLock);
    Publish();
}

int CPortDefinitions::ResolveServices()
{
    std::lock_guard<std::mutex> lock(m_EditLock);
    Publish();
    return PORT_SERVICE_COUNT;
}

int CPortDefinitions::SetRecords(const std::vector<PORT_DEFINITION>& records)
{
    std::lock_guard<std::mutex> lock(m_EditLock);
    std::fill(m_Records.begin(), m_Records.end(), MakeClearedPortDefinition());
    m_Count = 0;
    for (const PORT_DEFINITION& record : records) {
        if (m_Count == MAX_PORT_DEFINITIONS)
            break;
        m_Records[m_Count] = record;
        TerminateName(&m_Records[m_Count]);
        ++m_Count;
    }
    Publish();
    return PORT_SERVICE_COUNT;
}

int CPortDefinitions::GetCount() const
{
    std::lock_guard<std::mutex> lock(m_EditLock);
    return m_Count;
}

namespace {
void SortByName(std::vector<PORT_DEFINITION>* records)
{
    std::stable_sort(records->begin(), records->end(), [](const PORT_DEFINITION& a, const PORT_DEFINITION& b) {
        return CompareNames(a.Name, b.Name) < 0;
    });
}
}  // namespace

// Every named record, wherever it lies: a file may leave unused records between used ones, and a
// copy limited to the first GetCount() slots would drop the definitions behind such a gap.
int CPortDefinitions::GetSortedRecords(std::vector<PORT_DEFINITION>* out) const
{
    out->clear();
    {
        std::lock_guard<std::mutex> lock(m_EditLock);
        for (const PORT_DEFINITION& record : m_Records) {
            if (HasName(record))
                out->push_back(record);
        }
    }
    SortByName(out);
    return static_cast<int>(out->size());
}

int CPortDefinitions::GetBuiltInRecords(std::vector<PORT_DEFINITION>* out)
{
    out->clear();
    for (const BUILTIN_PORT_ROW& row : GetBuiltInPortRows())
        out->push_back(MakePortDefinition(row));
    SortByName(out);
    return static_cast<int>(out->size());
}

namespace {
bool IsPortOfService(const PortDefinitionTables& tables, UINT port, int ipProtocol, int service)
{
    if (service == PORT_SERVICE_APPLETALK && ipProtocol == IP_PROTOCOL_UDP && InRange(port, kAppleTalkFirst, kAppleTalkLast))
        return true;
    if (service == PORT_SERVICE_IRC && ipProtocol == IP_PROTOCOL_TCP && InRange(port, kIrcFirst, kIrcLast))
        return true;
    const int transport = ServiceTransport(ipProtocol);
    if (transport < 0)
        return false;
    // A port no service claims is none of this service's entries either.
    if (!PortDefinitionTables::Claimed(transport == PORT_TRANSPORT_TCP ? tables.TcpServiceBits : tables.UdpServiceBits,
                                       port))
        return false;
    for (const PORT_ENTRY& entry : tables.Services[service].Entries) {
        if (IsIndexablePort(entry.Port) && static_cast<UINT>(entry.Port) == port && entry.Transport == transport)
            return true;
    }
    return false;
}

bool IsServiceId(int service)
{
    return service >= 0 && service < PORT_SERVICE_COUNT;
}
}  // namespace

BOOL CPortDefinitions::IsServicePort(UINT port, int ipProtocol, int service) const
{
    return IsServiceId(service) && IsPortOfService(Current(), port, ipProtocol, service) ? TRUE : FALSE;
}

BOOL CPortDefinitions::MatchService(UINT portA, UINT portB, int ipProtocol, int service) const
{
    if (!IsServiceId(service))
        return FALSE;
    const PortDefinitionTables& tables = Current();
    return IsPortOfService(tables, portA, ipProtocol, service) || IsPortOfService(tables, portB, ipProtocol, service)
               ? TRUE
               : FALSE;
}

int CPortDefinitions::FindService(UINT portA, UINT portB, int ipProtocol) const
{
    const int transport = ServiceTransport(ipProtocol);
    if (transport < 0)
        return PORT_SERVICE_NONE;
    const PortDefinitionTables& tables = Current();
    const bool tcp = transport == PORT_TRANSPORT_TCP;
    const BYTE* services = tcp ? tables.TcpService : tables.UdpService;
    const uint64_t* bits = tcp ? tables.TcpServiceBits : tables.UdpServiceBits;
    const BYTE a = PortDefinitionTables::Claimed(bits, portA) ? services[portA] : kNoService;
    const BYTE b = PortDefinitionTables::Claimed(bits, portB) ? services[portB] : kNoService;
    const BYTE lowest = std::min(a, b);
    return lowest == kNoService ? static_cast<int>(PORT_SERVICE_NONE) : static_cast<int>(lowest);
}

BOOL CPortDefinitions::IsKnownPort(UINT port, int ipProtocol) const
{
    return Current().RecordFor(port, ipProtocol) != nullptr || InRange(port, kXWindowsFirst, kXWindowsLast) ? TRUE
                                                                                                           : FALSE;
}

BOOL CPortDefinitions::GetPortName(UINT port, int ipProtocol, char* text, int size) const
{
    if (const PORT_DEFINITION* record = Current().RecordFor(port, ipProtocol)) {
        CopyText(text, size, record->Name);
        return TRUE;
    }
    if (FormatXWindowsName(port, ipProtocol, text, size) || FormatGamingZoneName(port, text, size))
        return TRUE;
    CopyText(text, size, "unknown");
    return FALSE;
}

BOOL CPortDefinitions::GetPortPairName(UINT portA, UINT portB, int ipProtocol, char* text, int size) const
{
    // The client side of a pair is usually the higher port, and 8080 is a server port however it
    // compares, so the lower port (or 8080) names the pair.
    const bool tryBFirst = portA > portB || portB == 8080;
    const UINT first = tryBFirst ? portB : portA;
    const UINT second = tryBFirst ? portA : portB;
    const PortDefinitionTables& tables = Current();
    for (UINT port : {first, second}) {
        if (const PORT_DEFINITION* record = tables.RecordFor(port, ipProtocol)) {
            CopyText(text, size, record->Name);
            return TRUE;
        }
    }
    const UINT lower = std::min(portA, portB);
    const UINT higher = std::max(portA, portB);
    if (FormatXWindowsName(lower, ipProtocol, text, size) || FormatXWindowsName(higher, ipProtocol, text, size) ||
        FormatGamingZoneName(lower, text, size) || FormatGamingZoneName(higher, text, size))
        return TRUE;
    if (text != nullptr && size > 0)
        FormatPortPair(lower, higher, text, size);
    return FALSE;
}

int CPortDefinitions::GetPortCategory(UINT port, int ipProtocol, int* threatLevel) const
{
    const PORT_DEFINITION* record = Current().RecordFor(port, ipProtocol);
    if (record == nullptr)
        return -1;
    if (threatLevel != nullptr)
        *threatLevel = record->ThreatLevel;
    return record->Category;
}

// A value outside the tables (possible in a hand-edited file) reads "unknown" rather than past them.
const char* CPortDefinitions::GetCategoryName(int category)
{
    return category >= 0 && category < PORT_CATEGORY_COUNT ? kCategoryNames[category] : "unknown";
}

const char* CPortDefinitions::GetThreatLevelName(int level)
{
    return level >= 0 && level < PORT_THREAT_LEVEL_COUNT ? kThreatLevelNames[level] : "unknown";
}

std::string CPortDefinitions::GetFilePath()
{
    return GetUserDataFolder() + "/" + PORT_DEFINITIONS_FILE_NAME;
}
