#pragma once
// What the dissector tests share: the hand-made frames, a view set up as the program sets it up
// (built-in port definitions, the name tables as the packet model's services), and a window that
// records what the view posts.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "AppPortDefinitions.h"
#include "DecoderStartup.h"
#include "PacketDissectorView.h"
#include "PortDefinitions.h"
#include "PortPacketServices.h"
#include "ProtocolTables.h"
#include "WindowMessages.h"
#include "decoding/LinkDecoderFrames.h"
#include "packet/PacketFrames.h"
#include "support/GoldenFile.h"

namespace dissector_test {

using packet_test::Bytes;
using packet_test::FrameBuilder;
using packet_test::RecordBuffer;

struct Posted {
    UINT Message;
    WPARAM WParam;
    LPARAM LParam;
};

class CRecordingWindow : public IWindowHandle {
public:
    void PostMessage(UINT message, WPARAM wParam, LPARAM lParam) override { Messages.push_back({message, wParam, lParam}); }
    std::vector<Posted> Messages;
};

// The decoders started as the program starts them, over the built-in port definitions, for the
// life of the object; an installation it replaced comes back when it ends.
class ProgramServices {
public:
    ProgramServices() : m_Previous(GetAppPortDefinitions()) { StartDecoders(Ports()); }
    ~ProgramServices()
    {
        if (m_Previous != nullptr)
            StartDecoders(*m_Previous);
        else
            StopDecoders();
    }
    static const CPortDefinitions& Ports()
    {
        static CPortDefinitions* ports = [] {
            auto* p = new CPortDefinitions;  // lives as long as the test program
            p->ResetToDefaults();
            return p;
        }();
        return *ports;
    }

private:
    const CPortDefinitions* m_Previous;
};

// Decodes one frame with fixed times and renders the tree.
class Decoder {
public:
    Decoder()
    {
        View.SetOutputs(&Window, FALSE);
        View.SetPortDefinitions(&ProgramServices::Ports());
        View.SetTimes(12345670, 987654321);
    }
    std::string Decode(const Bytes& frame, size_t captured = SIZE_MAX)
    {
        Window.Messages.clear();
        RecordBuffer record(frame, captured);
        CPacket packet(1, record.Record(), record.Length(), 0);
        View.DecodePacket(&packet);
        return RenderTreeText(View.GetTree());
    }

    CRecordingWindow Window;
    CPacketDissectorView View;
    size_t LastCaptured = 0;  // captured bytes of the last frame decoded from a file
};

struct HandFrame {
    const char* Name;  // also the expected file's name in tests/data/dissector
    Bytes Frame;
    // Slots emptied for the expected tree: the path of a frame whose decoder is not installed.
    std::vector<DecoderSlot> EmptySlots = {};
};

// An IPv4 header with options (their bytes given), a correct checksum unless told otherwise.
inline Bytes IPv4WithOptions(unsigned protocol, const Bytes& options, unsigned payloadLength, bool breakChecksum = false)
{
    const unsigned ihl = 5 + static_cast<unsigned>(options.size() + 3) / 4;
    Bytes h = {static_cast<BYTE>(0x40 | ihl), 0x03};
    FrameBuilder b;
    b.U8(h[0]).U8(h[1]).U16(ihl * 4 + payloadLength).U16(0xBEEF).U16(0x4000).U8(1).U8(protocol).U16(0);
    b.Raw({10, 0, 0, 1, 224, 0, 0, 22}).Raw(options).Fill(ihl * 4 - 20 - options.size(), 0);
    Bytes header = b.Get();
    WORD checksum = CPacket::InternetChecksum(static_cast<int>(header.size()), header.data(), header.data() + 10);
    if (breakChecksum)
        checksum ^= 0x0101;
    header[10] = static_cast<BYTE>(checksum >> 8);
    header[11] = static_cast<BYTE>(checksum);
    return header;
}

inline Bytes Ipv6Multicast()
{
    return {0x33, 0x33, 0x00, 0x00, 0x00, 0x16, 0x00, 0x0C, 0x29, 0x12, 0x34, 0x56};
}

inline std::vector<HandFrame> HandFrames()
{
    std::vector<HandFrame> f;
    f.push_back({"untagged_ipv4_tcp", FrameBuilder().Ethernet(0x0800).IPv4(6, 20 + 6).Tcp(1025, 80).Fill(6, 0x41).Get()});
    f.push_back({"vlan_8100_ipv4_udp",
                 FrameBuilder().Ethernet(0x8100).U16(0xA064).U16(0x0800).IPv4(17, 12).Udp(5353, 53, 4).Fill(4, 0x42).Get()});
    f.push_back({"qinq_88a8", FrameBuilder().Ethernet(0x88A8).Tag(30, 0x8100).Tag(40, 0x0800).IPv4(17, 8).Udp(1, 2, 0).Get()});
    f.push_back({"double_tag_8100_9100",
                 FrameBuilder().Ethernet(0x8100).Tag(10, 0x9100).Tag(20, 0x86DD).IPv6(59, 0).Get()});
    f.push_back({"llc_u_ui_protocol_data", FrameBuilder().Ethernet(3 + 10).Raw({0x12, 0x13, 0x03}).Fill(10, 0x55).Fill(33, 0).Get()});
    f.push_back({"llc_u_test_poll", FrameBuilder().Ethernet(3 + 8).Raw({0xAA, 0xAB, 0xF3}).Fill(8, 0x54).Get()});
    f.push_back({"llc_u_ua_final", FrameBuilder().Ethernet(3).Raw({0x04, 0x05, 0x73}).Fill(43, 0).Get()});
    f.push_back({"llc_s_rr_final", FrameBuilder().Ethernet(4).Raw({0x04, 0x05, 0x01, 0x05}).Fill(42, 0).Get()});
    f.push_back({"llc_i_poll", FrameBuilder().Ethernet(4 + 6).Raw({0x04, 0x04, 0x04, 0x07}).Fill(6, 0x61).Get()});
    f.push_back({"snap_cgmp_two_pairs",
                 FrameBuilder().Ethernet(8 + 28).Raw({0xAA, 0xAA, 0x03, 0x00, 0x00, 0x0C, 0x20, 0x01})
                     .Raw({0x11, 0x00, 0x00, 0x02})
                     .Raw({0x01, 0x00, 0x5E, 0x01, 0x02, 0x03, 0x00, 0x0C, 0x29, 0xAA, 0xBB, 0xCC})
                     .Raw({0x01, 0x00, 0x5E, 0x04, 0x05, 0x06, 0x00, 0x0C, 0x29, 0xDD, 0xEE, 0xFF})
                     .Fill(10, 0)
                     .Get(),
                 {DecoderSlot::CGMP}});
    f.push_back({"snap_cgmp_count_past_frame",
                 FrameBuilder().Ethernet(8 + 20).Raw({0xAA, 0xAA, 0x03, 0x00, 0x00, 0x0C, 0x20, 0x01})
                     .Raw({0x10, 0x00, 0x00, 0x05})
                     .Raw({0x01, 0x00, 0x5E, 0x01, 0x02, 0x03, 0x00, 0x0C, 0x29, 0xAA, 0xBB, 0xCC})
                     .Fill(4, 0x77)
                     .Get(),
                 {DecoderSlot::CGMP}});
    f.push_back({"raw_8023_ipx", FrameBuilder().Ethernet(35).Ipx(35, 4, 0x452, 0x4000).Fill(5).Get(), {DecoderSlot::IPX}});
    {
        Bytes frame = FrameBuilder().Ethernet(0x0800).IPv4(17, 20).Fill(20, 0x33).Get();
        frame[14 + 6] = 0x00;  // fragment offset 0x00B9: 1480 bytes
        frame[14 + 7] = 0xB9;
        const WORD sum = CPacket::InternetChecksum(20, frame.data() + 14, frame.data() + 24);
        frame[24] = static_cast<BYTE>(sum >> 8);
        frame[25] = static_cast<BYTE>(sum);
        f.push_back({"ipv4_fragment", frame});
    }
    {
        Bytes frame = FrameBuilder().Ethernet(0x0800).IPv4(6, 1480).Tcp(80, 1025).Fill(6).Get();
        f.push_back({"ipv4_truncated", frame});  // 60 bytes of a 1500-byte datagram
    }
    f.push_back({"ipv4_options_router_alert",
                 FrameBuilder().Ethernet(0x0800).Raw(IPv4WithOptions(2, {0x01, 0x01, 0x94, 0x04, 0x00, 0x00}, 8))
                     .Raw({0x16, 0x00, 0xFA, 0x04, 0xE0, 0x00, 0x00, 0x16})
                     .Get()});
    f.push_back({"ipv4_options_end_op_walk",
                 FrameBuilder().Ethernet(0x0800).Raw(IPv4WithOptions(50, {0x94, 0x04, 0x00, 0x00, 0, 0, 0, 0}, 4))
                     .Fill(4, 0x99)
                     .Get()});
    f.push_back({"ipv4_option_past_header",
                 FrameBuilder().Ethernet(0x0800).Raw(IPv4WithOptions(50, {0x07, 0x27, 0x04, 10, 0, 0, 1, 0}, 4))
                     .Fill(4, 0x99)
                     .Get()});
    f.push_back({"ipv4_option_long_value",
                 FrameBuilder().Ethernet(0x0800).Raw(IPv4WithOptions(50, {0x07, 0x0B, 0x04, 10, 0, 0, 1, 10, 0, 0, 2, 0}, 4))
                     .Fill(4, 0x99)
                     .Get()});
    f.push_back({"ipv4_bad_checksum",
                 FrameBuilder().Ethernet(0x0800).Raw(IPv4WithOptions(3, {}, 6, true)).Fill(6, 0x47).Get()});
    f.push_back({"ipv4_igp", FrameBuilder().Ethernet(0x0800).IPv4(9, 6).Fill(6, 0x49).Get()});
    f.push_back({"ipv4_unnamed_protocol", FrameBuilder().Ethernet(0x0800).IPv4(200, 6).Fill(6, 0x50).Get()});
    f.push_back({"ipv6_hop_by_hop_icmpv6_echo",
                 FrameBuilder().Raw(Ipv6Multicast()).U16(0x86DD).IPv6(0, 8 + 12)
                     .Raw({58, 0, 0x05, 0x02, 0x00, 0x00, 0x01, 0x00})
                     .Raw({128, 0, 0x12, 0x34, 0x00, 0x07, 0x00, 0x01, 'p', 'i', 'n', 'g'})
                     .Get()});
    f.push_back({"ipv6_routing_fragment_destination_udp",
                 FrameBuilder().Ethernet(0x86DD).IPv6(43, 40 + 8 + 16 + 8 + 4)
                     .Raw({44, 4, 0, 2, 0, 0, 0, 0})
                     .Raw({0x20, 0x01, 0x0D, 0xB8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xAA})
                     .Raw({0x20, 0x01, 0x0D, 0xB8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xBB})
                     .Raw({60, 0, 0x00, 0x09, 0x12, 0x34, 0x56, 0x78})
                     .Raw({17, 1, 0x1E, 0x02, 0xAB, 0xCD, 0xC2, 0x04, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00})
                     .Udp(547, 546, 4)
                     .Fill(4, 0x31)
                     .Get()});
    f.push_back({"ipv6_no_next_header", FrameBuilder().Ethernet(0x86DD).IPv6(59, 4).Fill(4, 0x3B).Get()});
    {
        FrameBuilder quoted;
        quoted.IPv6(6, 20).Tcp(443, 50000);
        f.push_back({"icmpv6_unreachable_quoting_tcp",
                     FrameBuilder().Ethernet(0x86DD).IPv6(58, 8 + 60).Raw({1, 4, 0xAB, 0xCD, 0, 0, 0, 0}).Raw(quoted.Get()).Get()});
        FrameBuilder cut;
        cut.IPv6(6, 1000).Tcp(443, 50000);
        f.push_back({"icmpv6_unreachable_quoted_cut",
                     FrameBuilder().Ethernet(0x86DD).IPv6(58, 8 + 60).Raw({1, 4, 0xAB, 0xCD, 0, 0, 0, 0}).Raw(cut.Get()).Get()});
        f.push_back({"icmpv6_unreachable_short_quote",
                     FrameBuilder().Ethernet(0x86DD).IPv6(58, 8 + 20).Raw({3, 0, 0xAB, 0xCD, 0, 0, 0, 0}).Fill(20, 0x60).Get()});
    }
    f.push_back({"icmpv6_router_advertisement",
                 FrameBuilder().Raw(Ipv6Multicast()).U16(0x86DD).IPv6(58, 16)
                     .Raw({134, 0, 0x11, 0x22, 64, 0xC5, 0x07, 0x08, 0, 0, 0x75, 0x30, 0, 0, 0x03, 0xE8})
                     .Get()});
    f.push_back({"icmpv6_neighbor_advertisement",
                 FrameBuilder().Ethernet(0x86DD).IPv6(58, 24)
                     .Raw({136, 0, 0x11, 0x22, 0xE0, 0, 0, 0})
                     .Raw({0xFE, 0x80, 0, 0, 0, 0, 0, 0, 0x02, 0x0C, 0x29, 0xFF, 0xFE, 0x12, 0x34, 0x56})
                     .Get()});
    f.push_back({"pppoe_discovery_padi",
                 FrameBuilder().Raw({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x0C, 0x29, 0x01, 0x02, 0x03})
                     .U16(0x8863).Raw({0x11, 0x09, 0x00, 0x00, 0x00, 0x04, 0x01, 0x01, 0x00, 0x00})
                     .Fill(32, 0)
                     .Get()});
    f.push_back({"pppoe_session_lcp",
                 FrameBuilder().Ethernet(0x8864).Raw({0x11, 0x00, 0x12, 0x34, 0x00, 0x0A, 0xC0, 0x21})
                     .Raw({0x09, 0x01, 0x00, 0x08, 0xDE, 0xAD, 0xBE, 0xEF})
                     .Get()});
    f.push_back({"pppoe_session_ipv4_udp",
                 FrameBuilder().Ethernet(0x8864).Raw({0x11, 0x00, 0x00, 0x01}).U16(2 + 20 + 8 + 2).U16(0x0021)
                     .IPv4(17, 10).Udp(68, 67, 2).Fill(2, 0x44)
                     .Get()});
    f.push_back({"xns_idp", FrameBuilder().Ethernet(0x0600).U16(0xFFFF).U16(40).U8(0).U8(4)
                               .Raw({0, 0, 0, 1, 0x08, 0x00, 0x2B, 0x01, 0x02, 0x03}).U16(0x0BBB)
                               .Raw({0, 0, 0, 2, 0xAA, 0x00, 0x04, 0x00, 0x12, 0x34}).U16(0x0456)
                               .Fill(10, 0x58)
                               .Get()});
    f.push_back({"xns_idp_short_payload", FrameBuilder().Ethernet(0x0600).Fill(20, 0x58).Get()});
    f.push_back({"arp_without_decoder", FrameBuilder().Ethernet(0x0806).Raw({0, 1, 8, 0, 6, 4, 0, 1}).Fill(20, 0x0A).Get(),
                 {DecoderSlot::ARP}});
    f.push_back({"unknown_ethertype", FrameBuilder().Ethernet(0x1234).Fill(20, 0x12).Get()});
    // The frames named "without decoder" show the path of an empty slot: IGRP over IPX.
    for (NamedFrame& frame : LinkDecoderFrames()) {
        std::vector<DecoderSlot> empty;
        if (std::string(frame.Name) == "ipx_igrp_without_decoder")
            empty.push_back(DecoderSlot::IGRP);
        f.push_back({frame.Name, std::move(frame.Frame), std::move(empty)});
    }
    return f;
}

using test_support::ReadTextFile;
using test_support::WriteTextFile;

}  // namespace dissector_test
