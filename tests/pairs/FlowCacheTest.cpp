// The flow cache answers, per flow, what the pair and TCP indexes and the connection store answered,
// only while each part's tables stand as they stood; flows differ by everything that picks a pair or
// a connection.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "FlowCache.h"
#include "TcpConnections.h"

namespace {

constexpr uint32_t kHostA = 0x0100000A;  // 10.0.0.1 as it lies in a header
constexpr uint32_t kHostB = 0x0200000A;  // 10.0.0.2

FLOW_KEY KeyOf(uint32_t source, uint32_t destination, int sourcePort, int destinationPort, int vlanId = -1,
               bool tcp = true, int servicePort = 80)
{
    FLOW_KEY key;
    EXPECT_TRUE(CFlowCache::KeyOf(source, destination, sourcePort, destinationPort, vlanId, tcp, servicePort, &key));
    return key;
}

TEST(FlowKey, BothDirectionsOfAFlowShareItsKeyAndEveryPartTellsFlowsApart)
{
    const FLOW_KEY flow = KeyOf(kHostA, kHostB, 1025, 80);
    EXPECT_EQ(KeyOf(kHostB, kHostA, 80, 1025), flow);
    const FLOW_KEY others[] = {
        KeyOf(kHostA, kHostB, 80, 1025),                   // ports the other way round
        KeyOf(kHostA, kHostB, 1026, 80),                   // another client port
        KeyOf(kHostA, kHostB + 0x01000000, 1025, 80),      // another host
        KeyOf(kHostA, kHostB, 1025, 80, 0),                // VLAN 0 rather than none
        KeyOf(kHostA, kHostB, 1025, 80, 4095),
        KeyOf(kHostA, kHostB, 1025, 80, -1, false),        // UDP
        KeyOf(kHostA, kHostB, 1025, 80, -1, true, -1),     // no service port
        KeyOf(kHostA, kHostB, 1025, 80, -1, true, 65535),
    };
    EXPECT_EQ(CFlowCache::ServicePortOf(flow), 80);
    EXPECT_EQ(CFlowCache::ServicePortOf(others[6]), -1);
    EXPECT_EQ(CFlowCache::ServicePortOf(others[7]), 65535);
    std::set<std::pair<uint64_t, uint64_t>> seen{{flow.Words[0], flow.Words[1]}};
    for (const FLOW_KEY& other : others)
        EXPECT_TRUE(seen.insert({other.Words[0], other.Words[1]}).second);
}

// A UDP flow is its address pair: every client port of a service shares it.
TEST(FlowKey, AUdpFlowIsItsAddressPair)
{
    EXPECT_EQ(KeyOf(kHostA, kHostB, 40000, 53, -1, false, 53), KeyOf(kHostB, kHostA, 53, 40001, -1, false, 53));
    FLOW_KEY key;
    EXPECT_TRUE(CFlowCache::KeyOf(kHostA, kHostB, -1, -1, -1, false, -1, &key));
}

TEST(FlowKey, PartsBeyondTheKeyAreRefused)
{
    FLOW_KEY key;
    EXPECT_FALSE(CFlowCache::KeyOf(kHostA, kHostB, -1, 80, -1, true, 80, &key));
    EXPECT_FALSE(CFlowCache::KeyOf(kHostA, kHostB, 1025, 65536, -1, true, 80, &key));
    EXPECT_FALSE(CFlowCache::KeyOf(kHostA, kHostB, 1025, 80, 4096, true, 80, &key));
    EXPECT_FALSE(CFlowCache::KeyOf(kHostA, kHostB, 1025, 80, -2, true, 80, &key));
    EXPECT_FALSE(CFlowCache::KeyOf(kHostA, kHostB, 1025, 80, -1, true, -2, &key));
    EXPECT_FALSE(CFlowCache::KeyOf(kHostA, kHostB, 1025, 80, -1, true, 65536, &key));
}

class FlowCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Index.Create(100, sizeof(TCP_PAIR_KEY), sizeof(DWORD)));
        ASSERT_TRUE(m_OtherIndex.Create(100, sizeof(TCP_PAIR_KEY), sizeof(DWORD)));
        ASSERT_TRUE(CTcpConnections::CreateConnectionStore(&m_Store));
        m_PairKey.LowerPort = 80;
        m_ConnectionKey.LowerPort = 80;
        m_State = static_cast<TCP_CONNECTION_STATE*>(m_Store.Insert(&m_ConnectionKey, &m_Fresh));
        ASSERT_NE(m_State, nullptr);
    }

    // The index's answer for the test's flow through the cache, counting the lookups it asked of the index.
    BOOL Lookup(CFlowCache::Entry& entry, DWORD* value, const void* table = nullptr, CBinaryHashTable* index = nullptr)
    {
        return m_Cache.Lookup(entry, CFlowCache::kTcpPart, index != nullptr ? index : &m_Index,
                              table != nullptr ? table : &m_Table, value,
                              [this] {
                                  ++m_IndexLookups;
                                  return &m_PairKey;
                              },
                              [] { return true; });
    }

    CFlowCache m_Cache;
    CBinaryHashTable m_Index;
    CBinaryHashTable m_OtherIndex;
    CBinaryHashTable m_Store;
    TCP_PAIR_KEY m_PairKey{};
    CONNECTION_KEY m_ConnectionKey{};
    TCP_CONNECTION_STATE m_Fresh{};
    TCP_CONNECTION_STATE* m_State = nullptr;
    int m_Table = 0;
    int m_OtherTable = 0;
    int m_IndexLookups = 0;
    const FLOW_KEY m_Flow = KeyOf(kHostA, kHostB, 1025, 80);
};

TEST_F(FlowCacheTest, AnswersFromTheEntryWhileTheIndexOnlyGrows)
{
    m_Index.Add(&m_PairKey, 7);
    CFlowCache::Entry& entry = m_Cache.Claim(m_Flow);
    DWORD value = 0;
    ASSERT_TRUE(Lookup(entry, &value));
    EXPECT_EQ(value, 7u);
    TCP_PAIR_KEY other = m_PairKey;
    other.OtherPort = 1025;
    m_Index.Add(&other, 8);
    value = 0;
    ASSERT_TRUE(Lookup(m_Cache.Claim(m_Flow), &value));
    EXPECT_EQ(value, 7u);
    EXPECT_EQ(m_IndexLookups, 1);
    EXPECT_EQ(&m_Cache.Claim(m_Flow), &entry);
    EXPECT_EQ(&m_Cache.Claim(m_Flow, CFlowCache::SlotOf(m_Flow)), &entry);
}

TEST_F(FlowCacheTest, AsksTheIndexAgainWhenItRemovedOrIsAnotherOrTheTableIs)
{
    m_Index.Add(&m_PairKey, 7);
    DWORD value = 0;
    ASSERT_TRUE(Lookup(m_Cache.Claim(m_Flow), &value));
    ASSERT_TRUE(m_Cache.KnownPresent(m_Cache.Claim(m_Flow), CFlowCache::kTcpPart, &m_Index, &m_Table, &value));
    EXPECT_EQ(value, 7u);
    EXPECT_FALSE(m_Cache.KnownPresent(m_Cache.Claim(m_Flow), CFlowCache::kPairPart, &m_Index, &m_Table, &value));
    // A removal moves records: the entry's answer goes, and the index answers anew.
    m_Index.RemoveKey(&m_PairKey);
    m_Index.Add(&m_PairKey, 3);
    EXPECT_FALSE(m_Cache.KnownPresent(m_Cache.Claim(m_Flow), CFlowCache::kTcpPart, &m_Index, &m_Table, &value));
    ASSERT_TRUE(Lookup(m_Cache.Claim(m_Flow), &value));
    EXPECT_EQ(value, 3u);
    EXPECT_EQ(m_IndexLookups, 2);
    // Another table behind the same index, then another index.
    ASSERT_TRUE(Lookup(m_Cache.Claim(m_Flow), &value, &m_OtherTable));
    EXPECT_EQ(m_IndexLookups, 3);
    m_OtherIndex.Add(&m_PairKey, 9);
    ASSERT_TRUE(Lookup(m_Cache.Claim(m_Flow), &value, &m_OtherTable, &m_OtherIndex));
    EXPECT_EQ(value, 9u);
    EXPECT_EQ(m_IndexLookups, 4);
}

TEST_F(FlowCacheTest, AnAbsentKeyStaysAbsentOnlyUntilTheIndexAdds)
{
    CFlowCache::Entry& entry = m_Cache.Claim(m_Flow);
    DWORD value = 0;
    EXPECT_FALSE(Lookup(entry, &value));
    EXPECT_FALSE(Lookup(entry, &value));
    EXPECT_TRUE(m_Cache.KnownAbsent(entry, CFlowCache::kTcpPart, &m_Index, &m_Table));
    EXPECT_FALSE(m_Cache.KnownAbsent(entry, CFlowCache::kPairPart, &m_Index, &m_Table));
    EXPECT_FALSE(m_Cache.KnownPresent(entry, CFlowCache::kTcpPart, &m_Index, &m_Table, &value));
    EXPECT_EQ(m_IndexLookups, 1);
    m_Index.Add(&m_PairKey, 5);
    EXPECT_FALSE(m_Cache.KnownAbsent(entry, CFlowCache::kTcpPart, &m_Index, &m_Table));
    ASSERT_TRUE(Lookup(entry, &value));
    EXPECT_EQ(value, 5u);
    EXPECT_EQ(m_IndexLookups, 2);
}

TEST_F(FlowCacheTest, RemembersAnAddedKeyAndTheConnectionEntryUntilTheStoreFreesANode)
{
    CFlowCache::Entry& entry = m_Cache.Claim(m_Flow);
    DWORD value = 0;
    EXPECT_FALSE(Lookup(entry, &value));
    m_Index.Add(&m_PairKey, 4);
    m_Cache.RememberAdded(entry, CFlowCache::kTcpPart, &m_Index, &m_Table, 4);
    ASSERT_TRUE(Lookup(entry, &value));
    EXPECT_EQ(value, 4u);
    EXPECT_EQ(m_IndexLookups, 1);

    EXPECT_EQ(m_Cache.FindState(entry, &m_Index, &m_Store), nullptr);
    m_Cache.RememberState(entry, m_State);
    CONNECTION_KEY other = m_ConnectionKey;
    other.HigherPort = 1025;
    m_Store.Insert(&other, &m_Fresh);
    EXPECT_EQ(m_Cache.FindState(entry, &m_Index, &m_Store), m_State);
    m_Store.RemoveKey(&other);
    EXPECT_EQ(m_Cache.FindState(entry, &m_Index, &m_Store), nullptr);
    // A change of the TCP index forgets the entry too, as it forgets the record's place.
    m_Cache.RememberState(entry, m_State);
    m_Index.RemoveKey(&m_PairKey);
    EXPECT_EQ(m_Cache.FindState(entry, &m_Index, &m_Store), nullptr);
}

// More flows than a window holds meet at one home line: each still gets an entry of its own, and the
// answers of one never pass for another's.
TEST_F(FlowCacheTest, FlowsThatMeetAtOneLineKeepTheirOwnAnswers)
{
    std::vector<FLOW_KEY> flows;
    const DWORD home = CFlowCache::SlotOf(m_Flow);
    for (uint32_t host = 0; flows.size() < CFlowCache::kWindow + 2 && host < 64; ++host) {
        for (int port = 1; flows.size() < CFlowCache::kWindow + 2 && port < 0x10000; ++port) {
            const FLOW_KEY key = KeyOf(kHostA, kHostB + (host << 24), port, 80);
            if (CFlowCache::SlotOf(key) == home)
                flows.push_back(key);
        }
    }
    ASSERT_EQ(flows.size(), CFlowCache::kWindow + 2);
    for (size_t i = 0; i < flows.size(); ++i) {
        CFlowCache::Entry& entry = m_Cache.Claim(flows[i]);
        EXPECT_EQ(entry.Key, flows[i]);
        m_Cache.RememberAdded(entry, CFlowCache::kTcpPart, &m_Index, &m_Table, static_cast<DWORD>(i));
    }
    // The last ones are held with their own answers; those they pushed out are asked of the index
    // again, and come back with its answer.
    DWORD value = 0;
    ASSERT_TRUE(Lookup(m_Cache.Claim(flows.back()), &value));
    EXPECT_EQ(value, flows.size() - 1);
    EXPECT_EQ(m_IndexLookups, 0);
    EXPECT_FALSE(Lookup(m_Cache.Claim(flows.front()), &value));
    EXPECT_EQ(m_IndexLookups, 1);
}

}  // namespace
