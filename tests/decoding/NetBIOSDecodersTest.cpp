// The NetBIOS session, datagram and name service decoders behind TCP and UDP, and the NetBEUI decoder
// behind 802.2 LLC, over hand-made frames through the decoded view (so through the places the view
// installs them in): their lines, their summaries, the hand-over to the SMB decoder, and every prefix
// of every frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

#include "DissectorTestSupport.h"
#include "ICMPDecoder.h"
#include "NetBEUIDecoder.h"
#include "NetBIOSDatagramDecoder.h"
#include "NetBIOSNameDecoder.h"
#include "NetBIOSSessionDecoder.h"
#include "SMBTestSupport.h"
#include "support/TestNames.h"

namespace {

using namespace smb_test;
using dissector_test::Decoder;
using dissector_test::ProgramServices;

enum class Kind { Session, Datagram, Name, NetBEUI };

// The first-level encoding of a 16-byte NetBIOS name: its length byte, 32 characters and the
// terminating byte.
Bytes EncodedName(const std::string& name, BYTE suffix)
{
    Bytes bytes = {32};
    std::string padded = name;
    padded.resize(15, ' ');
    padded.push_back(static_cast<char>(suffix));
    for (char c : padded) {
        const BYTE b = static_cast<BYTE>(c);
        bytes.push_back(static_cast<BYTE>('A' + (b >> 4)));
        bytes.push_back(static_cast<BYTE>('A' + (b & 0x0F)));
    }
    bytes.push_back(0);
    return bytes;
}

// A plain 16-byte NetBIOS name.
Bytes PlainName(const std::string& name, BYTE suffix)
{
    Bytes bytes(name.begin(), name.end());
    bytes.resize(15, ' ');
    bytes.push_back(suffix);
    return bytes;
}

Bytes OverUdp(unsigned source, unsigned destination, const Bytes& payload, size_t padding = 0)
{
    const unsigned n = static_cast<unsigned>(payload.size());
    return FrameBuilder().Ethernet(0x0800).IPv4(17, 8 + n).Udp(source, destination, n).Raw(payload).Fill(padding, 0).Get();
}

Bytes OverTcp(unsigned source, unsigned destination, const Bytes& payload, size_t padding = 0)
{
    const unsigned n = static_cast<unsigned>(payload.size());
    return FrameBuilder().Ethernet(0x0800).IPv4(6, 20 + n).Tcp(source, destination).Raw(payload).Fill(padding, 0).Get();
}

// An 802.3 frame with LLC service access points 0xF0 (UI) around a NetBIOS frame, padded to the
// Ethernet minimum when told.
Bytes OverLlc(const Bytes& netbios, size_t padding = 0, unsigned length = 0)
{
    const unsigned n = length != 0 ? length : 3 + static_cast<unsigned>(netbios.size());
    return FrameBuilder().Ethernet(n).Raw({0xF0, 0xF0, 0x03}).Raw(netbios).Fill(padding, 0).Get();
}

// A NetBIOS frame header: length, delimiter, command, data 1, data 2, the correlators, then rest
// (the names or the session numbers).
Bytes NetBIOSHeader(unsigned length, unsigned command, unsigned data1, unsigned data2, unsigned transmit,
                    unsigned response, const Bytes& rest)
{
    return FrameBuilder().LE16(length).Raw({0xFF, 0xEF}).U8(command).U8(data1).LE16(data2).LE16(transmit)
        .LE16(response).Raw(rest).Get();
}

// A name service message: the header words, then the entries.
Bytes NameMessage(unsigned flags, unsigned questions, unsigned answers, unsigned authorities, unsigned additional,
                  const Bytes& entries)
{
    return FrameBuilder().U16(0x1234).U16(flags).U16(questions).U16(answers).U16(authorities).U16(additional)
        .Raw(entries).Get();
}

// A resource record after its name: type, class, TTL, data length and data.
Bytes Record(unsigned type, unsigned dnsClass, unsigned ttl, const Bytes& data)
{
    return FrameBuilder().U16(type).U16(dnsClass).U16(ttl >> 16).U16(ttl & 0xFFFF)
        .U16(static_cast<unsigned>(data.size())).Raw(data).Get();
}

// A datagram header: type, flags, id 0x1234, source 10.0.0.1 port 138.
Bytes DatagramHeader(unsigned type, unsigned flags)
{
    return FrameBuilder().U8(type).U8(flags).U16(0x1234).Raw({10, 0, 0, 1}).U16(138).Get();
}

// A browser announcement carried in a mailslot Transaction request.
Bytes BrowserAnnouncement()
{
    FrameBuilder b;
    b.U8(17).LE16(0).LE16(33).LE16(0).LE16(0).U8(0).U8(0).LE16(0).LE16(0).LE16(0).LE16(0).LE16(0).LE16(0);
    b.LE16(33).LE16(86).U8(3).U8(0).LE16(1).LE16(1).LE16(2);
    const Bytes name = Text("\\MAILSLOT\\BROWSE");
    b.LE16(static_cast<unsigned>(name.size()) + 33).Raw(name).Fill(33, 0x01);
    return Smb(0x25, 0, 0, 0, b.Get());
}

// The view's lines from the first top-level line that begins with from, up to the FCS node.
std::string LinesFrom(const std::string& text, const std::string& from)
{
    size_t start = text.rfind("\n" + from, std::string::npos) == std::string::npos ? std::string::npos : text.find("\n" + from);
    if (text.compare(0, from.size(), from) == 0)
        start = 0;
    else if (start != std::string::npos)
        ++start;
    else
        return "<no line begins with " + from + ">";
    const size_t end = text.find("Frame Check Sequence", start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

struct FrameCase {
    const char* Name;
    Kind Decoder_;
    Bytes Frame;
    const char* Tree;     // from the decoder's node on, up to the FCS node
    const char* Summary;  // "<none>": the decoder gives no summary
};

const char* Title(Kind kind)
{
    switch (kind) {
    case Kind::Session:
        return "NetBIOS Session";
    case Kind::Datagram:
        return "NetBIOS Datagram";
    case Kind::Name:
        return "NetBIOS Name";
    case Kind::NetBEUI:
        return "NetBEUI/NetBIOS";
    }
    return "";
}

// The summary that the kind's decoder gives for the frame.
std::string SummaryOf(Kind kind, const Bytes& frame, size_t captured = SIZE_MAX)
{
    packet_test::RecordBuffer record(frame, captured);
    CPacket packet(1, record.Record(), record.Length(), 0);
    CNetBIOSSessionDecoder session;
    CNetBIOSDatagramDecoder datagram;
    CNetBIOSNameDecoder name;
    CNetBEUIDecoder netbeui;
    CProtocolDecoder* decoder = kind == Kind::Session    ? static_cast<CProtocolDecoder*>(&session)
                                : kind == Kind::Datagram ? static_cast<CProtocolDecoder*>(&datagram)
                                : kind == Kind::Name     ? static_cast<CProtocolDecoder*>(&name)
                                                         : static_cast<CProtocolDecoder*>(&netbeui);
    decoder->Attach(&packet, 0);
    UINT length = 0;
    const BYTE* payload = packet.GetPayload(&length);
    char text[DECODER_SUMMARY_TEXT_SIZE] = "";
    if (!decoder->Summary(0, payload, length, text))
        return "<none>";
    return text;
}

std::vector<FrameCase> FrameCases();

class NetBIOSFrames : public ::testing::TestWithParam<FrameCase> {
protected:
    ProgramServices m_Services;
    Decoder m_Decoder;
};

TEST_P(NetBIOSFrames, LinesAndSummary)
{
    const FrameCase& c = GetParam();
    const std::string tree = LinesFrom(m_Decoder.Decode(c.Frame), Title(c.Decoder_));
    const std::string summary = SummaryOf(c.Decoder_, c.Frame);
    if (std::getenv("ZELNA_PRINT_ACTUAL") != nullptr)
        std::cout << "---- " << c.Name << "\n" << tree << "summary: " << summary << "\n----\n";
    EXPECT_EQ(tree, c.Tree);
    EXPECT_EQ(summary, c.Summary);
}

INSTANTIATE_TEST_SUITE_P(Frames, NetBIOSFrames, ::testing::ValuesIn(FrameCases()), test_support::ParamName());

// Every prefix of every frame: the lines stay inside the captured bytes and the summaries read
// nothing past them.
TEST(NetBIOSDamage, EveryPrefixOfEveryFrame)
{
    ProgramServices services;
    Decoder decoder;
    for (const FrameCase& c : FrameCases()) {
        for (size_t n = 0; n <= c.Frame.size(); ++n) {
            decoder.Decode(c.Frame, n);
            for (const dissector_test::Posted& posted : decoder.Window.Messages) {
                if (posted.Message != QRX_WM_DECODE_FIELD)
                    continue;
                const FIELD_ITEM_DATA range = FieldItemDataOf(posted.LParam);
                ASSERT_LE(size_t{FieldItemOffset(range)} + FieldItemLength(range), n) << c.Name << " prefix " << n;
            }
            SummaryOf(c.Decoder_, c.Frame, n);
        }
    }
}

// Name service traffic with DNS's port, or to the datagram port, is left to the other entries.
TEST(NetBIOSName, DNSAndDatagramPortsAreNotNameService)
{
    ProgramServices services;
    Decoder decoder;
    const Bytes query = NameMessage(0x0110, 1, 0, 0, 0, Join({EncodedName("OFFICE", 0x1D), {0, 0x20, 0, 1}}));
    EXPECT_NE(decoder.Decode(OverUdp(137, 137, query)).find("\nNetBIOS Name |"), std::string::npos);
    EXPECT_EQ(decoder.Decode(OverUdp(137, 53, query)).find("\nNetBIOS Name |"), std::string::npos);
    EXPECT_EQ(decoder.Decode(OverUdp(53, 137, query)).find("\nNetBIOS Name |"), std::string::npos);
    EXPECT_EQ(decoder.Decode(OverUdp(137, 138, query)).find("\nNetBIOS Name |"), std::string::npos);
}

// Called directly on a frame without payload, the transport decoders say so.
TEST(NetBIOSHeadersOnly, NoPayload)
{
    ProgramServices services;
    const Bytes frame = FrameBuilder().Ethernet(0x0800).IPv4(6, 20).Tcp(1025, 139).Get();
    packet_test::RecordBuffer record(frame);
    CPacket packet(1, record.Record(), record.Length(), 0);
    COXTreeCtrl tree;
    CNetBIOSSessionDecoder session;
    session.SetPortDefinitions(&ProgramServices::Ports());
    session.SetOutput(&tree, nullptr, FALSE);
    session.Attach(&packet, 54);
    EXPECT_EQ(session.Decode(0), 54);
    EXPECT_EQ(RenderTreeText(tree), "NetBIOS Session |  | \n  (headers only) |  | \n");
}

// ---- The frames ---------------------------------------------------------------------------------

std::vector<FrameCase> FrameCases()
{
    std::vector<FrameCase> c;
    const Bytes smb = Smb(0x72, kCaseless, kLongNames, 0, Block({}, Text("\x02NT LM 0.12")));
    const unsigned smbLength = static_cast<unsigned>(smb.size());
    // Session service.
    c.push_back({"session_keep_alive_padded", Kind::Session, OverTcp(1025, 139, {0x85, 0, 0, 0}, 2), R"(NetBIOS Session |  | 
  Type: | [54]   | 0x85 (Keep Alive) @54+1
  Flags: | [55]   | 0x0000 @55+1
    00000000 |  | (no flags)
  Length: | [56]   | 0 @56+2
Protocol Data |  | 
  0000 | [58]   | 00 00                                             .. @58+2
)",
                 "Keep Alive LENGTH: 0"});
    c.push_back({"session_message_with_smb", Kind::Session,
                 OverTcp(1025, 139, Join({{0, 0, 0, static_cast<BYTE>(smbLength)}, smb})), R"(NetBIOS Session |  | 
  Type: | [54]   | 0x00 (Message) @54+1
  Flags: | [55]   | 0x0000 @55+1
    00000000 |  | (no flags)
  Length: | [56]   | 47 @56+2
Server Message Block |  | 
  Protocol ID: | [58]   | FF 53 4D 42  @58+4
  Command code: | [62]   | 0x72 (Negotiate Protocol) @62+1
  Error code class: | [63]   | 0x0 @63+1
  Reserved: | [64]   | 0x0 @64+1
  Error code: | [65]   | Error class indicates no error @65+2
  Flags: | [67]   | 0x18 @67+1
    00010000 |  | Pathnames are canonicalized
    00001000 |  | Pathnames are caseless
  Flags2: | [68]   | 0x0001 @68+2
    0000000000000001 |  | Understands long filenames
  Process ID (High): | [70]   | 0x0000 (complete PID= 515) @70+2
  Signature: | [72]   | 00 00 00 00 00 00 00 00  @72+8
  Reserved: | [80]   | 00 00  @80+2
  Tree ID (TID): | [82]   | 1 @82+2
  Process ID (PID): | [84]   | 515 @84+2
  User ID (UID): | [86]   | 2048 @86+2
  Multiplex ID (MID): | [88]   | 5 @88+2
  Negotiate Protocol Request |  | 
    Word Count: | [90]   | 0 @90+1
    Byte Count: | [91]   | 12 @91+2
    Dialect #1 |  | 
      Buffer Format: | [93]   | 2 (Dialect) @93+1
      Name: | [94]   | NT LM 0.12 @94+11
)",
                 "SMB Negotiate Protocol Request"});
    c.push_back({"session_length_extension", Kind::Session, OverTcp(1025, 139, Join({{0, 1, 0, 16}, Bytes(16, 0x61)})),
                 R"(NetBIOS Session |  | 
  Type: | [54]   | 0x00 (Message) @54+1
  Flags: | [55]   | 0x0001 @55+1
    00000001 |  | Length extension
  Length: | [56]   | 16 @56+2
Protocol Data |  | 
  0000 | [58]   | 61 61 61 61 61 61 61 61-61 61 61 61 61 61 61 61   aaaaaaaaaaaaaaaa @58+16
)",
                 "Message LENGTH: 65552"});
    c.push_back({"session_request_names", Kind::Session,
                 OverTcp(1025, 139, Join({{0x81, 0, 0, 68}, EncodedName("SERVER", 0x20), EncodedName("CLIENT", 0x00)})),
                 R"(NetBIOS Session |  | 
  Type: | [54]   | 0x81 (Request) @54+1
  Flags: | [55]   | 0x0000 @55+1
    00000000 |  | (no flags)
  Length: | [56]   | 68 @56+2
  Called Name: | [58]   | SERVER         <20> (File Server Service) @58+34
  Calling Name: | [92]   | CLIENT         <00> (Workstation Service) @92+34
)",
                 "Request LENGTH: 68"});
    c.push_back({"session_request_name_past_frame", Kind::Session,
                 OverTcp(1025, 139, {0x81, 0, 0, 6, 32, 'E', 'E', 'E', 'E', 'E'}), R"(NetBIOS Session |  | 
  Type: | [54]   | 0x81 (Request) @54+1
  Flags: | [55]   | 0x0000 @55+1
    00000000 |  | (no flags)
  Length: | [56]   | 6 @56+2
Extra Bytes |  | 
  0000 | [58]   | 20 45 45 45 45 45                                  EEEEE @58+6
)",
                 "Request LENGTH: 6"});
    c.push_back({"session_negative_response", Kind::Session, OverTcp(139, 1025, {0x83, 0, 0, 1, 0x82}), R"(NetBIOS Session |  | 
  Type: | [54]   | 0x83 (Negative Response) @54+1
  Flags: | [55]   | 0x0000 @55+1
    00000000 |  | (no flags)
  Length: | [56]   | 1 @56+2
  Error code: | [58]   | 130 (Called name not present) @58+1
)",
                 "Negative Response LENGTH: 1 ERROR: Called name not present"});
    c.push_back({"session_retarget_response", Kind::Session,
                 OverTcp(139, 1025, {0x84, 0, 0, 6, 10, 0, 0, 9, 0x00, 0x8B}), R"(NetBIOS Session |  | 
  Type: | [54]   | 0x84 (Retarget Response) @54+1
  Flags: | [55]   | 0x0000 @55+1
    00000000 |  | (no flags)
  Length: | [56]   | 6 @56+2
  Retarget IP: | [58]   | 10.0.0.9 @58+4
  Retarget Port: | [62]   | 139 @62+2
)",
                 "Retarget Response LENGTH: 6 RETARGET: IP= 10.0.0.9, PORT= 139"});
    c.push_back({"session_retarget_short", Kind::Session, OverTcp(139, 1025, {0x84, 0, 0, 5, 10, 0, 0, 9, 0x00}),
                 R"(NetBIOS Session |  | 
  Type: | [54]   | 0x84 (Retarget Response) @54+1
  Flags: | [55]   | 0x0000 @55+1
    00000000 |  | (no flags)
  Length: | [56]   | 5 @56+2
  Retarget IP: | [58]   | 10.0.0.9 @58+4
Extra Bytes |  | 
  0000 | [62]   | 00                                                . @62+1
)",
                 "<none>"});
    c.push_back({"session_continuation", Kind::Session, OverTcp(1025, 139, Bytes(20, 0x41)), R"(NetBIOS Session (continuation) |  | 
  0000 | [54]   | 41 41 41 41 41 41 41 41-41 41 41 41 41 41 41 41   AAAAAAAAAAAAAAAA @54+16
  0010 | [70]   | 41 41 41 41                                       AAAA @70+4
)",
                 "<none>"});
    c.push_back({"session_message_length_zero_is_continuation", Kind::Session, OverTcp(1025, 139, {0, 0, 0, 0}),
                 R"(NetBIOS Session (continuation) |  | 
  0000 | [54]   | 00 00 00 00                                       .... @54+4
)",
                 "<none>"});
    c.push_back({"session_negative_response_unknown_code", Kind::Session, OverTcp(139, 1025, {0x83, 0, 0, 1, 0x84}),
                 R"(NetBIOS Session (continuation) |  | 
  0000 | [54]   | 83 00 00 01 84                                    ..... @54+5
)",
                 "<none>"});
    c.push_back({"session_message_longer_than_segment", Kind::Session,
                 OverTcp(1025, 139, Join({{0, 0, 0x10, 0}, smb})), R"(NetBIOS Session |  | 
  Type: | [54]   | 0x00 (Message) @54+1
  Flags: | [55]   | 0x0000 @55+1
    00000000 |  | (no flags)
  Length: | [56]   | 4096 @56+2
Server Message Block |  | 
  Protocol ID: | [58]   | FF 53 4D 42  @58+4
  Command code: | [62]   | 0x72 (Negotiate Protocol) @62+1
  Error code class: | [63]   | 0x0 @63+1
  Reserved: | [64]   | 0x0 @64+1
  Error code: | [65]   | Error class indicates no error @65+2
  Flags: | [67]   | 0x18 @67+1
    00010000 |  | Pathnames are canonicalized
    00001000 |  | Pathnames are caseless
  Flags2: | [68]   | 0x0001 @68+2
    0000000000000001 |  | Understands long filenames
  Process ID (High): | [70]   | 0x0000 (complete PID= 515) @70+2
  Signature: | [72]   | 00 00 00 00 00 00 00 00  @72+8
  Reserved: | [80]   | 00 00  @80+2
  Tree ID (TID): | [82]   | 1 @82+2
  Process ID (PID): | [84]   | 515 @84+2
  User ID (UID): | [86]   | 2048 @86+2
  Multiplex ID (MID): | [88]   | 5 @88+2
  Negotiate Protocol Request |  | 
    Word Count: | [90]   | 0 @90+1
    Byte Count: | [91]   | 12 @91+2
    Dialect #1 |  | 
      Buffer Format: | [93]   | 2 (Dialect) @93+1
      Name: | [94]   | NT LM 0.12 @94+11
)",
                 "SMB Negotiate Protocol Request"});
    // Datagram service.
    c.push_back({"datagram_direct_group_browser", Kind::Datagram,
                 OverUdp(138, 138, Join({DatagramHeader(0x11, 0x02), {0, 0, 0, 0}, EncodedName("SOCRATES", 0x20),
                                         EncodedName("WORKGROUP", 0x1E), BrowserAnnouncement()})),
                 R"(NetBIOS Datagram |  | 
  Message type: | [42]   | 0x11 (Direct group) @42+1
  Flags: | [43]   | 2 @43+1
    xxxxxx10 |  | First/Only fragment
    xxxx00xx |  | B node
  Datagram ID: | [44]   | 0x1234 @44+2
  Source IP: | [46]   | 10.0.0.1 @46+4
  Source Port: | [50]   | 138 @50+2
  Length: | [52]   | 0 @52+2
  Packet Offset: | [54]   | 0 @54+2
  Source Name: | [56]   | SOCRATES       <20> (File Server Service) @56+34
  Destination Name: | [90]   | WORKGROUP      <1E> (Browser Service Elections) @90+34
Server Message Block |  | 
  Protocol ID: | [124]   | FF 53 4D 42  @124+4
  Command code: | [128]   | 0x25 (Transaction) @128+1
  Error code class: | [129]   | 0x0 @129+1
  Reserved: | [130]   | 0x0 @130+1
  Error code: | [131]   | Error class indicates no error @131+2
  Flags: | [133]   | 0x0 @133+1
    00000000 |  | (no flags)
  Flags2: | [134]   | 0x0000 @134+2
    0000000000000000 |  | (no flags)
  Process ID (High): | [136]   | 0x0000 (complete PID= 515) @136+2
  Signature: | [138]   | 00 00 00 00 00 00 00 00  @138+8
  Reserved: | [146]   | 00 00  @146+2
  Tree ID (TID): | [148]   | 1 @148+2
  Process ID (PID): | [150]   | 515 @150+2
  User ID (UID): | [152]   | 2048 @152+2
  Multiplex ID (MID): | [154]   | 5 @154+2
  Transaction Request |  | 
    Word Count: | [156]   | 17 @156+1
    Total Parameter Count: | [157]   | 0 @157+2
    Total Data Count: | [159]   | 33 @159+2
    Max Parameter Count: | [161]   | 0 @161+2
    Max Data Count: | [163]   | 0 @163+2
    Max Setup Count: | [165]   | 0 @165+1
    Reserved: | [166]   | 0 @166+1
    Flags: | [167]   | 0x0000 @167+2
      0000000000000000 |  | (no flags)
    Timeout: | [169]   | 0 @169+4
    Reserved: | [173]   | 0 @173+2
    Parameter Count: | [175]   | 0 @175+2
    Parameter Offset: | [177]   | 0 @177+2
    Data Count: | [179]   | 33 @179+2
    Data Offset: | [181]   | 86 @181+2
    Setup Count: | [183]   | 3 @183+1
    Reserved: | [184]   | 0 @184+1
    Subcommand Code | [185]   | 1 (Write Mail Slot) @185+2
    Setup: |  | 
      0000 | [187]   | 01 00 02 00                                       .... @187+4
    Byte Count: | [191]   | 50 @191+2
    Name: | [193]   | \MAILSLOT\BROWSE @193+17
    Mailslot Write |  | 
      0000 | [210]   | 01 01 01 01 01 01 01 01-01 01 01 01 01 01 01 01   ................ @210+16
      0010 | [226]   | 01 01 01 01 01 01 01 01-01 01 01 01 01 01 01 01   ................ @226+16
      0020 | [242]   | 01                                                . @242+1
)",
                 "SMB Transaction Request, Write Mail Slot"});
    c.push_back({"datagram_flags_m_node_not_smb", Kind::Datagram,
                 OverUdp(138, 138, Join({DatagramHeader(0x10, 0x0E), {0, 80, 0, 0}, EncodedName("A", 0x00),
                                         EncodedName("B", 0x03), Bytes(8, 0x77)})),
                 R"(NetBIOS Datagram |  | 
  Message type: | [42]   | 0x10 (Direct unique) @42+1
  Flags: | [43]   | 14 @43+1
    xxxxxx10 |  | First/Only fragment
    xxxx10xx |  | M node
    xxxx01xx |  | P node
  Datagram ID: | [44]   | 0x1234 @44+2
  Source IP: | [46]   | 10.0.0.1 @46+4
  Source Port: | [50]   | 138 @50+2
  Length: | [52]   | 80 @52+2
  Packet Offset: | [54]   | 0 @54+2
  Source Name: | [56]   | A              <00> (Workstation Service) @56+34
  Destination Name: | [90]   | B              <03> (Messenger Service) @90+34
Protocol Data |  | 
  0000 | [124]   | 77 77 77 77 77 77 77 77-                          wwwwwwww @124+8
)",
                 "Direct unique ID: 4660 SOURCE: IP= 10.0.0.1, PORT= 138"});
    c.push_back({"datagram_query_request_padded", Kind::Datagram,
                 OverUdp(138, 138, Join({DatagramHeader(0x14, 0x00), EncodedName("OFFICE", 0x1D)}), 4), R"(NetBIOS Datagram |  | 
  Message type: | [42]   | 0x14 (Query request) @42+1
  Flags: | [43]   | 0 @43+1
    xxxxxx00 |  | (no flags)
    xxxx00xx |  | B node
  Datagram ID: | [44]   | 0x1234 @44+2
  Source IP: | [46]   | 10.0.0.1 @46+4
  Source Port: | [50]   | 138 @50+2
  Destination Name: | [52]   | OFFICE         <1D> (Local Master Browser) @52+34
Frame Padding |  | 
  0000 | [86]   | 00 00 00 00                                       .... @86+4
)",
                 "Query request ID: 4660 SOURCE: IP= 10.0.0.1, PORT= 138"});
    c.push_back({"datagram_error_11_bytes", Kind::Datagram, OverUdp(138, 138, Join({DatagramHeader(0x13, 0x02), {0x82}})),
                 R"(NetBIOS Datagram |  | 
  Message type: | [42]   | 0x13 (Error) @42+1
  Flags: | [43]   | 2 @43+1
    xxxxxx10 |  | First/Only fragment
    xxxx00xx |  | B node
  Datagram ID: | [44]   | 0x1234 @44+2
  Source IP: | [46]   | 10.0.0.1 @46+4
  Source Port: | [50]   | 138 @50+2
  Error code: | [52]   | 130 @52+1
)",
                 "Error ID: 4660 ERROR: 130 (Destination name not present) SOURCE: IP= 10.0.0.1, PORT= 138"});
    c.push_back({"datagram_error_padded", Kind::Datagram,
                 OverUdp(138, 138, Join({DatagramHeader(0x13, 0x02), {0x82}, Bytes(5, 0)})), R"(NetBIOS Datagram |  | 
  Message type: | [42]   | 0x13 (Error) @42+1
  Flags: | [43]   | 2 @43+1
    xxxxxx10 |  | First/Only fragment
    xxxx00xx |  | B node
  Datagram ID: | [44]   | 0x1234 @44+2
  Source IP: | [46]   | 10.0.0.1 @46+4
  Source Port: | [50]   | 138 @50+2
  Error code: | [52]   | 130 @52+1
Frame Padding |  | 
  0000 | [53]   | 00 00 00 00 00                                    ..... @53+5
)",
                 "Error ID: 4660 ERROR: 130 (Destination name not present) SOURCE: IP= 10.0.0.1, PORT= 138"});
    c.push_back({"datagram_undefined_type", Kind::Datagram,
                 OverUdp(138, 138, Join({DatagramHeader(0x20, 0x02), {0, 70, 0, 0}, EncodedName("A", 0x00),
                                         EncodedName("B", 0x00)})),
                 R"(NetBIOS Datagram |  | 
  Message type: | [42]   | 0x20 (unknown) @42+1
  Flags: | [43]   | 2 @43+1
    xxxxxx10 |  | First/Only fragment
    xxxx00xx |  | B node
  Datagram ID: | [44]   | 0x1234 @44+2
  Source IP: | [46]   | 10.0.0.1 @46+4
  Source Port: | [50]   | 138 @50+2
  Length: | [52]   | 70 @52+2
  Packet Offset: | [54]   | 0 @54+2
  Source Name: | [56]   | A              <00> (Workstation Service) @56+34
  Destination Name: | [90]   | B              <00> (Workstation Service) @90+34
)",
                 "unknown ID: 4660 SOURCE: IP= 10.0.0.1, PORT= 138"});
    c.push_back({"datagram_too_short", Kind::Datagram, OverUdp(138, 138, Join({DatagramHeader(0x10, 0x02), {0, 0}})),
                 R"(NetBIOS Datagram |  | 
  0000 | [42]   | 10 02 12 34 0A 00 00 01-00 8A 00 00               ...4........ @42+12
)",
                 "<none>"});
    c.push_back({"datagram_second_name_past_frame", Kind::Datagram,
                 OverUdp(138, 138, Join({DatagramHeader(0x10, 0x02), {0, 0, 0, 0}, EncodedName("A", 0x00), {32, 'E'}})),
                 R"(NetBIOS Datagram |  | 
  Message type: | [42]   | 0x10 (Direct unique) @42+1
  Flags: | [43]   | 2 @43+1
    xxxxxx10 |  | First/Only fragment
    xxxx00xx |  | B node
  Datagram ID: | [44]   | 0x1234 @44+2
  Source IP: | [46]   | 10.0.0.1 @46+4
  Source Port: | [50]   | 138 @50+2
  Length: | [52]   | 0 @52+2
  Packet Offset: | [54]   | 0 @54+2
  Source Name: | [56]   | A              <00> (Workstation Service) @56+34
Extra Bytes |  | 
  0000 | [90]   | 20 45                                              E @90+2
)",
                 "Direct unique ID: 4660 SOURCE: IP= 10.0.0.1, PORT= 138"});
    // Name service.
    const Bytes office = EncodedName("OFFICE", 0x1D);
    c.push_back({"name_broadcast_query", Kind::Name,
                 OverUdp(137, 137, NameMessage(0x0110, 1, 0, 0, 0, Join({office, {0, 0x20, 0, 1}}))), R"(NetBIOS Name |  | 
  Identification: | [42]   | 0x1234 @42+2
  Operation code: | [44]   | 0x00 (Query, Request) @44+1
  Flags: | [44]   | 0x11 @44+1
    xxxxx0010000xxxx |  | Recursion desired
    xxxxx0000001xxxx |  | Broadcast
  Result code: | [45]   | 0 @45+1
  Number of questions: | [46]   | 1 @46+2
  Number of answers: | [48]   | 0 @48+2
  Number of authorities: | [50]   | 0 @50+2
  Number of additional: | [52]   | 0 @52+2
  Question #0 |  | 
    Query domain name: | [54]   | OFFICE         <1D> (Local Master Browser) @54+34
    Query type: | [88]   | 32 (NIMLOC) @88+2
    Query class: | [90]   | 1 (IN) @90+2
)",
                 "Query/Request QUERY: OFFICE         <1D> (Local Master Browser)"});
    c.push_back({"name_positive_response", Kind::Name,
                 OverUdp(137, 137, NameMessage(0x8500, 0, 1, 0, 0, Join({office, Record(0x20, 1, 300000, {0, 0, 10, 0, 0, 7})}))),
                 R"(NetBIOS Name |  | 
  Identification: | [42]   | 0x1234 @42+2
  Operation code: | [44]   | 0x10 (Query, Response) @44+1
  Flags: | [44]   | 0x50 @44+1
    xxxxx1000000xxxx |  | Authoritative answer
    xxxxx0010000xxxx |  | Recursion desired
  Result code: | [45]   | 0 @45+1
  Number of questions: | [46]   | 0 @46+2
  Number of answers: | [48]   | 1 @48+2
  Number of authorities: | [50]   | 0 @50+2
  Number of additional: | [52]   | 0 @52+2
  Answer #0 |  | 
    Resource domain name: | [54]   | OFFICE         <1D> (Local Master Browser) @54+34
    Answer type: | [88]   | 32 (NIMLOC) @88+2
    Answer class: | [90]   | 1 (IN) @90+2
    TTL (Time To Live): | [92]   | 300000 seconds @92+4
    Resource length: | [96]   | 6 @96+2
    Resource data: |  | 
      0000 | [98]   | 00 00 0A 00 00 07                                 ...... @98+6
)",
                 "Query/Response, ANS: 1, AUTH: 0, ADD: 0"});
    c.push_back({"name_registration_with_additional", Kind::Name,
                 OverUdp(137, 137, NameMessage(0x2910, 1, 0, 0, 1, Join({office, {0, 0x20, 0, 1}, {0xC0, 12},
                                                                          Record(0x20, 1, 300000, {0, 0, 10, 0, 0, 7})}))),
                 R"(NetBIOS Name |  | 
  Identification: | [42]   | 0x1234 @42+2
  Operation code: | [44]   | 0x05 (Registration, Request) @44+1
  Flags: | [44]   | 0x11 @44+1
    xxxxx0010000xxxx |  | Recursion desired
    xxxxx0000001xxxx |  | Broadcast
  Result code: | [45]   | 0 @45+1
  Number of questions: | [46]   | 1 @46+2
  Number of answers: | [48]   | 0 @48+2
  Number of authorities: | [50]   | 0 @50+2
  Number of additional: | [52]   | 1 @52+2
  Question #0 |  | 
    Query domain name: | [54]   | OFFICE         <1D> (Local Master Browser) @54+34
    Query type: | [88]   | 32 (NIMLOC) @88+2
    Query class: | [90]   | 1 (IN) @90+2
  Additional #0 |  | 
    Resource domain name: | [92]   | OFFICE         <1D> (Local Master Browser) @92+2
    Additional type: | [94]   | 32 (NIMLOC) @94+2
    Additional class: | [96]   | 1 (IN) @96+2
    TTL (Time To Live): | [98]   | 300000 seconds @98+4
    Resource length: | [102]   | 6 @102+2
    Resource data: |  | 
      0000 | [104]   | 00 00 0A 00 00 07                                 ...... @104+6
)",
                 "Registration/Request QUERY: OFFICE         <1D> (Local Master Browser)"});
    c.push_back({"name_authority_and_addresses", Kind::Name,
                 OverTcp(1025, 137, NameMessage(0x8400, 0, 2, 1, 0, Join({office, Record(1, 1, 60, {10, 0, 0, 7}), {0xC0, 12},
                                                                          Record(28, 1, 60, Join({{0x20, 0x01, 0x0D, 0xB8}, Bytes(11, 0), {1}})),
                                                                          {0xC0, 12}, Record(0x21, 1, 0, {1, 2})}))),
                 R"(NetBIOS Name |  | 
  Identification: | [54]   | 0x1234 @54+2
  Operation code: | [56]   | 0x10 (Query, Response) @56+1
  Flags: | [56]   | 0x40 @56+1
    xxxxx1000000xxxx |  | Authoritative answer
  Result code: | [57]   | 0 @57+1
  Number of questions: | [58]   | 0 @58+2
  Number of answers: | [60]   | 2 @60+2
  Number of authorities: | [62]   | 1 @62+2
  Number of additional: | [64]   | 0 @64+2
  Answer #0 |  | 
    Resource domain name: | [66]   | OFFICE         <1D> (Local Master Browser) @66+34
    Answer type: | [100]   | 1 (A) @100+2
    Answer class: | [102]   | 1 (IN) @102+2
    TTL (Time To Live): | [104]   | 60 seconds @104+4
    Resource length: | [108]   | 4 @108+2
    Resource data: | [110]   | 10.0.0.7 @110+4
  Answer #1 |  | 
    Resource domain name: | [114]   | OFFICE         <1D> (Local Master Browser) @114+2
    Answer type: | [116]   | 28 (AAAA) @116+2
    Answer class: | [118]   | 1 (IN) @118+2
    TTL (Time To Live): | [120]   | 60 seconds @120+4
    Resource length: | [124]   | 16 @124+2
    Resource data: | [126]   | 2001:DB8::1 @126+16
  Authority #0 |  | 
    Resource domain name: | [142]   | OFFICE         <1D> (Local Master Browser) @142+2
    Authority type: | [144]   | 33 (SRV) @144+2
    Authority class: | [146]   | 1 (IN) @146+2
    TTL (Time To Live): | [148]   | 0 seconds @148+4
    Resource length: | [152]   | 2 @152+2
    Resource data: |  | 
      0000 | [154]   | 01 02                                             .. @154+2
)",
                 "Query/Response, ANS: IP= 10.0.0.7, TTL= 60"});
    c.push_back({"name_sixteen_questions", Kind::Name, OverUdp(137, 137, NameMessage(0x0110, 16, 0, 0, 0, Bytes(4, 0))),
                 R"(NetBIOS Name |  | 
  0000 | [42]   | 12 34 01 10 00 10 00 00-00 00 00 00 00 00 00 00   .4.............. @42+16
)",
                 "<none>"});
    c.push_back({"name_pointer_to_pointer", Kind::Name,
                 OverUdp(137, 137, NameMessage(0x0110, 1, 0, 0, 0, {0xC0, 14, 0xC0, 12, 0, 0x20, 0, 1})), R"(NetBIOS Name |  | 
  Identification: | [42]   | 0x1234 @42+2
  Operation code: | [44]   | 0x00 (Query, Request) @44+1
  Flags: | [44]   | 0x11 @44+1
    xxxxx0010000xxxx |  | Recursion desired
    xxxxx0000001xxxx |  | Broadcast
  Result code: | [45]   | 0 @45+1
  Number of questions: | [46]   | 1 @46+2
  Number of answers: | [48]   | 0 @48+2
  Number of authorities: | [50]   | 0 @50+2
  Number of additional: | [52]   | 0 @52+2
  Question #0 |  | 
  Query domain name: | [54]   | (Invalid domain name) @54+8
  0000 | [54]   | C0 0E C0 0C 00 20 00 01-                          ..... .. @54+8
)",
                 "Query/Request QUERY: (invalid domain name)"});
    c.push_back({"name_record_data_past_frame", Kind::Name,
                 OverUdp(137, 137, NameMessage(0x8500, 0, 1, 0, 0, Join({office, {0, 0x20, 0, 1, 0, 0, 0, 9, 0, 6, 1}}))),
                 R"(NetBIOS Name |  | 
  Identification: | [42]   | 0x1234 @42+2
  Operation code: | [44]   | 0x10 (Query, Response) @44+1
  Flags: | [44]   | 0x50 @44+1
    xxxxx1000000xxxx |  | Authoritative answer
    xxxxx0010000xxxx |  | Recursion desired
  Result code: | [45]   | 0 @45+1
  Number of questions: | [46]   | 0 @46+2
  Number of answers: | [48]   | 1 @48+2
  Number of authorities: | [50]   | 0 @50+2
  Number of additional: | [52]   | 0 @52+2
  Answer #0 |  | 
    Resource domain name: | [54]   | OFFICE         <1D> (Local Master Browser) @54+34
    Answer type: | [88]   | 32 (NIMLOC) @88+2
    Answer class: | [90]   | 1 (IN) @90+2
    TTL (Time To Live): | [92]   | 9 seconds @92+4
    Resource length: | [96]   | 6 @96+2
Extra Bytes |  | 
  0000 | [98]   | 01                                                . @98+1
)",
                 "Query/Response, ANS: 1, AUTH: 0, ADD: 0"});
    // NetBEUI.
    c.push_back({"netbeui_data_only_last_with_smb", Kind::NetBEUI,
                 OverLlc(Join({NetBIOSHeader(14, 0x16, 0x08, 0, 0, 7, {3, 4}), smb})), R"(NetBEUI/NetBIOS |  | 
  Length: | [17]   | 14 @17+2
  NetBIOS delimiter: | [19]   | 0xEFFF @19+2
  Command: | [21]   | 0x16 (Data Only Last) @21+1
  Flags: | [22]   | 8 @22+1
    00001000 |  | Acknowledge
  Resync indicator: | [23]   | 0x0000 @23+2
  Transmit Correlator: | [25]   | 0 @25+2
  Response Correlator: | [27]   | 7 @27+2
  Remote Session: | [29]   | 3 @29+1
  Local Session: | [30]   | 4 @30+1
Server Message Block |  | 
  Protocol ID: | [31]   | FF 53 4D 42  @31+4
  Command code: | [35]   | 0x72 (Negotiate Protocol) @35+1
  Error code class: | [36]   | 0x0 @36+1
  Reserved: | [37]   | 0x0 @37+1
  Error code: | [38]   | Error class indicates no error @38+2
  Flags: | [40]   | 0x18 @40+1
    00010000 |  | Pathnames are canonicalized
    00001000 |  | Pathnames are caseless
  Flags2: | [41]   | 0x0001 @41+2
    0000000000000001 |  | Understands long filenames
  Process ID (High): | [43]   | 0x0000 (complete PID= 515) @43+2
  Signature: | [45]   | 00 00 00 00 00 00 00 00  @45+8
  Reserved: | [53]   | 00 00  @53+2
  Tree ID (TID): | [55]   | 1 @55+2
  Process ID (PID): | [57]   | 515 @57+2
  User ID (UID): | [59]   | 2048 @59+2
  Multiplex ID (MID): | [61]   | 5 @61+2
  Negotiate Protocol Request |  | 
    Word Count: | [63]   | 0 @63+1
    Byte Count: | [64]   | 12 @64+2
    Dialect #1 |  | 
      Buffer Format: | [66]   | 2 (Dialect) @66+1
      Name: | [67]   | NT LM 0.12 @67+11
)",
                 "NetBIOS SMB Negotiate Protocol Request"});
    c.push_back({"netbeui_datagram_permanent_sender", Kind::NetBEUI,
                 OverLlc(Join({NetBIOSHeader(44, 0x08, 0, 0, 0, 0, Join({PlainName("WORKGROUP", 0x1E),
                                                                        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x02, 0, 0, 0x12, 0x34, 0x56}})),
                               Bytes(6, 0x66)})),
                 R"(NetBEUI/NetBIOS |  | 
  Length: | [17]   | 44 @17+2
  NetBIOS delimiter: | [19]   | 0xEFFF @19+2
  Command: | [21]   | 0x08 (Datagram) @21+1
  0000 | [22]   | 00 00 00 00 00 00 00                              ....... @22+7
  Receiver's Name: | [29]   | WORKGROUP      <1E> (Browser Service Elections) @29+16
  Sender's Name: | [45]   | 02:00:00:12:34:56 @45+16
  Protocol Data |  | 
    0000 | [61]   | 66 66 66 66 66 66                                 ffffff @61+6
)",
                 "NetBIOS Datagram"});
    c.push_back({"netbeui_add_name_query", Kind::NetBEUI,
                 OverLlc(NetBIOSHeader(44, 0x01, 0, 0, 0, 0x55, Join({Bytes(16, 0), PlainName("HOST", 0x00)}))), R"(NetBEUI/NetBIOS |  | 
  Length: | [17]   | 44 @17+2
  NetBIOS delimiter: | [19]   | 0xEFFF @19+2
  Command: | [21]   | 0x01 (Add name query) @21+1
  0000 | [22]   | 00 00 00 00 00                                    ..... @22+5
  Response Correlator: | [27]   | 85 @27+2
  0000 | [29]   | 00 00 00 00 00 00 00 00-00 00 00 00 00 00 00 00   ................ @29+16
  Name: | [45]   | HOST           <00> (Workstation Service) @45+16
)",
                 "NetBIOS Add name query"});
    c.push_back({"netbeui_session_end", Kind::NetBEUI, OverLlc(NetBIOSHeader(14, 0x18, 0, 1, 0, 0, {3, 4}), 29), R"(NetBEUI/NetBIOS |  | 
  Length: | [17]   | 14 @17+2
  NetBIOS delimiter: | [19]   | 0xEFFF @19+2
  Command: | [21]   | 0x18 (Session End) @21+1
  0000 | [22]   | 00                                                . @22+1
  Termination indicator: | [23]   | 1 @23+2
  0000 | [25]   | 00 00 00 00                                       .... @25+4
  Remote Session: | [29]   | 3 @29+1
  Local Session: | [30]   | 4 @30+1
  Protocol Data |  | 
    0000 | [31]   | 00 00 00 00 00 00 00 00-00 00 00 00 00 00 00 00   ................ @31+16
    0010 | [47]   | 00 00 00 00 00 00 00 00-00 00 00 00 00            ............. @47+13
)",
                 "NetBIOS Session End"});
    c.push_back({"netbeui_status_response", Kind::NetBEUI,
                 OverLlc(NetBIOSHeader(44, 0x0F, 2, 0x8123, 9, 0, Join({PlainName("ASKER", 0x00), PlainName("HOST", 0x00)}))),
                 R"(NetBEUI/NetBIOS |  | 
  Length: | [17]   | 44 @17+2
  NetBIOS delimiter: | [19]   | 0xEFFF @19+2
  Command: | [21]   | 0x0F (Status Response) @21+1
  Status response: | [22]   | 2 names received @22+1
  Status: | [23]   | 0x8123 @23+2
    1000xxxx |  | Length exceeds Frame size
  Status data length: | [23]   | 291 @23+2
  Transmit Correlator: | [25]   | 9 @25+2
  0000 | [27]   | 00 00                                             .. @27+2
  Receiver's Name: | [29]   | ASKER          <00> (Workstation Service) @29+16
  Sender's Name: | [45]   | HOST           <00> (Workstation Service) @45+16
)",
                 "NetBIOS Status Response"});
    c.push_back({"netbeui_name_recognized_listen_failed", Kind::NetBEUI,
                 OverLlc(NetBIOSHeader(44, 0x0E, 0, 0x00FF, 5, 6, Join({PlainName("ASKER", 0x00), PlainName("HOST", 0x20)}))),
                 R"(NetBEUI/NetBIOS |  | 
  Length: | [17]   | 44 @17+2
  NetBIOS delimiter: | [19]   | 0xEFFF @19+2
  Command: | [21]   | 0x0E (Name Recognized) @21+1
  0000 | [22]   | 00                                                . @22+1
  State of Name: | [23]   | LISTEN pending but unable to establish session @23+1
  Caller's Name Type: | [24]   | 0 @24+1
  Transmit Correlator: | [25]   | 5 @25+2
  0000 | [27]   | 06 00                                             .. @27+2
  Receiver's Name: | [29]   | ASKER          <00> (Workstation Service) @29+16
  0000 | [45]   | 48 4F 53 54 20 20 20 20-20 20 20 20 20 20 20 20   HOST             @45+16
)",
                 "NetBIOS Name Recognized"});
    c.push_back({"netbeui_find_name_query", Kind::NetBEUI,
                 OverLlc(NetBIOSHeader(44, 0x0A, 0, 0x0000, 0, 6, Join({PlainName("HOST", 0x20), Bytes(16, 0)}))),
                 R"(NetBEUI/NetBIOS |  | 
  Length: | [17]   | 44 @17+2
  NetBIOS delimiter: | [19]   | 0xEFFF @19+2
  Command: | [21]   | 0x0A (Name Query) @21+1
  0000 | [22]   | 00                                                . @22+1
  Local Session Number: | [23]   | 0 (Find Name request) @23+1
  Caller's Name Type: | [24]   | 0 @24+1
  0000 | [25]   | 00 00                                             .. @25+2
  Response Correlator: | [27]   | 6 @27+2
  Query Name: | [29]   | HOST           <20> (File Server Service) @29+16
  0000 | [45]   | 00 00 00 00 00 00 00 00-00 00 00 00 00 00 00 00   ................ @45+16
)",
                 "NetBIOS Name Query"});
    c.push_back({"netbeui_data_ack_padded", Kind::NetBEUI, OverLlc(NetBIOSHeader(14, 0x14, 0, 0, 9, 0, {3, 4}), 29),
                 R"(NetBEUI/NetBIOS |  | 
  Length: | [17]   | 14 @17+2
  NetBIOS delimiter: | [19]   | 0xEFFF @19+2
  Command: | [21]   | 0x14 (Data Ack) @21+1
  0000 | [22]   | 00 00 00                                          ... @22+3
  Transmit Correlator: | [25]   | 9 @25+2
  0000 | [27]   | 00 00                                             .. @27+2
  Remote Session: | [29]   | 3 @29+1
  Local Session: | [30]   | 4 @30+1
  Protocol Data |  | 
    0000 | [31]   | 00 00 00 00 00 00 00 00-00 00 00 00 00 00 00 00   ................ @31+16
    0010 | [47]   | 00 00 00 00 00 00 00 00-00 00 00 00 00            ............. @47+13
)",
                 "NetBIOS Data Ack"});
    c.push_back({"netbeui_terminate_trace", Kind::NetBEUI, OverLlc(NetBIOSHeader(44, 0x07, 0, 0, 0, 0, Bytes(32, 0))),
                 R"(NetBEUI/NetBIOS |  | 
  Length: | [17]   | 44 @17+2
  NetBIOS delimiter: | [19]   | 0xEFFF @19+2
  Command: | [21]   | 0x07 (Terminate Trace) @21+1
  Reserved: |  | 
    0000 | [22]   | 00 00 00 00 00 00 00 00-00 00 00 00 00 00 00 00   ................ @22+16
    0010 | [38]   | 00 00 00 00 00 00 00 00-00 00 00 00 00 00 00 00   ................ @38+16
    0020 | [54]   | 00 00 00 00 00 00 00                              ....... @54+7
)",
                 "NetBIOS Terminate Trace"});
    {
        Bytes bad = OverLlc(NetBIOSHeader(14, 0x14, 0, 0, 9, 0, {3, 4}), 29, 0x26);
        bad[17 + 2] = 0x00;  // the delimiter
        c.push_back({"netbeui_bad_delimiter", Kind::NetBEUI, bad, R"(NetBEUI/NetBIOS |  | 
  0000 | [17]   | 0E 00 00 EF 14 00 00 00-09 00 00 00 03 04 00 00   ................ @17+16
  0010 | [33]   | 00 00 00 00 00 00 00 00-00 00 00 00 00 00 00 00   ................ @33+16
  0020 | [49]   | 00 00 00 00 00 00 00 00-00 00 00                  ........... @49+11
)",
                 "Ethernet Type: 0x0026 (unknown)"});
    }
    c.push_back({"netbeui_header_length_past_frame", Kind::NetBEUI, OverLlc(NetBIOSHeader(200, 0x14, 0, 0, 9, 0, {3, 4})),
                 R"(NetBEUI/NetBIOS |  | 
  0000 | [17]   | C8 00 FF EF 14 00 00 00-09 00 00 00 03 04         .............. @17+14
)",
                 "NetBIOS Data Ack"});
    return c;
}

}  // namespace
