// Whole decodes through the decoded tree view: the transport dispatch behind IPv4 and IPv6, and the
// ICMP and IGMP decoders in their places.
#include <gtest/gtest.h>

#include "DissectorTestSupport.h"
#include "TransportFrames.h"

namespace {

struct ViewCase {
    const char* Name;  // the expected tree is tests/data/transport/view_<name>.txt
    transport_test::Bytes (*Frame)();
};

transport_test::Bytes UnknownPair()
{
    transport_test::FrameBuilder b;
    b.Ethernet(0x0800).IPv4(6, 21);
    transport_test::TcpHeader(b, 40000, 40001, 5, 0x18, {}).U8(0x7E);
    return transport_test::WithTransportChecksum(b.Get());
}

const ViewCase kViewCases[] = {
    {"syn_with_options", transport_test::SynWithOptions},
    {"https_payload", transport_test::PushWithTimestamps},
    {"unknown_port_pair", UnknownPair},
    {"udp_zero_checksum", transport_test::UdpZeroChecksum},
    {"tcp_over_ipv6", transport_test::TcpOverIPv6},
    {"icmp_echo", transport_test::IcmpEcho},
    {"icmp_port_unreachable", transport_test::IcmpPortUnreachable},
    {"igmp_query", transport_test::IgmpQuery},
};

class TransportView : public ::testing::TestWithParam<ViewCase> {
protected:
    dissector_test::ProgramServices m_Services;
};

TEST_P(TransportView, MatchesExpectedTree)
{
    dissector_test::Decoder decoder;
    const std::string actual = decoder.Decode(GetParam().Frame());
    test_support::ExpectMatchesGoldenFile(
        std::string(ZELNA_TEST_DATA_DIR) + "/transport/view_" + GetParam().Name + ".txt", actual);
}

INSTANTIATE_TEST_SUITE_P(Frames, TransportView, ::testing::ValuesIn(kViewCases),
                         [](const ::testing::TestParamInfo<ViewCase>& info) { return std::string(info.param.Name); });

TEST(TransportViewDamage, EveryPrefixAndFlippedByte)
{
    dissector_test::ProgramServices services;
    dissector_test::Decoder decoder;
    for (const ViewCase& c : kViewCases) {
        const transport_test::Bytes frame = c.Frame();
        auto inside = [&](size_t captured, const std::string& what) {
            const COXTreeCtrl& tree = decoder.View.GetTree();
            for (HTREEITEM item = tree.GetRootItem(); item != 0; item = tree.GetNextItem(item))
                if (tree.HasItemData(item)) {
                    const FIELD_ITEM_DATA data = tree.GetItemData(item);
                    ASSERT_LE(size_t{FieldItemOffset(data)} + FieldItemLength(data), captured) << what << ": " << tree.GetItemText(item, 0);
                }
        };
        for (size_t captured = 0; captured <= frame.size(); ++captured) {
            decoder.Decode(frame, captured);
            inside(captured, std::string(c.Name) + " cut at " + std::to_string(captured));
        }
        for (size_t at = 14; at < frame.size(); ++at) {
            transport_test::Bytes damaged = frame;
            damaged[at] ^= 0xFF;
            decoder.Decode(damaged);
            inside(damaged.size(), std::string(c.Name) + " flipped at " + std::to_string(at));
        }
    }
}

}  // namespace
