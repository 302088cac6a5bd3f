#include "GREDecoder.h"

#include <cinttypes>
#include <cstdio>

#include "CodeNames.h"
#include "EtherTypes.h"
#include "ICMPDecoder.h"
#include "LinkDecoderSupport.h"
#include "Packet.h"
#include "ProtocolTables.h"

namespace {

constexpr UINT kMinimumPayload = 16;
constexpr UINT kChecksumPresent = 0x8000;
constexpr UINT kRoutingPresent = 0x4000;
constexpr UINT kKeyPresent = 0x2000;
constexpr UINT kSequencePresent = 0x1000;
constexpr UINT kAcknowledgementPresent = 0x0080;
constexpr UINT kTypePPP = 0x880B;
constexpr UINT kTypeA10Packet = 0x88D2;

constexpr CODE_NAME_ENTRY kProtocolTypes[] = {
    {0x880B, "PPP"},
    {0x0800, "IP"},
    {0x00FE, "OSI"},
    {0x883E, "WCCP"},
    {0x2001, "NHRP"},
    {0x8137, "IPX"},
    {0x6558, "Transparent Ethernet bridging"},
    {0x6559, "Frame Relay"},
    {0x86DD, "IPv6"},
    {0x8847, "MPLS label switched packet"},
    {0x8881, "CDMA2000 A10 Unstructured byte stream"},
    {0x88D2, "CDMA2000 A10 3GPP2 Packet"},
    {0, nullptr},
};

const BIT_FIELD_ENTRY kFlagBits[] = {
    {0x0000, 0, "(no flags)"},
    {0x0080, 1, "Acknowledgement Present"},
    {0x0800, 1, "Source Route Present"},
    {0x1000, 1, "Sequence Present"},
    {0x2000, 1, "Key Present"},
    {0x4000, 1, "Routing Present"},
    {0x8000, 1, "Checksum Present"},
};

}  // namespace

const char* CGREDecoder::GetGREProtocolTypeName(UINT type)
{
    return GetCodeName(kProtocolTypes, static_cast<int32_t>(type));
}

BOOL CGREDecoder::Recognise(intptr_t /*start*/)
{
    return m_Packet != nullptr && IsIPEtherType(m_Packet->GetEtherType()) && m_Packet->GetIPProtocol() == IP_PROTOCOL_GRE
               ? TRUE
               : FALSE;
}

int CGREDecoder::Decode(intptr_t /*start*/)
{
    if (!Recognise(0))
        return m_Offset;
    UINT length = 0;
    const BYTE* payload = m_Packet->GetPayload(&length);
    HTREEITEM node = 0;
    const int at = BeginDecoderNode(*this, "Generic Routing Encapsulation", payload, length, kMinimumPayload, &node);
    if (at < 0)
        return m_Offset;
    ReadGuard([&] { AddHeaderLines(node, static_cast<size_t>(at)); });
    AddRawData("Protocol Data", node);
    return m_Offset;
}

void CGREDecoder::AddHeaderLines(HTREEITEM node, size_t o)
{
    const CBoundedReader frame = Frame();
    const UINT flags = frame.BE16(o);
    const HTREEITEM flagLine = AddFormattedField(*this, "Flags:", node, 2, FALSE, "0x%4.4X", flags & 0xFF10u);
    AddBitFieldLines(flagLine, frame.Bytes(o, 2), 2, 16, 0, kFlagBits, TRUE);
    SetOffset(static_cast<int>(o) + 1);
    const UINT versionByte = frame.U8(o + 1);
    AddFormattedField(*this, "Recursion control:", node, 1, FALSE, "%u", (versionByte >> 3) & 0x0Fu);
    AddFormattedField(*this, "Version:", node, 1, TRUE, "%u", versionByte & 7u);
    const UINT type = frame.BE16(o + 2);
    AddFormattedField(*this, "Protocol Type:", node, 2, TRUE, "0x%4.4X (%s)", type, GetGREProtocolTypeName(type));
    size_t p = o + 4;
    if ((flags & (kChecksumPresent | kRoutingPresent)) != 0) {
        const UINT checksum = frame.BE16(p);
        AddFormattedField(*this, "Checksum:", node, 2, TRUE, "%u (0x%4.4X)", checksum, checksum);
        AddFormattedField(*this, "Offset:", node, 2, TRUE, "%u", frame.BE16(p + 2));
        p += 4;
    }
    if ((flags & kKeyPresent) != 0) {
        if (type == kTypePPP || type == kTypeA10Packet) {
            AddFormattedField(*this, "Payload Length:", node, 2, TRUE, "%u", frame.BE16(p));
            AddFormattedField(*this, "Call ID:", node, 2, TRUE, "%u", frame.BE16(p + 2));
        } else {
            AddFormattedField(*this, "GRE Key:", node, 4, TRUE, "0x%8.8X", frame.BE32(p));
        }
        p += 4;
    }
    if ((flags & kSequencePresent) != 0) {
        AddFormattedField(*this, "Sequence Number:", node, 4, TRUE, "%u", frame.BE32(p));
        p += 4;
    }
    if ((flags & kAcknowledgementPresent) != 0) {
        AddFormattedField(*this, "Acknowledgement Number:", node, 4, TRUE, "%u", frame.BE32(p));
        p += 4;
    }
    if ((flags & kRoutingPresent) == 0)
        return;
    // Each entry is at least 4 bytes long, so the walk ends at the end of the frame at the latest.
    for (;;) {
        const UINT family = frame.BE16(p);
        const UINT sreLength = frame.U8(p + 3);
        AddFormattedField(*this, "Address Family:", node, 2, TRUE, "%u", family);
        AddFormattedField(*this, "SRE Offset:", node, 1, TRUE, "%u", frame.U8(p + 2));
        AddFormattedField(*this, "SRE Length:", node, 1, TRUE, "%u", sreLength);
        if (family == 0 && sreLength == 0)
            return;
        p += 4;
        frame.Bytes(p, sreLength);
        p += sreLength;
        SetOffset(static_cast<int>(p));
    }
}

BOOL CGREDecoder::Summary(int /*context*/, const BYTE* payload, UINT payloadLength, char* text)
{
    if (text == nullptr || payload == nullptr || payloadLength < kMinimumPayload)
        return FALSE;
    const CBoundedReader p(payload, payloadLength);
    return ReadGuard([&] {
        const UINT flags = p.BE16(0);
        const UINT type = p.BE16(2);
        const size_t size = DECODER_SUMMARY_TEXT_SIZE;
        int written = std::snprintf(text, size, "GRE TYPE: 0x%4.4X (%s)", type, GetEtherTypeName(static_cast<int>(type)));
        size_t at = (flags & (kChecksumPresent | kRoutingPresent)) != 0 ? 8 : 4;
        if ((flags & kKeyPresent) != 0)
            at += 4;
        if ((flags & kSequencePresent) != 0) {
            const uint32_t sequence = p.BE32(at);
            written += std::snprintf(text + written, size - static_cast<size_t>(written), " SEQ: %" PRIu32, sequence);
            at += 4;
        }
        if ((flags & kAcknowledgementPresent) != 0)
            std::snprintf(text + written, size - static_cast<size_t>(written), " ACK: %" PRIu32, p.BE32(at));
    });
}
