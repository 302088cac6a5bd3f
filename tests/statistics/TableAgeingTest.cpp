#include <gtest/gtest.h>

#include "StatisticsTestSupport.h"
#include "TableAgeing.h"

using namespace statistics_test;

namespace {
constexpr ULONGLONG kRun = 133485236400000000ULL;
constexpr ULONGLONG kSecond = 10000000ULL;

class AgeingFixture : public ::testing::Test {
protected:
    // `count` nodes, all idle for an hour except those listed with their idle seconds.
    void Fill(int count, std::initializer_list<std::pair<int, int>> recent)
    {
        for (int i = 0; i < count; ++i) {
            NODE_STATISTICS node{};
            node.EtherType = 0x0800;
            node.Address[0] = static_cast<BYTE>(i >> 8);
            node.Address[1] = static_cast<BYTE>(i);
            node.VlanId = -1;
            node.LastSeen = kRun - 3600 * kSecond;
            for (const auto& [index, idle] : recent) {
                if (index == i)
                    node.LastSeen = kRun - static_cast<ULONGLONG>(idle) * kSecond;
            }
            NODE_KEY key;
            CStatisticsTables::MakeNodeKey(&node, &key);
            ASSERT_GE(CStatisticsTables::AddNodeRecord(&m_Set.NodeIndex(), &m_Set.NodeTable(), NO_TABLE_LIMIT, &key,
                                                       &node),
                      0);
        }
    }
    int Find(int i)
    {
        NODE_STATISTICS probe{};
        probe.EtherType = 0x0800;
        probe.Address[0] = static_cast<BYTE>(i >> 8);
        probe.Address[1] = static_cast<BYTE>(i);
        probe.VlanId = -1;
        NODE_KEY key;
        return CStatisticsTables::FindNodeRecord(&m_Set.NodeIndex(), &m_Set.NodeTable(), &key, &probe);
    }
    BOOL Age() { return AgeTable(NodeAgeingTable(&m_Set.NodeTable(), &m_Set.NodeIndex()), AgeingRunTime(kRun)); }

    TableSet m_Set;
};

TEST_F(AgeingFixture, ATableOf999IsLeftAlone)
{
    Fill(999, {});
    EXPECT_FALSE(Age());
    EXPECT_EQ(m_Set.NodeTable().GetCount(), 999u);
}

TEST_F(AgeingFixture, ATableOf1000KeepsOnlyRecentRecordsInOrder)
{
    Fill(1000, {{10, 119}, {20, 120}, {30, 0}, {40, 3660}, {50, -5}});
    EXPECT_TRUE(Age());
    ASSERT_EQ(m_Set.NodeTable().GetCount(), 3u);  // 1:59 idle, just seen, and seen after the run
    EXPECT_EQ(Find(10), 0);
    EXPECT_EQ(Find(30), 1);
    EXPECT_EQ(Find(50), 2);
    EXPECT_EQ(Find(20), -1);  // idle exactly two minutes
    EXPECT_EQ(Find(40), -1);
    EXPECT_TRUE(m_Set.NodeTable().WasPurged());
}

TEST_F(AgeingFixture, AProtocolKeyWithExtraIsFoundAfterAgeing)
{
    for (int i = 0; i < 1000; ++i) {
        PROTOCOL_STATISTICS record{};
        record.EtherType = 0x0800;
        record.SubProtocol = 6;
        record.Detail = i;
        record.Extra = 0x102;  // only the low byte is keyed
        record.VlanId = -1;
        record.LastSeen = kRun;
        PROTOCOL_KEY key;
        CStatisticsTables::MakeProtocolKey(&record, &key);
        m_Set.ProtocolTable().Add(sizeof(record), &record);
        m_Set.ProtocolIndex().Add(&key, static_cast<DWORD>(i));
    }
    EXPECT_TRUE(AgeTable(ProtocolAgeingTable(&m_Set.ProtocolTable(), &m_Set.ProtocolIndex()), kRun));
    PROTOCOL_STATISTICS probe{};
    probe.EtherType = 0x0800;
    probe.SubProtocol = 6;
    probe.Detail = 999;
    probe.Extra = 2;
    probe.VlanId = -1;
    PROTOCOL_KEY key;
    EXPECT_EQ(CStatisticsTables::FindProtocolRecord(&m_Set.ProtocolIndex(), &m_Set.ProtocolTable(), &key, &probe),
              999);
}
}  // namespace
