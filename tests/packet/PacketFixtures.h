#pragma once
// The fixture frames of the packet parser tests, one per layer combination the parser knows.
#include <vector>

#include "PacketFrames.h"

namespace packet_test {

struct Fixture {
    const char* Name;
    Bytes Frame;
    int Medium;
};

inline Bytes UntaggedTcp()
{
    return FrameBuilder().Ethernet(0x0800).IPv4(6, 20 + 5).Tcp(1234, 80).Fill(5).Get();
}

inline std::vector<Fixture> AllFixtures()
{
    std::vector<Fixture> f;
    f.push_back({"untagged IPv4 TCP", UntaggedTcp(), 0});
    f.push_back({"VLAN 0x8100 IPv4 UDP",
                 FrameBuilder().Ethernet(0x8100).Tag(100, 0x0800).IPv4(17, 12).Udp(53, 5353, 4).Fill(4).Get(), 0});
    f.push_back({"VLAN 0x8100 then 0x9100 IPv4 TCP",
                 FrameBuilder().Ethernet(0x8100).Tag(10, 0x9100).Tag(20, 0x0800).IPv4(6, 23).Tcp(4000, 139).Fill(3).Get(),
                 0});
    f.push_back({"service tag 0x88A8",
                 FrameBuilder().Ethernet(0x88A8).Tag(30, 0x0800).IPv4(6, 20).Tcp(1, 2).Get(), 0});
    f.push_back({"802.3 LLC spanning tree", FrameBuilder().Ethernet(38).Raw({0x42, 0x42, 0x03}).Fill(35, 0).Get(), 0});
    f.push_back({"802.3 SNAP IPv4 UDP",
                 FrameBuilder().Ethernet(38).Raw({0xAA, 0xAA, 0x03, 0, 0, 0, 0x08, 0x00}).IPv4(17, 10).Udp(1000, 53, 2)
                     .Fill(2).Get(),
                 0});
    f.push_back({"raw 802.3 IPX", FrameBuilder().Ethernet(35).Ipx(35, 4, 0x452, 0x4000).Fill(5).Get(), 0});
    f.push_back({"Ethernet II IPX", FrameBuilder().Ethernet(0x8137).Ipx(35, 4, 0x452, 0x4000).Fill(5).Get(), 0});
    f.push_back({"802.3 LLC E0 IPX",
                 FrameBuilder().Ethernet(38).Raw({0xE0, 0xE0, 0x03}).Ipx(35, 4, 0x452, 0x4000).Fill(5).Get(), 0});
    f.push_back({"802.3 SNAP IPX",
                 FrameBuilder().Ethernet(43).Raw({0xAA, 0xAA, 0x03, 0, 0, 0, 0x81, 0x37}).Ipx(35, 4, 0x452, 0x4000)
                     .Fill(5).Get(),
                 0});
    f.push_back({"PPPoE session IPv4 TCP",
                 FrameBuilder().Ethernet(0x8864).Raw({0x11, 0x00, 0x00, 0x01}).U16(45).U16(0x0021).IPv4(6, 23)
                     .Tcp(5000, 80).Fill(3).Get(),
                 0});
    f.push_back({"IPv6 hop-by-hop UDP",
                 FrameBuilder().Ethernet(0x86DD).IPv6(0, 20).IPv6Extension(17, 0).Udp(546, 547, 4).Fill(4).Get(), 0});
    f.push_back({"IPv6 two extension headers TCP",
                 FrameBuilder().Ethernet(0x86DD).IPv6(0, 50).IPv6Extension(60, 0).IPv6Extension(6, 1).Tcp(80, 40000)
                     .Fill(6).Get(),
                 0});
    f.push_back({"IPv6 no next header", FrameBuilder().Ethernet(0x86DD).IPv6(59, 4).Fill(4).Get(), 0});
    f.push_back({"medium 1 IPv4 TCP", FrameBuilder().U16(0x1040).Raw(UntaggedTcp()).Get(), 1});
    f.push_back({"ARP", FrameBuilder().Ethernet(0x0806).Fill(28).Get(), 0});
    f.push_back({"IPv6 ICMPv6", FrameBuilder().Ethernet(0x86DD).IPv6(58, 8).U8(128).U8(0).Fill(6).Get(), 0});
    f.push_back({"802.3 NetBIOS",
                 FrameBuilder().Ethernet(51).Raw({0xF0, 0xF0, 0x03}).LE16(44).U16(0xFFEF).U8(0x08).Fill(39, 0)
                     .Fill(4).Get(),
                 0});
    f.push_back({"IPv4 ICMP", FrameBuilder().Ethernet(0x0800).IPv4(1, 8).U8(8).U8(0).U16(0).U16(0x0102).U16(3).Get(), 0});
    f.push_back({"IPv4 UDP empty with pad",
                 FrameBuilder().Ethernet(0x0800).IPv4(17, 8).Udp(1, 2, 0).Fill(18, 0).Get(), 0});
    f.push_back({"IPv4 UDP empty without pad", FrameBuilder().Ethernet(0x0800).IPv4(17, 8).Udp(1, 2, 0).Get(), 0});
    f.push_back({"VLAN IPv4 UDP empty without pad",
                 FrameBuilder().Ethernet(0x8100).Tag(5, 0x0800).IPv4(17, 8).Udp(1, 2, 0).Get(), 0});
    f.push_back({"IPv4 TCP to port 139 with SMB",
                 FrameBuilder().Ethernet(0x0800).IPv4(6, 20 + 9).Tcp(1025, 139)
                     .Raw({0x00, 0x00, 0x00, 0x2F, 0xFF, 0x53, 0x4D, 0x42, 0x72}).Get(),
                 0});
    f.push_back({"SNAP AppleTalk",
                 FrameBuilder().Ethernet(8 + 20).Raw({0xAA, 0xAA, 0x03, 0x08, 0x00, 0x07, 0x80, 0x9B}).Fill(20).Get(),
                 0});
    return f;
}

}  // namespace packet_test
