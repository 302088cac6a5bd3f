#pragma once
// Hand-made frames for the decoders of the layers beside IP (ARP, AppleTalk, GRE, loopback, IPX and
// its services, CDP, CGMP, STP, VTP), chosen from the edge cases of their layouts. Each has its
// expected tree in tests/data/dissector under its name.
#include <string_view>
#include <vector>

#include "packet/PacketFrames.h"

namespace dissector_test {

struct NamedFrame {
    const char* Name;
    packet_test::Bytes Frame;
};

namespace link_frames {

using packet_test::Bytes;
using packet_test::FrameBuilder;

inline const Bytes kMacA = {0x00, 0x0C, 0x29, 0x01, 0x02, 0x03};
inline const Bytes kMacB = {0x00, 0x0C, 0x29, 0x0A, 0x0B, 0x0C};

inline Bytes Arp(unsigned operation, unsigned hardware = 1)
{
    return FrameBuilder().U16(hardware).U16(0x0800).U8(6).U8(4).U16(operation)
        .Raw(kMacA).Raw({192, 0, 2, 1}).Raw(operation == 2 ? kMacB : Bytes(6, 0)).Raw({192, 0, 2, 2}).Get();
}

// An 802.3 frame whose length field covers the LLC header and body, padded to 60 bytes.
inline Bytes Ieee8023(const Bytes& llcAndBody)
{
    FrameBuilder b;
    b.Ethernet(static_cast<unsigned>(llcAndBody.size())).Raw(llcAndBody);
    if (b.Size() < 60)
        b.Fill(60 - b.Size(), 0);
    return b.Get();
}

inline Bytes Snap(unsigned oui, unsigned protocol, const Bytes& body)
{
    return FrameBuilder().Raw({0xAA, 0xAA, 0x03}).U8(oui >> 16).U8((oui >> 8) & 0xFF).U8(oui & 0xFF).U16(protocol).Raw(body).Get();
}

// An IPX header and data: Ipx() of the frame builder with the length made from the data.
inline Bytes Ipx(unsigned type, unsigned destination, unsigned source, const Bytes& data, unsigned extraLength = 0)
{
    return FrameBuilder().Ipx(30 + static_cast<unsigned>(data.size()) + extraLength, type, destination, source).Raw(data).Get();
}

inline Bytes Bpdu(unsigned rootCost)
{
    return FrameBuilder().U16(0).U8(0).U8(0).U8(0x01)
        .U16(0x8000).Raw({0x00, 0x01, 0x02, 0x03, 0x04, 0x05})
        .U16(rootCost >> 16).U16(rootCost & 0xFFFF)
        .U16(0x8001).Raw(kMacB)
        .U16(0x8001).U16(0x0100).U16(0x1400).U16(0x0200).U16(0x0F00)
        .Get();
}

inline Bytes Padded(std::string_view text, size_t size)
{
    Bytes b(text.begin(), text.end());
    b.resize(size, 0);
    return b;
}

inline Bytes VlanRecord(unsigned vlan, std::string_view name, const Bytes& tlvs, unsigned status = 0)
{
    const size_t padded = (name.size() + 3) & ~size_t{3};
    FrameBuilder b;
    b.U8(static_cast<unsigned>(12 + padded + tlvs.size())).U8(status).U8(1).U8(static_cast<unsigned>(name.size()))
        .U16(vlan).U16(1500).U16(0x0001).U16(0x86A0 + vlan).Raw(Padded(name, padded)).Raw(tlvs);
    return b.Get();
}

inline Bytes Tlv(unsigned type, const Bytes& value)
{
    return FrameBuilder().U16(type).U16(4 + static_cast<unsigned>(value.size())).Raw(value).Get();
}

}  // namespace link_frames

inline std::vector<NamedFrame> LinkDecoderFrames()
{
    using namespace link_frames;
    std::vector<NamedFrame> f;
    // ARP and RARP.
    f.push_back({"arp_request_padded", FrameBuilder().Ethernet(0x0806).Raw(Arp(1)).Fill(18, 0).Get()});
    f.push_back({"arp_reply", FrameBuilder().Ethernet(0x0806).Raw(Arp(2)).Get()});
    f.push_back({"arp_vlan_tagged", FrameBuilder().Ethernet(0x8100).Tag(5, 0x0806).Raw(Arp(8)).Get()});
    f.push_back({"arp_short_payload", FrameBuilder().Ethernet(0x0806).Raw({0, 1, 8, 0, 6, 4, 0, 1}).Fill(12, 0x0A).Get()});
    f.push_back({"rarp_request", FrameBuilder().Ethernet(0x8035).Raw(Arp(3)).Get()});
    // AppleTalk.
    const Bytes atAddress = {0x00, 0xFF, 0x01, 0x2A};
    f.push_back({"aarp_probe_snap",
                 Ieee8023(Snap(0, 0x80F3, FrameBuilder().U16(1).U16(0x809B).U8(6).U8(4).U16(3).Raw(kMacA).Raw(atAddress)
                                                 .Fill(6, 0).Raw(atAddress).Get()))});
    f.push_back({"ddp_snap_datagram",
                 Ieee8023(Snap(0x080007, 0x809B, {0x08, 0x2A, 0x00, 0x00, 0x00, 0x01, 0x00, 0x02, 0x03, 0x04, 0xFD, 0xFE, 0x02,
                                                  0x61, 0x62, 0x63, 0x64}))});
    f.push_back({"ddp_ethernet_ii", FrameBuilder().Ethernet(0x809B).Fill(20, 0x11).Get()});
    // GRE.
    f.push_back({"gre_pptp_data", FrameBuilder().Ethernet(0x0800).IPv4(47, 20)
                                      .Raw({0x30, 0x81, 0x88, 0x0B, 0x00, 0x04, 0x12, 0x34, 0, 0, 0, 5, 0, 0, 0, 4})
                                      .Raw({0xFF, 0x03, 0xC0, 0x21})
                                      .Get()});
    f.push_back({"gre_plain_ip", FrameBuilder().Ethernet(0x0800).IPv4(47, 16).U16(0).U16(0x0800).Fill(12, 0x45).Get()});
    f.push_back({"gre_routed_with_checksum", FrameBuilder().Ethernet(0x0800).IPv4(47, 28)
                                                 .Raw({0xC0, 0x00, 0x08, 0x00, 0xAB, 0xCD, 0x00, 0x00})
                                                 .Raw({0x08, 0x00, 0x00, 0x04, 10, 0, 0, 1})
                                                 .Raw({0, 0, 0, 0})
                                                 .Fill(8, 0x45)
                                                 .Get()});
    f.push_back({"gre_a10_key", FrameBuilder().Ethernet(0x86DD).IPv6(47, 16).Raw({0x20, 0x00, 0x88, 0x81, 0xDE, 0xAD, 0xBE, 0xEF})
                                    .Fill(8, 0x77)
                                    .Get()});
    // Loopback.
    f.push_back({"loopback_forward_then_reply", FrameBuilder().Ethernet(0x9000).LE16(0).LE16(2).Raw(kMacB).LE16(1).LE16(7)
                                                    .Fill(32, 0)
                                                    .Get()});
    f.push_back({"loopback_unknown_function", FrameBuilder().Ethernet(0x9000).LE16(0).LE16(5).Fill(42, 0).Get()});
    // IPX in its encapsulations, SPX, and the services.
    const Bytes ripRequest = {0x00, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    f.push_back({"ipx_ethernet_ii_rip_request", FrameBuilder().Ethernet(0x8137).Raw(Ipx(1, 0x453, 0x453, ripRequest)).Fill(6, 0).Get()});
    f.push_back({"ipx_raw_8023_rip_request", Ieee8023(Ipx(1, 0x453, 0x453, ripRequest))});
    f.push_back({"ipx_llc_e0_rip_request", Ieee8023(FrameBuilder().Raw({0xE0, 0xE0, 0x03}).Raw(Ipx(1, 0x453, 0x453, ripRequest)).Get())});
    f.push_back({"ipx_snap_rip_request", Ieee8023(Snap(0, 0x8137, Ipx(1, 0x453, 0x453, ripRequest)))});
    f.push_back({"ipx_rip_response_three_entries",
                 FrameBuilder().Ethernet(0x8137).Raw(Ipx(1, 0x453, 0x453, FrameBuilder().U16(2)
                                                                              .Raw({0, 0, 0, 0x10, 0, 1, 0, 2})
                                                                              .Raw({0, 0, 0, 0x20, 0, 2, 0, 3})
                                                                              .Raw({0, 0, 0, 0x30, 0, 3, 0, 4})
                                                                              .Get()))
                     .Get()});
    f.push_back({"ipx_rip_destination_only_short", FrameBuilder().Ethernet(0x8137).Raw(Ipx(1, 0x453, 0x4003, {0, 2, 0, 0, 0, 1})).Fill(8, 0).Get()});
    f.push_back({"ipx_rip_source_short", FrameBuilder().Ethernet(0x8137).Raw(Ipx(1, 0x4003, 0x453, {0, 2, 0, 0, 0, 1})).Fill(8, 0).Get()});
    {
        FrameBuilder sap;
        sap.U16(2);
        for (unsigned i = 0; i < 2; ++i)
            sap.U16(0x0004).Raw(Padded(i == 0 ? "FILESERVER1" : "PRINTQ", 48)).Raw({0, 0, 0, 0x10}).Raw(kMacA).U16(0x0451).U16(i + 1);
        f.push_back({"ipx_sap_response_two_entries_trailer", FrameBuilder().Ethernet(0x8137).Raw(Ipx(4, 0x452, 0x452, sap.Get())).Fill(70, 0x5A).Get()});
    }
    f.push_back({"ipx_sap_query", FrameBuilder().Ethernet(0x8137).Raw(Ipx(4, 0x452, 0x4001, {0, 1, 0, 4})).Fill(12, 0).Get()});
    f.push_back({"ipx_sap_operation_five", FrameBuilder().Ethernet(0x8137).Raw(Ipx(4, 0x452, 0x452, {0, 5, 0, 4})).Fill(12, 0).Get()});
    f.push_back({"spx_ii_negotiate", FrameBuilder().Ethernet(0x8137)
                                         .Raw(Ipx(5, 0x4005, 0x4003, {0x48, 0x00, 0x12, 0x34, 0x56, 0x78, 0, 1, 0, 2, 0, 3, 0x05, 0xDC, 0xAB}))
                                         .Get()});
    f.push_back({"spx_plain", FrameBuilder().Ethernet(0x8137)
                                  .Raw(Ipx(5, 0x4005, 0x4003, {0x40, 0x00, 0x12, 0x34, 0x56, 0x78, 0, 1, 0, 2, 0, 3, 0xAB, 0xCD}))
                                  .Get()});
    f.push_back({"ipx_type5_too_short_for_spx", FrameBuilder().Ethernet(0x8137).Raw(Ipx(5, 0x4005, 0x4003, Bytes(10, 0x33))).Fill(6, 0).Get()});
    f.push_back({"ipx_length_past_capture", FrameBuilder().Ethernet(0x8137).Raw(Ipx(4, 0x452, 0x452, Bytes(16, 0x22), 54)).Get()});
    {
        FrameBuilder nb;
        nb.Raw({0, 0, 0, 0x10, 0, 0, 0, 0, 0, 0, 0, 0x20}).Fill(20, 0);
        nb.U8(0x04).U8(0x01).Raw(Padded("WORKGROUP      ", 15)).U8(0x1D);
        f.push_back({"ipx_netbios_routes_name_query", FrameBuilder().Ethernet(0x8137).Raw(Ipx(20, 0x455, 0x455, nb.Get())).Get()});
    }
    f.push_back({"ipx_netbios_session_end", FrameBuilder().Ethernet(0x8137)
                                                .Raw(Ipx(4, 0x455, 0x4001, FrameBuilder().U8(0x10).U8(0x07).LE16(0x1234).LE16(0x5678)
                                                                               .LE16(1).LE16(2).LE16(3).LE16(4).LE16(5).LE16(6)
                                                                               .Raw({1, 2, 3})
                                                                               .Get()))
                                                .Get()});
    f.push_back({"ipx_ncp_request", FrameBuilder().Ethernet(0x8137).Raw(Ipx(17, 0x451, 0x4003, {0x22, 0x22, 7, 3, 1, 0, 0x48, 0xAA})).Fill(4, 0).Get()});
    f.push_back({"ipx_ncp_reply_too_short", FrameBuilder().Ethernet(0x8137).Raw(Ipx(17, 0x4003, 0x451, {0x33, 0x33, 7, 3, 1, 0})).Fill(10, 0).Get()});
    f.push_back({"ipx_ncp_burst", FrameBuilder().Ethernet(0x8137)
                                      .Raw(Ipx(17, 0x451, 0x4003, FrameBuilder().U16(0x7777).U8(0x10).U8(2).U16(0x0001).U16(0x0002)
                                                                      .U16(0x0003).U16(0x0004).U16(0).U16(9).U16(0).U16(100)
                                                                      .U16(1).U16(2).U16(0).U16(512).U16(0).U16(0).U16(512).U16(1)
                                                                      .Get()))
                                      .Get()});
    f.push_back({"ipx_nlsp_unknown_type", FrameBuilder().Ethernet(0x8137).Raw(Ipx(0, 0x9001, 0x9001, {0x83, 8, 1, 0, 16, 1, 0, 0, 9, 9})).Fill(6, 0).Get()});
    f.push_back({"ipx_nlsp_lan_hello", FrameBuilder().Ethernet(0x8137)
                                           .Raw(Ipx(0, 0x9001, 0x9001, FrameBuilder().Raw({0x83, 27, 1, 0, 15, 1, 0, 0, 0x03})
                                                                            .Raw(kMacA).U16(20).U16(1500).U8(0xC0).Raw(kMacB).U8(2)
                                                                            .Get()))
                                           .Get()});
    f.push_back({"ipx_diagnostics", FrameBuilder().Ethernet(0x8137).Raw(Ipx(0, 0x456, 0x4002, {1, 2, 3, 4})).Fill(12, 0).Get()});
    f.push_back({"ipx_igrp_without_decoder", FrameBuilder().Ethernet(0x8137).Raw(Ipx(0, 0x85BE, 0x85BE, Bytes(16, 0x01))).Get()});
    f.push_back({"ipx_snmp_without_decoder", FrameBuilder().Ethernet(0x8137).Raw(Ipx(0, 0x900F, 0x4002, {0x30, 0x03, 0x02, 0x01, 0x00})).Fill(11, 0).Get()});
    f.push_back({"ipx_dynamic_sockets", FrameBuilder().Ethernet(0x8137).Raw(Ipx(4, 0x4005, 0x4003, {1, 2, 3, 4})).Fill(12, 0).Get()});
    // CDP.
    {
        FrameBuilder cdp;
        cdp.U8(2).U8(180).U16(0xABCD);
        cdp.Raw(Tlv(1, {'s', 'w', '1'}));
        cdp.Raw(Tlv(2, {0, 0, 0, 1, 1, 1, 0xCC, 0, 4, 10, 0, 0, 1}));
        cdp.Raw(Tlv(4, {0, 0, 0, 0x29}));
        cdp.Raw(Tlv(7, {10, 0, 0, 0, 8, 192, 168, 0, 0, 16}));
        cdp.Raw(Tlv(7, {10, 0, 0, 1, 24}));
        cdp.Raw(Tlv(11, {1}));
        cdp.Raw(Tlv(12, {1, 2, 3, 4, 5, 6}));
        cdp.Raw(Tlv(0, {}));
        cdp.Raw({0xEE, 0xEE});
        f.push_back({"cdp_tlvs_then_end", Ieee8023(Snap(0x00000C, 0x2000, cdp.Get()))});
    }
    f.push_back({"cdp_cut_value", Ieee8023(Snap(0x00000C, 0x2000, FrameBuilder().U8(2).U8(180).U16(0).U16(6).U16(40).Raw({'p', 'l', 'a'}).Get()))});
    // CGMP.
    f.push_back({"cgmp_join_two_pairs", Ieee8023(Snap(0x00000C, 0x2001, FrameBuilder().Raw({0x10, 0, 0, 2}).Raw(kMacA).Raw(kMacB)
                                                                            .Raw(kMacB).Raw(kMacA).Get()))});
    f.push_back({"cgmp_count_zero", Ieee8023(Snap(0x00000C, 0x2001, {0x11, 0, 0, 0, 0xAB}))});
    f.push_back({"cgmp_ethertype_2001", FrameBuilder().Ethernet(0x2001).Raw({0x10, 0, 0, 1}).Raw(kMacA).Raw(kMacB).Fill(30, 0).Get()});
    // STP.
    f.push_back({"stp_llc_config_bpdu", Ieee8023(FrameBuilder().Raw({0x42, 0x42, 0x03}).Raw(Bpdu(19)).Get())});
    f.push_back({"stp_pvst_snap_large_cost", Ieee8023(Snap(0x00000C, 0x010B, Bpdu(200000)))});
    f.push_back({"stp_topology_change_notice", Ieee8023({0x42, 0x42, 0x03, 0x00, 0x00, 0x00, 0x80})});
    f.push_back({"stp_exactly_35_bytes", FrameBuilder().Ethernet(38).Raw({0x42, 0x42, 0x03}).Raw(Bpdu(4)).Get()});
    // VTP.
    auto vtp = [](unsigned code, unsigned third, const Bytes& rest) {
        return Ieee8023(Snap(0x00000C, 0x2003, FrameBuilder().U8(1).U8(code).U8(third).U8(3).Raw(Padded("lab", 32)).Raw(rest).Get()));
    };
    f.push_back({"vtp_summary_advert", vtp(1, 1, FrameBuilder().U16(0).U16(7).Raw({10, 0, 0, 9}).Raw(Padded("240115093000", 12))
                                                    .Fill(16, 0xD5).Get())});
    f.push_back({"vtp_subset_advert", vtp(2, 1, FrameBuilder().U16(0).U16(7)
                                                    .Raw(VlanRecord(2, "VLAN0002", {4, 1, 0x03, 0xEB}, 1))
                                                    .Raw(VlanRecord(1, "default", {9, 3, 2, 1, 0x00, 0x05}))
                                                    .Get())});
    f.push_back({"vtp_advert_request", vtp(3, 0, {0x00, 0x02})});
    f.push_back({"vtp_join", vtp(4, 0, {0xAA, 0xBB, 0x00, 0x05})});
    return f;
}

}  // namespace dissector_test
