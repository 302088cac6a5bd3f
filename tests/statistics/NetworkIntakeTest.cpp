#include <gtest/gtest.h>

#include <string>

#include "NetworkCounters.h"
#include "NetworkIntake.h"
#include "NetworkNamesService.h"
#include "StatisticsTestSupport.h"

using namespace statistics_test;

namespace {
class RecordingNames : public INetworkNamesService {
public:
    int QueueDnsPacket(int /*etherType*/, const BYTE* /*payload*/, UINT length, ULONGLONG) override
    {
        ++Calls;
        LastLength = length;
        return 1;
    }
    BOOL FindAddressByName(int, const char*, char*) override { return FALSE; }
    int Calls = 0;
    UINT LastLength = 0;
};

class IntakeFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Filter.SetAdapterAddress(kAdapter);
        m_Intake.SetAdapterAddress(kAdapter);
        m_Intake.SetPortDefinitions(&m_Ports.Ports());
        m_Intake.SetNamesService(&m_Names);
        m_Intake.SetTargets({&m_Network, &m_Dashboard, &m_Minutes, &m_Filter, m_Tables.Set});
    }
    INTAKE_RESULT Feed(const Bytes& frame, ULONGLONG time = 1000)
    {
        RecordBuffer record(frame);
        record.Record()->Timestamp = time;
        return m_Intake.OnFrame(record.Record(), static_cast<UINT>(record.Length()));
    }
    double Slot(int slot) const { return m_Network.Slots[slot].Packets; }

    ScopedPorts m_Ports;
    CCriticalSection m_Lock;
    // The tables outlive the intake that writes them.
    TableSet m_Tables;
    CNetworkIntake m_Intake{m_Lock};
    NETWORK_STATISTICS m_Network{};
    CDashboardCounters m_Dashboard;
    CMinuteSamples m_Minutes;
    CStatisticsFilterRules m_Filter;
    RecordingNames m_Names;
};

Bytes Icmp(unsigned type, int code = -1)
{
    Ipv4Frame f;
    f.Protocol = 1;
    if (type != 256)
        f.Payload.push_back(static_cast<BYTE>(type));
    if (code >= 0)
        f.Payload.push_back(static_cast<BYTE>(code));
    return MakeIpv4(f);
}

Bytes Tcp(unsigned sourcePort, unsigned destinationPort)
{
    Ipv4Frame f;
    f.SourcePort = sourcePort;
    f.DestinationPort = destinationPort;
    return MakeIpv4(f);
}

Bytes Udp(unsigned sourcePort, unsigned destinationPort)
{
    Ipv4Frame f;
    f.Protocol = 17;
    f.SourcePort = sourcePort;
    f.DestinationPort = destinationPort;
    return MakeIpv4(f);
}

Bytes Ipx(unsigned destinationSocket, unsigned sourceSocket)
{
    FrameBuilder b;
    b.Raw(Ethernet(kPeer, kAdapter, 0x8137)).Ipx(30, 4, destinationSocket, sourceSocket);
    return b.Get();
}

Bytes Ipv6Tcp()
{
    FrameBuilder b;
    b.Raw(Ethernet(kPeer, kAdapter, 0x86DD)).IPv6(6, 20).Tcp(40000, 80);
    return b.Get();
}

struct SlotCase {
    const char* Name;
    Bytes Frame;
    std::vector<int> Slots;  // the slots beyond totals, destination and size class
};

TEST_F(IntakeFixture, CountsEachFrameInItsSlots)
{
    const std::vector<SlotCase> cases = {
        {"icmp echo request", Icmp(8), {SLOT_IPV4, SLOT_ICMP, SLOT_ICMP_ECHO_REQUEST}},
        {"icmp without payload", Icmp(256), {SLOT_IPV4, SLOT_ICMP}},
        {"port unreachable", Icmp(3, 3), {SLOT_IPV4, SLOT_ICMP, SLOT_ICMP_PORT_UNREACHABLE}},
        {"unreachable code 4", Icmp(3, 4), {SLOT_IPV4, SLOT_ICMP}},
        {"http", Tcp(40000, 80), {SLOT_IPV4, SLOT_TCP, SLOT_SERVICE_HTTP}},
        {"unknown tcp ports", Tcp(40000, 40001), {SLOT_IPV4, SLOT_TCP}},
        {"telnet", Tcp(1023, 23), {SLOT_IPV4, SLOT_TCP, SLOT_SERVICE_TELNET}},
        {"snmp", Udp(1024, 161), {SLOT_IPV4, SLOT_UDP, SLOT_SERVICE_SNMP}},
        {"ipv6 tcp", Ipv6Tcp(), {SLOT_TCPV6}},
        {"arp", Ethernet(kBroadcast, kAdapter, 0x0806), {SLOT_ARP}},
        {"ipx rip to ncp", Ipx(0x451, 0x453), {SLOT_IPX_NCP}},
        {"ipx unknown", Ipx(0x4000, 0x4001), {SLOT_IPX_OTHER}},
        {"appletalk", Ethernet(kPeer, kAdapter, 0x809B), {SLOT_APPLETALK}},
        {"other type", Ethernet(kPeer, kAdapter, 0x88B5), {SLOT_OTHER_ETHERTYPES}},
    };
    for (const SlotCase& c : cases) {
        SCOPED_TRACE(c.Name);
        m_Network = NETWORK_STATISTICS{};
        EXPECT_EQ(Feed(c.Frame), INTAKE_QUEUE);
        EXPECT_EQ(m_Network.Packets, 1.0);
        EXPECT_EQ(m_Network.Bytes, static_cast<double>(c.Frame.size()));
        std::vector<int> expected = c.Slots;
        expected.push_back(SLOT_SIZE_0_64 + SizeClassOf(static_cast<UINT>(c.Frame.size())));
        expected.push_back(SLOT_BROADCAST + DestinationClassOf(c.Frame.data()));
        for (int slot = 0; slot < NETWORK_COUNTER_SLOTS; ++slot) {
            const bool counted = std::find(expected.begin(), expected.end(), slot) != expected.end();
            EXPECT_EQ(Slot(slot), counted ? 1.0 : 0.0) << "slot " << slot;
        }
    }
}

TEST_F(IntakeFixture, SizeAndDestinationBoundaries)
{
    const BYTE multicast[6] = {0x01, 0x00, 0x5E, 0x00, 0x00, 0x01};
    Feed(MakeSized(64));
    Feed(MakeSized(65));
    Feed(MakeSized(1517));
    Feed(MakeSized(1518, multicast));
    Feed(MakeSized(100, kBroadcast));
    EXPECT_EQ(Slot(SLOT_SIZE_0_64), 1.0);
    EXPECT_EQ(Slot(SLOT_SIZE_65_127), 2.0);
    EXPECT_EQ(Slot(SLOT_SIZE_1024_1517), 1.0);
    EXPECT_EQ(Slot(SLOT_OVERSIZE), 1.0);
    EXPECT_EQ(Slot(SLOT_MULTICAST), 1.0);
    EXPECT_EQ(Slot(SLOT_BROADCAST), 1.0);
    EXPECT_EQ(Slot(SLOT_UNICAST), 3.0);
}

TEST_F(IntakeFixture, RepeatedOwnFramesAreDropped)
{
    const Bytes a = Tcp(40000, 80);
    const Bytes b = Tcp(40000, 81);
    Ipv4Frame other;
    other.Source = kPeer;
    other.Destination = kAdapter;
    EXPECT_EQ(Feed(a), INTAKE_QUEUE);
    EXPECT_EQ(Feed(a, 2000), INTAKE_DROP_OWN_REPEAT);
    EXPECT_EQ(Feed(MakeIpv4(other)), INTAKE_QUEUE);
    EXPECT_EQ(Feed(a), INTAKE_DROP_OWN_REPEAT);  // another station's frame leaves the memory alone
    EXPECT_EQ(Feed(b), INTAKE_QUEUE);
    EXPECT_EQ(Feed(a), INTAKE_QUEUE);
    EXPECT_EQ(m_Network.Packets, 4.0);
    EXPECT_EQ(m_Network.LastFrameTime, 1000u);
    Feed(a, 3000);
    EXPECT_EQ(m_Network.LastFrameTime, 3000u);  // set for a dropped frame too
}

TEST_F(IntakeFixture, DnsAnswersToThisStationReachTheNamesService)
{
    NETWORK_STATISTICS_FILTER none{};  // counts nothing
    m_Filter.SetFilter(&none);
    Ipv4Frame answer;
    answer.Protocol = 17;
    answer.Source = kPeer;
    answer.Destination = kAdapter;
    answer.SourcePort = 53;
    answer.DestinationPort = 33000;
    answer.Payload = Bytes(20, 1);
    EXPECT_EQ(Feed(MakeIpv4(answer)), INTAKE_QUEUE);
    EXPECT_EQ(m_Names.Calls, 1);
    EXPECT_EQ(m_Names.LastLength, 20u);
    EXPECT_EQ(m_Dashboard.Current().Packets, 1u);  // rejected by the filter, still on the dashboard
    EXPECT_EQ(m_Network.Packets, 0.0);

    answer.Destination = kBroadcast;  // an answer for someone else
    Feed(MakeIpv4(answer));
    answer.Destination = kAdapter;
    answer.SourcePort = 33000;
    answer.DestinationPort = 53;  // a query
    Feed(MakeIpv4(answer));
    EXPECT_EQ(m_Names.Calls, 1);
}

TEST_F(IntakeFixture, ToolTrafficIsDroppedWhileAToolRuns)
{
    m_Filter.SetIgnoreToolTraffic(TRUE);
    EXPECT_EQ(Feed(Icmp(8)), INTAKE_DROP_TOOL_TRAFFIC);
    Ipv4Frame between;
    between.Protocol = 1;
    between.Source = kPeer;
    between.Destination = kPeer;
    between.Payload = {8, 0};
    EXPECT_EQ(Feed(MakeIpv4(between)), INTAKE_QUEUE);
    m_Filter.SetIgnoreToolTraffic(FALSE);
    EXPECT_EQ(Feed(Icmp(0)), INTAKE_QUEUE);
}

TEST_F(IntakeFixture, TheNodeTableStopsAt5000)
{
    for (int i = 0; i < 5001; ++i) {
        Ipv4Frame f;
        f.To[2] = static_cast<BYTE>(i >> 8);
        f.To[3] = static_cast<BYTE>(i);
        Feed(MakeIpv4(f));
    }
    // The source and the first 4999 destinations.
    EXPECT_EQ(m_Tables.NodeTable().GetCount(), 5000u);
    Feed(Tcp(40000, 80));  // a known node keeps counting
    EXPECT_EQ(m_Tables.Node(0).Total.Packets, 5002.0);
    EXPECT_EQ(m_Tables.MacTable().GetCount(), 2u);
    EXPECT_EQ(m_Network.Packets, 5002.0);
}

TEST_F(IntakeFixture, VlansMakeSeparateNodesButMacsKeyOnAddressAndVlan)
{
    Ipv4Frame f;
    Feed(MakeIpv4(f));
    f.Vlan = 10;
    Feed(MakeIpv4(f));
    Feed(Ethernet(kPeer, kAdapter, 0x0806));
    // 192.168.1.5 and 10.0.0.1 untagged and on VLAN 10, and the ARP frame's two MAC-addressed nodes.
    EXPECT_EQ(m_Tables.NodeTable().GetCount(), 6u);
    EXPECT_EQ(m_Tables.Node(2).VlanId, 10);
    // Two MAC addresses untagged (IPv4 and ARP share one record each) and two on VLAN 10.
    EXPECT_EQ(m_Tables.MacTable().GetCount(), 4u);
    const MAC_ADDRESS_STATISTICS adapter = m_Tables.Mac(0);
    EXPECT_EQ(adapter.EtherType, 0x0800u);
    EXPECT_EQ(adapter.Protocols[MAC_TCP].Packets, 1.0);
    EXPECT_EQ(adapter.Protocols[MAC_ARP].Packets, 1.0);
    EXPECT_EQ(adapter.Sent.Packets, 2.0);
}

TEST_F(IntakeFixture, TcpFlagsCountOnTheFramesOwnProtocol)
{
    Ipv4Frame f;
    f.Protocol = 17;
    Feed(MakeIpv4(f));
    f.Protocol = 6;
    f.TcpFlags = 0x02;
    Feed(MakeIpv4(f));
    f.TcpFlags = 0x05;  // FIN and RST
    Feed(MakeIpv4(f));
    const NODE_STATISTICS node = m_Tables.Node(0);
    EXPECT_EQ(node.SubProtocol, 17);  // identity of the first frame
    EXPECT_EQ(node.Syn.Packets, 1.0);
    EXPECT_EQ(node.Fin.Packets, 1.0);
    EXPECT_EQ(node.Rst.Packets, 1.0);
}

namespace {
struct NameCase {
    const char* Expected;
    Bytes Frame;
};
}  // namespace

TEST_F(IntakeFixture, ProtocolRecordsAreNamed)
{
    FrameBuilder ddp;
    ddp.Raw(Ethernet(kPeer, kAdapter, 0x809B)).U16(13).U16(0).U16(0x0100).U16(0x1234).U8(7).U8(5).U8(1).U8(2).U8(2);
    const std::vector<NameCase> cases = {
        {"ARP", Ethernet(kBroadcast, kAdapter, 0x0806)},
        {"IP TCP HTTP", Tcp(40000, 80)},
        {"IP ICMP Echo Request", Icmp(8)},
        {"IPX 0x4000<->0x4001", Ipx(0x4001, 0x4000)},
        {"AppleTalk DDP NBP", ddp.Get()},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].Expected);
        Feed(cases[i].Frame);
        ASSERT_EQ(m_Tables.ProtocolTable().GetCount(), i + 1);
        const PROTOCOL_STATISTICS record = m_Tables.Protocol(static_cast<int>(i));
        EXPECT_EQ(std::string(record.Name).rfind(cases[i].Expected, 0), 0u) << record.Name;
    }
    EXPECT_EQ(m_Tables.Protocol(0).Detail, -1);  // ARP without payload
    EXPECT_EQ(m_Tables.Protocol(3).Detail, -1);  // both sockets unknown
    // The DDP source node 0x1234 node 5.
    const NODE_STATISTICS ddpSource = m_Tables.Node(static_cast<int>(m_Tables.NodeTable().GetCount()) - 2);
    EXPECT_EQ(ddpSource.Address[0], 0x12);
    EXPECT_EQ(ddpSource.Address[1], 0x34);
    EXPECT_EQ(ddpSource.Address[2], 0x05);
}

TEST_F(IntakeFixture, TruncatedFramesNeverReadPastTheirBytes)
{
    const std::vector<Bytes> frames = {Tcp(40000, 80), Icmp(3, 3), Ipx(0x451, 0x452), Ipv6Tcp(), Udp(1024, 161)};
    for (const Bytes& frame : frames) {
        for (size_t n = 0; n <= frame.size(); ++n) {
            RecordBuffer record(frame, n);
            m_Intake.OnFrame(record.Record(), static_cast<UINT>(record.Length()));
        }
    }
    EXPECT_GT(m_Network.Packets, 0.0);
}
}  // namespace
