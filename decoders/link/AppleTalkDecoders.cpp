#include "AppleTalkDecoders.h"

#include <cstdio>

#include "CodeNames.h"
#include "EtherTypes.h"
#include "ProtocolDecoder.h"
#include "LinkDecoderSupport.h"
#include "Packet.h"
#include "ProtocolTables.h"

namespace {

constexpr UINT kAARPMinimum = 10;
constexpr UINT kDDPHeader = 13;
constexpr int kAddressText = 48;

// "AT-net.node" of the first four bytes of a protocol address; the hex text of a shorter one, whose
// length the packet claims and that holds no network and node.
char* FormatAppleTalkAddress(const BYTE* a, UINT length, char* out)
{
    if (length >= 4)
        FormatFieldText(out, kAddressText, "AT-%u.%u", a[1] * 256u + a[2], a[3]);
    else
        CPacket::GetHexText(a, static_cast<int>(length), out, kAddressText);
    return out;
}

char* FormatHardwareAddress(const BYTE* a, UINT length, char* out)
{
    if (length >= 6)
        return FormatMacText(a, out);
    return CPacket::GetHexText(a, static_cast<int>(length), out, kAddressText);
}

// The summary's short-payload form, shared by both.
BOOL EtherTypeSummary(CPacket* packet, char* text)
{
    if (packet == nullptr)
        return FALSE;
    const UINT type = packet->GetRawEtherType();
    std::snprintf(text, DECODER_SUMMARY_TEXT_SIZE, "Ethernet Type: 0x%4.4X (%s)", type, GetEtherTypeName(static_cast<int>(type)));
    return TRUE;
}

}  // namespace

// ---- AARP ------------------------------------------------------------------------------------------

BOOL CAARPDecoder::Recognise(intptr_t /*start*/)
{
    return m_Packet != nullptr && m_Packet->GetEtherType() == ETHERTYPE_AARP ? TRUE : FALSE;
}

int CAARPDecoder::Decode(intptr_t /*start*/)
{
    if (!Recognise(0))
        return m_Offset;
    UINT length = 0;
    const BYTE* data = m_Packet->GetAppleTalkData(&length);
    HTREEITEM node = 0;
    const int at = BeginDecoderNode(*this, "AppleTalk Address Resolution Protocol", data, length, kAARPMinimum, &node);
    if (at < 0)
        return m_Offset;
    if (ReadGuard([&] { AddFieldLines(node, static_cast<size_t>(at)); }))
        AddRawData("Frame Padding", TVI_ROOT);
    AddRawData("Extra Bytes", TVI_ROOT);
    return m_Offset;
}

void CAARPDecoder::AddFieldLines(HTREEITEM node, size_t p)
{
    const CBoundedReader frame = Frame();
    char text[kAddressText];
    AddFormattedField(*this, "Hardware type:", node, 2, TRUE, "%u", frame.BE16(p));
    const UINT protocol = frame.BE16(p + 2);
    AddFormattedField(*this, "Protocol type:", node, 2, TRUE, "0x%X (%s)", protocol, GetEtherTypeName(static_cast<int>(protocol)));
    const UINT h = frame.U8(p + 4);
    const UINT n = frame.U8(p + 5);
    AddFormattedField(*this, "Hardware address length:", node, 1, TRUE, "%u", h);
    AddFormattedField(*this, "Protocol address length:", node, 1, TRUE, "%u", n);
    const UINT function = frame.BE16(p + 6);
    AddFormattedField(*this, "Function:", node, 2, TRUE, "%u (%s)", function, GetAARPFunctionName(function));
    size_t at = p + 8;
    auto address = [&](const char* label, UINT size, bool hardware) {
        const BYTE* bytes = frame.Bytes(at, size);
        AddFormattedField(*this, label, node, static_cast<int>(size), TRUE, "%s",
                          hardware ? FormatHardwareAddress(bytes, size, text) : FormatAppleTalkAddress(bytes, size, text));
        at += size;
    };
    address("Source hardware address:", h, true);
    address("Source protocol address:", n, false);
    address("Target hardware address:", h, true);
    address("Target protocol address:", n, false);
}

BOOL CAARPDecoder::Summary(int /*context*/, const BYTE* payload, UINT payloadLength, char* text)
{
    if (text == nullptr)
        return FALSE;
    if (payload == nullptr || payloadLength < kAARPMinimum)
        return EtherTypeSummary(m_Packet, text);
    const CBoundedReader p(payload, payloadLength);
    return ReadGuard([&] {
        const UINT h = p.U8(4);
        const UINT n = p.U8(5);
        const UINT function = p.BE16(6);
        char hardware[kAddressText];
        char source[kAddressText];
        char target[kAddressText];
        const size_t size = DECODER_SUMMARY_TEXT_SIZE;
        // The function is accepted in either byte order: some stacks wrote it little-endian.
        if (function == 1 || function == 256) {
            std::snprintf(text, size, "AppleTalk ARP Who has %s? Tell %s",
                          FormatAppleTalkAddress(p.Bytes(8 + 2 * h + n, n), n, target),
                          FormatAppleTalkAddress(p.Bytes(8 + h, n), n, source));
        } else if (function == 2 || function == 512) {
            std::snprintf(text, size, "AppleTalk ARP %s is at %s", FormatAppleTalkAddress(p.Bytes(8 + h, n), n, source),
                          FormatHardwareAddress(p.Bytes(8, h), h, hardware));
        } else if (function == 3 || function == 768) {
            std::snprintf(text, size, "AppleTalk ARP Is there a %s?", FormatAppleTalkAddress(p.Bytes(8 + 2 * h + n, n), n, target));
        } else {
            std::snprintf(text, size, "AppleTalk ARP %s (%u)", GetAARPFunctionNameLowByte(function), function);
        }
    });
}

// ---- DDP -------------------------------------------------------------------------------------------

BOOL CDDPDecoder::Recognise(intptr_t /*start*/)
{
    return m_Packet != nullptr && m_Packet->GetEtherType() == ETHERTYPE_APPLETALK ? TRUE : FALSE;
}

int CDDPDecoder::Decode(intptr_t /*start*/)
{
    if (!Recognise(0))
        return m_Offset;
    UINT length = 0;
    const BYTE* data = m_Packet->GetAppleTalkData(&length);
    HTREEITEM node = 0;
    const int at = BeginDecoderNode(*this, "AppleTalk Datagram Delivery Protocol", data, length, kDDPHeader, &node);
    if (at < 0)
        return m_Offset;
    if (ReadGuard([&] { AddFieldLines(node, static_cast<size_t>(at)); }))
        AddRawData("Protocol Data", TVI_ROOT);
    AddRawData("Extra Bytes", TVI_ROOT);
    return m_Offset;
}

void CDDPDecoder::AddFieldLines(HTREEITEM node, size_t p)
{
    const CBoundedReader frame = Frame();
    AddFormattedField(*this, "Hop count:", node, 1, FALSE, "%u", frame.U8(p) >> 2);
    AddFormattedField(*this, "Length:", node, 2, TRUE, "%u", frame.BE16(p) & 0x03FFu);
    AddFormattedField(*this, "Checksum:", node, 2, TRUE, "0x%4.4X", frame.BE16(p + 2));
    AddFormattedField(*this, "Destination network:", node, 2, TRUE, "%u", frame.BE16(p + 4));
    AddFormattedField(*this, "Source network:", node, 2, TRUE, "%u", frame.BE16(p + 6));
    AddFormattedField(*this, "Destination node ID:", node, 1, TRUE, "%u", frame.U8(p + 8));
    AddFormattedField(*this, "Source node ID:", node, 1, TRUE, "%u", frame.U8(p + 9));
    AddFormattedField(*this, "Destination socket:", node, 1, TRUE, "%u", frame.U8(p + 10));
    AddFormattedField(*this, "Source socket:", node, 1, TRUE, "%u", frame.U8(p + 11));
    const UINT type = frame.U8(p + 12);
    AddFormattedField(*this, "Type:", node, 1, TRUE, "%u (%s)", type, GetAppleTalkTypeName(type));
}

BOOL CDDPDecoder::Summary(int /*context*/, const BYTE* payload, UINT payloadLength, char* text)
{
    if (text == nullptr)
        return FALSE;
    if (payload == nullptr || payloadLength < kDDPHeader)
        return EtherTypeSummary(m_Packet, text);
    const CBoundedReader p(payload, payloadLength);
    std::snprintf(text, DECODER_SUMMARY_TEXT_SIZE,
                  "AppleTalk DDP %s, NET: SRC= %u, DST= %u NODE: SRC= %u, DST= %u SOCK: SRC= %u, DST= %u",
                  GetAppleTalkTypeName(p.U8(12)), p.BE16(6), p.BE16(4), p.U8(9), p.U8(8), p.U8(11), p.U8(10));
    return TRUE;
}
