#include "TCPDecoder.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "CodeNames.h"
#include "DecoderLines.h"
#include "Packet.h"
#include "TransportFields.h"

namespace {

constexpr int kFixedHeader = 20;
constexpr int kOptionTimestamps = 8;
// Option values up to this many bytes are shown as one number, longer ones byte by byte.
constexpr int kNumericOptionBytes = 4;

constexpr CODE_NAME_ENTRY kOptionNames[] = {
    {0, "End OP"},        {1, "NOP"},          {2, "MSS"},          {3, "WSOPT"},          {4, "SACK Ok"},
    {5, "SACK"},          {6, "Echo"},         {7, "Echo reply"},   {8, "TSOPT"},          {9, "POCP"},
    {10, "POSP"},         {11, "CC"},          {12, "CC.NEW"},      {13, "CC.ECHO"},       {14, "Alt Chksm Req"},
    {15, "Alt Chksm Data"}, {18, "Trailer Chksm"}, {19, "MD5 Signature"}, {0, nullptr},
};

constexpr BIT_FIELD_ENTRY kFlags[] = {
    {0x00, 0, "(no flags)"}, {0x01, 1, "Final"}, {0x02, 1, "Synchronize"},
    {0x04, 1, "Reset"},      {0x08, 1, "Push"},  {0x10, 1, "ACK"},
    {0x20, 1, "Urgent"},     {0x40, 1, "ECN-Echo"}, {0x80, 1, "Congestion window reduced"},
};

}  // namespace

const char* CTCPDecoder::GetTCPOptionName(UINT type)
{
    return GetCodeName(kOptionNames, static_cast<int32_t>(type & 0xFF));
}

std::span<const BIT_FIELD_ENTRY> CTCPDecoder::GetFlagTable()
{
    return kFlags;
}

BOOL CTCPDecoder::Recognise(intptr_t /*start*/)
{
    if (m_Packet == nullptr)
        return FALSE;
    return IsIPEtherType(m_Packet->GetEtherType()) && m_Packet->GetIPProtocol() == IP_PROTOCOL_TCP ? TRUE : FALSE;
}

BOOL CTCPDecoder::Summary(int /*context*/, const BYTE* /*payload*/, UINT /*payloadLength*/, char* /*text*/)
{
    return FALSE;
}

int CTCPDecoder::Decode(intptr_t /*start*/)
{
    if (!Recognise(0))
        return m_Offset;
    const HTREEITEM node = AddProtocolNode("Transmission Control Protocol (TCP)");
    UINT available = 0;  // T: from the header to the end of the IP datagram, as captured
    const int header = FrameOffsetOf(m_Data, m_Length, m_Packet->GetTransportHeader(&available));
    const CBoundedReader frame = Frame();
    // A header whose length byte was not captured is as short as one that claims too much.
    if (header < 0 || !frame.Has(static_cast<size_t>(header) + 12)) {
        DumpRemaining(node);
        return m_Offset;
    }
    const int headerLength = (frame.U8(static_cast<size_t>(header) + 12) >> 4) * 4;
    if (available < static_cast<UINT>(headerLength) || m_Offset + headerLength > m_Length) {
        DumpRemaining(node);
        return m_Offset;
    }
    ReadGuard([&] {
        AddHeaderLines(node, header, headerLength);
        if (headerLength > kFixedHeader)
            AddOptions(node, header, headerLength);
    });
    return m_Offset;
}

void CTCPDecoder::AddHeaderLines(HTREEITEM node, int header, int headerLength)
{
    const CBoundedReader frame = Frame();
    const size_t h = static_cast<size_t>(header);
    const int ipProtocol = m_Packet->GetIPProtocol();
    char text[PORT_VALUE_TEXT_SIZE];
    AddFieldLine("Source Port:", node, 2, FormatPortValue(m_Ports, frame.BE16(h), ipProtocol, text));
    AddFieldLine("Destination Port:", node, 2, FormatPortValue(m_Ports, frame.BE16(h + 2), ipProtocol, text));
    AddFormattedLine("Source Sequence #:", node, 4, TRUE, "%" PRIu32, frame.BE32(h + 4));
    AddFormattedLine("Ack Sequence #:", node, 4, TRUE, "%" PRIu32, frame.BE32(h + 8));
    const BYTE lengthByte = frame.U8(h + 12);
    AddFormattedLine("Header Length:", node, 1, FALSE, "%u (%d bytes)", lengthByte >> 4, headerLength);
    AddFormattedLine("Reserved:", node, 1, TRUE, "%u", lengthByte & 0x0Fu);
    const HTREEITEM flags = AddFormattedLine("Session bits:", node, 1, TRUE, "0x%2.2X", frame.U8(h + 13));
    AddBitFieldLines(flags, frame.Bytes(h + 13, 1), 1, 8, 0, kFlags, TRUE);
    AddFormattedLine("Window size:", node, 2, TRUE, "%u", frame.BE16(h + 14));
    AddChecksumLine(node, header);
    AddFormattedLine("Urgent data pointer:", node, 2, TRUE, "0x%4.4X", frame.BE16(h + 18));
}

void CTCPDecoder::AddChecksumLine(HTREEITEM node, int header)
{
    const WORD stored = Frame().BE16(static_cast<size_t>(header) + 16);
    // A sending host that offloads checksums leaves the IPv4 header checksum 0 as well: the stored
    // value is then not worth comparing. IPv6 has no header checksum, so its segments are always
    // recalculated.
    bool recalculate = false;
    if (m_Packet->GetEtherType() == ETHERTYPE_IPV6) {
        recalculate = true;
    } else {
        UINT ipLength = 0;
        const int ip = FrameOffsetOf(m_Data, m_Length, m_Packet->GetIPHeader(&ipLength));
        recalculate = ip >= 0 && Frame().BE16(static_cast<size_t>(ip) + 10) != 0 && !m_Packet->IsPPPoEIP();
    }
    const WORD calculated = recalculate ? m_Packet->ComputeTransportChecksum() : 0;
    char text[CHECKSUM_TEXT_SIZE];
    AddFieldLine("Checksum:", node, 2, FormatChecksumValue(stored, recalculate, calculated, text));
}

void CTCPDecoder::AddOptions(HTREEITEM node, int header, int headerLength)
{
    const CBoundedReader frame = Frame();
    char text[3 * 40 + 8];
    int n = 0;
    for (int i = kFixedHeader; i < headerLength;) {
        // Every option's lines are bound to its own bytes, whatever lengths the options before it
        // claimed.
        m_Offset = header + i;
        FormatFieldText(text, sizeof(text), "TCP option field #%d", ++n);
        const HTREEITEM option = AddExpandedField(text, node, 0);
        const size_t at = static_cast<size_t>(header + i);
        const BYTE type = frame.U8(at);
        AddFormattedLine("Option type:", option, 1, TRUE, "%u (%s)", type, GetTCPOptionName(type));
        if (type == 0 || type == 1) {
            AddFieldLine("Option length:", option, 1, "0", FALSE);
            i += 1;
            continue;
        }
        const BYTE length = frame.U8(at + 1);
        AddFormattedLine("Option length:", option, 1, TRUE, "%u", length);
        if (length == 0)
            break;
        // An option never reaches beyond the header it stands in.
        const int valueLength = std::min<int>(length, headerLength - i) - 2;
        if (type == kOptionTimestamps && valueLength >= 8) {
            AddFormattedLine("Timestamp:", option, 4, TRUE, "%" PRIu32, frame.BE32(at + 2));
            AddFormattedLine("Timestamp echo reply:", option, 4, TRUE, "%" PRIu32, frame.BE32(at + 6));
        } else if (valueLength > 0) {
            const BYTE* value = frame.Bytes(at + 2, static_cast<size_t>(valueLength));
            if (valueLength <= kNumericOptionBytes)
                FormatFieldText(text, sizeof(text), "%" PRIu32, static_cast<uint32_t>(frame.BigEndian(at + 2, valueLength)));
            else
                CPacket::GetHexText(value, valueLength, text, static_cast<int>(sizeof(text)));
            AddFieldLine("Option value:", option, valueLength, text);
        }
        i += length;
    }
    m_Offset = std::min(header + headerLength, m_Length);
}

int CTCPDecoder::AddQuotedTCPHeader(CPacket* /*packet*/, const BYTE* header, int ipProtocol, HTREEITEM* node)
{
    const HTREEITEM top = AddProtocolNode("Transmission Control Protocol (TCP)");
    if (node != nullptr)
        *node = top;
    const CBoundedReader frame = Frame();
    const int at = FrameOffsetOf(m_Data, m_Length, header);
    // An ICMP error quotes at least 8 bytes of the header: ports and sequence number. The
    // acknowledgement number is shown when the quote holds it too.
    if (at < 0 || !frame.Has(static_cast<size_t>(at), 8)) {
        AddField("(invalid TCP header size)", TVI_ROOT, 0);
        return m_Offset;
    }
    const size_t h = static_cast<size_t>(at);
    char text[PORT_VALUE_TEXT_SIZE];
    AddFieldLine("Source Port:", top, 2, FormatPortValue(m_Ports, frame.BE16(h), ipProtocol, text));
    AddFieldLine("Destination Port:", top, 2, FormatPortValue(m_Ports, frame.BE16(h + 2), ipProtocol, text));
    AddFormattedLine("Source Sequence #:", top, 4, TRUE, "%" PRIu32, frame.BE32(h + 4));
    if (frame.Has(h + 8, 4)) {
        AddFormattedLine("Ack Sequence #:", top, 4, TRUE, "%" PRIu32, frame.BE32(h + 8));
    }
    return m_Offset;
}
