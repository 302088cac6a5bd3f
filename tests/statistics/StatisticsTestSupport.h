#pragma once
// Frames with chosen addresses, a table set, and the program's port definitions installed for the
// parser.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "HashTable.h"
#include "Packet.h"
#include "PortDefinitions.h"
#include "PortPacketServices.h"
#include "StatisticsFilterRules.h"
#include "PacketRecord.h"
#include "QueueArray.h"
#include "StatisticsTableSet.h"
#include "StatisticsTables.h"
#include "packet/PacketFrames.h"

namespace statistics_test {

using packet_test::Bytes;
using packet_test::FrameBuilder;
using packet_test::RecordBuffer;

constexpr BYTE kAdapter[6] = {0x02, 0x00, 0x00, 0x00, 0x00, 0x01};
constexpr BYTE kPeer[6] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
constexpr BYTE kBroadcast[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

struct Ipv4Frame {
    const BYTE* Destination = kPeer;
    const BYTE* Source = kAdapter;
    int Vlan = -1;
    BYTE From[4] = {192, 168, 1, 5};
    BYTE To[4] = {10, 0, 0, 1};
    unsigned Protocol = 6;
    unsigned SourcePort = 40000;
    unsigned DestinationPort = 80;
    unsigned TcpFlags = 0x18;
    Bytes Payload;
    size_t PadTo = 0;
};

// A BGP message of the given type to port 179 (its marker of 16 0xFF bytes, length, type).
inline Ipv4Frame BgpMessage(unsigned type)
{
    Ipv4Frame bgp;
    bgp.DestinationPort = 179;
    bgp.Payload.assign(19, 0xFF);
    bgp.Payload[18] = static_cast<BYTE>(type);
    return bgp;
}

// A statistics filter that counts every protocol and leaves out the hosts of 10.255.255.255/8,
// with or without the local MAC address rule.
inline NETWORK_STATISTICS_FILTER ExcludingSubnetFilter(bool localMac)
{
    NETWORK_STATISTICS_FILTER subnets{};
    for (DWORD& flag : subnets.ProtocolFlags)
        flag = 1;
    subnets.LocalMac = localMac ? 1 : 0;
    subnets.SubnetCount = 1;
    subnets.Subnets[0].Address[0] = 10;
    subnets.Subnets[0].Address[1] = 255;
    subnets.Subnets[0].Address[2] = 255;
    subnets.Subnets[0].Address[3] = 255;
    subnets.Subnets[0].Kind = 1 | SUBNET_RULE_EXCLUDE;
    return subnets;
}

inline Bytes Ethernet(const BYTE* destination, const BYTE* source, unsigned type, int vlan = -1)
{
    FrameBuilder b;
    b.Raw(Bytes(destination, destination + 6)).Raw(Bytes(source, source + 6));
    if (vlan >= 0)
        b.U16(0x8100).U16(static_cast<unsigned>(vlan)).U16(type);
    else
        b.U16(type);
    return b.Get();
}

inline Bytes MakeIpv4(const Ipv4Frame& f)
{
    FrameBuilder b;
    b.Raw(Ethernet(f.Destination, f.Source, 0x0800, f.Vlan));
    const unsigned transport = f.Protocol == 6 ? 20 : f.Protocol == 17 ? 8 : 0;
    const unsigned total = 20 + transport + static_cast<unsigned>(f.Payload.size());
    b.U8(0x45).U8(0).U16(total).U16(1).U16(0).U8(64).U8(f.Protocol).U16(0);
    b.Raw(Bytes(f.From, f.From + 4)).Raw(Bytes(f.To, f.To + 4));
    if (f.Protocol == 6)
        b.U16(f.SourcePort).U16(f.DestinationPort).U16(0).U16(1).U16(0).U16(0).U8(0x50).U8(f.TcpFlags).U16(0xFFFF)
            .U16(0).U16(0);
    else if (f.Protocol == 17)
        b.U16(f.SourcePort).U16(f.DestinationPort).U16(8 + static_cast<unsigned>(f.Payload.size())).U16(0);
    b.Raw(f.Payload);
    if (b.Size() < f.PadTo)
        b.Fill(f.PadTo - b.Size(), 0);
    return b.Get();
}

// A frame of exactly `length` bytes of an EtherType nobody counts specially.
inline Bytes MakeSized(size_t length, const BYTE* destination = kPeer)
{
    FrameBuilder b;
    b.Raw(Ethernet(destination, kAdapter, 0x88B5));
    if (length > b.Size())
        b.Fill(length - b.Size(), 0);
    return b.Get();
}

// The program's port definitions as the parser's services, for the life of the object.
class ScopedPorts {
public:
    ScopedPorts() : m_Services(Make())
    {
        m_Previous = GetPacketServices();
        SetPacketServices(&m_Services);
    }
    ~ScopedPorts() { SetPacketServices(m_Previous); }
    const CPortDefinitions& Ports() const { return m_Ports; }
    CPortDefinitions& Edit() { return m_Ports; }

private:
    const CPortDefinitions& Make()
    {
        m_Ports.ResetToDefaults();
        return m_Ports;
    }
    CPortDefinitions m_Ports;
    CPortPacketServices m_Services;
    const IPacketServices* m_Previous = nullptr;
};

// A table set without limits, as a loaded file's, with a view of it that a test may strip of
// tables, and readers of its records.
class TableSet : public CStatisticsTableSet {
public:
    template <typename Record>
    static Record At(CQueueArray& table, int index)
    {
        Record record{};
        table.GetAt(index, nullptr, &record);
        return record;
    }
    NODE_STATISTICS Node(int i) { return At<NODE_STATISTICS>(NodeTable(), i); }
    MAC_ADDRESS_STATISTICS Mac(int i) { return At<MAC_ADDRESS_STATISTICS>(MacTable(), i); }
    PROTOCOL_STATISTICS Protocol(int i) { return At<PROTOCOL_STATISTICS>(ProtocolTable(), i); }

    // The key of a record taken out of its index (the record stays; its next frame makes another).
    void RemoveNodeKey(int i)
    {
        NODE_STATISTICS node = Node(i);
        NODE_KEY key;
        CStatisticsTables::MakeNodeKey(&node, &key);
        NodeIndex().RemoveKey(&key);
    }
    void RemoveMacKey(int i)
    {
        MAC_ADDRESS_STATISTICS mac = Mac(i);
        MAC_KEY key;
        CStatisticsTables::MakeMacKey(&mac, &key);
        MacIndex().RemoveKey(&key);
    }

    STATISTICS_TABLE_SET Set = Tables();
};

// Both tables hold the same records, byte for byte, in the same order.
template <typename Record>
void ExpectSameTable(CQueueArray& a, CQueueArray& b, const std::string& what)
{
    ASSERT_EQ(a.GetCount(), b.GetCount()) << what;
    for (DWORD i = 0; i < a.GetCount(); ++i) {
        Record x{}, y{};
        ASSERT_TRUE(a.GetAt(static_cast<LONG>(i), nullptr, &x));
        ASSERT_TRUE(b.GetAt(static_cast<LONG>(i), nullptr, &y));
        EXPECT_EQ(std::memcmp(&x, &y, sizeof(Record)), 0) << what << " record " << i;
    }
}

// A frame as a stored record of time `time`.
inline std::vector<BYTE> RecordOf(const Bytes& frame, ULONGLONG time)
{
    std::vector<BYTE> record(PACKET_RECORD_HEADER_SIZE + frame.size() + 1, 0);
    PACKET_RECORD h{};
    h.CapturedLength = h.WireLength = static_cast<DWORD>(frame.size());
    h.Timestamp = time;
    std::memcpy(record.data(), &h, sizeof(h));
    std::memcpy(record.data() + PACKET_RECORD_HEADER_SIZE, frame.data(), frame.size());
    return record;
}

// The filter's answers for `frame` through its three per-frame tests, and the one-walk decision the
// intake takes agreeing with them.
inline void ExpectFilterAnswers(const CStatisticsFilterRules& rules, const Bytes& frame, int accepts, int source,
                                int destination)
{
    RecordBuffer record(frame);
    CPacket packet(1, record.Record(), record.Length());
    EXPECT_EQ(rules.Accepts(packet), accepts);
    EXPECT_EQ(rules.CountsSide(0, packet), source);
    EXPECT_EQ(rules.CountsSide(1, packet), destination);
    FRAME_FACTS facts;
    GatherFrameFacts(packet, -1, &facts);
    const int decision = rules.Decide(facts);
    EXPECT_EQ((decision & CStatisticsFilterRules::FILTER_ACCEPTS) != 0, accepts != 0);
    if (accepts != 0) {
        EXPECT_EQ(decision & 1, source);
        EXPECT_EQ((decision >> 1) & 1, destination);
    }
}

}  // namespace statistics_test
