// The SNMP and SNMP trap decoders: the flat walk over the BER elements (lengths in short and long
// form, PDU fields by tag, object identifiers in base 128), the summaries, the hand-over entry
// used for SNMP over IPX, and every prefix of the fixture frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ApplicationTestSupport.h"
#include "SNMPDecoder.h"

namespace {

using namespace app_test;

// One BER element: tag, short length, contents.
Bytes Tlv(BYTE tag, const Bytes& contents)
{
    Bytes out = {tag, static_cast<BYTE>(contents.size())};
    return Join(out, contents);
}

Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts)
        out = Join(out, part);
    return out;
}

Bytes Integer(BYTE value)
{
    return Tlv(0x02, {value});
}

const Bytes kSysUpTime = {0x2B, 6, 1, 2, 1, 1, 3, 0};

Bytes Binding(const Bytes& oid, const Bytes& value)
{
    return Tlv(0x30, Cat({Tlv(0x06, oid), value}));
}

// version 1 (v2c), community "public", the PDU.
Bytes Message(BYTE pduTag, const Bytes& pduContents)
{
    return Tlv(0x30, Cat({Integer(1), Tlv(0x04, Text("public")), Tlv(pduTag, pduContents)}));
}

Bytes RequestPdu(BYTE second, BYTE third, const Bytes& bindings)
{
    return Cat({Tlv(0x02, {0x12, 0x34, 0x56, 0x78}), Integer(second), Integer(third), Tlv(0x30, bindings)});
}

Bytes V1TrapPdu(BYTE generic, BYTE specific)
{
    return Cat({Tlv(0x06, {0x2B, 6, 1, 4, 1, 0x82, 0x37}), Tlv(0x40, {192, 0, 2, 7}), Integer(generic),
                Integer(specific), Tlv(0x43, {0x05}), Tlv(0x30, {})});
}

Bytes Snmp(const Bytes& payload, size_t fill = 0)
{
    return UdpFrame(40000, 161, payload, fill);
}

Bytes Trap(const Bytes& payload)
{
    return UdpFrame(40000, 162, payload);
}

struct Case {
    const char* Name;
    bool TrapDecoder;
    Bytes Frame;
    const char* Tree;
    const char* Summary;
};

std::vector<Case> Cases()
{
    std::vector<Case> cases;
    cases.push_back({"get_response_time_ticks", false,
                     Snmp(Message(0xA2, RequestPdu(0, 0, Binding(kSysUpTime, Tlv(0x43, {0x00, 0x01, 0xE2, 0x40}))))), "",
                     ""});
    {
        // The outer sequence with a long-form length of two bytes.
        const Bytes inner = Cat({Integer(0), Tlv(0x04, Text("pub")), Tlv(0xA0, RequestPdu(0, 0, {}))});
        const Bytes payload = Join({0x30, 0x82, 0x00, static_cast<BYTE>(inner.size())}, inner);
        cases.push_back({"outer_long_form_length", false, Snmp(payload), "", ""});
    }
    cases.push_back({"error_status_18", false, Snmp(Message(0xA2, RequestPdu(18, 1, {}))), "", ""});
    cases.push_back({"error_status_9", false, Snmp(Message(0xA2, RequestPdu(9, 1, {}))), "", ""});
    cases.push_back({"object_identifier_arcs", false,
                     Snmp(Message(0xA0, RequestPdu(0, 0, Binding({0x2B, 6, 1, 4, 1, 0x82, 0x37, 0x81, 0x80, 0x01, 0x90},
                                                                 Tlv(0x05, {}))))),
                     "", ""});
    cases.push_back({"get_bulk", false, Snmp(Message(0xA5, RequestPdu(0, 10, Binding(kSysUpTime, Tlv(0x05, {}))))), "",
                     ""});
    cases.push_back({"v1_trap_read_as_request", false, Snmp(Message(0xA4, V1TrapPdu(6, 1))), "", ""});
    cases.push_back({"opaque_exception_and_address_values", false,
                     Snmp(Message(0xA2, RequestPdu(0, 0,
                                                   Cat({Binding(kSysUpTime, Tlv(0x44, {0xDE, 0xAD})),
                                                        Binding(kSysUpTime, Tlv(0x81, {})),
                                                        Binding(kSysUpTime, Tlv(0x40, {10, 1, 2, 3}))})))),
                     "", ""});
    cases.push_back({"fill_bytes_after_message", false, Snmp(Message(0xA1, RequestPdu(0, 0, {})), 5), "", ""});
    cases.push_back({"unknown_pdu_tag", false, Snmp(Message(0x77, RequestPdu(0, 0, {}))), "", ""});
    cases.push_back({"empty_sequence", false, Snmp({0x30, 0x00}), "", ""});
    cases.push_back({"outer_size_past_frame", false, Snmp({0x30, 0x40, 0x02, 0x01, 0x00, 0x04, 0x00, 0xA0, 0x00}), "",
                     ""});
    cases.push_back({"trap_enterprise_specific", true, Trap(Message(0xA4, V1TrapPdu(6, 1))), "", ""});
    cases.push_back({"trap_generic_seven", true, Trap(Message(0xA4, V1TrapPdu(7, 1))), "", ""});
    cases.push_back({"trap_version_2", true,
                     Trap(Message(0xA7, RequestPdu(0, 0, Binding(kSysUpTime, Tlv(0x43, {0x10}))))), "", ""});
    return cases;
}

class SNMPDecode : public ::testing::TestWithParam<Case> {
protected:
    InstalledServices m_Services;
    CSNMPDecoder m_SNMP;
    CSNMPTrapDecoder m_Trap;
};

TEST_P(SNMPDecode, TreeAndSummary)
{
    const Case& c = GetParam();
    const AppResult result = RunDecoder(c.TrapDecoder ? static_cast<CSNMPDecoder&>(m_Trap) : m_SNMP, c.Frame);
    EXPECT_TRUE(result.Recognised);
    EXPECT_EQ(result.Tree, c.Tree);
    EXPECT_EQ(result.Summary, c.Summary);
    EXPECT_EQ(result.End, static_cast<int>(c.Frame.size()));
}

INSTANTIATE_TEST_SUITE_P(Messages, SNMPDecode, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.Name); });

TEST(SNMPDecoder, ObjectIdentifierText)
{
    const struct {
        Bytes Contents;
        const char* Text;
    } rows[] = {
        {{0x2B}, "1.3"},
        {{0x2B, 0x82, 0x37}, "1.3.311"},
        {{0x2B, 0x81, 0x80, 0x01}, "1.3.16385"},
        {{0x2B, 0x80, 0x01}, "1.3.1"},
        // A last byte that still says "more": what was gathered, nothing read past the contents.
        {{0x2B, 0x06, 0x81}, "1.3.6.1"},
        {{0x55, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F}, "2.5.4294967295"},
    };
    for (const auto& row : rows) {
        char text[260];
        EXPECT_STREQ(CSNMPDecoder::FormatObjectIdentifier(row.Contents.data(), static_cast<UINT>(row.Contents.size()),
                                                         text, sizeof(text)),
                     row.Text);
    }
    // Many arcs are cut at the buffer's end.
    const Bytes many(400, 0x7F);
    char text[260];
    CSNMPDecoder::FormatObjectIdentifier(many.data(), static_cast<UINT>(many.size()), text, sizeof(text));
    EXPECT_EQ(std::string(text).size(), 259u);
}

// The IPX decoder's hand-over: the message's lines under the title it gives, from the offset it sets.
TEST(SNMPDecoder, DecodeMessageFromAnotherDecoder)
{
    const Bytes payload = Message(0xA0, RequestPdu(0, 0, {}));
    Bytes frame = FrameBuilder().Ethernet(0x8137).Fill(30, 0).Get();
    frame = Join(frame, payload);
    DecodeRun run(frame);
    CProtocolDecoder ipx;
    ipx.SetOutput(&run.Tree, nullptr, FALSE);
    ipx.Attach(&run.Packet, 0);
    CSNMPDecoder snmp;
    ipx.ShareOutput(&snmp);
    ipx.SharePacket(&snmp, 44);
    const HTREEITEM node = snmp.DecodeMessage("Simple Network Management Protocol (SNMP)", &run.Packet,
                                              run.Record.Frame() + 44,
                                              static_cast<UINT>(payload.size()));
    EXPECT_NE(node, 0u);
    EXPECT_EQ(snmp.GetOffset(), static_cast<int>(frame.size()));
    EXPECT_EQ(run.Text().substr(0, 64), "Simple Network Management Protocol (SNMP) |  | \n  Object type | [44]");
}

TEST(SNMPDecoder, EveryPrefixStaysInsideTheFrame)
{
    InstalledServices services;
    CSNMPDecoder snmp;
    CSNMPTrapDecoder trap;
    for (const Case& c : Cases())
        ExpectEveryPrefixInside(c.TrapDecoder ? static_cast<CProtocolDecoder&>(trap) : snmp, c.Frame, c.Name);
}

}  // namespace
