#include "IPv6Decoder.h"

#include <cstdio>

#include "CodeNames.h"
#include "DecoderLines.h"
#include "NetworkNames.h"
#include "Packet.h"

namespace {

constexpr int kFixedHeader = 40;

const CODE_NAME_ENTRY kRouterAlertNames[] = {
    {0, "MLD"},
    {1, "RSVP"},
    {2, "Active Networks"},
    {0, nullptr},
};

}  // namespace

const char* GetRouterAlertName(UINT value)
{
    return GetCodeName(kRouterAlertNames, static_cast<int32_t>(value & 0xFFFF));
}

char* FormatIPv6Address(const BYTE* p, char* out)
{
    return CNetworkNames::FormatIPv6(p, nullptr, out, 80);
}

BOOL CIPv6Decoder::Recognise(intptr_t /*start*/)
{
    return m_Packet != nullptr && m_Packet->GetEtherType() == ETHERTYPE_IPV6 ? TRUE : FALSE;
}

BOOL CIPv6Decoder::Summary(int /*context*/, const BYTE* /*payload*/, UINT /*payloadLength*/, char* /*text*/)
{
    return FALSE;
}

int CIPv6Decoder::Decode(intptr_t start)
{
    if (!Recognise(start))
        return m_Offset;
    ReadGuard([&] {
        const BYTE* header = start != 0 ? reinterpret_cast<const BYTE*>(start) : m_Packet->GetIPHeader(nullptr);
        const int h = FrameOffsetOf(*this, header);
        if (h < 0 || !Frame().Has(static_cast<size_t>(h), kFixedHeader)) {
            AddRawData("IPv6", TVI_ROOT);
            return;
        }
        m_Offset = h;
        HTREEITEM node = 0;
        m_Offset = AddIPv6Header("IPv6", m_Packet, header, m_Length, &node);
        // The datagram as its header claims it; the packet model clamps its lengths to the capture.
        const int claimedEnd = h + kFixedHeader + Frame().BE16(static_cast<size_t>(h) + 4);
        if (!m_HeadersOnly && claimedEnd > m_Length)
            AddRawData(nullptr, node);
    });
    return m_Offset;
}

int CIPv6Decoder::ExtensionLength(UINT nextHeader, UINT lengthByte)
{
    if (nextHeader == IP_PROTOCOL_IPV6_FRAGMENT)
        return 8;
    if (nextHeader == IP_PROTOCOL_AH)
        return static_cast<int>(lengthByte) * 4 + 8;
    return static_cast<int>(lengthByte) * 8 + 8;
}

int CIPv6Decoder::HeaderOffset(const BYTE* extensionHeader) const
{
    const int offset = FrameOffsetOf(*this, extensionHeader);
    if (offset < 0)
        throw CTruncatedInput{};
    return offset;
}

int CIPv6Decoder::AddIPv6Header(const char* title, CPacket* /*packet*/, const BYTE* header, int /*frameLength*/,
                                HTREEITEM* node)
{
    const HTREEITEM ip = AddProtocolNode(title);
    if (node != nullptr)
        *node = ip;
    const int h = FrameOffsetOf(*this, header);
    const CBoundedReader frame = Frame();
    if (h < 0 || !frame.Has(static_cast<size_t>(h), kFixedHeader)) {
        AddField("(invalid IPv6 header size)", TVI_ROOT, 0);
        return m_Offset;
    }
    m_Offset = h;
    char address[80];
    const BYTE b0 = frame.U8(h);
    AddFormattedField(*this, "Version:", ip, 1, FALSE, "%u", b0 >> 4);
    AddFormattedField(*this, "Priority:", ip, 1, TRUE, "%u", b0 & 0x0F);
    AddFormattedField(*this, "Flow Label:", ip, 3, TRUE, "%u", static_cast<UINT>(frame.BigEndian(h + 1, 3)));
    AddFormattedField(*this, "Payload Length:", ip, 2, TRUE, "%u", frame.BE16(h + 4));
    UINT nextHeader = frame.U8(h + 6);
    AddFormattedField(*this, "Next Header:", ip, 1, TRUE, "%u (%s)", nextHeader, GetIPv6NextHeaderName(nextHeader));
    AddFormattedField(*this, "Hop Limit:", ip, 1, TRUE, "%u", frame.U8(h + 7));
    AddFormattedField(*this, "Source IP:", ip, 16, TRUE, "%s", FormatIPv6Address(frame.Bytes(h + 8, 16), address));
    AddFormattedField(*this, "Destination IP:", ip, 16, TRUE, "%s",
                      FormatIPv6Address(frame.Bytes(h + 24, 16), address));

    // Extension headers. No Next Header ends the walk without a line: nothing follows it that
    // could be read as a header.
    int current = h;
    int size = kFixedHeader;
    for (;;) {
        const int next = current + size;
        if (next >= m_Length || IsIPv6UpperLayerHeader(nextHeader) || nextHeader == IP_PROTOCOL_IPV6_NO_NEXT_HEADER)
            break;
        const HTREEITEM line = AddBoldExpandedField(GetIPv6NextHeaderName(nextHeader), ip, 0, DECODE_IMAGE_FIELD);
        current = next;
        m_Offset = current;
        const UINT lengthByte = frame.U8(static_cast<size_t>(current) + 1);
        const UINT headerNext = frame.U8(static_cast<size_t>(current));
        size = ExtensionLength(nextHeader, lengthByte);
        AddFormattedField(*this, "Next Header:", line, 1, TRUE, "%u (%s)", headerNext, GetIPv6NextHeaderName(headerNext));
        if (nextHeader == IP_PROTOCOL_IPV6_FRAGMENT)
            AddFormattedField(*this, "Hdr Ext Len:", line, 1, TRUE, "%u bytes", 8u);
        else
            AddFormattedField(*this, "Hdr Ext Len:", line, 1, TRUE, "%u (%u bytes)", lengthByte,
                              static_cast<UINT>(size));
        const BYTE* extension = m_Data + current;
        switch (nextHeader) {
        case IP_PROTOCOL_IPV6_HOP_BY_HOP:
            DecodeHopByHopHeader(line, extension);
            break;
        case IP_PROTOCOL_IPV6_DESTINATION_OPTIONS:
            DecodeDestinationOptionsHeader(line, extension);
            break;
        case IP_PROTOCOL_IPV6_ROUTING:
            DecodeRoutingHeader(line, extension);
            break;
        case IP_PROTOCOL_IPV6_FRAGMENT:
            DecodeFragmentHeader(line, extension);
            break;
        case IP_PROTOCOL_AH:
            DecodeAuthenticationHeader(line, extension);
            break;
        default:
            // A header this decoder has no lines for (the mobility header): its bytes in hex.
            frame.Require(static_cast<size_t>(current), static_cast<size_t>(size));
            AddHexDump(line, m_Data + m_Offset, current + size - m_Offset);
            break;
        }
        // The next header starts where this one ends, whatever its lines covered.
        frame.Require(static_cast<size_t>(current), static_cast<size_t>(size));
        m_Offset = current + size;
        nextHeader = headerNext;
    }
    return m_Offset;
}

const BYTE* CIPv6Decoder::DecodeHopByHopHeader(HTREEITEM parent, const BYTE* extensionHeader)
{
    return DecodeIPv6Options(parent, extensionHeader);
}

const BYTE* CIPv6Decoder::DecodeDestinationOptionsHeader(HTREEITEM parent, const BYTE* extensionHeader)
{
    return DecodeIPv6Options(parent, extensionHeader);
}

// The options stay inside their header: one whose length runs past it ends the walk.
const BYTE* CIPv6Decoder::DecodeIPv6Options(HTREEITEM parent, const BYTE* extensionHeader)
{
    const int base = HeaderOffset(extensionHeader);
    const CBoundedReader frame = Frame();
    const int end = ExtensionLength(IP_PROTOCOL_IPV6_HOP_BY_HOP, frame.U8(static_cast<size_t>(base) + 1));
    const CBoundedReader header = frame.Tail(static_cast<size_t>(base), static_cast<size_t>(end));
    char text[3 * 64 + 1];
    int i = 2;
    while (i < end) {
        m_Offset = base + i;
        const UINT type = header.U8(static_cast<size_t>(i));
        if (type == 0) {
            AddFormattedField(*this, "Pad1:", parent, 1, TRUE, "%u", type);
            i += 1;
            continue;
        }
        const int len = header.U8(static_cast<size_t>(i) + 1);
        const int optionLength = len + 2;
        if (i + optionLength > end)
            break;
        const size_t data = static_cast<size_t>(i) + 2;
        switch (type) {
        case 1:
            if (len != 0)
                AddFormattedField(*this, "PadN:", parent, optionLength, TRUE, "%s",
                                  CPacket::GetHexText(header.Bytes(data, len), len, text, sizeof(text)));
            else
                AddFormattedField(*this, "PadN:", parent, optionLength, TRUE, "(0 bytes)");
            break;
        case 5:
            if (len == 2)
                AddFormattedField(*this, "Router alert:", parent, optionLength, TRUE, "%s (%u bytes)",
                                  GetRouterAlertName(header.BE16(data)), static_cast<UINT>(len));
            else
                AddFormattedField(*this, "Router alert:", parent, optionLength, TRUE, "%u (invalid length)",
                                  static_cast<UINT>(len));
            break;
        case 194:
            if (len == 4)
                AddFormattedField(*this, "Jumbo Payload:", parent, optionLength, TRUE, "%u (%u bytes)",
                                  header.BE32(data), static_cast<UINT>(len));
            else
                AddFormattedField(*this, "Jumbo Payload:", parent, optionLength, TRUE, "%u (invalid length)",
                                  static_cast<UINT>(len));
            break;
        case 201:
            if (len >= 16)
                AddFormattedField(*this, "Home Address Option:", parent, optionLength, TRUE, "%s",
                                  FormatIPv6Address(header.Bytes(data, 16), text));
            else
                AddFormattedField(*this, "Home Address Option:", parent, optionLength, TRUE, "%u (invalid length)",
                                  static_cast<UINT>(len));
            break;
        default:
            break;
        }
        i += optionLength;
    }
    m_Offset = base + end;
    return extensionHeader;
}

const BYTE* CIPv6Decoder::DecodeRoutingHeader(HTREEITEM parent, const BYTE* extensionHeader)
{
    const int base = HeaderOffset(extensionHeader);
    const CBoundedReader frame = Frame();
    const int end = ExtensionLength(IP_PROTOCOL_IPV6_ROUTING, frame.U8(static_cast<size_t>(base) + 1));
    char text[80];
    m_Offset = base + 2;
    AddFormattedField(*this, "Type:", parent, 1, TRUE, "%u", frame.U8(base + 2));
    AddFormattedField(*this, "Segments left:", parent, 1, TRUE, "%u", frame.U8(base + 3));
    AddFormattedField(*this, "Reserved:", parent, 4, TRUE, "%s", CPacket::GetHexText(frame.Bytes(base + 4, 4), 4, text, sizeof(text)));
    int number = 1;
    for (int k = 8; k + 16 <= end; k += 16) {
        char label[24];
        FormatFieldText(label, sizeof(label), "Address #%d:", number++);
        AddFormattedField(*this, label, parent, 16, TRUE, "%s",
                          FormatIPv6Address(frame.Bytes(static_cast<size_t>(base + k), 16), text));
    }
    return extensionHeader;
}

const BYTE* CIPv6Decoder::DecodeFragmentHeader(HTREEITEM parent, const BYTE* extensionHeader)
{
    const int base = HeaderOffset(extensionHeader);
    const CBoundedReader frame = Frame();
    m_Offset = base + 2;
    const BYTE flags = frame.U8(base + 3);
    AddFormattedField(*this, "Fragment Offset:", parent, 2, FALSE, "%u", frame.BE16(base + 2) >> 3);
    AddFormattedField(*this, "Reserved:", parent, 1, TRUE, "%u", (flags >> 1) & 3u);
    AddFormattedField(*this, "M Flag:", parent, 1, TRUE, "%s", (flags & 1) != 0 ? "More fragments" : "Last fragment");
    AddFormattedField(*this, "Identification:", parent, 4, TRUE, "0x%8.8X", frame.BE32(base + 4));
    return extensionHeader;
}

const BYTE* CIPv6Decoder::DecodeAuthenticationHeader(HTREEITEM parent, const BYTE* extensionHeader)
{
    const int base = HeaderOffset(extensionHeader);
    const CBoundedReader frame = Frame();
    const int end = ExtensionLength(IP_PROTOCOL_AH, frame.U8(static_cast<size_t>(base) + 1));
    m_Offset = base + 4;  // past the two reserved bytes
    AddFormattedField(*this, "Identification:", parent, 4, TRUE, "0x%8.8X", frame.BE32(base + 4));
    m_Offset = base + end;
    return extensionHeader;
}
