#include "CGMPDecoder.h"

#include <cstdio>

#include "EtherTypes.h"
#include "ProtocolDecoder.h"
#include "LinkDecoderSupport.h"
#include "Packet.h"

namespace {

constexpr UINT kHeaderSize = 4;
constexpr size_t kPairSize = 12;

const char* MessageTypeName(BYTE first)
{
    return (first & 0x0F) != 0 ? "Leave" : "Join";
}

}  // namespace

BOOL CCGMPDecoder::Recognise(intptr_t /*start*/)
{
    if (m_Packet == nullptr)
        return FALSE;
    if (m_Packet->GetEtherType() == SNAP_PROTOCOL_CGMP)
        return TRUE;
    UINT length = 0;
    return IsSnapProtocol(m_Packet, SNAP_PROTOCOL_CGMP) && m_Packet->GetPayload(&length) != nullptr && length >= kHeaderSize
               ? TRUE
               : FALSE;
}

int CCGMPDecoder::Decode(intptr_t /*start*/)
{
    if (!Recognise(0))
        return m_Offset;
    UINT length = 0;
    const BYTE* payload = m_Packet->GetPayload(&length);
    HTREEITEM node = 0;
    const int at = BeginDecoderNode(*this, "Cisco Group Management Protocol", payload, length, kHeaderSize, &node);
    if (at >= 0)
        ReadGuard([&] { AddMessageLines(node, static_cast<size_t>(at)); });
    AddRawData("Extra Bytes", TVI_ROOT);
    return m_Offset;
}

void CCGMPDecoder::AddMessageLines(HTREEITEM node, size_t p)
{
    const CBoundedReader frame = Frame();
    const BYTE first = frame.U8(p);
    AddFormattedField(*this, "Version:", node, 1, FALSE, "%u", first >> 4);
    AddFormattedField(*this, "Message type:", node, 1, TRUE, "%s", MessageTypeName(first));
    AddFormattedField(*this, "Reserved:", node, 2, TRUE, "0x%4.4X", frame.BE16(p + 1));
    const UINT count = frame.U8(p + 3);
    AddFormattedField(*this, "Count:", node, 1, TRUE, "%u", count);
    if (count == 0)
        return;
    const HTREEITEM pairs = AddExpandedField("Address Pairs", node, 0);
    char mac[MAC_TEXT_SIZE];
    char label[16];
    for (UINT i = 1; i <= count && frame.Has(static_cast<size_t>(m_Offset), kPairSize); ++i) {
        const BYTE* pair = frame.Bytes(static_cast<size_t>(m_Offset), kPairSize);
        FormatFieldText(label, sizeof(label), "GDA #%u", i);
        AddFormattedField(*this, label, pairs, 6, TRUE, "%s", FormatMacText(pair, mac));
        FormatFieldText(label, sizeof(label), "USA #%u", i);
        AddFormattedField(*this, label, pairs, 6, TRUE, "%s", FormatMacText(pair + 6, mac));
    }
}

BOOL CCGMPDecoder::Summary(int /*context*/, const BYTE* payload, UINT payloadLength, char* text)
{
    if (text == nullptr || payload == nullptr || payloadLength < kHeaderSize || !IsSnapProtocol(m_Packet, SNAP_PROTOCOL_CGMP))
        return FALSE;
    std::snprintf(text, DECODER_SUMMARY_TEXT_SIZE, "Cisco Group Management Protocol %s", MessageTypeName(payload[0]));
    return TRUE;
}
