// The address pair table: ordering, direction, size classes, naming, VLANs, limits, classification.
#include "AddressPairs.h"
#include "PairsTestSupport.h"

using namespace pairs_test;

namespace {

class PairTable : public PortsFixture {
protected:
    void SetUp() override
    {
        PortsFixture::SetUp();
        ASSERT_TRUE(m_Table.Allocate(QUEUE_ARRAY_GROWABLE, sizeof(ADDRESS_PAIR_STATISTICS), 64));
        ASSERT_TRUE(m_Index.Create(PAIR_INDEX_BUCKETS, sizeof(PAIR_KEY), sizeof(DWORD)));
        std::memset(&m_Filter, 0, sizeof(m_Filter));
        for (DWORD& on : m_Filter.PortActivityCategories)
            on = 1;
        m_Pairs.SetStatisticsFilter(&m_Filter);
    }

    LONG Count(const Bytes& bytes, DWORD limit = PAIR_LIMIT_NONE, bool classify = true)
    {
        Frame frame(bytes);
        ADDRESS_PAIR_STATISTICS record;
        if (m_Pairs.InitPairRecord(frame.Get(), frame.Time(), &record, FALSE) == nullptr)
            return -2;
        PAIR_KEY key;
        LONG index = m_Pairs.FindPairRecord(&m_Index, &m_Table, &key, &record);
        if (index < 0) {
            if (classify)
                record.PortCategory = m_Pairs.ClassifyPairPort(&record, &record.ThreatLevel);
            index = m_Pairs.AddPairRecord(frame.Get(), &m_Index, &m_Table, limit, &key, &record);
        }
        m_Pairs.UpdatePairRecord(frame.Get(), &record, frame.Time());
        if (index >= 0)
            m_Table.SetAt(index, sizeof(record), &record);
        return index;
    }

    ADDRESS_PAIR_STATISTICS Record(LONG index)
    {
        ADDRESS_PAIR_STATISTICS record{};
        DWORD length = sizeof(record);
        EXPECT_TRUE(m_Table.GetAt(index, &length, &record));
        return record;
    }

    NETWORK_STATISTICS_FILTER m_Filter;
    CAddressPairs m_Pairs{s_Ports};
    CQueueArray m_Table;
    CBinaryHashTable m_Index;
};

TEST_F(PairTable, BothDirectionsShareOneOrderedRecord)
{
    Tcp t;
    t.Source = "10.0.0.2";
    t.Destination = "10.0.0.1";
    t.SourcePort = 80;
    t.DestinationPort = 1025;
    EXPECT_EQ(Count(TcpFrame(t)), 0);
    std::swap(t.Source, t.Destination);
    std::swap(t.SourcePort, t.DestinationPort);
    EXPECT_EQ(Count(TcpFrame(t)), 0);
    const ADDRESS_PAIR_STATISTICS record = Record(0);
    const BYTE lower[4] = {10, 0, 0, 1};
    EXPECT_EQ(std::memcmp(record.Address1, lower, 4), 0);
    EXPECT_EQ(record.Port1, 1025u);
    EXPECT_EQ(record.FromAddress1.Packets, 1.0);
    EXPECT_EQ(record.FromAddress2.Packets, 1.0);
    EXPECT_EQ(record.Syn.Packets, 2.0);
    EXPECT_EQ(record.Detail, 80);
    EXPECT_EQ(record.SubProtocol, 6);
    EXPECT_EQ(std::string(record.Name).rfind("IP TCP ", 0), 0u) << record.Name;
}

TEST_F(PairTable, EchoRequestAndReplyAreTwoEchoPairs)
{
    EXPECT_EQ(Count(IcmpFrame(8, 0, "10.0.0.1", "10.0.0.2")), 0);
    EXPECT_EQ(Count(IcmpFrame(0, 0, "10.0.0.2", "10.0.0.1")), 1);
    EXPECT_EQ(Record(0).Detail, 8);
    EXPECT_EQ(Record(1).Detail, 0);
    EXPECT_EQ(std::string(Record(0).Name), std::string(Record(1).Name));
    EXPECT_NE(std::string(Record(0).Name).find("Echo"), std::string::npos) << Record(0).Name;
}

TEST_F(PairTable, VlanTaggedAndUntaggedAreTwoPairs)
{
    Tcp t;
    EXPECT_EQ(Count(TcpFrame(t)), 0);
    t.Vlan = 5;
    EXPECT_EQ(Count(TcpFrame(t)), 1);
    EXPECT_EQ(Record(1).VlanId, 5);
}

TEST_F(PairTable, SizeClassBoundaries)
{
    for (const auto& [length, slot] : {std::pair<UINT, int>{64, 0}, {65, 1}, {1517, 5}, {1518, 6}, {2078, 6}})
        EXPECT_EQ(SizeClassOf(length), slot) << length;
}

TEST_F(PairTable, FullTableTakesNoNewPairsButCountsOldOnes)
{
    Tcp t;
    ASSERT_EQ(Count(TcpFrame(t), 1), 0);
    t.Destination = "10.0.0.3";
    EXPECT_EQ(Count(TcpFrame(t), 1), -1);
    t.Destination = "10.0.0.2";
    EXPECT_EQ(Count(TcpFrame(t), 1), 0);
    EXPECT_EQ(Record(0).Total.Packets, 2.0);
}

TEST_F(PairTable, AddressRestrictionOfThePortActivity)
{
    m_Filter.PortActivityAddress.FilterOn = 1;
    const BYTE only[4] = {192, 168, 255, 255};
    std::memcpy(m_Filter.PortActivityAddress.Address, only, 4);
    Tcp inside;
    inside.Source = "192.168.3.4";
    inside.Destination = "10.1.1.1";
    Count(TcpFrame(inside));
    Tcp outside;
    Count(TcpFrame(outside));
    EXPECT_GE(Record(0).PortCategory, 0);
    EXPECT_EQ(Record(1).PortCategory, -1);
}

TEST_F(PairTable, IpxPairWithoutWellKnownSocketsIsNamedBySockets)
{
    const Bytes frame = packet_test::FrameBuilder().Ethernet(0x8137).Ipx(35, 4, 0x4001, 0x4000).Fill(5).Get();
    ASSERT_EQ(Count(frame), 0);
    EXPECT_STREQ(Record(0).Name, "IPX 0x4000<->0x4001");
}

const Bytes& FixtureFrame(const std::string& name)
{
    static const std::vector<packet_test::Fixture> fixtures = packet_test::AllFixtures();
    for (const packet_test::Fixture& fixture : fixtures)
        if (name == fixture.Name)
            return fixture.Frame;
    ADD_FAILURE() << "no fixture " << name;
    static const Bytes none;
    return none;
}

// What a cut frame makes of its pair: counted for the bytes that were captured, or not at all.
void ExpectCountedAsCaptured(const ADDRESS_PAIR_STATISTICS& record, size_t captured)
{
    const double bytes = static_cast<double>(captured);
    EXPECT_EQ(record.Total.Packets, 1.0);
    EXPECT_EQ(record.Total.Bytes, bytes);
    EXPECT_EQ(record.FromAddress1.Packets + record.FromAddress2.Packets, 1.0);
    EXPECT_EQ(record.FromAddress1.Bytes + record.FromAddress2.Bytes, bytes);
    EXPECT_EQ(record.SizeClass[SizeClassOf(static_cast<UINT>(captured))].Packets, 1.0);
    EXPECT_EQ(record.SizeClass[SizeClassOf(static_cast<UINT>(captured))].Bytes, bytes);
}

TEST_F(PairTable, IpxPairKeysTheWellKnownSocketsOperation)
{
    // A SAP general response (operation 2) to the SAP socket.
    const Bytes frame = packet_test::FrameBuilder().Ethernet(0x8137).Ipx(32, 4, 0x452, 0x4000).U16(2).Get();
    ASSERT_EQ(Count(frame), 0);
    EXPECT_EQ(Record(0).Detail, 0x452);
    EXPECT_EQ(Record(0).SubProtocol, 2);
    // A store of headers only does not read the data.
    Frame headers(frame);
    ADDRESS_PAIR_STATISTICS record;
    ASSERT_NE(m_Pairs.InitPairRecord(headers.Get(), kT0, &record, TRUE), nullptr);
    EXPECT_EQ(record.SubProtocol, -1);
}

TEST_F(PairTable, EveryFixtureAndPrefixIsReadWithinItsBytes)
{
    std::vector<Bytes> frames = {TcpFrame(Tcp{}), IcmpFrame(3, 1)};
    for (const packet_test::Fixture& fixture : packet_test::AllFixtures())
        if (fixture.Medium == 0)
            frames.push_back(fixture.Frame);
    for (const Bytes& whole : frames)
        for (size_t cut = 0; cut <= whole.size(); ++cut) {
            SCOPED_TRACE(::testing::Message() << whole.size() << "-byte frame cut to " << cut);
            Frame frame(whole, kT0, cut);
            ADDRESS_PAIR_STATISTICS record;
            if (m_Pairs.InitPairRecord(frame.Get(), kT0, &record, FALSE) != nullptr) {
                // Without both MAC addresses no kind of frame has a pair.
                EXPECT_GE(cut, 14u);
                char name[PAIR_NAME_SIZE];
                CAddressPairs::NamePair(frame.Get(), &record, name, sizeof(name));
                m_Pairs.UpdatePairRecord(frame.Get(), &record, kT0);
                ExpectCountedAsCaptured(record, cut);
            }
        }
}

// Where the pair of a cut frame comes from: below the first counted length its addresses are not all
// captured and the frame has no pair; from there on it has the whole frame's addresses, and once the
// ports (or the message type) are captured too, the whole frame's pair.
struct CutPairCase {
    const char* Name;
    Bytes Whole;
    size_t FirstCounted;
    size_t WholePairFrom;
};

TEST_F(PairTable, CutFrameHasThePairOfWhatWasCaptured)
{
    const CutPairCase cases[] = {
        {"IPv4 TCP", TcpFrame(Tcp{}), 14 + 20, 14 + 20 + 4},
        {"ICMP unreachable", IcmpFrame(3, 1), 14 + 20, 14 + 20 + 1},
        {"untagged IPv4 TCP", FixtureFrame("untagged IPv4 TCP"), 14 + 20, 14 + 20 + 4},
        {"SNAP IPv4 UDP", FixtureFrame("802.3 SNAP IPv4 UDP"), 14 + 8 + 20, 14 + 8 + 20 + 4},
        {"IPv6 hop-by-hop UDP", FixtureFrame("IPv6 hop-by-hop UDP"), 14 + 40, 14 + 40 + 8 + 4},
        {"ICMPv6", FixtureFrame("IPv6 ICMPv6"), 14 + 40, 14 + 40 + 1},
        {"IPX", FixtureFrame("Ethernet II IPX"), 14 + 30, 14 + 30 + 2},
        {"ARP", FixtureFrame("ARP"), 14, 14 + 8},
        {"LLC", FixtureFrame("802.3 LLC spanning tree"), 14 + 2, 14 + 2},
        {"AppleTalk", FixtureFrame("SNAP AppleTalk"), 35, 35},
    };
    for (const CutPairCase& c : cases) {
        Frame wholeFrame(c.Whole, kT0);
        ADDRESS_PAIR_STATISTICS whole;
        ASSERT_NE(m_Pairs.InitPairRecord(wholeFrame.Get(), kT0, &whole, FALSE), nullptr) << c.Name;
        PAIR_KEY wholeKey;
        CAddressPairs::BuildPairKey(&whole, &wholeKey);
        for (size_t cut = 0; cut <= c.Whole.size(); ++cut) {
            SCOPED_TRACE(::testing::Message() << c.Name << " cut to " << cut);
            Frame frame(c.Whole, kT0, cut);
            ADDRESS_PAIR_STATISTICS record;
            const bool counted = m_Pairs.InitPairRecord(frame.Get(), kT0, &record, FALSE) != nullptr;
            ASSERT_EQ(counted, cut >= c.FirstCounted);
            if (!counted)
                continue;
            EXPECT_EQ(std::memcmp(record.Address1, whole.Address1, sizeof(whole.Address1)), 0);
            EXPECT_EQ(std::memcmp(record.Address2, whole.Address2, sizeof(whole.Address2)), 0);
            EXPECT_EQ(record.EtherType, whole.EtherType);
            EXPECT_EQ(record.VlanId, whole.VlanId);
            PAIR_KEY key;
            CAddressPairs::BuildPairKey(&record, &key);
            const bool wholePair = std::memcmp(&key, &wholeKey, sizeof(key)) == 0 && record.Port1 == whole.Port1 &&
                                   record.Port2 == whole.Port2;
            EXPECT_EQ(wholePair, cut >= c.WholePairFrom);
            m_Pairs.UpdatePairRecord(frame.Get(), &record, kT0);
            ExpectCountedAsCaptured(record, cut);
        }
    }
}

}  // namespace
