#pragma once
// A capture document filled as a capture fills it, and hand-made frames between chosen hosts and
// ports, for the packet list operations and follow stream.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CaptureDocument.h"
#include "CaptureEngine.h"
#include "LocaleFormatter.h"
#include "decoding/TransportTestSupport.h"
#include "document/DocumentTestSupport.h"

namespace list_ops_test {

using packet_test::Bytes;
using packet_test::FrameBuilder;
using packet_test::RecordBuffer;

constexpr size_t kEthernet = 14;

// IPv4 192.0.2.<source> -> 192.0.2.<destination>, then the transport bytes.
inline Bytes Ip(unsigned protocol, BYTE source, BYTE destination, const Bytes& transport)
{
    FrameBuilder b;
    b.Ethernet(0x0800).IPv4(protocol, static_cast<unsigned>(transport.size())).Raw(transport);
    Bytes frame = b.Get();
    frame[kEthernet + 15] = source;
    frame[kEthernet + 19] = destination;
    return frame;
}

inline Bytes Tcp(BYTE source, unsigned sourcePort, BYTE destination, unsigned destinationPort,
                 const std::string& payload = "")
{
    FrameBuilder t;
    t.Tcp(sourcePort, destinationPort).Raw(Bytes(payload.begin(), payload.end()));
    return Ip(6, source, destination, t.Get());
}

inline Bytes TcpPayload(BYTE source, unsigned sourcePort, BYTE destination, unsigned destinationPort,
                        size_t length, BYTE fill = 'x')
{
    FrameBuilder t;
    t.Tcp(sourcePort, destinationPort).Fill(length, fill);
    return Ip(6, source, destination, t.Get());
}

inline Bytes Udp(BYTE source, unsigned sourcePort, BYTE destination, unsigned destinationPort,
                 const std::string& payload = "")
{
    FrameBuilder u;
    u.Udp(sourcePort, destinationPort, static_cast<unsigned>(payload.size())).Raw(Bytes(payload.begin(), payload.end()));
    return Ip(17, source, destination, u.Get());
}

// An ICMP echo request with 4 data bytes.
inline Bytes Icmp(BYTE source, BYTE destination)
{
    return Ip(1, source, destination, Bytes{8, 0, 0, 0, 0, 1, 0, 1, 'p', 'i', 'n', 'g'});
}

inline Bytes Arp()
{
    FrameBuilder b;
    b.Ethernet(0x0806).U16(1).U16(0x0800).U8(6).U8(4).U16(1).Fill(20, 0);
    return b.Get();
}

class DocumentFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Document.InitCaptureDocument());
        ASSERT_TRUE(m_Document.AllocatePacketIndex(QUEUE_ARRAY_GROWABLE));
    }

    // Stores the frame (its first `captured` bytes) and indexes it, as a capture does.
    void Add(const Bytes& frame, size_t captured = SIZE_MAX)
    {
        RecordBuffer buffer(frame, captured);
        buffer.Record()->SequenceNumber = ++m_Number;
        buffer.Record()->Timestamp = 0x01D0000000000000ULL + m_Number * 1000;
        Bytes record(buffer.Record()->CapturedLength + PACKET_RECORD_OVERHEAD, 0);
        std::memcpy(record.data(), buffer.Record(), static_cast<size_t>(buffer.Length()));
        ASSERT_GT(m_Document.GetPacketStore().Add(record.data(), static_cast<DWORD>(record.size()), PACKET_STORE_APPEND), 0);
        auto* stored = reinterpret_cast<PACKET_RECORD*>(record.data());
        m_Document.AddPacket(stored, stored->CapturedLength);
    }

    PACKET_INDEX_RECORD Record(LONG row)
    {
        PACKET_INDEX_RECORD record{};
        DWORD length = 0;
        EXPECT_TRUE(m_Document.GetPacketIndex().GetAt(row, &length, &record));
        return record;
    }

    transport_test::InstalledServices m_Services;
    CCaptureEngine m_Engine;
    CLocaleFormatter m_Formatter{"C"};
    document_test::MessageLog m_Main;
    CCaptureDocument m_Document{CAPTURE_DOCUMENT_CONTEXT{&m_Engine, nullptr, &m_Formatter, &m_Main}};
    ULONGLONG m_Number = 0;
};

}  // namespace list_ops_test
