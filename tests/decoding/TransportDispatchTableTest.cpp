// The transport dispatch: header, then the payload offered to the entries in their order.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "PortService.h"
#include "TransportDispatchTable.h"
#include "TransportFrames.h"

namespace {

using namespace transport_test;

Bytes Tcp(unsigned source, unsigned destination, const Bytes& payload, unsigned flags = 0x18)
{
    FrameBuilder b;
    b.Ethernet(0x0800).IPv4(6, 20 + static_cast<unsigned>(payload.size()));
    TcpHeader(b, source, destination, 5, flags, {});
    b.Raw(payload);
    return WithTransportChecksum(b.Get());
}

Bytes Udp(unsigned source, unsigned destination, const Bytes& payload)
{
    FrameBuilder b;
    b.Ethernet(0x0800).IPv4(17, 8 + static_cast<unsigned>(payload.size()));
    b.Udp(source, destination, static_cast<unsigned>(payload.size())).Raw(payload);
    return WithTransportChecksum(b.Get());
}

// A stand-in application decoder: recognises payloads that begin with its word.
class CWordDecoder : public CProtocolDecoder {
public:
    explicit CWordDecoder(const char* word) : m_Word(word) {}
    BOOL Recognise(intptr_t) override
    {
        UINT length = 0;
        const BYTE* payload = m_Packet != nullptr ? m_Packet->GetPayload(&length) : nullptr;
        ++Asked;
        return payload != nullptr && length >= std::strlen(m_Word) && std::memcmp(payload, m_Word, std::strlen(m_Word)) == 0
                   ? TRUE
                   : FALSE;
    }
    int Decode(intptr_t) override
    {
        const HTREEITEM node = AddProtocolNode(m_Word);
        DumpRemaining(node);
        return m_Offset;
    }
    int Asked = 0;

private:
    const char* m_Word;
};

class TransportDispatch : public ::testing::Test {
protected:
    // The tree of the dispatch over the frame, from its transport header on.
    std::string Run(const Bytes& frame, BOOL headersOnly = FALSE)
    {
        m_Run = std::make_unique<DecodeRun>(frame);
        CProtocolDecoder lines;
        lines.SetOutput(&m_Run->Tree, nullptr, headersOnly);
        lines.Attach(&m_Run->Packet, TransportOffset(frame));
        m_End = m_Table.Decode(lines, &m_Run->Packet, m_Run->Packet.GetIPProtocol());
        EXPECT_EQ(m_End, lines.GetOffset());
        return m_Run->Text();
    }
    // The top-level lines after the transport header's node.
    std::string TopAfterHeader() const
    {
        std::string titles;
        const COXTreeCtrl& tree = m_Run->Tree;
        for (HTREEITEM item = tree.GetNextSiblingItem(tree.GetRootItem()); item != 0; item = tree.GetNextSiblingItem(item))
            titles += std::string(tree.GetItemText(item, 0)) + "\n";
        return titles;
    }

    InstalledServices m_Services;
    CTransportDispatchTable m_Table;
    std::unique_ptr<DecodeRun> m_Run;
    int m_End = 0;
};

TEST_F(TransportDispatch, TableKeepsTheOrderOfItsEntries)
{
    const auto entries = CTransportDispatchTable::GetEntries();
    ASSERT_EQ(entries.size(), 42u);  // the 43rd step is the unknown payload
    EXPECT_EQ(entries[0].what, static_cast<int>(ApplicationDecoder::BGP));
    EXPECT_EQ(entries[4].kind, TransportEntryKind::Service);
    EXPECT_EQ(entries[4].what, PORT_SERVICE_FTP_DATA);
    EXPECT_EQ(entries[6].what, static_cast<int>(ApplicationDecoder::HTTP));
    EXPECT_STREQ(entries[7].title, "Secure HyperText Transfer Protocol (HTTPS)");
    EXPECT_EQ(entries[16].kind, TransportEntryKind::IPXOverIP);
    EXPECT_EQ(entries[21].kind, TransportEntryKind::Port);
    EXPECT_EQ(entries[21].what, 563);
    EXPECT_EQ(entries[31].kind, TransportEntryKind::DirectSMB);
    EXPECT_EQ(entries[35].what, PORT_SERVICE_SQLNET_V2);
    EXPECT_EQ(entries[36].what, PORT_SERVICE_SQLNET_V1);
    EXPECT_STREQ(entries[40].title, "Trival File Transfer Protocol (TFTP)");
    EXPECT_EQ(entries[41].what, static_cast<int>(ApplicationDecoder::XMLServices));
}

TEST_F(TransportDispatch, HttpsPayloadIsNamedAndDumped)
{
    const Bytes frame = PushWithTimestamps();
    const std::string text = Run(frame);
    EXPECT_EQ(TopAfterHeader(), "Secure HyperText Transfer Protocol (HTTPS)\n");
    EXPECT_NE(text.find("Secure HyperText Transfer Protocol (HTTPS) |  | \n"
                        "  0000 | [66]   | 17 03 03 00                                       .... @66+4\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(m_End, 70);
}

TEST_F(TransportDispatch, UnknownPortPairNamesPortsAndByteCount)
{
    Run(Tcp(40000, 40001, {0x42}));
    EXPECT_EQ(TopAfterHeader(), "TCP (40000->40001), 1 byte\n");
    Run(Tcp(40000, 40001, {1, 2, 3, 4, 5}));
    EXPECT_EQ(TopAfterHeader(), "TCP (40000->40001), 5 bytes\n");
    Run(Udp(40000, 40001, {1, 2}));
    EXPECT_EQ(TopAfterHeader(), "UDP (40000->40001), 2 bytes\n");
}

// Until the HTTP decoder is installed, HTTP payload takes the unknown payload's path, named.
TEST_F(TransportDispatch, NamedPairWithoutItsDecoderIsDumped)
{
    const std::string text = Run(Tcp(50000, 80, {'G', 'E', 'T', ' '}));
    EXPECT_EQ(TopAfterHeader(), "TCP HTTP (50000->80), 4 bytes\n");
    EXPECT_NE(text.find("0000 | [54]   | 47 45 54 20"), std::string::npos) << text;
}

TEST_F(TransportDispatch, LongestDefinitionNameInTheTitle)
{
    std::vector<PORT_DEFINITION> records;
    CPortDefinitions::GetBuiltInRecords(&records);
    PORT_DEFINITION mine = records.front();
    const std::string name(PORT_NAME_SIZE - 1, 'L');
    std::snprintf(mine.Name, sizeof(mine.Name), "%s", name.c_str());
    mine.Entries[0] = {40000, PORT_TRANSPORT_TCP};
    for (int i = 1; i < PORT_ENTRY_COUNT; ++i)
        mine.Entries[i] = {PORT_NONE, PORT_TRANSPORT_TCP};
    records.insert(records.begin(), mine);
    m_Services.Ports().SetRecords(records);
    Run(Tcp(40001, 40000, {1, 2, 3}));
    EXPECT_EQ(TopAfterHeader(), "TCP " + name + " (40001->40000), 3 bytes\n");
}

TEST_F(TransportDispatch, DatagramWithoutDataEndsAfterItsHeader)
{
    const std::string text = Run(UdpEmptyAtFrameEnd());
    EXPECT_EQ(TopAfterHeader(), "");
    EXPECT_EQ(m_End, 42);
}

// An empty datagram's payload is the pad of the Ethernet frame; an empty segment has none.
TEST_F(TransportDispatch, PadBehindAnEmptyDatagramIsExtraBytes)
{
    Bytes frame = Udp(40000, 40001, {});
    frame.resize(60, 0);
    Run(frame);
    EXPECT_EQ(TopAfterHeader(), "Extra Bytes\n");
    EXPECT_EQ(m_End, 60);
    frame = Tcp(40000, 40001, {});
    frame.resize(60, 0);
    Run(frame);
    EXPECT_EQ(TopAfterHeader(), "");
    EXPECT_EQ(m_End, 54);
}

TEST_F(TransportDispatch, HeadersOnlyShowsTheHeaderAlone)
{
    Run(PushWithTimestamps(), TRUE);
    EXPECT_EQ(TopAfterHeader(), "");
    EXPECT_EQ(m_Run->Tree.GetItemText(m_Run->Tree.GetRootItem()), "Transmission Control Protocol (TCP)");
}

TEST_F(TransportDispatch, ShortOrOverlongHeadersEndAfterTheHeaderLines)
{
    Run(TcpHeaderLongerThanFrame());
    EXPECT_EQ(TopAfterHeader(), "");
    // A data offset of four words is no TCP header: nothing is read behind it.
    FrameBuilder b;
    b.Ethernet(0x0800).IPv4(6, 24);
    TcpHeader(b, 40000, 40001, 4, 0x10, {1, 2, 3, 4});
    Run(b.Get());
    EXPECT_EQ(TopAfterHeader(), "");
}

TEST_F(TransportDispatch, ServicesAndPortEntries)
{
    const struct {
        Bytes Frame;
        const char* Title;
    } rows[] = {
        {Tcp(20, 40000, {1, 2}), "File Transfer Protocol (FTP data)\n"},
        {Udp(40000, 69, {0, 1, 'f', 0}), "Trival File Transfer Protocol (TFTP)\n"},
        {Tcp(40000, 563, {1}), "Secure Network News Protocol (S-NNTP)\n"},
    };
    for (const auto& row : rows) {
        Run(row.Frame);
        EXPECT_EQ(TopAfterHeader(), row.Title);
    }
}

TEST_F(TransportDispatch, DirectHostedSmbWithoutItsDecoder)
{
    const std::string text = Run(Tcp(40000, 445, {0x00, 0x00, 0x00, 0x05, 0xFF, 'S', 'M', 'B', 0x72}));
    EXPECT_EQ(TopAfterHeader(), "SMB (Direct-Hosted)\nProtocol Data\n");
    EXPECT_NE(text.find("  Message Type: | [54]   | 0 @54+1\n  Length: | [55]   | 5 @55+3\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("Protocol Data |  | \n  0000 | [58]   | FF 53 4D 42 72"), std::string::npos) << text;
}

// Two bytes of payload: the type and length are not read, the bytes are dumped.
TEST_F(TransportDispatch, DirectHostedSmbShorterThanItsLength)
{
    Bytes frame = Tcp(40000, 445, {0x00, 0x00});
    frame.resize(60, 0xEE);  // pad bytes must not be taken for the length
    const std::string text = Run(frame);
    EXPECT_EQ(TopAfterHeader(), "SMB (Direct-Hosted)\nProtocol Data\n");
    EXPECT_EQ(text.find("Message Type:"), std::string::npos) << text;
}

TEST_F(TransportDispatch, DirectHostedSmbHandsTheHeaderToTheSmbDecoder)
{
    CWordDecoder smb("\0\0\0\x05");
    m_Table.SetDecoder(ApplicationDecoder::SMB, &smb);
    Run(Tcp(40000, 445, {0x00, 0x00, 0x00, 0x05, 0xFF, 'S', 'M', 'B', 0x72}));
    EXPECT_EQ(smb.Asked, 1);
}

TEST_F(TransportDispatch, IpxOverIpWithSpx)
{
    Bytes payload = {0xFF, 0xFF, 0x00, 0x32, 0x00, 0x05, 0, 0, 0, 1, 1, 2, 3, 4, 5, 6, 0x04, 0x51,
                     0, 0, 0, 2, 6, 5, 4, 3, 2, 1, 0x40, 0x00};
    const Bytes spx = {0x80 | 0x40, 0xFE, 0x12, 0x34, 0x56, 0x78, 0, 1, 0, 2, 0, 3};
    payload.insert(payload.end(), spx.begin(), spx.end());
    payload.resize(50, 0x99);
    const std::string text = Run(Udp(40000, 213, payload));
    EXPECT_EQ(TopAfterHeader(), "Novell IPX over IP (IPX)\nNetware Sequenced Packet Exchange (SPX)\n");
    EXPECT_NE(text.find("  Destination network: | [48]   | 00-00-00-01 @48+4\n"
                        "  Destination node: | [52]   | 01:02:03:04:05:06 @52+6\n"
                        "  Destination socket: | [58]   | 0x451 @58+2\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("  Connection control: | [72]   | 0xC0 @72+1\n"
                        "    10000000 |  | System packet\n"
                        "    01000000 |  | Acknowledgement\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("  Allocation number: | [82]   | 3 @82+2\n  0000 | [84]   | 99 99 99 99 99 99 99 99-"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("Negotiate size:"), std::string::npos);
    EXPECT_EQ(m_End, 92);
}

TEST_F(TransportDispatch, IpxOverIpNeedsMoreThanThirtyBytes)
{
    Run(Udp(40000, 213, Bytes(30, 0)));
    EXPECT_EQ(TopAfterHeader(), "UDP IPX (40000->213), 30 bytes\n");
}

// The first entry that recognises the payload decodes it, and nothing after it is asked.
TEST_F(TransportDispatch, InstalledDecodersAreTriedInOrder)
{
    CWordDecoder bgp("BGP!");
    CWordDecoder http("GET ");
    CWordDecoder xml("<?xml");
    m_Table.SetDecoder(ApplicationDecoder::BGP, &bgp);
    m_Table.SetDecoder(ApplicationDecoder::HTTP, &http);
    m_Table.SetDecoder(ApplicationDecoder::XMLServices, &xml);
    Run(Tcp(50000, 80, {'G', 'E', 'T', ' ', '/'}));
    EXPECT_EQ(TopAfterHeader(), "GET \n");
    EXPECT_EQ(bgp.Asked, 1);
    EXPECT_EQ(xml.Asked, 0);
    EXPECT_EQ(m_End, 59);
    // A decoder before the HTTPS service wins over the service.
    Run(Tcp(50000, 443, {'B', 'G', 'P', '!'}));
    EXPECT_EQ(TopAfterHeader(), "BGP!\n");
    // A decoder after it does not.
    Run(Tcp(50000, 443, {'<', '?', 'x', 'm', 'l'}));
    EXPECT_EQ(TopAfterHeader(), "Secure HyperText Transfer Protocol (HTTPS)\n");
    EXPECT_EQ(xml.Asked, 0);
}

TEST_F(TransportDispatch, EveryPrefixAndFlippedByte)
{
    CWordDecoder smb("\0\0\0\x05");
    m_Table.SetDecoder(ApplicationDecoder::SMB, &smb);
    Bytes ipx = {0xFF, 0xFF, 0x00, 0x32, 0x00, 0x05};
    ipx.resize(50, 0x08);
    const Bytes frames[] = {PushWithTimestamps(), SynWithOptions(), Tcp(40000, 445, {0, 0, 0, 5, 0xFF, 'S', 'M', 'B'}),
                            Udp(40000, 213, ipx), Tcp(40000, 40001, {1, 2, 3}), UdpZeroChecksum()};
    for (const Bytes& frame : frames) {
        for (size_t captured = 0; captured <= frame.size(); ++captured) {
            DecodeRun run(frame, captured);
            CProtocolDecoder lines;
            lines.SetOutput(&run.Tree, nullptr, FALSE);
            const int start = std::min<int>(TransportOffset(frame), static_cast<int>(captured));
            lines.Attach(&run.Packet, start);
            const int end = m_Table.Decode(lines, &run.Packet, run.Packet.GetIPProtocol());
            EXPECT_LE(end, static_cast<int>(captured));
        }
        for (size_t at = 14; at < frame.size(); ++at) {
            Bytes damaged = frame;
            damaged[at] ^= 0xFF;
            DecodeRun run(damaged);
            CProtocolDecoder lines;
            lines.SetOutput(&run.Tree, nullptr, FALSE);
            lines.Attach(&run.Packet, TransportOffset(damaged));
            const int protocol = run.Packet.GetIPProtocol();
            const int end = m_Table.Decode(lines, &run.Packet, protocol);
            EXPECT_LE(end, static_cast<int>(damaged.size()));
        }
    }
}

}  // namespace
