#pragma once
// Hand-made frames of the transport decoder tests.
#include "TransportTestSupport.h"

namespace transport_test {

// TCP header with the given data offset (in 32-bit words), flags and options, checksum left 0.
inline FrameBuilder& TcpHeader(FrameBuilder& b, unsigned source, unsigned destination, unsigned words, unsigned flags,
                               const Bytes& options)
{
    b.U16(source).U16(destination).U16(0x1234).U16(0x5678).U16(0).U16(0);
    b.U8(words << 4).U8(flags).U16(64240).U16(0).U16(0);
    return b.Raw(options);
}

// SYN to the HTTP port with MSS 1460, NOP, window scale 2, NOP, NOP, SACK permitted.
inline Bytes SynWithOptions()
{
    FrameBuilder b;
    b.Ethernet(0x0800).IPv4(6, 32);
    TcpHeader(b, 50000, 80, 8, 0x02, {0x02, 0x04, 0x05, 0xB4, 0x01, 0x03, 0x03, 0x02, 0x01, 0x01, 0x04, 0x02});
    return WithTransportChecksum(b.Get());
}

// ACK and PSH with NOP, NOP and a time-stamp option, carrying 4 bytes to the HTTPS port.
inline Bytes PushWithTimestamps()
{
    FrameBuilder b;
    b.Ethernet(0x0800).IPv4(6, 32 + 4);
    TcpHeader(b, 51000, 443, 8, 0x18, {0x01, 0x01, 0x08, 0x0A, 0x00, 0x01, 0xE2, 0x40, 0x00, 0x00, 0x00, 0x07});
    b.Raw({0x17, 0x03, 0x03, 0x00});
    return WithTransportChecksum(b.Get());
}

inline Bytes UdpZeroChecksum()
{
    return FrameBuilder().Ethernet(0x0800).IPv4(17, 8 + 4).U16(5353).U16(40000).U16(12).U16(0).Raw({1, 2, 3, 4}).Get();
}

// A datagram without data that ends the frame.
inline Bytes UdpEmptyAtFrameEnd()
{
    return FrameBuilder().Ethernet(0x0800).IPv4(17, 8).U16(40001).U16(53).U16(8).U16(0xBEEF).Get();
}

// Echo request, identifier 0x0200, sequence 7, 32 bytes of data (a to z, then A to F).
inline Bytes IcmpEcho()
{
    FrameBuilder b;
    b.Ethernet(0x0800).IPv4(1, 8 + 32).U8(8).U8(0).U16(0x4D55).U16(0x0200).U16(7);
    for (int i = 0; i < 32; ++i)
        b.U8(i < 26 ? 'a' + i : 'A' + i - 26);
    return b.Get();
}

// Port unreachable quoting a UDP datagram from 192.0.2.2:33434 to 198.51.100.9:53.
inline Bytes IcmpPortUnreachable()
{
    FrameBuilder b;
    b.Ethernet(0x0800).IPv4(1, 8 + 20 + 8).U8(3).U8(3).U16(0xABCD).U16(0).U16(0);
    b.Raw({0x45, 0x00, 0x00, 0x24, 0x00, 0x01, 0x00, 0x00, 0x01, 0x11, 0x00, 0x00, 192, 0, 2, 2, 198, 51, 100, 9});
    b.U16(33434).U16(53).U16(16).U16(0x7777);
    return b.Get();
}

inline Bytes IgmpQuery()
{
    return FrameBuilder().Ethernet(0x0800).IPv4(2, 8).Raw({0x11, 100, 0xEE, 0x9B, 0, 0, 0, 0}).Fill(18, 0).Get();
}

}  // namespace transport_test

namespace transport_test {

// ACK to the HTTP port whose data offset claims 60 bytes; the frame ends 40 bytes after the header.
inline Bytes TcpHeaderLongerThanFrame()
{
    FrameBuilder b;
    b.Ethernet(0x0800).IPv4(6, 40);
    TcpHeader(b, 1025, 80, 15, 0x10, {});
    b.Fill(20, 0);
    return b.Get();
}

// Sent from the capturing host: IP header checksum 0, TCP checksum not filled in yet.
inline Bytes TcpZeroIPChecksum()
{
    FrameBuilder b;
    b.Ethernet(0x0800).IPv4(6, 20);
    TcpHeader(b, 1025, 22, 5, 0x10, {});
    Bytes frame = b.Get();
    frame[24] = frame[25] = 0;
    return frame;
}

// End-of-options bytes fill the option area: each is an option of its own.
inline Bytes TcpEndOfOptions()
{
    FrameBuilder b;
    b.Ethernet(0x0800).IPv4(6, 24);
    TcpHeader(b, 1025, 80, 6, 0x10, {0x01, 0x00, 0x00, 0x00});
    return WithTransportChecksum(b.Get());
}

// A SACK option of one block (8 value bytes) and an option whose length runs past the header.
inline Bytes TcpLongOptions()
{
    FrameBuilder b;
    b.Ethernet(0x0800).IPv4(6, 36);
    TcpHeader(b, 1025, 80, 9, 0x10, {0x05, 0x0A, 0, 0, 0, 1, 0, 0, 0, 2, 0x1E, 0x20, 0xAB, 0xCD, 0xEF, 0x01});
    return WithTransportChecksum(b.Get());
}

inline Bytes TcpOverIPv6()
{
    FrameBuilder b;
    b.Ethernet(0x86DD).IPv6(6, 20 + 2);
    TcpHeader(b, 80, 40000, 5, 0x18, {});
    b.Raw({'h', 'i'});
    return WithTransportChecksum(b.Get());
}

// Time exceeded quoting only 8 bytes of a TCP header, in a frame padded to 60 bytes.
inline Bytes IcmpTimeExceededTcp()
{
    FrameBuilder b;
    b.Ethernet(0x0800).IPv4(1, 8 + 20 + 8).U8(11).U8(0).U16(0x1111).U16(0).U16(0);
    b.Raw({0x45, 0x00, 0x00, 0x3C, 0x00, 0x02, 0x40, 0x00, 0x01, 0x06, 0x00, 0x00, 192, 0, 2, 2, 203, 0, 113, 5});
    b.U16(40000).U16(443).U16(0xDEAD).U16(0xBEEF);
    return b.Get();
}

// Parameter problem, pointer 8, quoting an ICMP datagram (neither TCP nor UDP).
inline Bytes IcmpParameterProblem()
{
    FrameBuilder b;
    b.Ethernet(0x0800).IPv4(1, 8 + 20 + 8).U8(12).U8(0).U16(0x2222).U8(0).U8(8).U16(0);
    b.Raw({0x45, 0x00, 0x00, 0x1C, 0x00, 0x03, 0x00, 0x00, 0x40, 0x01, 0x00, 0x00, 192, 0, 2, 2, 203, 0, 113, 5});
    b.Raw({8, 0, 0xF7, 0xFF, 0, 0, 0, 0});
    return b.Get();
}

inline Bytes IcmpRedirect()
{
    FrameBuilder b;
    b.Ethernet(0x0800).IPv4(1, 8 + 20 + 8).U8(5).U8(1).U16(0x3333).Raw({192, 0, 2, 254});
    b.Raw({0x45, 0x00, 0x00, 0x1C, 0x00, 0x03, 0x00, 0x00, 0x40, 0x11, 0x00, 0x00, 192, 0, 2, 2, 203, 0, 113, 5});
    b.U16(1024).U16(53).U16(8).U16(0);
    return b.Get();
}

inline Bytes IcmpRouterAdvertisement()
{
    FrameBuilder b;
    b.Ethernet(0x0800).IPv4(1, 8 + 16).U8(9).U8(0).U16(0x4444).U8(2).U8(2).U16(1800);
    b.Raw({192, 0, 2, 1}).U16(0).U16(0);
    b.Raw({192, 0, 2, 9}).U16(0xFFFF).U16(0xFFFF);
    return b.Get();
}

// Claims 3 entries but carries 1.
inline Bytes IcmpRouterAdvertisementShort()
{
    FrameBuilder b;
    b.Ethernet(0x0800).IPv4(1, 8 + 8).U8(9).U8(0).U16(0x4444).U8(3).U8(2).U16(30);
    b.Raw({192, 0, 2, 1}).U16(0).U16(10);
    return b.Get();
}

inline Bytes IcmpTimestampReply()
{
    FrameBuilder b;
    b.Ethernet(0x0800).IPv4(1, 20).U8(14).U8(0).U16(0x5555).U16(0x0102).U16(3);
    b.U16(0x0001).U16(0x0000).U16(0x0002).U16(0x0000).U16(0xFFFF).U16(0xFFFF);
    return b.Get();
}

inline Bytes IcmpInformationRequest()
{
    return FrameBuilder().Ethernet(0x0800).IPv4(1, 8).U8(15).U8(0).U16(0x6666).U16(0x0A0B).U16(9).Fill(18, 0).Get();
}

inline Bytes IcmpPhoturis()
{
    return FrameBuilder().Ethernet(0x0800).IPv4(1, 8).U8(40).U8(1).U16(0x7777).Raw({1, 2, 3, 4}).Get();
}

// The frame ends right after the IP header.
inline Bytes IcmpHeadersOnly()
{
    return FrameBuilder().Ethernet(0x0800).IPv4(1, 0).Get();
}

inline Bytes IcmpThreeBytes()
{
    return FrameBuilder().Ethernet(0x0800).IPv4(1, 3).Raw({8, 0, 0xAA}).Get();
}

inline Bytes IgmpV2Report()
{
    return FrameBuilder().Ethernet(0x0800).IPv4(2, 8).Raw({0x16, 0, 0xFA, 0x04, 239, 1, 2, 3}).Get();
}

inline Bytes Dvmrp()
{
    return FrameBuilder().Ethernet(0x0800).IPv4(2, 8).Raw({0x13, 0x02, 0x12, 0x34, 0, 0, 0xFF, 3}).Fill(18, 0).Get();
}

inline Bytes IgmpShort()
{
    return FrameBuilder().Ethernet(0x0800).IPv4(2, 6).Raw({0x16, 0, 0xFA, 0x04, 239, 1}).Get();
}

inline Bytes IgmpHeadersOnly()
{
    return FrameBuilder().Ethernet(0x0800).IPv4(2, 0).Get();
}

inline Bytes IcmpOverIPv6Header()
{
    return FrameBuilder().Ethernet(0x86DD).IPv6(1, 0).Get();
}

}  // namespace transport_test
