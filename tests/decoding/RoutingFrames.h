#pragma once
// Hand-made frames of the routing protocols (BGP, EGP, HSRP, IGRP and EIGRP, OSPF, PIM, RIP and
// RIPng), each built to show one case the decoders must get right.
#include "packet/PacketFrames.h"

namespace routing_test {

using packet_test::Bytes;
using packet_test::FrameBuilder;

inline Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// An IPv4 datagram of the IP protocol carrying payload.
inline Bytes OverIP(unsigned protocol, const Bytes& payload)
{
    return FrameBuilder().Ethernet(0x0800).IPv4(protocol, static_cast<unsigned>(payload.size())).Raw(payload).Get();
}

inline Bytes OverUdp(unsigned source, unsigned destination, const Bytes& payload)
{
    const auto n = static_cast<unsigned>(payload.size());
    return FrameBuilder().Ethernet(0x0800).IPv4(17, 8 + n).Udp(source, destination, n).Raw(payload).Get();
}

inline Bytes OverUdp6(unsigned source, unsigned destination, const Bytes& payload)
{
    const auto n = static_cast<unsigned>(payload.size());
    return FrameBuilder().Ethernet(0x86DD).IPv6(17, 8 + n).Udp(source, destination, n).Raw(payload).Get();
}

inline Bytes OverTcp(unsigned source, unsigned destination, const Bytes& payload)
{
    const auto n = static_cast<unsigned>(payload.size());
    return FrameBuilder().Ethernet(0x0800).IPv4(6, 20 + n).Tcp(source, destination).Raw(payload).Get();
}

// ---- BGP -----------------------------------------------------------------------------------------

inline Bytes BgpMessage(unsigned type, const Bytes& body)
{
    return FrameBuilder().Fill(16, 0xFF).U16(19 + static_cast<unsigned>(body.size())).U8(type).Raw(body).Get();
}
inline Bytes BgpKeepalive() { return OverTcp(1025, 179, BgpMessage(4, {})); }
inline Bytes BgpOpen() { return OverTcp(179, 1025, BgpMessage(1, {4, 0xFD, 0xE8, 0, 180, 192, 0, 2, 1, 0})); }
inline Bytes BgpNotification() { return OverTcp(179, 1025, BgpMessage(3, {6, 2})); }
inline Bytes BgpUpdate() { return OverTcp(179, 1025, BgpMessage(2, {0, 0, 0, 0})); }
inline Bytes BgpHeadersOnly() { return OverTcp(179, 1025, {}); }

// ---- EGP -----------------------------------------------------------------------------------------

inline Bytes EgpHeader(unsigned type, unsigned code)
{
    return FrameBuilder().U8(2).U8(type).U8(code).U8(1).U16(0xABCD).U16(65001).U16(7).Get();
}
inline Bytes EgpNineBytes() { return OverIP(8, FrameBuilder().U8(2).U8(1).Fill(7, 0).Get()); }
inline Bytes EgpReachabilityTenBytes() { return OverIP(8, EgpHeader(1, 0)); }
inline Bytes EgpReachability() { return OverIP(8, Cat({EgpHeader(1, 0), {3, 1, 198, 51, 100, 0, 192, 0, 2, 9}})); }
inline Bytes EgpPoll() { return OverIP(8, Cat({EgpHeader(2, 0), {0, 0, 203, 0, 113, 0}})); }
inline Bytes EgpAcquisition() { return OverIP(8, Cat({EgpHeader(3, 1), {0, 30, 0, 120}})); }
inline Bytes EgpHello() { return OverIP(8, Cat({EgpHeader(5, 0), {0xEE, 0xEE}})); }
inline Bytes EgpError() { return OverIP(8, Cat({EgpHeader(8, 0), {0, 3}, EgpHeader(1, 0)})); }
inline Bytes EgpHeadersOnly() { return OverIP(8, {}); }

// ---- HSRP ----------------------------------------------------------------------------------------

inline Bytes HsrpHello(unsigned opcode, unsigned state, unsigned hello, unsigned hold, const char (&auth)[9])
{
    FrameBuilder b;
    b.U8(0).U8(opcode).U8(state).U8(hello).U8(hold).U8(100).U8(1).U8(0);
    for (int i = 0; i < 8; ++i)
        b.U8(static_cast<BYTE>(auth[i]));
    return OverUdp(1985, 1985, b.Raw({192, 0, 2, 254}).Get());
}
inline Bytes HsrpHelloDefaults() { return HsrpHello(0, 16, 3, 10, "cisco\0\0\0"); }
inline Bytes HsrpCoupCapitalDefault() { return HsrpHello(1, 3, 4, 12, "CISCO\0\0\0"); }
inline Bytes HsrpResignOtherText() { return HsrpHello(2, 8, 3, 10, "ciscx123"); }
inline Bytes HsrpAdvertise()
{
    return OverUdp(1985, 1985, FrameBuilder().U8(0).U8(3).U16(1).U16(16).U8(2).U8(0).U16(3).U16(1).Fill(4, 0).Get());
}
inline Bytes HsrpOpcode7() { return OverUdp(1985, 1985, FrameBuilder().U8(0).U8(7).Fill(18, 0x21).Get()); }
inline Bytes HsrpElevenBytes() { return OverUdp(1985, 1985, FrameBuilder().U8(0).U8(0).Fill(9, 0x10).Get()); }
inline Bytes HsrpHelloFourteenBytes()
{
    return OverUdp(1985, 1985, FrameBuilder().U8(0).U8(0).U8(16).U8(3).U8(10).U8(100).U8(1).U8(0).Raw({'c', 'i', 's', 'c', 'o', 0}).Get());
}

// ---- IGRP and EIGRP --------------------------------------------------------------------------------

inline Bytes EigrpHeader(unsigned opcode, uint32_t ack)
{
    return FrameBuilder().U8(2).U8(opcode).U16(0x1234).U16(0).U16(0).U16(0).U16(9).U16(ack >> 16).U16(ack & 0xFFFF).U16(0).U16(100).Get();
}
inline Bytes EigrpGeneral() { return {0, 1, 0, 12, 1, 0, 1, 0, 0, 0, 0, 15}; }
inline Bytes EigrpHello() { return OverIP(88, Cat({EigrpHeader(5, 0), EigrpGeneral(), {0, 4, 0, 8, 12, 4, 1, 2}})); }
inline Bytes EigrpHelloAcknowledging() { return OverIP(88, EigrpHeader(5, 5)); }
inline Bytes EigrpUpdateInternalRoute()
{
    const Bytes route = {1, 2, 0, 28, 0, 0, 0, 0, 0, 0, 0x0A, 0, 0, 0, 1, 0, 0, 5, 0xDC, 0, 255, 1, 0, 0, 24, 10, 1, 2};
    return OverIP(88, Cat({EigrpHeader(1, 0), route, {0, 3, 0, 9, 4, 192, 0, 2, 7}}));
}
inline Bytes EigrpExternalRoute(unsigned prefixBits, const Bytes& prefix)
{
    FrameBuilder b;
    b.U16(0x0103).U16(4 + 41 + static_cast<unsigned>(prefix.size()));
    b.Raw({0, 0, 0, 0, 192, 0, 2, 1}).U16(0).U16(100).U16(0).U16(0).U16(0).U16(20).U16(0).U8(3).U8(0x40);
    b.Raw({0, 0, 0, 10, 0, 0, 0, 100, 0, 5, 0xDC, 1, 255, 1, 0, 0}).U8(prefixBits).Raw(prefix);
    return OverIP(88, Cat({EigrpHeader(1, 0), b.Get()}));
}
inline Bytes EigrpExternalPrefix24() { return EigrpExternalRoute(24, {10, 1, 2}); }
inline Bytes EigrpExternalPrefix40() { return EigrpExternalRoute(40, {10}); }
inline Bytes EigrpAuthentication()
{
    return OverIP(88, Cat({EigrpHeader(5, 0), {0, 2, 0, 12, 0, 2, 0, 0, 0xDE, 0xAD, 0xBE, 0xEF}, EigrpGeneral()}));
}
// A size of 0 would never move on: the list ends there.
inline Bytes EigrpZeroSizeParameter() { return OverIP(88, Cat({EigrpHeader(5, 0), {0, 1, 0, 0}, EigrpGeneral()})); }
inline Bytes EigrpSizePastMessage() { return OverIP(88, Cat({EigrpHeader(5, 0), {0, 1, 0, 40, 1, 0, 1, 0, 0, 0, 0, 15}})); }
inline Bytes EigrpIpxAndAppleTalk()
{
    FrameBuilder ipx;
    ipx.U16(0x0302).U16(34).Raw({0, 0, 0, 0x2A, 0, 0x0C, 0x29, 0x11, 0x22, 0x33});
    ipx.Raw({0, 0, 0, 10, 0, 0, 0, 100, 0, 5, 0xDC, 1, 255, 1, 0, 0}).Raw({0, 0, 0xBE, 0xEF});
    const Bytes cable = {0x02, 0x04, 0, 12, 0, 100, 0, 200, 0, 0, 0, 7};
    return OverIP(88, Cat({EigrpHeader(1, 0), ipx.Get(), cable}));
}
inline Bytes IgrpFirstByte02Short() { return OverIP(88, {0x02, 0, 0, 100, 0, 1, 0, 2, 0, 3, 0x12, 0x34, 0xAA, 0xBB}); }
inline Bytes IgrpUpdateThreeEntries()
{
    FrameBuilder b;
    b.U8(0x11).U8(4).U16(100).U16(1).U16(1).U16(1).U16(4321);
    for (BYTE n = 1; n <= 3; ++n)
        b.Raw({10, n, 0, 0, 0, 100, 0, 0x27, 0x10, 0x05, 0xDC, 255, 1, n});
    return OverIP(88, b.Get());
}
inline Bytes IgrpRequest() { return OverIP(88, {0x12, 0, 0, 100, 0, 0, 0, 0, 0, 0, 0x12, 0x34}); }
inline Bytes IgrpElevenBytes() { return OverIP(88, {0x11, 0, 0, 100, 0, 0, 0, 0, 0, 0, 0x12}); }

// ---- OSPF ----------------------------------------------------------------------------------------

inline Bytes OspfHeader(unsigned type, unsigned length)
{
    return FrameBuilder().U8(2).U8(type).U16(length).Raw({192, 0, 2, 1, 0, 0, 0, 1}).U16(0xBEEF).U16(0).Fill(8, 0).Get();
}
inline Bytes OspfHello()
{
    return OverIP(89, Cat({OspfHeader(1, 48), {255, 255, 255, 0, 0, 10, 0x02, 0, 0, 0, 0, 40, 192, 0, 2, 1, 0, 0, 0, 0, 192, 0, 2, 2}}));
}
inline Bytes OspfDatabaseDescription() { return OverIP(89, Cat({OspfHeader(2, 32), {0x05, 0xDC, 0x42, 0x07, 0, 0, 0x1F, 0x40}})); }
inline Bytes OspfLinkStateRequest() { return OverIP(89, Cat({OspfHeader(3, 36), {0, 0, 0, 1, 192, 0, 2, 1, 192, 0, 2, 1}})); }
inline Bytes OspfLinkStateUpdate() { return OverIP(89, Cat({OspfHeader(4, 32), {0, 0, 0, 1}, Bytes(4, 0x77)})); }
inline Bytes OspfLinkStateAck() { return OverIP(89, Cat({OspfHeader(5, 44), Bytes(20, 0x55)})); }
inline Bytes OspfType9() { return OverIP(89, OspfHeader(9, 24)); }
inline Bytes OspfTwentyThreeBytes()
{
    Bytes header = OspfHeader(1, 23);
    header.pop_back();
    return OverIP(89, header);
}

// ---- PIM -----------------------------------------------------------------------------------------

inline Bytes Unicast4(BYTE a, BYTE b, BYTE c, BYTE d) { return {1, 0, a, b, c, d}; }
inline Bytes Group4(BYTE a, BYTE b, BYTE c, BYTE d, BYTE mask) { return {1, 0, 0, mask, a, b, c, d}; }
inline Bytes Source4(BYTE flags, BYTE a, BYTE b, BYTE c, BYTE d) { return {1, 0, flags, 32, a, b, c, d}; }
inline Bytes PimHello()
{
    const Bytes options = Cat({{0, 1, 0, 2, 0xFF, 0xFF}, {0, 19, 0, 4, 0, 0, 0, 1}, {0, 20, 0, 4, 0x12, 0x34, 0x56, 0x78},
                               {0, 24, 0, 12}, Unicast4(10, 0, 0, 1), Unicast4(10, 0, 0, 2), {0, 2, 0, 4, 0x81, 0xF4, 0x09, 0xC4}});
    return OverIP(103, Cat({{0x20, 0, 0x12, 0x34}, options}));
}
inline Bytes PimJoinPrune()
{
    return OverIP(103, Cat({{0x23, 0, 0x12, 0x34}, Unicast4(10, 0, 0, 1), {0, 1, 0, 210}, Group4(239, 1, 1, 1, 32), {0, 1, 0, 0},
                            Source4(0x07, 10, 1, 1, 1)}));
}
inline Bytes PimGraftAck() { return OverIP(103, Cat({{0x27, 0, 0x12, 0x34}, {0, 0, 0, 0}, Bytes(4, 0)})); }
inline Bytes PimFamily3() { return OverIP(103, Cat({{0x22, 0, 0x12, 0x34}, {3, 0, 0, 32, 1, 2, 3, 4}, Unicast4(10, 0, 0, 1)})); }
inline Bytes PimRegisterIPv4()
{
    const Bytes inner = FrameBuilder().IPv4(17, 4).Raw({0xDE, 0xAD, 0xBE, 0xEF}).Get();
    return OverIP(103, Cat({{0x21, 0, 0x12, 0x34, 0x40, 0, 0, 0}, inner}));
}
inline Bytes PimRegisterDummy()
{
    Bytes inner(20, 0);
    inner[12] = 10, inner[13] = 9, inner[14] = 9, inner[15] = 9;
    inner[16] = 239, inner[17] = 2, inner[18] = 2, inner[19] = 2;
    return OverIP(103, Cat({{0x21, 0, 0x12, 0x34, 0x80, 0, 0, 0}, inner, {1, 2}}));
}
inline Bytes PimVersion1() { return OverIP(103, {0x10, 0, 0x12, 0x34, 1, 2, 3, 4}); }
inline Bytes PimAssert()
{
    return OverIP(103, Cat({{0x25, 0, 0x12, 0x34}, Group4(239, 1, 1, 1, 32), Unicast4(10, 0, 0, 1), {0x80, 0, 0, 100}, {0, 0, 0, 10}}));
}
inline Bytes PimBootstrap()
{
    return OverIP(103, Cat({{0x24, 0, 0x12, 0x34}, {0x01, 0x02, 30, 1}, Unicast4(10, 0, 0, 9), Group4(224, 0, 0, 0, 4),
                            {1, 1, 0, 0}, Unicast4(10, 0, 0, 7), {0, 150, 0, 0}}));
}
inline Bytes PimCandidateRP()
{
    return OverIP(103, Cat({{0x28, 0, 0x12, 0x34}, {1, 0, 0xFF, 0xFF}, Unicast4(10, 0, 0, 7), Group4(239, 0, 0, 0, 8)}));
}
inline Bytes PimSevenBytes() { return OverIP(103, {0x20, 0, 0x12, 0x34, 0, 1, 0}); }

// ---- RIP and RIPng ---------------------------------------------------------------------------------

inline Bytes RipEntry(BYTE net, unsigned metric)
{
    return FrameBuilder().U16(2).U16(0).Raw({10, net, 0, 0, 255, 255, 0, 0, 0, 0, 0, 0}).U16(0).U16(metric).Get();
}
inline Bytes RipV2Response()
{
    return OverUdp(520, 520, Cat({{2, 2, 0, 0}, RipEntry(1, 1), RipEntry(2, 2), RipEntry(3, 16)}));
}
inline Bytes RipV1Response() { return OverUdp(520, 520, Cat({{2, 1, 0, 0}, RipEntry(1, 1)})); }
inline Bytes RipRequest() { return OverUdp(520, 520, Cat({{1, 2, 0, 0}, FrameBuilder().Fill(16, 0).U16(0).U16(16).Get()})); }
// Padding to the frame's least size after the datagram: not a whole entry.
inline Bytes RipPadded() { return Cat({RipV1Response(), Bytes(6, 0)}); }
inline Bytes RipngResponse()
{
    const Bytes entry1 = {0x20, 0x01, 0x0D, 0xB8, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 64, 1};
    const Bytes entry2 = {0x20, 0x01, 0x0D, 0xB8, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x12, 0x34, 48, 16};
    return OverUdp6(521, 521, Cat({{2, 1, 0, 0}, entry1, entry2}));
}

}  // namespace routing_test
