#include "TableAgeing.h"

#include <cstring>

#include "StatisticsRecords.h"
#include "StatisticsTables.h"

namespace {
struct KeepContext {
    size_t LastSeenOffset;
    ULONGLONG RunTime;
};

int KeepRecent(void* context, const void* record)
{
    const auto* keep = static_cast<const KeepContext*>(context);
    ULONGLONG lastSeen = 0;
    std::memcpy(&lastSeen, static_cast<const BYTE*>(record) + keep->LastSeenOffset, sizeof(lastSeen));
    return KeepRecordSeenAt(lastSeen, keep->RunTime);
}

void NodeKey(const void* record, void* key)
{
    CStatisticsTables::MakeNodeKey(static_cast<const NODE_STATISTICS*>(record), static_cast<NODE_KEY*>(key));
}

void ProtocolKey(const void* record, void* key)
{
    CStatisticsTables::MakeProtocolKey(static_cast<const PROTOCOL_STATISTICS*>(record),
                                       static_cast<PROTOCOL_KEY*>(key));
}

void MacKey(const void* record, void* key)
{
    CStatisticsTables::MakeMacKey(static_cast<const MAC_ADDRESS_STATISTICS*>(record), static_cast<MAC_KEY*>(key));
}
}  // namespace

BOOL AgeTable(const AGEING_TABLE& ageing, ULONGLONG runTime)
{
    CQueueArray* table = ageing.Table;
    CBinaryHashTable* index = ageing.Index;
    if (table == nullptr || index == nullptr || ageing.MakeKey == nullptr || ageing.KeySize == 0 ||
        ageing.KeySize > static_cast<size_t>(MAX_BINARY_HASH_KEY))
        return FALSE;
    table->Lock();
    if (table->GetCount() < AGEING_MIN_RECORDS) {
        table->Unlock();
        return FALSE;
    }
    KeepContext keep{ageing.LastSeenOffset, runTime};
    table->Purge(KeepRecent, &keep);
    index->Clear();
    BYTE key[MAX_BINARY_HASH_KEY];
    const DWORD count = table->GetCount();
    for (DWORD i = 0; i < count; ++i) {
        const void* record = table->LockedRecordAt(static_cast<LONG>(i));
        if (record == nullptr)
            break;
        std::memset(key, 0, ageing.KeySize);
        ageing.MakeKey(record, key);
        index->Add(key, i);
    }
    table->Unlock();
    return TRUE;
}

AGEING_TABLE NodeAgeingTable(CQueueArray* table, CBinaryHashTable* index)
{
    return {table, index, offsetof(NODE_STATISTICS, LastSeen), sizeof(NODE_KEY), NodeKey};
}

AGEING_TABLE ProtocolAgeingTable(CQueueArray* table, CBinaryHashTable* index)
{
    return {table, index, offsetof(PROTOCOL_STATISTICS, LastSeen), sizeof(PROTOCOL_KEY), ProtocolKey};
}

AGEING_TABLE MacAgeingTable(CQueueArray* table, CBinaryHashTable* index)
{
    return {table, index, offsetof(MAC_ADDRESS_STATISTICS, LastSeen), sizeof(MAC_KEY), MacKey};
}
