// The protocols that the dissector decodes itself: XNS IDP, ICMPv6 with the IPv6 header quoted in
// its error messages, PPPoE discovery and session, and CGMP carried over SNAP.
#include <cstdio>

#include "CodeNames.h"
#include "DecoderLines.h"
#include "Packet.h"
#include "PacketDissectorView.h"

namespace {
constexpr int kIPv6Header = 40;
constexpr int kIDPHeader = 30;

const char* YesNo(bool value)
{
    return value ? "Yes" : "No";
}
}  // namespace

// ---- XNS IDP -------------------------------------------------------------------------------------

void CPacketDissectorView::DecodeXnsIdp(CPacket* /*packet*/, const BYTE* payload, UINT payloadLength)
{
    HTREEITEM node = AddProtocolNodeOrHeadersOnly("XNS Internet Datagram Protocol (IDP)", payload);
    if (node == 0)
        return;
    if (payloadLength >= kIDPHeader) {
        const CBoundedReader frame = m_Lines.Frame();
        const size_t h = static_cast<size_t>(m_Lines.GetOffset());
        frame.Require(h, kIDPHeader);
        // Networks are 32 bits and hosts 48: both are shown whole.
        auto network = [&](const char* label, size_t at) {
            const UINT value = frame.BE32(at);
            AddFormattedField(m_Lines, label, node, 4, TRUE, "%u (0x%8.8X)", value, value);
        };
        auto host = [&](const char* label, size_t at) {
            const unsigned long long value = frame.BigEndian(at, 6);
            AddFormattedField(m_Lines, label, node, 6, TRUE, "%llu (0x%12.12llX)", value, value);
        };
        auto socket = [&](const char* label, size_t at) {
            const UINT value = frame.BE16(at);
            AddFormattedField(m_Lines, label, node, 2, TRUE, "%u (0x%4.4X)", value, value);
        };
        AddFormattedField(m_Lines, "Checksum:", node, 2, TRUE, "0x%4.4X", frame.BE16(h));
        AddFormattedField(m_Lines, "Length:", node, 2, TRUE, "%u", frame.BE16(h + 2));
        AddFormattedField(m_Lines, "Transport Control:", node, 1, TRUE, "%u", frame.U8(h + 4));
        const UINT type = frame.U8(h + 5);
        AddFormattedField(m_Lines, "Packet Type:", node, 1, TRUE, "%u (%s)", type, GetIPXTypeFieldName(type));
        network("Destination Network:", h + 6);
        host("Destination Host:", h + 10);
        socket("Destination Socket:", h + 16);
        network("Source Network:", h + 18);
        host("Source Host:", h + 22);
        socket("Source Socket:", h + 28);
        node = AddProtocolNode("Protocol Data");
    }
    m_Lines.DumpRemaining(node);
}

// ---- ICMPv6 --------------------------------------------------------------------------------------

void CPacketDissectorView::DecodeICMPv6(CPacket* packet, const BYTE* payload)
{
    const int cur = FrameOffsetOf(m_Lines, packet->GetTransportHeader(nullptr));
    if (cur < 0)
        return;
    m_Lines.SetOffset(cur);
    const HTREEITEM node = AddProtocolNode("ICMPv6");
    if (payload == nullptr) {
        if (m_HeadersOnly)
            AddField("(headers only)", node, 0);
        return;
    }
    const CBoundedReader frame = m_Lines.Frame();
    const size_t c = static_cast<size_t>(cur);
    char text[80];
    const UINT type = frame.U8(c);
    AddFormattedField(m_Lines, "ICMP type:", node, 1, TRUE, "%u (%s)", type, GetICMPv6TypeName(type));
    AddFormattedField(m_Lines, type == 152 || type == 153 ? "Reserved:" : "Code:", node, 1, TRUE, "%u", frame.U8(c + 1));
    AddFormattedField(m_Lines, "Checksum:", node, 2, TRUE, "0x%4.4X", frame.BE16(c + 2));
    auto address = [&](const char* label, size_t at) {
        AddFormattedField(m_Lines, label, node, 16, TRUE, "%s", FormatIPv6Address(frame.Bytes(at, 16), text));
    };
    switch (type) {
    case 1:
    case 3:
        AddFormattedField(m_Lines, "Unused:", node, 4, TRUE, "%s", CPacket::GetHexText(frame.Bytes(c + 4, 4), 4, text, sizeof(text)));
        DecodeICMPv6Error(packet, cur + 8, true);
        break;
    case 4:
        AddFormattedField(m_Lines, "Pointer:", node, 4, TRUE, "%u", frame.BE32(c + 4));
        DecodeICMPv6Error(packet, cur + 8, false);
        break;
    case 128:
    case 129:
        AddFormattedField(m_Lines, "Identifier:", node, 2, TRUE, "%u", frame.BE16(c + 4));
        AddFormattedField(m_Lines, "Sequence Number:", node, 2, TRUE, "%u", frame.BE16(c + 6));
        break;
    case 130:
    case 131:
    case 132:
        AddFormattedField(m_Lines, "Maximum Response Delay:", node, 2, TRUE, "%u milliseconds", frame.BE16(c + 4));
        AddFormattedField(m_Lines, "Reserved:", node, 2, TRUE, "%u", frame.BE16(c + 6));
        address("Multicast Address:", c + 8);
        break;
    case 133:
        AddFormattedField(m_Lines, "Reserved:", node, 4, TRUE, "%s", CPacket::GetHexText(frame.Bytes(c + 4, 4), 4, text, sizeof(text)));
        break;
    case 134: {
        AddFormattedField(m_Lines, "Hop Limit:", node, 1, TRUE, "%u", frame.U8(c + 4));
        const BYTE flags = frame.U8(c + 5);
        AddFormattedField(m_Lines, "Managed Address:", node, 1, FALSE, "%s", YesNo((flags & 0x80) != 0));
        AddFormattedField(m_Lines, "Other Stateful:", node, 1, FALSE, "%s", YesNo((flags & 0x40) != 0));
        AddFormattedField(m_Lines, "Reserved:", node, 1, TRUE, "%u", flags & 0x3Fu);
        AddFormattedField(m_Lines, "Router Lifetime:", node, 2, TRUE, "%u seconds", frame.BE16(c + 6));
        AddFormattedField(m_Lines, "Reachable Time:", node, 4, TRUE, "%u milliseconds", frame.BE32(c + 8));
        AddFormattedField(m_Lines, "Retrans Timer:", node, 4, TRUE, "%u milliseconds", frame.BE32(c + 12));
        break;
    }
    case 135:
        AddFormattedField(m_Lines, "Reserved:", node, 4, TRUE, "%u", frame.BE32(c + 4));
        address("Target Address:", c + 8);
        break;
    case 136: {
        const BYTE flags = frame.U8(c + 4);
        AddFormattedField(m_Lines, "Sender is Router:", node, 1, FALSE, "%s", YesNo((flags & 0x80) != 0));
        AddFormattedField(m_Lines, "Solicitation Response:", node, 1, FALSE, "%s", YesNo((flags & 0x40) != 0));
        AddFormattedField(m_Lines, "Override Cached Entry:", node, 1, FALSE, "%s", YesNo((flags & 0x20) != 0));
        AddFormattedField(m_Lines, "Reserved:", node, 4, TRUE, "%u", frame.BE32(c + 4));
        address("Target Address:", c + 8);
        break;
    }
    case 137:
        AddFormattedField(m_Lines, "Reserved:", node, 4, TRUE, "%u", frame.BE32(c + 4));
        address("Target Address:", c + 8);
        address("Destination Address:", c + 24);
        break;
    case 151:
        AddFormattedField(m_Lines, "Maximum Response Delay:", node, 2, TRUE, "%u milliseconds", frame.BE16(c + 4));
        AddFormattedField(m_Lines, "Robustness Variable:", node, 2, TRUE, "%u", frame.BE16(c + 6));
        break;
    default:
        break;
    }
    if (BytesRemain())
        AddRawData("Extra Bytes", TVI_ROOT);
}

// The IPv6 packet quoted in an error message is walked only when its whole header lies inside the
// frame; otherwise its bytes stay for the "Extra Bytes" dump.
void CPacketDissectorView::DecodeICMPv6Error(CPacket* packet, int embedded, bool lengthTest)
{
    const CBoundedReader frame = m_Lines.Frame();
    if (!frame.Has(static_cast<size_t>(embedded), kIPv6Header))
        return;
    BYTE* header = const_cast<BYTE*>(m_Lines.GetData()) + embedded;
    DecodeIPv6Header("Failed IP Header (IPv6)", packet, header, m_Lines.GetLength());
    int protocol = 59;
    UINT upperLength = 0;
    const int upper = FrameOffsetOf(m_Lines, packet->WalkIPv6Headers(header, &protocol, &upperLength));
    if (upper < 0 || upper < m_Lines.GetOffset())
        return;
    m_Lines.SetOffset(upper);
    // The quoted datagram as its header claims it; the walk's own length stops at the capture.
    const int claimedEnd = embedded + kIPv6Header + frame.BE16(static_cast<size_t>(embedded) + 4);
    if (lengthTest && claimedEnd > m_Lines.GetLength()) {
        AddRawData("Raw Data", TVI_ROOT);
        return;
    }
    if (IsTcpOrUdpProtocol(protocol))
        m_Lines.SetOffset(DecodeQuotedTransportHeader(packet, protocol));
    else
        AddRawData("Data", TVI_ROOT);
}

HTREEITEM CPacketDissectorView::DecodeIPv6Header(const char* title, CPacket* /*packet*/, const BYTE* header,
                                                 int /*frameLength*/)
{
    const HTREEITEM node = AddProtocolNode(title);
    const int h = FrameOffsetOf(m_Lines, header);
    const CBoundedReader frame = m_Lines.Frame();
    if (h < 0 || !frame.Has(static_cast<size_t>(h), kIPv6Header)) {
        m_Tree.Expand(node, false);
        AddField("(invalid IPv6 header size)", TVI_ROOT, 0);
        return node;
    }
    m_Lines.SetOffset(h);
    char text[80];
    const size_t at = static_cast<size_t>(h);
    const BYTE b0 = frame.U8(at);
    AddFormattedField(m_Lines, "Version:", node, 1, FALSE, "%u", b0 >> 4);
    AddFormattedField(m_Lines, "Priority:", node, 1, TRUE, "%u", b0 & 0x0F);
    AddFormattedField(m_Lines, "Flow Label:", node, 3, TRUE, "%u", static_cast<UINT>(frame.BigEndian(at + 1, 3)));
    AddFormattedField(m_Lines, "Payload Length:", node, 2, TRUE, "%u", frame.BE16(at + 4));
    UINT next = frame.U8(at + 6);
    AddFormattedField(m_Lines, "Next Header:", node, 1, TRUE, "%u (%s)", next, GetIPv6NextHeaderName(next));
    AddFormattedField(m_Lines, "Hop Limit:", node, 1, TRUE, "%u", frame.U8(at + 7));
    AddFormattedField(m_Lines, "Source IP:", node, 16, TRUE, "%s", FormatIPv6Address(frame.Bytes(at + 8, 16), text));
    AddFormattedField(m_Lines, "Destination IP:", node, 16, TRUE, "%s", FormatIPv6Address(frame.Bytes(at + 24, 16), text));

    // Extension headers, each only when it lies whole inside the frame; nothing follows No Next Header.
    CProtocolDecoder::ReadGuard([&] {
        size_t position = at + kIPv6Header;
        while (!IsIPv6UpperLayerHeader(next) && next != 59 && position < static_cast<size_t>(m_Lines.GetLength())) {
            const UINT headerNext = frame.U8(position);
            const UINT lengthByte = frame.U8(position + 1);
            const size_t length = next == 44 ? 8 : next == 51 ? lengthByte * 4 + 8 : (next == 0 || next == 43 || next == 60) ? lengthByte * 8 + 8 : 8;
            frame.Require(position, length);
            m_Lines.SetOffset(static_cast<int>(position));
            const HTREEITEM extension = AddProtocolNode(GetIPv6NextHeaderName(next));
            AddFormattedField(m_Lines, "Next Header:", extension, 1, TRUE, "%u (%s)", headerNext, GetIPv6NextHeaderName(headerNext));
            AddFormattedField(m_Lines, "Hdr Ext Len:", extension, 1, TRUE, "%u", lengthByte);
            AddHexDump(extension, m_Lines.GetData() + position + 2, static_cast<int>(length) - 2);
            next = headerNext;
            position += length;
        }
    });
    return node;
}

// ---- PPPoE ---------------------------------------------------------------------------------------

void CPacketDissectorView::DecodePPPoEDiscovery(CPacket* /*packet*/, const BYTE* payload, UINT payloadLength)
{
    HTREEITEM node = AddProtocolNodeOrHeadersOnly("PPPoE Discovery Protocol (PPPoE)", payload);
    if (node == 0)
        return;
    if (payloadLength > 5) {
        const CBoundedReader frame = m_Lines.Frame();
        const size_t p = static_cast<size_t>(m_Lines.GetOffset());
        const BYTE versionType = frame.U8(p);
        const UINT code = frame.U8(p + 1);
        AddFormattedField(m_Lines, "Version:", node, 1, FALSE, "%u", versionType >> 4);
        AddFormattedField(m_Lines, "Type:", node, 1, TRUE, "%u", versionType & 0x0F);
        AddFormattedField(m_Lines, "Code:", node, 1, TRUE, "%u (%s)", code, GetPPPoECodeName(code));
        AddFormattedField(m_Lines, "Session ID:", node, 2, TRUE, "%u", frame.BE16(p + 2));
        AddFormattedField(m_Lines, "Length:", node, 2, TRUE, "%u", frame.BE16(p + 4));
        node = AddProtocolNode("Protocol Data");
    }
    m_Lines.DumpRemaining(node);
}

void CPacketDissectorView::DecodePPPoESessionFrame(CPacket* packet, const BYTE* payload, UINT payloadLength)
{
    const HTREEITEM node = AddProtocolNodeOrHeadersOnly("PPPoE Session Protocol (PPPoE)", payload);
    if (node == 0)
        return;
    if (payloadLength <= 5) {
        m_Lines.DumpRemaining(node);
        return;
    }
    m_SessionNode = node;
    DecodePPPoESession(packet, payload, m_Lines.GetLength());
    if (BytesRemain())
        AddRawData("PPP Raw Data", TVI_ROOT);
}

HTREEITEM CPacketDissectorView::DecodePPPoESession(CPacket* packet, const BYTE* /*payload*/, int /*frameLength*/)
{
    const int p = FrameOffsetOf(m_Lines, packet->GetPPPoEHeader(nullptr));
    if (p < 0)
        throw CTruncatedInput{};
    const CBoundedReader frame = m_Lines.Frame();
    const size_t at = static_cast<size_t>(p);
    const HTREEITEM session = m_SessionNode;
    m_Lines.SetOffset(p);
    const BYTE versionType = frame.U8(at);
    AddFormattedField(m_Lines, "Version:", session, 1, FALSE, "%u", versionType >> 4);
    AddFormattedField(m_Lines, "Type:", session, 1, TRUE, "%u", versionType & 0x0F);
    AddFormattedField(m_Lines, "Code:", session, 1, TRUE, "%u", frame.U8(at + 1));
    AddFormattedField(m_Lines, "Session ID:", session, 2, TRUE, "%u", frame.BE16(at + 2));
    AddFormattedField(m_Lines, "Length:", session, 2, TRUE, "%u", frame.BE16(at + 4));
    const HTREEITEM ppp = AddProtocolNode("Point-to-Point Protocol (PPP)");
    const UINT protocol = frame.BE16(at + 6);
    AddFormattedField(m_Lines, "Protocol:", ppp, 2, TRUE, "0x%X (%s)", protocol, GetPPPProtocolName(protocol));
    return ppp;
}

// ---- CGMP over SNAP ------------------------------------------------------------------------------

void CPacketDissectorView::DecodeCgmp(CPacket* /*packet*/, const BYTE* payload, UINT /*payloadLength*/)
{
    const int message = FrameOffsetOf(m_Lines, payload);
    if (message < 0 || message < m_Lines.GetOffset())
        return;
    m_Lines.SetOffset(message);
    const CBoundedReader frame = m_Lines.Frame();
    const size_t at = static_cast<size_t>(message);
    const HTREEITEM node = AddProtocolNode("Cisco Group Management Protocol");
    const BYTE b0 = frame.U8(at);
    AddFormattedField(m_Lines, "Version:", node, 1, FALSE, "%u", b0 >> 4);
    AddFormattedField(m_Lines, "Message type:", node, 1, TRUE, "%s", (b0 & 0x0F) != 0 ? "Leave" : "Join");
    AddFormattedField(m_Lines, "Reserved:", node, 2, TRUE, "0x%4.4X", frame.BE16(at + 1));
    const UINT count = frame.U8(at + 3);
    AddFormattedField(m_Lines, "Count:", node, 1, TRUE, "%u", count);
    if (count != 0) {
        const HTREEITEM pairs = m_Lines.AddExpandedField("Address Pairs", node, 0);
        auto mac = [&](const char* label, const BYTE* m) {
            AddFormattedField(m_Lines, label, pairs, 6, TRUE, "%2.2X:%2.2X:%2.2X:%2.2X:%2.2X:%2.2X", m[0], m[1], m[2], m[3],
                              m[4], m[5]);
        };
        for (UINT i = 1; i <= count && frame.Has(static_cast<size_t>(m_Lines.GetOffset()), 12); ++i) {
            char label[16];
            const BYTE* pair = frame.Bytes(static_cast<size_t>(m_Lines.GetOffset()), 12);
            FormatFieldText(label, sizeof(label), "GDA #%u", i);
            mac(label, pair);
            FormatFieldText(label, sizeof(label), "USA #%u", i);
            mac(label, pair + 6);
        }
    }
    if (BytesRemain())
        m_Lines.DumpRemaining(m_Lines.AddExpandedField("Extra bytes", node, 0));
}
