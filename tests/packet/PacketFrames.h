#pragma once
// Hand-made frames for the packet parser tests, built layer by layer, and the record that holds one.
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Packet.h"
#include "PacketRecord.h"
#include "PacketServices.h"

namespace packet_test {

using Bytes = std::vector<BYTE>;

class FrameBuilder {
public:
    FrameBuilder& U8(unsigned v)
    {
        m_Bytes.push_back(static_cast<BYTE>(v));
        return *this;
    }
    FrameBuilder& U16(unsigned v) { return U8(v >> 8).U8(v & 0xFF); }
    FrameBuilder& LE16(unsigned v) { return U8(v & 0xFF).U8(v >> 8); }
    FrameBuilder& Raw(const Bytes& bytes)
    {
        m_Bytes.insert(m_Bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    FrameBuilder& Fill(size_t count, BYTE value = 0xA5)
    {
        m_Bytes.insert(m_Bytes.end(), count, value);
        return *this;
    }
    // Destination 00:11:22:33:44:55, source 66:77:88:99:AA:BB, then the type or length field.
    FrameBuilder& Ethernet(unsigned type) { return Raw({0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB}).U16(type); }
    // A tag after a type field that named it: the tag control word, then the next type.
    FrameBuilder& Tag(unsigned vlanId, unsigned nextType) { return U16(vlanId & 0x0FFF).U16(nextType); }
    // IPv4 header without options, addresses 192.0.2.1 -> 192.0.2.2, a correct header checksum.
    FrameBuilder& IPv4(unsigned protocol, unsigned payloadLength)
    {
        const size_t start = m_Bytes.size();
        U8(0x45).U8(0).U16(20 + payloadLength).U16(0x1234).U16(0).U8(64).U8(protocol).U16(0);
        Raw({192, 0, 2, 1, 192, 0, 2, 2});
        const WORD checksum = CPacket::InternetChecksum(20, m_Bytes.data() + start, m_Bytes.data() + start + 10);
        m_Bytes[start + 10] = static_cast<BYTE>(checksum >> 8);
        m_Bytes[start + 11] = static_cast<BYTE>(checksum);
        return *this;
    }
    FrameBuilder& IPv6(unsigned nextHeader, unsigned payloadLength)
    {
        U8(0x60).U8(0).U16(0).U16(payloadLength).U8(nextHeader).U8(64);
        Raw({0x20, 0x01, 0x0D, 0xB8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1});
        return Raw({0x20, 0x01, 0x0D, 0xB8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2});
    }
    // An extension header of (lengthUnits + 1) x 8 bytes.
    FrameBuilder& IPv6Extension(unsigned nextHeader, unsigned lengthUnits)
    {
        U8(nextHeader).U8(lengthUnits);
        return Fill((lengthUnits + 1) * 8 - 2, 0);
    }
    FrameBuilder& Tcp(unsigned source, unsigned destination)
    {
        U16(source).U16(destination).U16(0).U16(1).U16(0).U16(0).U8(0x50).U8(0x18).U16(0xFFFF);
        return U16(0).U16(0);
    }
    FrameBuilder& Udp(unsigned source, unsigned destination, unsigned dataLength)
    {
        return U16(source).U16(destination).U16(8 + dataLength).U16(0x1111);
    }
    // IPX header: checksum FFFF, the length field, hop count 0, the packet type, then the sockets.
    FrameBuilder& Ipx(unsigned length, unsigned packetType, unsigned destinationSocket, unsigned sourceSocket)
    {
        U16(0xFFFF).U16(length).U8(0).U8(packetType);
        Raw({0, 0, 0, 1, 1, 2, 3, 4, 5, 6}).U16(destinationSocket);
        return Raw({0, 0, 0, 2, 6, 5, 4, 3, 2, 1}).U16(sourceSocket);
    }
    size_t Size() const { return m_Bytes.size(); }
    const Bytes& Get() const { return m_Bytes; }

private:
    Bytes m_Bytes;
};

// A record as the stores hold it: header, the frame bytes and nothing more, so that any read past
// the captured bytes leaves the allocation and is caught by the address sanitizer.
class RecordBuffer {
public:
    explicit RecordBuffer(const Bytes& frame, size_t captured = SIZE_MAX)
    {
        const size_t length = captured < frame.size() ? captured : frame.size();
        m_Storage.resize(PACKET_RECORD_HEADER_SIZE + length);
        PACKET_RECORD header{};
        header.SequenceNumber = 7;
        header.Timestamp = 0x01D0000000000000ULL;
        header.CapturedLength = static_cast<DWORD>(length);
        header.WireLength = static_cast<DWORD>(frame.size());
        std::memcpy(m_Storage.data(), &header, sizeof(header));
        if (length > 0)
            std::memcpy(m_Storage.data() + PACKET_RECORD_HEADER_SIZE, frame.data(), length);
    }
    PACKET_RECORD* Record() { return reinterpret_cast<PACKET_RECORD*>(m_Storage.data()); }
    int Length() const { return static_cast<int>(m_Storage.size()); }
    BYTE* Frame() { return m_Storage.data() + PACKET_RECORD_HEADER_SIZE; }

private:
    Bytes m_Storage;
};

// A small stand-in for the name tables and port definitions.
class FakeServices : public IPacketServices {
public:
    BOOL IsKnownPort(UINT port, int /*ipProtocol*/) const override { return m_Ports.count(port) ? TRUE : FALSE; }
    BOOL GetPortPairName(UINT portA, UINT portB, int /*ipProtocol*/, char* text, int size) const override
    {
        for (UINT port : {portA, portB}) {
            auto it = m_Ports.find(port);
            if (it != m_Ports.end()) {
                std::snprintf(text, static_cast<size_t>(size), "%s", it->second.c_str());
                return TRUE;
            }
        }
        std::snprintf(text, static_cast<size_t>(size), "%u<->%u", portA < portB ? portA : portB,
                      portA < portB ? portB : portA);
        return FALSE;
    }
    const char* FindEtherTypeName(UINT type) const override
    {
        auto it = m_EtherTypes.find(type);
        return it == m_EtherTypes.end() ? nullptr : it->second;
    }
    const char* FindIPProtocolName(UINT protocol) const override
    {
        auto it = m_Protocols.find(protocol);
        return it == m_Protocols.end() ? nullptr : it->second;
    }
    BOOL HasIPXSocketName(UINT socket) const override { return m_Sockets.count(socket) ? TRUE : FALSE; }

private:
    std::map<UINT, std::string> m_Ports{{53, "DNS"}, {80, "HTTP"}, {139, "NetBIOS Session"}};
    std::map<UINT, const char*> m_EtherTypes{{0x0800, "IP"}, {0x0806, "ARP"}, {0x86DD, "IPv6"}};
    std::map<UINT, const char*> m_Protocols{{1, "ICMP"}, {6, "TCP"}, {17, "UDP"}, {58, "ICMPv6"}};
    std::set<UINT> m_Sockets{0x452, 0x453};
};

// Installs the fake for the life of the object.
class ScopedServices {
public:
    ScopedServices() { SetPacketServices(&m_Services); }
    ~ScopedServices() { SetPacketServices(nullptr); }

private:
    FakeServices m_Services;
};

}  // namespace packet_test
