// The packet dissector: one frame, layer by layer, into the decoded tree. Each layer goes to the
// member decoder that knows it, to the dissector's own lines, or into a hex dump under a node that
// names what is known, so that no byte of the frame is left out before the FCS node.
#include <cstdio>

#include "CodeNames.h"
#include "DecoderLines.h"
#include "NetworkNames.h"
#include "Packet.h"
#include "PacketDissectorView.h"
#include "ProtocolTables.h"

namespace {

const BIT_FIELD_ENTRY kAddressBits[] = {
    {0, 0, "(no flags)"},
    {1, 1, "Multicast address"},
    {2, 1, "Locally administrated address"},
};

const BIT_FIELD_ENTRY kSupervisoryFunctions[] = {
    {0, 0, "RR (receive ready)"},
    {1, 0, "RNR (receive not ready)"},
    {2, 0, "REJ (reject)"},
};

// The EtherType text of the packet model: the name, or the number for a length or unnamed type.
const char* EtherTypeText(UINT type, char* out)
{
    const char* name = type > 1500 ? FindEtherTypeName(type) : nullptr;
    if (name != nullptr)
        FormatFieldText(out, PACKET_TEXT_SIZE, "%s", name);
    else
        FormatFieldText(out, PACKET_TEXT_SIZE, "0x%4.4X", type);
    return out;
}

bool IsFinalUCommand(UINT c)
{
    return c == 0x1F || c == 0x73 || c == 0x97 || c == 0xBF || c == 0xE3;
}

bool IsPollUCommand(UINT c)
{
    return c == 0x53 || c == 0x7F || c == 0xAF || c == 0xF3;
}

}  // namespace

BOOL CPacketDissectorView::TryDecoder(CProtocolDecoder* decoder, CPacket* packet)
{
    if (decoder == nullptr)
        return FALSE;
    decoder->Attach(packet, m_Lines.GetOffset());
    if (!decoder->Recognise(0))
        return FALSE;
    m_Lines.SetOffset(decoder->Decode(0));
    return TRUE;
}

HTREEITEM CPacketDissectorView::AddLinkNode(const char* title)
{
    return AddNodeWithImage(m_Lines, title, DECODE_IMAGE_LINK_LAYER);
}

void CPacketDissectorView::DumpRestUnder(const char* title, int image)
{
    if (!BytesRemain())
        return;
    const HTREEITEM node = AddNodeWithImage(m_Lines, title, image);
    m_Lines.DumpRemaining(node);
}

void CPacketDissectorView::DumpRestFrom(HTREEITEM parent, int offset)
{
    // Forward only: bytes already in the tree are not dumped a second time.
    if (offset >= m_Lines.GetOffset() && offset <= m_Lines.GetLength())
        m_Lines.SetOffset(offset);
    m_Lines.DumpRemaining(parent);
}

char* CPacketDissectorView::VendorName(const BYTE* oui, char* out) const
{
    if (m_Names != nullptr)
        return m_Names->GetVendorName(oui, out);
    FormatFieldText(out, MAC_NAME_TEXT_SIZE, "unknown vendor");
    return out;
}

int CPacketDissectorView::DecodePacket(CPacket* packet)
{
    m_Lines.SetOffset(0);
    PostDecodeReset();
    m_Tree.DeleteAllItems();
    m_Selected.clear();
    m_FirstVisible = 0;
    if (packet == nullptr)
        return 0;
    AddPacketSummary(packet);
    // A frame that the capturing tool cut to its snapshot length was cut on purpose, as every frame
    // of a headers-only capture is: its headers are decoded and the cut payload is left out.
    const PACKET_RECORD* record = packet->GetRecord();
    SetFrameHeadersOnly(m_CaptureHeadersOnly || (record != nullptr && record->WireLength > record->CapturedLength));
    m_Lines.Attach(packet, 0);
    // A frame too short for a layer ends the walk there; the FCS node comes in any case.
    CProtocolDecoder::ReadGuard([&] {
        DecodeMacHeader(packet);
        DecodeNetworkLayer(packet);
    });
    AddFcsNode(packet);
    return 0;
}

void CPacketDissectorView::AddPacketSummary(CPacket* packet)
{
    const IPacketSummaryTexts& texts = m_SummaryTexts != nullptr ? *m_SummaryTexts : m_EnglishTexts;
    const HTREEITEM node = m_Lines.AddBoldExpandedField("Packet Summary", TVI_ROOT, 0, DECODE_IMAGE_SUMMARY);
    auto line = [&](const char* label, const char* value) {
        const HTREEITEM item = m_Tree.InsertItem(label, node);
        m_Tree.SetItemImage(item, DECODE_IMAGE_SUMMARY_LINE, DECODE_IMAGE_SUMMARY_LINE);
        m_Tree.SetItemText(item, value, 2);
    };
    char text[SUMMARY_TEXT_SIZE];
    ULONGLONG value = 0;
    line("Sequence:", texts.FormatCount(*packet->GetSequenceNumber(&value), text));
    line("Size:", texts.FormatCount(packet->GetCapturedLength(), text));
    line("Absolute time:", texts.FormatTimestamp(*packet->GetTimestamp(&value), text));
    line("Delta time", texts.FormatTimeSpan(m_DeltaTime, text));
    line("Relative time:", texts.FormatTimeSpan(m_RelativeTime, text));
}

// ---- Link layer ----------------------------------------------------------------------------------

void CPacketDissectorView::AddAddressLines(CPacket* packet, HTREEITEM node)
{
    const CBoundedReader frame = m_Lines.Frame();
    char text[PACKET_TEXT_SIZE];
    char vendor[MAC_NAME_TEXT_SIZE];
    m_Lines.SetOffset(0);
    const BYTE* destination = frame.Bytes(0, 6);
    HTREEITEM line = 0;
    packet->GetDestinationMACText(text);
    if ((destination[0] & 1) != 0)
        line = AddFormattedField(m_Lines, "Destination:", node, 6, TRUE, "%s", text);
    else
        line = AddFormattedField(m_Lines, "Destination:", node, 6, TRUE, "%s (%s)", text, VendorName(destination, vendor));
    m_Lines.AddBitFieldLines(line, destination, 1, 2, 0, kAddressBits, TRUE);
    const BYTE* source = frame.Bytes(6, 6);
    packet->GetSourceMACText(text);
    line = AddFormattedField(m_Lines, "Source:", node, 6, TRUE, "%s (%s)", text, VendorName(source, vendor));
    m_Lines.AddBitFieldLines(line, source, 1, 2, 0, kAddressBits, TRUE);
}

void CPacketDissectorView::DecodeMacHeader(CPacket* packet)
{
    const CBoundedReader frame = m_Lines.Frame();
    char text[PACKET_TEXT_SIZE];
    const bool tagBlock = packet->HasVLANTag() || packet->HasServiceVLANTag();
    if (tagBlock) {
        HTREEITEM current = AddLinkNode("Ethernet II");
        AddAddressLines(packet, current);
        UINT type = frame.BE16(12);
        if (type > 1500) {
            while (type == ETHERTYPE_VLAN || type == ETHERTYPE_QINQ_OLD) {
                AddFormattedField(m_Lines, "Protocol Type:", current, 2, TRUE, "0x%4.4X (%s)", type,
                                  GetEtherTypeName(static_cast<int>(type)));
                current = AddLinkNode("802.1AD (VLAN)");
                const int tag = m_Lines.GetOffset();
                const BYTE control = frame.U8(static_cast<size_t>(tag));
                AddFormattedField(m_Lines, "Priority:", current, 1, FALSE, "%u", control >> 5);
                AddFormattedField(m_Lines, "Canonical format indicator:", current, 1, FALSE, "%u", (control >> 4) & 1u);
                AddFormattedField(m_Lines, "VLAN ID:", current, 2, TRUE, "%u", frame.BE16(static_cast<size_t>(tag)) & 0x0FFFu);
                type = frame.BE16(static_cast<size_t>(m_Lines.GetOffset()));
            }
        }
    } else {
        m_Lines.SetOffset(0);
    }

    const int format = packet->GetFrameFormat();
    if (format != FRAME_FORMAT_ETHERNET_II && format != FRAME_FORMAT_802_3_LLC && format != FRAME_FORMAT_802_3_RAW &&
        format != FRAME_FORMAT_802_3_SNAP)
        return;
    const HTREEITEM node = AddLinkNode(format == FRAME_FORMAT_ETHERNET_II ? "Ethernet II" : "Ethernet IEEE 802.3");
    if (!tagBlock)
        AddAddressLines(packet, node);
    const UINT type = frame.BE16(static_cast<size_t>(m_Lines.GetOffset()));
    if (format == FRAME_FORMAT_ETHERNET_II) {
        AddFormattedField(m_Lines, "Protocol Type:", node, 2, TRUE, "0x%4.4X (%s)", type, EtherTypeText(type, text));
        return;
    }
    AddFormattedField(m_Lines, "Length:", node, 2, TRUE, "%s",
                      (m_SummaryTexts != nullptr ? *m_SummaryTexts : m_EnglishTexts).FormatCount(type, text));
    if (format == FRAME_FORMAT_802_3_RAW)
        return;
    DecodeLLC(packet, packet->GetLLCHeader());
    if (format != FRAME_FORMAT_802_3_SNAP)
        return;
    const HTREEITEM snap = AddLinkNode("Sub Network Access Protocol (SNAP)");
    const int at = m_Lines.GetOffset();
    char vendor[MAC_NAME_TEXT_SIZE];
    const BYTE* oui = frame.Bytes(static_cast<size_t>(at), 5);
    AddFormattedField(m_Lines, "SNAP organization code:", snap, 3, TRUE, "0x%6.6X (%s)",
                      static_cast<UINT>(frame.BigEndian(static_cast<size_t>(at), 3)), VendorName(oui, vendor));
    const UINT protocol = frame.BE16(static_cast<size_t>(at) + 3);
    AddFormattedField(m_Lines, "SNAP protocol type:", snap, 2, TRUE, "0x%4.4X (%s)", protocol,
                      GetSnapTypeName(static_cast<int>(protocol)));
}

int CPacketDissectorView::DecodeLLC(CPacket* /*packet*/, const BYTE* llc)
{
    const int at = FrameOffsetOf(m_Lines, llc);
    const CBoundedReader frame = m_Lines.Frame();
    if (at < 0)
        throw CTruncatedInput{};
    const UINT dsap = frame.U8(static_cast<size_t>(at));
    const UINT ssap = frame.U8(static_cast<size_t>(at) + 1);
    const UINT c = frame.U8(static_cast<size_t>(at) + 2);
    m_Lines.SetOffset(at);
    const HTREEITEM node = AddLinkNode("802.2 Logical Link Control (LLC)");
    AddFormattedField(m_Lines, "Dest SAP:", node, 1, FALSE, "0x%2.2X (%s)", dsap, GetLLCSapName(dsap));
    AddFormattedField(m_Lines, "IG bit:", node, 1, TRUE, "%s", GetLLCGroupName(dsap));
    AddFormattedField(m_Lines, "Source SAP:", node, 1, FALSE, "0x%2.2X (%s)", ssap, GetLLCSapName(ssap));
    AddFormattedField(m_Lines, "CR bit:", node, 1, TRUE, "%s", GetLLCCommandResponseName(ssap));

    // N(R) and, when the P/F bit is set, the Poll/Final line on the same byte; the last advances.
    auto receiveCount = [&](HTREEITEM parent) {
        const UINT nr = frame.U8(static_cast<size_t>(at) + 3);
        const bool pollFinal = (nr & 1) != 0;
        AddFormattedField(m_Lines, "N(R):", parent, 1, pollFinal ? FALSE : TRUE, "%u", nr >> 1);
        if (pollFinal)
            AddFormattedField(m_Lines, "Poll/Final:", parent, 1, TRUE, "%s", (ssap & 1) != 0 ? "Final" : "Poll");
    };
    if ((c & 3) == 3) {
        const HTREEITEM control = m_Lines.AddExpandedField("Unnumbered Control", node, 0);
        const bool final = IsFinalUCommand(c);
        const bool poll = IsPollUCommand(c);
        AddFormattedField(m_Lines, "Type:", control, 1, final || poll ? FALSE : TRUE, "0x%X (%s)", c, GetLLCUCommandName(c));
        if (final || poll)
            AddFormattedField(m_Lines, "Poll/Final:", control, 1, TRUE, "%s", final ? "Final" : "Poll");
    } else if ((c & 3) == 1) {
        const HTREEITEM control = m_Lines.AddExpandedField("Supervisory Control", node, 0);
        const HTREEITEM function =
            AddFormattedField(m_Lines, "Supervisory function:", control, 1, FALSE, "%u", (c >> 2) & 3u);
        m_Lines.AddBitFieldLines(function, m_Lines.GetData() + at + 2, 1, 2, 2, kSupervisoryFunctions, TRUE);
        AddFormattedField(m_Lines, "Reserved (4 bits):", control, 1, TRUE, "%u", c >> 4);
        receiveCount(control);
    } else {
        const HTREEITEM control = m_Lines.AddExpandedField("Information", node, 0);
        AddFormattedField(m_Lines, "N(S):", control, 1, TRUE, "%u", c >> 1);
        receiveCount(control);
    }
    return m_Lines.GetOffset();
}

// ---- Network layer -------------------------------------------------------------------------------

void CPacketDissectorView::DecodeNetworkLayer(CPacket* packet)
{
    UINT payloadLength = 0;
    const BYTE* payload = packet->GetPayload(&payloadLength);
    // A decoder that this program does not provide yet takes the path of an unknown EtherType.
    auto trySlot = [&](DecoderSlot slot) {
        if (IsSlotEmpty(slot))
            DecodeUnknownEtherType(packet);
        else
            TrySlot(slot, packet);
    };
    switch (packet->GetEtherType()) {
    case -1:
        return;
    case ETHERTYPE_NETBEUI:
        trySlot(DecoderSlot::NetBEUI);
        return;
    case ETHERTYPE_OTHER_LLC:
        DecodeOtherLlc(packet, payload, payloadLength);
        return;
    case ETHERTYPE_XNS:
        DecodeXnsIdp(packet, payload, payloadLength);
        return;
    case ETHERTYPE_IPV4:
        DecodeIPv4(packet);
        return;
    case ETHERTYPE_ARP:
        trySlot(DecoderSlot::ARP);
        return;
    case ETHERTYPE_RARP:
        trySlot(DecoderSlot::RARP);
        return;
    case ETHERTYPE_APPLETALK:
        trySlot(DecoderSlot::DDP);
        return;
    case ETHERTYPE_AARP:
        trySlot(DecoderSlot::AARP);
        return;
    case ETHERTYPE_IPX:
        trySlot(DecoderSlot::IPX);
        return;
    case 0x8021: case 0x8023: case 0x8059: case 0x80FD: case 0xC021: case 0xC029: case 0xC02B: case 0xC02D:
    case 0xC223:
        trySlot(DecoderSlot::PPP);
        return;
    case ETHERTYPE_IPV6:
        DecodeIPv6(packet);
        return;
    case ETHERTYPE_PPPOE_DISCOVERY:
        DecodePPPoEDiscovery(packet, payload, payloadLength);
        return;
    case ETHERTYPE_PPPOE_SESSION:
        DecodePPPoESessionFrame(packet, payload, payloadLength);
        return;
    default:
        if (TrySlot(DecoderSlot::Loopback, packet) || TrySlot(DecoderSlot::CGMP, packet))
            return;
        DecodeUnknownEtherType(packet);
        return;
    }
}

void CPacketDissectorView::DecodeUnknownEtherType(CPacket* packet)
{
    const UINT type = packet->GetRawEtherType();
    char text[PACKET_TEXT_SIZE];
    char title[2 * PACKET_TEXT_SIZE];
    if (type <= 1500)
        FormatFieldText(title, sizeof(title), "802.2 Raw Bytes");
    else
        FormatFieldText(title, sizeof(title), "%s (0x%4.4X)", EtherTypeText(type, text), type);
    const HTREEITEM node = AddProtocolNode(title);
    m_Lines.DumpRemaining(node);
}

void CPacketDissectorView::DecodeOtherLlc(CPacket* packet, const BYTE* payload, UINT payloadLength)
{
    for (DecoderSlot slot : {DecoderSlot::VTP, DecoderSlot::STP, DecoderSlot::CDP, DecoderSlot::CGMP})
        if (TrySlot(slot, packet))
            return;
    const int llc = FrameOffsetOf(m_Lines, packet->GetLLCHeader());
    if (llc < 0)
        throw CTruncatedInput{};
    const CBoundedReader frame = m_Lines.Frame();
    const UINT c = frame.U8(static_cast<size_t>(llc) + 2);
    if (c == 0xE3 || c == 0xF3) {
        DumpRestUnder("Test Data");
    } else if (c != 3) {
        DumpRestUnder("Frame Padding");
    } else {
        const int snap = FrameOffsetOf(m_Lines, packet->GetSNAPHeader());
        if (snap >= 0 && frame.BE16(static_cast<size_t>(snap) + 3) == SNAP_PROTOCOL_CGMP && payloadLength > 3)
            DecodeCgmp(packet, payload, payloadLength);
        else
            DumpRestUnder("Protocol Data");
    }
}

void CPacketDissectorView::DecodeIPv4(CPacket* packet)
{
    m_IPv4.Attach(packet, m_Lines.GetOffset());
    m_Lines.SetOffset(m_IPv4.Decode(0));
    const CBoundedReader frame = m_Lines.Frame();
    const int ip = FrameOffsetOf(m_Lines, packet->GetIPHeader(nullptr));
    if (ip < 0 || !frame.Has(static_cast<size_t>(ip), 20))
        return;
    // A datagram that the capture cut short ends the walk here, unless the capture kept headers only
    // and cut every payload on purpose.
    const int total = frame.BE16(static_cast<size_t>(ip) + 2);
    const int ihl = (frame.U8(static_cast<size_t>(ip)) & 0x0F) * 4;
    const int length = m_Lines.GetLength();
    if (ip + ihl > length || (!m_HeadersOnly && ip + total > length))
        return;
    const int protocol = frame.U8(static_cast<size_t>(ip) + 9);
    if ((frame.BE16(static_cast<size_t>(ip) + 6) & 0x1FFF) != 0) {
        if (BytesRemain()) {
            char title[PACKET_TEXT_SIZE + 32];
            FormatFieldText(title, sizeof(title), "%s Protocol (fragmented)", GetIPProtocolName(static_cast<UINT>(protocol)));
            const HTREEITEM node = m_Lines.AddBoldExpandedField(title, TVI_ROOT, 0, DECODE_IMAGE_PROTOCOL);
            m_Lines.DumpRemaining(node);
        }
        return;
    }
    DecodeIPv4Protocol(packet, protocol);
}

void CPacketDissectorView::DecodeIPv4Protocol(CPacket* packet, int protocol)
{
    auto trySlot = [&](DecoderSlot slot) {
        if (IsSlotEmpty(slot))
            DecodeOtherIPProtocol(packet, protocol, nullptr);
        else
            TrySlot(slot, packet);
    };
    UINT payloadLength = 0;
    const BYTE* payload = packet->GetPayload(&payloadLength);
    const int transport = FrameOffsetOf(m_Lines, packet->GetTransportHeader(nullptr));
    switch (protocol) {
    case IP_PROTOCOL_ICMP:
        trySlot(DecoderSlot::ICMP);
        break;
    case IP_PROTOCOL_IGMP:
        trySlot(DecoderSlot::IGMP);
        break;
    case IP_PROTOCOL_EGP:
        trySlot(DecoderSlot::EGP);
        break;
    case IP_PROTOCOL_GRE:
        trySlot(DecoderSlot::GRE);
        break;
    case IP_PROTOCOL_IGRP:
        trySlot(DecoderSlot::IGRP);
        break;
    case IP_PROTOCOL_OSPF:
        trySlot(DecoderSlot::OSPF);
        break;
    case IP_PROTOCOL_PIM:
        trySlot(DecoderSlot::PIM);
        break;
    case IP_PROTOCOL_TCP:
    case IP_PROTOCOL_UDP:
        m_Lines.SetOffset(DecodeTransport(packet, 0, protocol));
        break;
    case IP_PROTOCOL_GGP: {
        const HTREEITEM node = AddProtocolNodeOrHeadersOnly("Gateway to Gateway Protocol (GGP)", payload);
        if (node != 0)
            DumpRestFrom(node, transport);
        break;
    }
    case IP_PROTOCOL_IGP: {
        if (AddProtocolNodeOrHeadersOnly("Interior Gateway Protocol (IGP)", payload) != 0)
            DumpRestFrom(m_Lines.AddBoldExpandedField("Protocol Data", TVI_ROOT, 0, DECODE_IMAGE_PROTOCOL), transport);
        break;
    }
    default:
        DecodeOtherIPProtocol(packet, protocol, nullptr);
        break;
    }
}

void CPacketDissectorView::DecodeOtherIPProtocol(CPacket* packet, int protocol, const char* /*title*/)
{
    UINT payloadLength = 0;
    const BYTE* payload = packet->GetPayload(&payloadLength);
    const char* name = FindIPProtocolName(static_cast<UINT>(protocol));
    char text[PACKET_TEXT_SIZE + 16];
    if (name != nullptr)
        FormatFieldText(text, sizeof(text), "%s (#%d)", name, protocol);
    else
        FormatFieldText(text, sizeof(text), "IPv4 Protocol #%d", protocol);
    const HTREEITEM node = AddProtocolNodeOrHeadersOnly(text, payload);
    if (node != 0)
        DumpRestFrom(node, FrameOffsetOf(m_Lines, packet->GetTransportHeader(nullptr)));
}

void CPacketDissectorView::DecodeIPv6(CPacket* packet)
{
    m_IPv6.Attach(packet, m_Lines.GetOffset());
    m_Lines.SetOffset(m_IPv6.Decode(0));
    const CBoundedReader frame = m_Lines.Frame();
    const int ip = FrameOffsetOf(m_Lines, packet->GetIPHeader(nullptr));
    if (ip < 0 || !frame.Has(static_cast<size_t>(ip), 40))
        return;
    // The datagram as its header claims it (see DecodeIPv4 for headers-only captures).
    if (!m_HeadersOnly && ip + 40 + frame.BE16(static_cast<size_t>(ip) + 4) > m_Lines.GetLength())
        return;
    UINT payloadLength = 0;
    const BYTE* payload = packet->GetPayload(&payloadLength);
    const int protocol = packet->GetIPProtocol();
    if (IsTcpOrUdpProtocol(protocol)) {
        m_Lines.SetOffset(DecodeTransport(packet, 0, protocol));
        return;
    }
    if (protocol == IP_PROTOCOL_ICMPV6) {
        DecodeICMPv6(packet, payload);
        return;
    }
    if (protocol == IP_PROTOCOL_GRE && TrySlot(DecoderSlot::GRE, packet))
        return;
    char title[32];
    FormatFieldText(title, sizeof(title), "IPv6 Protocol #%d", protocol >= 0 ? protocol : IP_PROTOCOL_IPV6_NO_NEXT_HEADER);
    const HTREEITEM node = AddProtocolNode(title);
    // Bytes behind a No Next Header are dumped as well, so that the whole frame stays in the tree.
    if (payload != nullptr || BytesRemain())
        DumpRestFrom(node, FrameOffsetOf(m_Lines, packet->GetTransportHeader(nullptr)));
    else if (m_HeadersOnly)
        AddField("(headers only)", node, 0);
}

void CPacketDissectorView::AddFcsNode(CPacket* packet)
{
    const HTREEITEM node = AddLinkNode("Frame Check Sequence (FCS)");
    const HTREEITEM line = AddField("FCS value (calculated):", node, 0);
    char text[PACKET_TEXT_SIZE];
    m_Tree.SetItemText(line, packet->GetFrameCRCText(text), 2);
}
