#include <gtest/gtest.h>

#include "AddressPairs.h"
#include "CriticalSection.h"
#include "HashTable.h"
#include "HeldKeyFilter.h"
#include "PairRecords.h"
#include "QueueArray.h"

namespace {

using Filter = CHeldKeyFilter<PAIR_KEY, ADDRESS_PAIR_STATISTICS, &CAddressPairs::BuildPairKey>;

ADDRESS_PAIR_STATISTICS RecordOf(int host)
{
    ADDRESS_PAIR_STATISTICS record{};
    record.Address1[0] = 10;
    record.Address1[2] = static_cast<BYTE>(host >> 8);
    record.Address1[3] = static_cast<BYTE>(host);
    record.Address2[0] = 10;
    record.Address2[3] = 200;
    record.EtherType = 0x0800;
    record.SubProtocol = 17;
    record.VlanId = -1;
    return record;
}

PAIR_KEY KeyOf(int host)
{
    const ADDRESS_PAIR_STATISTICS record = RecordOf(host);
    PAIR_KEY key;
    CAddressPairs::BuildPairKey(&record, &key);
    return key;
}

struct Table {
    Table()
    {
        EXPECT_TRUE(Index.Create(100, sizeof(PAIR_KEY), sizeof(DWORD)));
        EXPECT_TRUE(Records.Allocate(QUEUE_ARRAY_GROWABLE, sizeof(ADDRESS_PAIR_STATISTICS), 64));
    }
    // A record and its index entry, as the processing step adds a pair.
    void Add(int host)
    {
        const ADDRESS_PAIR_STATISTICS record = RecordOf(host);
        const LONG at = Records.Add(sizeof(record), &record);
        ASSERT_GE(at, 0);
        const PAIR_KEY key = KeyOf(host);
        ASSERT_NE(Index.Add(&key, static_cast<DWORD>(at)), nullptr);
    }
    bool MayHold(Filter& filter, int host)
    {
        CSingleLock lock(Records);
        return filter.MayHold(&Index, &Records, KeyOf(host));
    }
    CBinaryHashTable Index;
    CQueueArray Records;
};

// Every held key is answered "may hold", and most others "does not": the filter's whole use.
TEST(HeldKeyFilter, HeldKeysAlwaysPassAndOthersMostlyNot)
{
    Table table;
    for (int host = 0; host < 200; ++host)
        table.Add(host);
    Filter filter;
    for (int host = 0; host < 200; ++host)
        EXPECT_TRUE(table.MayHold(filter, host)) << host;
    int passed = 0;
    for (int host = 1000; host < 3000; ++host)
        passed += table.MayHold(filter, host) ? 1 : 0;
    EXPECT_LT(passed, 40);
}

// A key the index took after the filter was read (a record added, or the index rebuilt by ageing) is
// never turned away, nor is a key of another table the filter is then asked about.
TEST(HeldKeyFilter, KeysAddedLaterOrOfAnotherTablePass)
{
    Table table;
    table.Add(1);
    Filter filter;
    ASSERT_TRUE(table.MayHold(filter, 1));
    ASSERT_FALSE(table.MayHold(filter, 2));
    table.Add(2);
    EXPECT_TRUE(table.MayHold(filter, 2));

    // Ageing clears the index and adds the survivors again.
    table.Index.Clear();
    const PAIR_KEY one = KeyOf(1);
    ASSERT_NE(table.Index.Add(&one, 0), nullptr);
    table.Add(3);
    EXPECT_TRUE(table.MayHold(filter, 3));

    Table other;
    other.Add(7);
    EXPECT_TRUE(other.MayHold(filter, 7));
    EXPECT_FALSE(other.MayHold(filter, 1));
}

}  // namespace
