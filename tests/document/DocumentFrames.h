#pragma once
// Frames of every kind the packet index tells apart, for the document's tests.
#include "packet/PacketFrames.h"

namespace document_test {

using packet_test::Bytes;
using packet_test::FrameBuilder;

// An 802.3 frame: addresses, the length of what follows, then the given LLC bytes and body.
inline Bytes Llc8023(const Bytes& llcAndBody)
{
    FrameBuilder b;
    b.Ethernet(static_cast<unsigned>(llcAndBody.size())).Raw(llcAndBody);
    return b.Get();
}

inline Bytes Snap(const Bytes& ouiAndType, const Bytes& body)
{
    Bytes bytes{0xAA, 0xAA, 0x03};
    bytes.insert(bytes.end(), ouiAndType.begin(), ouiAndType.end());
    bytes.insert(bytes.end(), body.begin(), body.end());
    return Llc8023(bytes);
}

// DDP long header: destination network 0x0010, source network 0x0020, destination node 0x30, source
// node 0x40, sockets 0x50 / 0x60, type 2, then four data bytes.
inline Bytes DdpFrame()
{
    return Snap({0x08, 0x00, 0x07, 0x80, 0x9B},
                {0x00, 0x11, 0x00, 0x00, 0x00, 0x10, 0x00, 0x20, 0x30, 0x40, 0x50, 0x60, 0x02, 1, 2, 3, 4});
}

// AARP with 6-byte hardware addresses: function 1, source AppleTalk 0 0x0A 0x0B 0x0C, destination 0 0x1A
// 0x1B 0x1C; protocolType 0x809B, or another type whose addresses the index does not read.
inline Bytes AarpFrame(unsigned protocolType = 0x809B)
{
    FrameBuilder body;
    body.U16(1).U16(protocolType).U8(6).U8(4).U16(1);
    body.Raw({0x08, 0, 0x07, 1, 2, 3}).Raw({0x00, 0x0A, 0x0B, 0x0C});
    body.Raw({0, 0, 0, 0, 0, 0}).Raw({0x00, 0x1A, 0x1B, 0x1C});
    return Snap({0x00, 0x00, 0x00, 0x80, 0xF3}, body.Get());
}

// NetBIOS datagram (command 0x08) over LLC, with an SMB header 44 bytes behind the NetBIOS header.
inline Bytes NetBiosFrame(bool withSmb)
{
    FrameBuilder b;
    b.U8(0xF0).U8(0xF0).U8(0x03);
    b.LE16(44).U8(0xFF).U8(0xEF).U8(0x08).Fill(39, 0x20);
    if (withSmb)
        b.Raw({0xFF, 'S', 'M', 'B', 0x25}).Fill(27, 0);
    return Llc8023(b.Get());
}

inline Bytes Ipv4Frame(unsigned protocol, const Bytes& transport)
{
    FrameBuilder b;
    b.Ethernet(0x0800).IPv4(protocol, static_cast<unsigned>(transport.size())).Raw(transport);
    return b.Get();
}

inline Bytes TcpFrame(unsigned source = 40000, unsigned destination = 80)
{
    FrameBuilder b;
    b.Ethernet(0x0800).IPv4(6, 24).Tcp(source, destination).Fill(4, 0x41);
    return b.Get();
}

inline Bytes UdpFrame(unsigned source = 5000, unsigned destination = 53)
{
    FrameBuilder b;
    b.Ethernet(0x0800).IPv4(17, 12).Udp(source, destination, 4).Fill(4, 0x42);
    return b.Get();
}

inline Bytes Ipv6UdpFrame()
{
    FrameBuilder b;
    b.Ethernet(0x86DD).IPv6(17, 12).Udp(1000, 2000, 4).Fill(4, 0x43);
    return b.Get();
}

inline Bytes ArpFrame(unsigned operation = 2)
{
    FrameBuilder b;
    b.Ethernet(0x0806).U16(1).U16(0x0800).U8(6).U8(4).U16(operation).Fill(20, 0x11);
    return b.Get();
}

inline Bytes IpxFrame()
{
    FrameBuilder b;
    b.Ethernet(0x8137).Ipx(34, 4, 0x0452, 0x4000).Fill(4, 0);
    return b.Get();
}

}  // namespace document_test
