// The bandwidth-by-address chart's model over a small node table: which nodes become candidates and
// when, the ranking and its ties, the axis, the labels, and what a purge or reset does.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "ChartSettings.h"
#include "IPBandwidthChartModel.h"
#include "QueueArray.h"

namespace {

constexpr ULONGLONG kSecond = 10000000ULL;
constexpr ULONGLONG kStart = 133000000000000000ULL;
constexpr double kLink = 1000000.0;  // 1 Mbit/s: 125,000 bytes in one second are 100 %

// An IPv4 node seen for one second: `bytes` of it make bytes * 8 / 10,000 percent of kLink.
NODE_STATISTICS Node(BYTE last, double bytes, int32_t vlan = -1)
{
    NODE_STATISTICS node{};
    node.EtherType = 0x0800;
    node.Address[0] = 10;
    node.Address[3] = last;
    node.VlanId = vlan;
    node.FirstSeen = kStart;
    node.LastSeen = kStart + kSecond;
    node.Total.Packets = 1;
    node.Total.Bytes = bytes;
    return node;
}

NODE_STATISTICS Ipv6Node(BYTE last, double bytes)
{
    NODE_STATISTICS node = Node(0, bytes);
    node.EtherType = 0x86DD;
    std::memset(node.Address, 0, sizeof node.Address);
    node.Address[0] = 0xFE;
    node.Address[1] = 0x80;
    node.Address[15] = last;
    return node;
}

bool SameNode(const NODE_STATISTICS& a, const NODE_STATISTICS& b)
{
    return a.EtherType == b.EtherType && a.VlanId == b.VlanId && std::memcmp(a.Address, b.Address, 16) == 0;
}

class IPBandwidthChart : public ::testing::Test {
protected:
    IPBandwidthChart()
    {
        EXPECT_TRUE(m_Table.Allocate(QUEUE_ARRAY_GROWABLE, sizeof(NODE_STATISTICS), 64));
        m_Model.SetupChart(CHART_SETTINGS{});
        m_Source.Nodes = &m_Table;
        m_Source.LinkSpeed = kLink;
        m_Source.Lookup = [this](NODE_STATISTICS* record) {
            for (LONG index = 0; index < static_cast<LONG>(m_Table.GetCount()); ++index) {
                NODE_STATISTICS held{};
                DWORD length = sizeof held;
                if (m_Table.GetAt(index, &length, &held) && SameNode(held, *record)) {
                    *record = held;
                    return true;
                }
            }
            return false;
        };
    }

    void Add(const NODE_STATISTICS& node) { m_Table.Add(sizeof node, &node); }
    // The table's record at index gets bytes, as the engine counts on.
    void SetBytes(LONG index, double bytes)
    {
        NODE_STATISTICS node{};
        DWORD length = sizeof node;
        ASSERT_TRUE(m_Table.GetAt(index, &length, &node));
        node.Total.Bytes = bytes;
        m_Table.SetAt(index, sizeof node, &node);
    }
    bool Refresh(bool paused = false) { return m_Model.Refresh(m_Source, paused); }
    std::vector<std::string> Labels() const
    {
        std::vector<std::string> labels;
        for (int point = 0; point < m_Chart.GetPointCount(); ++point)
            labels.push_back(m_Chart.GetLabel(point));
        return labels;
    }

    CQueueArray m_Table;
    CChartData m_Chart;
    CIPBandwidthChartModel m_Model{m_Chart};
    IP_BANDWIDTH_SOURCE m_Source;
};

}  // namespace

TEST(IPBandwidthShare, DurationAndLink)
{
    struct CASE {
        const char* Name;
        ULONGLONG Span;  // last seen - first seen, in ticks
        double Bytes;
        double Link;
        double Share;
    };
    const CASE cases[] = {
        // 26 hours are 93,600 seconds: 11,700,000 bytes over them are 1,000 bit/s.
        {"26 hours", 26ULL * 3600 * kSecond, 11700000.0, 10000.0, 10.0},
        {"same tick counts one second", 0, 1250.0, 1000000.0, 1.0},
        {"above the link", kSecond, 250000.0, 1000000.0, 200.0},
        {"milliseconds kept", 2500 * 10000ULL, 1250.0, 1000.0, 400.0},
        {"unknown link", kSecond, 5000.0, 0.0, 0.0},
    };
    for (const CASE& c : cases) {
        NODE_STATISTICS node = Node(1, c.Bytes);
        node.LastSeen = node.FirstSeen + c.Span;
        EXPECT_NEAR(NodeWireShare(node, c.Link), c.Share, 1e-9) << c.Name;
    }
}

TEST(IPBandwidthShare, AxisTop)
{
    const double cases[][2] = {{3.2, 4.0}, {150.0, 150.0}, {99.0, 99.0}, {99.5, 99.5}, {98.01, 99.0},
                               {0.4, 1.0}, {0.0, 1.0},     {NAN, 1.0}};
    for (const auto& c : cases)
        EXPECT_EQ(BandwidthAxisTop(c[0]), c[1]) << c[0];
}

TEST(IPBandwidthShare, LabelsCutToCharacters)
{
    const std::string forty(40, 'a');
    EXPECT_EQ(CutToCharacters(forty, 29), std::string(29, 'a'));
    EXPECT_EQ(CutToCharacters("short", 29), "short");
    // A character of several bytes counts once and is never split.
    EXPECT_EQ(CutToCharacters("\xC3\xA9\xC3\xA9\xC3\xA9", 2), "\xC3\xA9\xC3\xA9");
    EXPECT_EQ(CutToCharacters("", 29), "");
}

TEST_F(IPBandwidthChart, ThousandBytesMakeACandidateWhenFirstRead)
{
    Add(Node(1, 999.0));
    Add(Node(2, 1000.0));
    ASSERT_TRUE(Refresh());
    EXPECT_EQ(m_Model.GetCandidateCount(), 1);
    EXPECT_EQ(Labels(), std::vector<std::string>{"10.0.0.2"});

    // The first node grows, but it was examined once: it waits for a purge or a reset.
    SetBytes(0, 50000.0);
    Refresh();
    EXPECT_EQ(m_Model.GetCandidateCount(), 1);
    EXPECT_EQ(m_Model.GetRecordsRead(), 2u);

    m_Model.Reset();
    Refresh();
    EXPECT_EQ(Labels(), (std::vector<std::string>{"10.0.0.1", "10.0.0.2"}));
}

TEST_F(IPBandwidthChart, OnlyIpNodesRank)
{
    NODE_STATISTICS ipx = Node(3, 90000.0);
    ipx.EtherType = 0x8137;
    Add(ipx);
    Add(Node(4, 2000.0));
    Refresh();
    EXPECT_EQ(m_Model.GetCandidateCount(), 1);
    EXPECT_EQ(m_Model.GetRecordsRead(), 2u);
}

TEST_F(IPBandwidthChart, EqualSharesRankByProtocolNameAndVlan)
{
    Add(Node(1, 5000.0, 3));
    Add(Ipv6Node(1, 5000.0));
    Add(Node(1, 5000.0, 7));
    Add(Node(9, 9000.0));
    Refresh();
    const auto& ranked = m_Model.Ranked();
    ASSERT_EQ(ranked.size(), 4u);
    EXPECT_EQ(ranked[0].Address[3], 9);          // the largest share
    EXPECT_EQ(ranked[1].EtherType, 0x86DDu);     // IPv6 sorts after IPv4: first among equals
    EXPECT_EQ(ranked[2].VlanId, 7);              // then the larger VLAN id
    EXPECT_EQ(ranked[3].VlanId, 3);
    EXPECT_EQ(CompareRankedNodes(ranked[2], ranked[2]), 0);
}

TEST_F(IPBandwidthChart, ValueAxisFollowsTheLargestShare)
{
    Add(Node(1, 4000.0));  // 3.2 %
    Refresh();
    EXPECT_DOUBLE_EQ(m_Chart.ValueAxis().FixedMaximum, 4.0);
    EXPECT_DOUBLE_EQ(m_Chart.ValueAxis().FixedStep, 0.4);
    EXPECT_DOUBLE_EQ(m_Chart.GetValue(0, 0), 3.2);

    Add(Node(2, 187500.0));  // 150 %
    Refresh();
    EXPECT_DOUBLE_EQ(m_Chart.ValueAxis().FixedMaximum, 150.0);
    EXPECT_DOUBLE_EQ(m_Chart.ValueAxis().FixedStep, 15.0);
    EXPECT_EQ(m_Model.GetPointsDrawn(), 2);
}

TEST_F(IPBandwidthChart, KeepsTheTopTwoHundred)
{
    for (int node = 0; node < 250; ++node) {
        NODE_STATISTICS record = Node(static_cast<BYTE>(node % 250), 1000.0 + node * 10.0);
        record.Address[2] = static_cast<BYTE>(node / 250 + 1);
        record.VlanId = node;
        Add(record);
    }
    Refresh();
    EXPECT_EQ(m_Model.GetCandidateCount(), IP_BANDWIDTH_TOP_NODES);
    ASSERT_EQ(m_Model.GetPointsDrawn(), IP_BANDWIDTH_TOP_NODES);
    EXPECT_EQ(m_Model.Ranked().front().VlanId, 249);
    EXPECT_EQ(m_Model.Ranked().back().VlanId, 50);
    for (int point = 1; point < m_Chart.GetPointCount(); ++point)
        EXPECT_GE(m_Chart.GetValue(0, point - 1), m_Chart.GetValue(0, point));
    // A node below the smallest candidate is not admitted; one as large is, and the smallest goes.
    NODE_STATISTICS small = Node(251, 1000.0 + 49 * 10.0);
    Add(small);
    NODE_STATISTICS equal = Node(252, 1000.0 + 50 * 10.0);
    Add(equal);
    Refresh();
    EXPECT_EQ(m_Model.GetCandidateCount(), IP_BANDWIDTH_TOP_NODES);
    EXPECT_EQ(m_Model.Ranked().back().Address[3], 252);
}

TEST_F(IPBandwidthChart, CandidatesFollowTheTable)
{
    Add(Node(1, 2000.0));
    Add(Node(2, 3000.0));
    Refresh();
    EXPECT_EQ(Labels(), (std::vector<std::string>{"10.0.0.2", "10.0.0.1"}));
    SetBytes(0, 10000.0);
    Refresh();
    EXPECT_EQ(Labels(), (std::vector<std::string>{"10.0.0.1", "10.0.0.2"}));
    EXPECT_DOUBLE_EQ(m_Model.Ranked().front().Total.BitsPerSecond, 80000.0);
}

TEST_F(IPBandwidthChart, PurgeWhilePausedEmptiesTheCandidatesOnly)
{
    Add(Node(1, 2000.0));
    Add(Node(2, 3000.0));
    Refresh();
    ASSERT_EQ(m_Chart.GetPointCount(), 2);

    // Another reader may have seen (and cleared) the purge mark first.
    m_Table.Purge([](void*, const void* record) { return static_cast<const NODE_STATISTICS*>(record)->Address[3] == 2 ? 1 : 0; },
                  nullptr);
    m_Table.ClearPurged();
    EXPECT_FALSE(Refresh(true));
    EXPECT_EQ(m_Model.GetCandidateCount(), 0);
    EXPECT_EQ(m_Model.GetRecordsRead(), 0u);
    EXPECT_EQ(m_Chart.GetPointCount(), 2);  // the bars stay until a refresh draws

    ASSERT_TRUE(Refresh());
    EXPECT_EQ(Labels(), std::vector<std::string>{"10.0.0.2"});
}

TEST_F(IPBandwidthChart, EmptyTableAndUnknownLinkDrawNothing)
{
    EXPECT_FALSE(Refresh());
    EXPECT_EQ(m_Chart.GetPointCount(), 0);

    m_Source.LinkSpeed = 0;
    Add(Node(1, 5000.0));
    Refresh();
    EXPECT_EQ(m_Model.GetPointsDrawn(), 0);
    EXPECT_DOUBLE_EQ(m_Chart.ValueAxis().FixedMaximum, 1.0);
}

TEST_F(IPBandwidthChart, LongAddressTextsAreCut)
{
    NODE_STATISTICS node = Ipv6Node(1, 5000.0);
    std::memset(node.Address, 0x12, sizeof node.Address);  // 39 characters, nothing to compress
    Add(node);
    Refresh();
    ASSERT_EQ(m_Chart.GetPointCount(), 1);
    EXPECT_EQ(m_Chart.GetLabel(0), std::string("1212:1212:1212:1212:1212:1212:1212:1212").substr(0, IP_BANDWIDTH_LABEL_CHARS));
}
