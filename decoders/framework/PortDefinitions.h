#pragma once
// The store of TCP/UDP protocol definitions: names ports and port pairs, tells which of the fixed
// services a pair belongs to, and gives a port's category and threat level.
//
// Threads: the look-ups run on the capture threads for every frame while the user interface may
// replace the definitions. They read an immutable table set, so each look-up sees the old or the new
// definitions as a whole, never a table in the middle of a rebuild. Every thread keeps its own
// reference to the set it last used and only compares a generation number on each look-up; it takes
// a short lock only on its first look-up after a change. Everything that changes the store (and Save,
// GetCount and the sorted copies) works on the editable records under a lock of its own.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "PortDefinition.h"
#include "PortService.h"

struct PortDefinitionTables;

constexpr int MAX_PORT_DEFINITIONS = 1000;
constexpr DWORD PORT_DEFINITIONS_FILE_VERSION = 1281;
constexpr const char* PORT_DEFINITIONS_FILE_NAME = "IPPORTS.DEF";

class CPortDefinitions {
public:
    CPortDefinitions();
    ~CPortDefinitions();
    CPortDefinitions(const CPortDefinitions&) = delete;
    CPortDefinitions& operator=(const CPortDefinitions&) = delete;

    // Editing the store (the user-interface thread).
    void ClearRecords();
    void ResetToDefaults();
    void LoadBuiltInDefinitions();
    BOOL Load();
    BOOL Save();
    void RebuildPortTables();
    int ResolveServices();
    int SetRecords(const std::vector<PORT_DEFINITION>& records);
    int GetCount() const;
    int GetSortedRecords(std::vector<PORT_DEFINITION>* out) const;
    static int GetBuiltInRecords(std::vector<PORT_DEFINITION>* out);

    // Look-ups (any thread, no lock, no allocation). ipProtocol 6 reads the TCP tables, any other
    // value the UDP tables; the service tests know only 6 and 17.
    BOOL MatchService(UINT portA, UINT portB, int ipProtocol, int service) const;
    BOOL IsServicePort(UINT port, int ipProtocol, int service) const;
    int FindService(UINT portA, UINT portB, int ipProtocol) const;
    BOOL IsKnownPort(UINT port, int ipProtocol) const;
    // Both write at most size - 1 characters and a terminating zero (nothing when size < 1).
    BOOL GetPortName(UINT port, int ipProtocol, char* text, int size) const;
    BOOL GetPortPairName(UINT portA, UINT portB, int ipProtocol, char* text, int size) const;
    int GetPortCategory(UINT port, int ipProtocol, int* threatLevel) const;

    // Changes whenever the definitions are replaced, and is never the same for two stores: a caller that
    // remembers answers keeps them while this stays the same.
    uint64_t GetGeneration() const { return m_Generation.load(std::memory_order_acquire); }

    static const char* GetCategoryName(int category);
    static const char* GetThreatLevelName(int level);

    // Where Load reads and Save writes: IPPORTS.DEF in the user's data folder.
    static std::string GetFilePath();

private:
    void ClearRecordsLocked();
    void LoadBuiltInDefinitionsLocked();
    void ResetToDefaultsLocked();
    void Publish();
    // The calling thread's current table set; valid until its next look-up on any store.
    const PortDefinitionTables& Current() const;

    mutable std::mutex m_EditLock;
    std::vector<PORT_DEFINITION> m_Records;  // MAX_PORT_DEFINITIONS, guarded by m_EditLock
    int m_Count = 0;

    mutable std::mutex m_PublishLock;  // guards m_Tables; readers take it only after a change
    std::shared_ptr<const PortDefinitionTables> m_Tables;
    std::atomic<uint64_t> m_Generation{0};  // unique among all stores, so caches never mistake one
};
