#pragma once
// Hand-made IPv4/IPv6 frames for the conversation tables, the TCP analysis, the diagnosis and the
// recogniser, and a fixture with the tables the engine keeps.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "PacketRecord.h"
#include "PortDefinitions.h"
#include "PortPacketServices.h"
#include "packet/PacketFixtures.h"
#include "packet/PacketFrames.h"

namespace pairs_test {

using packet_test::Bytes;

struct Tcp {
    const char* Source = "10.0.0.1";
    const char* Destination = "10.0.0.2";
    unsigned SourcePort = 1025;
    unsigned DestinationPort = 80;
    unsigned Flags = 0x02;
    uint32_t Seq = 1000;
    uint32_t Ack = 0;
    unsigned Window = 8192;
    std::string Data;
    unsigned Ttl = 64;
    int Vlan = -1;
};

// A segment of one connection between 10.0.0.1:1025 (the client) and 10.0.0.2:80.
inline Tcp Segment(bool fromClient, unsigned flags, uint32_t seq, uint32_t ack, const std::string& data = {})
{
    Tcp t;
    if (!fromClient) {
        t.Source = "10.0.0.2";
        t.Destination = "10.0.0.1";
        t.SourcePort = 80;
        t.DestinationPort = 1025;
    }
    t.Flags = flags;
    t.Seq = seq;
    t.Ack = ack;
    t.Data = data;
    return t;
}

inline void PutAddress(Bytes& frame, const char* text)
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    std::sscanf(text, "%u.%u.%u.%u", &a, &b, &c, &d);
    for (unsigned v : {a, b, c, d})
        frame.push_back(static_cast<BYTE>(v));
}

inline void Put16(Bytes& frame, unsigned v)
{
    frame.push_back(static_cast<BYTE>(v >> 8));
    frame.push_back(static_cast<BYTE>(v));
}

inline void Put32(Bytes& frame, uint32_t v)
{
    Put16(frame, v >> 16);
    Put16(frame, v & 0xFFFF);
}

inline void EthernetHeader(Bytes& frame, int vlan, unsigned type)
{
    const BYTE header[12] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB};
    frame.assign(header, header + 12);
    if (vlan >= 0) {
        Put16(frame, 0x8100);
        Put16(frame, static_cast<unsigned>(vlan));
    }
    Put16(frame, type);
}

// An IPv4 header with a correct checksum, then the transport bytes.
inline Bytes IPv4Frame(unsigned protocol, const char* source, const char* destination, const Bytes& transport,
                       unsigned ttl = 64, int vlan = -1)
{
    Bytes frame;
    EthernetHeader(frame, vlan, 0x0800);
    const size_t ip = frame.size();
    frame.push_back(0x45);
    frame.push_back(0);
    Put16(frame, static_cast<unsigned>(20 + transport.size()));
    Put16(frame, 0x1234);
    Put16(frame, 0);
    frame.push_back(static_cast<BYTE>(ttl));
    frame.push_back(static_cast<BYTE>(protocol));
    Put16(frame, 0);
    PutAddress(frame, source);
    PutAddress(frame, destination);
    const WORD checksum = CPacket::InternetChecksum(20, frame.data() + ip, frame.data() + ip + 10);
    frame[ip + 10] = static_cast<BYTE>(checksum >> 8);
    frame[ip + 11] = static_cast<BYTE>(checksum);
    frame.insert(frame.end(), transport.begin(), transport.end());
    return frame;
}

inline Bytes TcpSegment(const Tcp& t)
{
    Bytes segment;
    Put16(segment, t.SourcePort);
    Put16(segment, t.DestinationPort);
    Put32(segment, t.Seq);
    Put32(segment, t.Ack);
    segment.push_back(0x50);
    segment.push_back(static_cast<BYTE>(t.Flags));
    Put16(segment, t.Window);
    Put16(segment, 0);
    Put16(segment, 0);
    segment.insert(segment.end(), t.Data.begin(), t.Data.end());
    return segment;
}

// A TCP segment with a correct checksum.
inline Bytes TcpFrame(const Tcp& t)
{
    Bytes frame = IPv4Frame(6, t.Source, t.Destination, TcpSegment(t), t.Ttl, t.Vlan);
    const size_t ip = frame.size() - TcpSegment(t).size() - 20;
    const size_t tcp = ip + 20;
    const size_t length = frame.size() - tcp;
    Bytes pseudo(frame.begin() + static_cast<long>(ip + 12), frame.begin() + static_cast<long>(ip + 20));
    pseudo.push_back(0);
    pseudo.push_back(6);
    Put16(pseudo, static_cast<unsigned>(length));
    pseudo.insert(pseudo.end(), frame.begin() + static_cast<long>(tcp), frame.end());
    if (pseudo.size() % 2)
        pseudo.push_back(0);
    const WORD checksum = CPacket::InternetChecksum(static_cast<int>(pseudo.size()), pseudo.data(),
                                                    pseudo.data() + 12 + 16);
    frame[tcp + 16] = static_cast<BYTE>(checksum >> 8);
    frame[tcp + 17] = static_cast<BYTE>(checksum);
    return frame;
}

inline Bytes IcmpFrame(unsigned type, unsigned code, const char* source = "10.0.0.9",
                       const char* destination = "10.0.0.1")
{
    Bytes icmp = {static_cast<BYTE>(type), static_cast<BYTE>(code), 0, 0, 0, 0, 0, 0};
    return IPv4Frame(1, source, destination, icmp);
}

// A frame in a record as the stores hold it, attached to a parser.
class Frame {
public:
    explicit Frame(const Bytes& bytes, ULONGLONG timestamp = 0x01D0000000000000ULL, size_t captured = SIZE_MAX)
        : m_Record(bytes, captured)
    {
        m_Record.Record()->Timestamp = timestamp;
        m_Packet.Attach(0, m_Record.Record(), m_Record.Length(), 0);
    }
    CPacket* operator->() { return &m_Packet; }
    CPacket* Get() { return &m_Packet; }
    ULONGLONG Time() { return m_Record.Record()->Timestamp; }

private:
    packet_test::RecordBuffer m_Record;
    CPacket m_Packet;
};

// The built-in port definitions answering the parser's questions.
class PortsFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_Ports = new CPortDefinitions();
        s_Ports->ResetToDefaults();
        s_Services = new CPortPacketServices(*s_Ports);
    }
    static void TearDownTestSuite()
    {
        delete s_Services;
        delete s_Ports;
        s_Services = nullptr;
        s_Ports = nullptr;
    }
    void SetUp() override { SetPacketServices(s_Services); }
    void TearDown() override { SetPacketServices(nullptr); }

    static inline CPortDefinitions* s_Ports = nullptr;
    static inline CPortPacketServices* s_Services = nullptr;
};

constexpr ULONGLONG kMs = 10000;
constexpr ULONGLONG kT0 = 0x01D0000000000000ULL;

}  // namespace pairs_test
