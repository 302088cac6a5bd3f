#pragma once
// The one store of names for network addresses: the user's names, names learned by reverse look-up
// and from DNS answers seen in traffic, names read from capture files, and the fixed lists of
// multicast, vendor and MAC-prefix names. Every view, decoder and dialog turns an address into its
// display text here.
#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "CriticalSection.h"
#include "NetworkNameOptions.h"
#include "NetworkNameRecord.h"
#include "PackedNameList.h"
#include "WinTypes.h"
#include "WorkerThread.h"

constexpr int MAX_NETWORK_NAMES = 4000;
constexpr int MAX_PARKED_NAMES = 4000;
// Observed addresses are dropped while this many wait for a look-up, until the queue is down to
// the lower mark again.
constexpr size_t REVERSE_QUEUE_THROTTLE_ON = 192;
constexpr size_t REVERSE_QUEUE_THROTTLE_OFF = 16;
// DNS answers waiting for the harvest thread; more are dropped, so a flood cannot exhaust memory.
constexpr size_t MAX_HARVEST_QUEUE = 4096;

// Buffer sizes the text functions rely on.
constexpr int ADDRESS_TEXT_SIZE = 80;      // any address text, also FindAddressByName's out
constexpr int MAC_NAME_TEXT_SIZE = 80;     // GetWellKnownMacName and GetVendorName

// The binary form of an address's key: the type and the bytes that the key text is made of. Two
// addresses have the same key text exactly when they have the same key.
struct NAME_KEY {
    uint32_t Type = 0;
    BYTE Bytes[16] = {};
    bool operator==(const NAME_KEY& other) const;
};

struct NameKeyHash {
    size_t operator()(const NAME_KEY& key) const;
};

class CNetworkNames {
public:
    // Result of a reverse look-up through the host's resolver.
    enum ResolveResult { RESOLVE_FOUND = 0, RESOLVE_NOT_FOUND = 1, RESOLVE_FAILED = 2 };
    // Looks a 4-byte IPv4 address up; on RESOLVE_FOUND writes the host name (NUL-terminated) into host.
    // Tests put a fake in place of the system resolver.
    using ReverseResolver = std::function<int(const BYTE* address4, char* host, size_t hostSize)>;

    CNetworkNames();
    virtual ~CNetworkNames();
    CNetworkNames(const CNetworkNames&) = delete;
    CNetworkNames& operator=(const CNetworkNames&) = delete;

    void SetOptions(const NETWORK_NAME_OPTIONS& options);
    NETWORK_NAME_OPTIONS GetOptions() const;
    void SetReverseResolver(ReverseResolver resolver);
    const std::string& GetHistoryPath() const { return m_HistoryPath; }
    const std::string& GetDataFolder() const { return m_DataFolder; }

    // Kind of address (name type) of a frame's EtherType.
    static uint32_t NameTypeFromEtherType(int etherType);
    static void MakeKey(uint32_t type, const BYTE* address, NAME_KEY* key);
    static void MakeRecordKey(const NETWORK_NAME_RECORD& record, NAME_KEY* key);
    // The key texts, one fixed form per type.
    static void FormatAddress(uint32_t type, const BYTE* address, char* out, size_t size);
    static void FormatRecordAddress(const NETWORK_NAME_RECORD& record, char* out, size_t size);

    // Look-up and display.
    BOOL LookupAddressName(int etherType, const BYTE* address, char* name, int width);
    BOOL FormatAddressDisplay(int etherType, const BYTE* address, const char* name, char* out, int width) const;
    BOOL FormatAddressWithName(int etherType, const BYTE* address, const char* name, char* out, int width) const;
    static char* FormatIPv6(const BYTE* address16, const char* name, char* out, int width);
    BOOL LookupName(int type, const BYTE* address, char* name);
    BOOL GetRecord(int type, const BYTE* address, NETWORK_NAME_RECORD* out);
    BOOL FindAddressByName(int nameType, const char* name, char* out);
    BOOL GetWellKnownMacName(const BYTE* mac, char* out) const;
    char* GetVendorName(const BYTE* mac, char* out) const;
    int GetCount();
    int HasNamesOfType(int type);
    std::vector<NETWORK_NAME_RECORD> GetRecordsOfType(int type);
    BOOL GetFirst(NETWORK_NAME_RECORD* out, int* position);
    BOOL GetNext(NETWORK_NAME_RECORD* out, int* position);
    static int CompareRecords(const NETWORK_NAME_RECORD& a, const NETWORK_NAME_RECORD& b);

    // Stores.
    void AddRecord(NETWORK_NAME_RECORD* record);
    void ReplaceAll(const std::vector<NETWORK_NAME_RECORD>& records);
    void SetName(NETWORK_NAME_RECORD* record, BOOL skipIfPending);
    BOOL AddObservedAddress(int type, const BYTE* mac, const BYTE* address, DWORD timeLow, DWORD timeHigh);
    BOOL AddFileName(NETWORK_NAME_RECORD* record);
    // The engine's hand-over of a DNS answer (UDP source port 53): 1 when queued for the harvest thread.
    int QueueDnsPacket(int etherType, const BYTE* payload, UINT length, ULONGLONG timestamp);
    BOOL QueueDnsPacket(int etherType, const BYTE* message, int length, DWORD timeLow, DWORD timeHigh);

    // Lifecycle: Start loads the files and starts the resolver threads, Stop ends them and saves.
    void Start();
    BOOL Stop();
    BOOL LoadHistory();
    BOOL LoadHistoryAt(ULONGLONG nowLocalTicks);
    BOOL SaveHistory();
    BOOL LoadMulticastNames();
    BOOL LoadVendorNames();
    BOOL LoadMacNames();

    BOOL IsTypeEnabled(const NETWORK_NAME_RECORD* record) const;
    BOOL IsInCaptureSubnets(const NETWORK_NAME_RECORD* record) const;

    // The harvest thread's handling of one DNS answer: names the address it yields, if any.
    void ParseDnsAnswer(const BYTE* message, int length, DWORD timeLow, DWORD timeHigh);

    // Queue lengths and list sizes, for tests and status.
    size_t GetReverseQueueLength();
    size_t GetHarvestQueueLength();
    int GetParkedCount();
    size_t GetMulticastNameCount() const { return m_MulticastNames.Size(); }
    size_t GetVendorNameCount() const { return m_VendorNames.Size(); }
    size_t GetMacPrefixCount() const { return m_MacPrefixNames.Size(); }

    // Current local time as 100 ns ticks since 1601.
    static ULONGLONG CurrentLocalTicks();

private:
    struct HarvestItem {
        uint32_t Kind = 2;
        ULONGLONG FrameTime = 0;
        std::vector<BYTE> Message;
    };

    const NETWORK_NAME_RECORD* FindHeldLocked(const NAME_KEY& key) const;
    void AppendLocked(const NETWORK_NAME_RECORD& record);
    void ClearTableLocked();
    bool MatchesTypeQuery(uint32_t recordType, int type) const;
    void FormatPlainAddress(uint32_t kind, const BYTE* address, bool macDecorations, char* out, int width) const;

    bool ReadNameList(const char* fileName, const std::function<void(const std::string&, const std::string&)>& entry);

    void ReverseDnsThreadProc(CWorkerThread& self);
    void NameHarvestThreadProc(CWorkerThread& self);
    int ResolveAbandonably(CWorkerThread& self, const BYTE* address4, char* host, size_t hostSize);

    mutable CCriticalSection m_Lock;
    NETWORK_NAME_OPTIONS m_Options;

    std::vector<NETWORK_NAME_RECORD> m_Records;                              // the record table
    std::unordered_map<NAME_KEY, uint32_t, NameKeyHash> m_NameIndex;         // key -> table index
    std::unordered_set<NAME_KEY, NameKeyHash> m_Pending;                     // queued for look-up
    std::unordered_map<NAME_KEY, NETWORK_NAME_RECORD, NameKeyHash> m_OtherNames;
    int m_ParkedCount = 0;
    bool m_Throttled = false;

    // Filled by Start before the threads run; read without the lock afterwards.
    CPackedNameList m_MulticastNames;  // IPv4 address (network order bytes)
    CPackedNameList m_VendorNames;     // OUI, byte 0 high
    CPackedNameList m_MacPrefixNames;
    std::unordered_map<uint64_t, const char*> m_WellKnownMacs;

    std::vector<NETWORK_NAME_RECORD> m_Snapshot;
    size_t m_SnapshotCursor = 0;

    std::deque<NETWORK_NAME_RECORD> m_ReverseQueue;
    std::deque<HarvestItem> m_HarvestQueue;

    std::string m_HistoryPath;
    std::string m_DataFolder;
    ReverseResolver m_Resolver;

    // Set when work is queued for a thread, or when it is asked to stop: an idle thread sleeps on it.
    CEvent m_ReverseWork;
    CEvent m_HarvestWork;
    CWorkerThread m_ReverseThread;
    CWorkerThread m_HarvestThread;
};

// The host's resolver: getnameinfo with a required name.
int SystemReverseResolve(const BYTE* address4, char* host, size_t hostSize);
