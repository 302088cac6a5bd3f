#include "IPv4Decoder.h"

#include <cstdio>

#include "CodeNames.h"
#include "DecoderLines.h"
#include "Packet.h"
#include "ProtocolTables.h"

namespace {

constexpr int kFixedHeader = 20;

const CODE_NAME_ENTRY kOptionNames[] = {
    {0, "End OP"},
    {1, "NOP"},
    {7, "Record Route"},
    {10, "Experimental Measurement"},
    {11, "MTU Probe"},
    {12, "MTU Reply"},
    {15, "ENCODE"},
    {68, "Time Stamp"},
    {82, "Traceroute"},
    {130, "Security"},
    {131, "Loose Source Route"},
    {133, "Extended Security"},
    {134, "Commercial Security"},
    {136, "Stream ID"},
    {137, "Strict Source Route"},
    {142, "VISA"},
    {144, "IMI Traffic Descriptor"},
    {145, "Extended Internet Protocol"},
    {147, "Address Extension"},
    {148, "Router Alert"},
    {149, "Selective Directed Broadcast"},
    {151, "Dynamic Packet State"},
    {152, "Upstream Multicast Packet"},
    {205, "FINN"},
    {0, nullptr},
};

const BIT_FIELD_ENTRY kEcnBits[] = {
    {0x1, 1, "ECN-CE"},
    {0x2, 1, "ECN-Capable Transport"},
};

const BIT_FIELD_ENTRY kFragmentFlagBits[] = {
    {0x0, 0, "(no flags)"},
    {0x1, 1, "More fragments"},
    {0x2, 1, "Don't fragment"},
    {0x4, 1, "(reserved)"},
};

}  // namespace

const char* GetIPv4OptionName(UINT type)
{
    return GetCodeName(kOptionNames, static_cast<int32_t>(type & 0xFF));
}

BOOL CIPv4Decoder::Recognise(intptr_t /*start*/)
{
    return m_Packet != nullptr && m_Packet->GetEtherType() == ETHERTYPE_IPV4 ? TRUE : FALSE;
}

BOOL CIPv4Decoder::Summary(int /*context*/, const BYTE* /*payload*/, UINT /*payloadLength*/, char* /*text*/)
{
    return FALSE;
}

int CIPv4Decoder::Decode(intptr_t start)
{
    if (!Recognise(start))
        return m_Offset;
    ReadGuard([&] {
        HTREEITEM parent = TVI_ROOT;
        int header = -1;
        int available = 0;  // bytes the datagram claims, from its header on
        if (m_Packet->IsPPPoEIP()) {
            DecodePPPoEHeader(m_Packet, &parent);
            header = m_Offset;
            available = m_Length - m_Offset;
        } else if (start != 0) {
            header = FrameOffsetOf(*this, reinterpret_cast<const BYTE*>(start));
            available = m_Length - m_Offset;
        } else {
            header = FrameOffsetOf(*this, m_Packet->GetIPHeader(nullptr));
            // The total length as the header claims it: the packet model clamps its answer to the
            // captured bytes, and a datagram cut short by the capture must show as raw data.
            if (header >= 0)
                available = Frame().BE16(static_cast<size_t>(header) + 2);
        }
        if (header < 0) {
            AddRawData("IPv4", TVI_ROOT);
            return;
        }
        m_Offset = header;
        // A capture of headers only cut every payload on purpose: its headers are still shown.
        if (!m_HeadersOnly && m_Offset + available > m_Length) {
            AddRawData("IPv4", TVI_ROOT);
            return;
        }
        const int ihl = (Frame().U8(static_cast<size_t>(header)) & 0x0F) * 4;
        if (m_Offset + ihl > m_Length) {
            AddRawData("IPv4", parent);
            return;
        }
        HTREEITEM node = 0;
        m_Offset = AddIPv4Header("IPv4", m_Packet, m_Data + header, m_Length, &node, TRUE);
        if (ihl > kFixedHeader)
            AddOptions(node, header, ihl);
    });
    return m_Offset;
}

int CIPv4Decoder::DecodePPPoEHeader(CPacket* packet, HTREEITEM* node)
{
    const int p = FrameOffsetOf(*this, packet != nullptr ? packet->GetPPPoEHeader(nullptr) : nullptr);
    if (p < 0)
        throw CTruncatedInput{};
    m_Offset = p;
    const CBoundedReader frame = Frame();
    const BYTE versionType = frame.U8(static_cast<size_t>(p));
    const HTREEITEM session = AddProtocolNode("PPPoE Session Protocol (PPPoE)");
    AddFormattedField(*this, "Version:", session, 1, FALSE, "%u", versionType >> 4);
    AddFormattedField(*this, "Type:", session, 1, TRUE, "%u", versionType & 0x0F);
    AddFormattedField(*this, "Code:", session, 1, TRUE, "%u", frame.U8(p + 1));
    AddFormattedField(*this, "Session ID:", session, 2, TRUE, "%u", frame.BE16(p + 2));
    AddFormattedField(*this, "Length:", session, 2, TRUE, "%u", frame.BE16(p + 4));
    const HTREEITEM ppp = AddProtocolNode("Point-to-Point Protocol (PPP)");
    if (node != nullptr)
        *node = ppp;
    const UINT protocol = frame.BE16(p + 6);
    AddFormattedField(*this, "Protocol:", ppp, 2, TRUE, "0x%X (%s)", protocol, GetPPPProtocolName(protocol));
    return m_Offset;
}

int CIPv4Decoder::AddIPv4Header(const char* title, CPacket* /*packet*/, const BYTE* header, int /*frameLength*/,
                                HTREEITEM* node, BOOL verifyChecksum)
{
    const HTREEITEM ip = AddProtocolNode(title);
    if (node != nullptr)
        *node = ip;
    const int h = FrameOffsetOf(*this, header);
    const CBoundedReader frame = Frame();
    if (h < 0 || !frame.Has(static_cast<size_t>(h), kFixedHeader)) {
        AddField("(invalid IP header size)", TVI_ROOT, 0);
        return m_Offset;
    }
    m_Offset = h;
    const BYTE b0 = frame.U8(h);
    const BYTE b1 = frame.U8(h + 1);
    const UINT ihl = b0 & 0x0Fu;
    AddFormattedField(*this, "Version:", ip, 1, FALSE, "%u", b0 >> 4);
    AddFormattedField(*this, "Header Length:", ip, 1, TRUE, "%u (%u bytes)", ihl, ihl * 4);
    AddFormattedField(*this, "Differentiated Services Codepoint:", ip, 1, FALSE, "%u", b1 >> 2);
    HTREEITEM line = AddFormattedField(*this, "ECN Codepoints:", ip, 1, TRUE, "%u", b1 & 3u);
    AddBitFieldLines(line, m_Data + h + 1, 1, 2, 0, kEcnBits, TRUE);
    AddFormattedField(*this, "Total IP Length:", ip, 2, TRUE, "%u", frame.BE16(h + 2));
    const UINT id = frame.BE16(h + 4);
    AddFormattedField(*this, "Identifier:", ip, 2, TRUE, "0x%4.4X (%u)", id, id);
    line = AddFormattedField(*this, "Fragment Flags:", ip, 1, FALSE, "0x%2.2X", frame.U8(h + 6) >> 5);
    AddBitFieldLines(line, m_Data + h + 6, 1, 3, 5, kFragmentFlagBits, TRUE);
    AddFormattedField(*this, "Fragment Offset:", ip, 2, TRUE, "%d", (frame.BE16(h + 6) & 0x1FFF) * 8);
    AddFormattedField(*this, "Time to Live (TTL):", ip, 1, TRUE, "%u", frame.U8(h + 8));
    const UINT protocol = frame.U8(h + 9);
    AddFormattedField(*this, "IP Protocol Type:", ip, 1, TRUE, "%u (%s)", protocol, GetIPProtocolName(protocol));
    const UINT stored = frame.BE16(h + 10);
    if (!verifyChecksum) {
        AddFormattedField(*this, "Header Checksum:", ip, 2, TRUE, "0x%4.4X", stored);
    } else {
        // Over the whole header with its options; a header whose length is not captured gives 0.
        const WORD calculated = frame.Has(static_cast<size_t>(h), ihl * 4)
                                    ? CPacket::InternetChecksum(static_cast<int>(ihl * 4), m_Data + h, m_Data + h + 10)
                                    : 0;
        if (calculated != 0)
            AddFormattedField(*this, "Header Checksum:", ip, 2, TRUE, "0x%4.4X (calculated checksum is 0x%4.4X)",
                              stored, calculated);
        else
            AddFormattedField(*this, "Header Checksum:", ip, 2, TRUE, "0x%4.4X (checksum not calculated)", stored);
    }
    const BYTE* a = frame.Bytes(h + 12, 8);
    AddFormattedField(*this, "Source IP:", ip, 4, TRUE, "%u.%u.%u.%u", a[0], a[1], a[2], a[3]);
    AddFormattedField(*this, "Destination IP:", ip, 4, TRUE, "%u.%u.%u.%u", a[4], a[5], a[6], a[7]);
    return m_Offset;
}

// The options lie between the fixed header and the header length, and nothing of them is read
// beyond it: an option whose length runs past the header ends the list. Afterwards the offset
// stands at the end of the header, whatever the options held.
void CIPv4Decoder::AddOptions(HTREEITEM node, int headerOffset, int headerLength)
{
    const CBoundedReader header = Frame().Tail(static_cast<size_t>(headerOffset), static_cast<size_t>(headerLength));
    int i = kFixedHeader;
    int n = 0;
    while (i < headerLength) {
        m_Offset = headerOffset + i;
        char title[32];
        FormatFieldText(title, sizeof(title), "Option field #%d", ++n);
        const HTREEITEM option = AddExpandedField(title, node, 0);
        const UINT type = header.U8(static_cast<size_t>(i));
        AddFormattedField(*this, "Option type:", option, 1, TRUE, "%u (%s)", type, GetIPv4OptionName(type));
        if (type == 0 || type == 1) {
            i += 1;
            continue;
        }
        if (i + 1 >= headerLength)
            break;
        const int len = header.U8(static_cast<size_t>(i) + 1);
        AddFormattedField(*this, "Option length:", option, 1, TRUE, "%u", static_cast<UINT>(len));
        if (len == 0 || i + len > headerLength)
            break;
        if (len > 2) {
            const int valueLength = len - 2;
            const BYTE* value = header.Bytes(static_cast<size_t>(i) + 2, static_cast<size_t>(valueLength));
            if (valueLength <= 4) {
                AddFormattedField(*this, "Option value:", option, valueLength, TRUE, "%u",
                                  CPacket::GetBigEndian(value, valueLength));
            } else {
                // Longer values (routes, time stamps) are lists, not one number: shown byte by byte.
                char hex[3 * 40 + 1];
                CPacket::GetHexText(value, valueLength, hex, sizeof(hex));
                AddFormattedField(*this, "Option value:", option, valueLength, TRUE, "%s", hex);
            }
        }
        i += len;
    }
    m_Offset = headerOffset + headerLength;
}
