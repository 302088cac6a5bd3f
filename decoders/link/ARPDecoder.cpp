#include "ARPDecoder.h"

#include <cstdio>

#include "CodeNames.h"
#include "EtherTypes.h"
#include "ProtocolDecoder.h"
#include "LinkDecoderSupport.h"
#include "Packet.h"
#include "ProtocolTables.h"

namespace {

constexpr UINT kPacketSize = 28;
constexpr UINT kArpReply = 2;
constexpr UINT kRarpRequest = 3;
constexpr UINT kRarpReply = 4;

}  // namespace

int CARPDecoder::OwnEtherType() const { return ETHERTYPE_ARP; }
const char* CARPDecoder::Title() const { return "Address Resolution Protocol"; }
int CRARPDecoder::OwnEtherType() const { return ETHERTYPE_RARP; }
const char* CRARPDecoder::Title() const { return "Reverse Address Resolution Protocol"; }

BOOL CARPDecoder::Recognise(intptr_t /*start*/)
{
    return m_Packet != nullptr && m_Packet->GetEtherType() == OwnEtherType() ? TRUE : FALSE;
}

int CARPDecoder::Decode(intptr_t /*start*/)
{
    if (!Recognise(0))
        return m_Offset;
    UINT length = 0;
    const BYTE* payload = m_Packet->GetPayload(&length);
    HTREEITEM node = 0;
    const int at = BeginDecoderNode(*this, Title(), payload, length, kPacketSize, &node);
    if (at < 0)
        return m_Offset;
    ReadGuard([&] {
        const CBoundedReader frame = Frame();
        const size_t p = static_cast<size_t>(at);
        char text[MAC_TEXT_SIZE];
        const UINT hardware = frame.BE16(p);
        AddFormattedField(*this, "Hardware type:", node, 2, TRUE, "%u (%s)", hardware, GetARPHardwareName(hardware));
        const UINT protocol = frame.BE16(p + 2);
        AddFormattedField(*this, "Protocol type:", node, 2, TRUE, "0x%4.4X (%s)", protocol,
                          GetEtherTypeName(static_cast<int>(protocol)));
        AddFormattedField(*this, "Hardware length:", node, 1, TRUE, "%u", frame.U8(p + 4));
        AddFormattedField(*this, "Protocol length:", node, 1, TRUE, "%u", frame.U8(p + 5));
        const UINT operation = frame.BE16(p + 6);
        AddFormattedField(*this, "Operation code:", node, 2, TRUE, "%u (%s)", operation, GetARPOperationName(operation));
        AddFormattedField(*this, "Source hardware address:", node, 6, TRUE, "%s", FormatMacText(frame.Bytes(p + 8, 6), text));
        AddFormattedField(*this, "Source IP address:", node, 4, TRUE, "%s", FormatIPv4Text(frame.Bytes(p + 14, 4), text));
        AddFormattedField(*this, "Target hardware address:", node, 6, TRUE, "%s", FormatMacText(frame.Bytes(p + 18, 6), text));
        AddFormattedField(*this, "Target IP address:", node, 4, TRUE, "%s", FormatIPv4Text(frame.Bytes(p + 24, 4), text));
    });
    AddRawData("Extra Bytes", TVI_ROOT);
    return m_Offset;
}

BOOL CARPDecoder::EtherTypeSummary(char* text) const
{
    if (m_Packet == nullptr)
        return FALSE;
    const UINT type = m_Packet->GetRawEtherType();
    std::snprintf(text, DECODER_SUMMARY_TEXT_SIZE, "Ethernet Type: 0x%4.4X (%s)", type, GetEtherTypeName(static_cast<int>(type)));
    return TRUE;
}

BOOL CARPDecoder::Summary(int /*context*/, const BYTE* payload, UINT payloadLength, char* text)
{
    if (text == nullptr)
        return FALSE;
    if (payload == nullptr || payloadLength < kPacketSize)
        return EtherTypeSummary(text);
    const CBoundedReader p(payload, payloadLength);
    char sender[IPV4_TEXT_SIZE];
    char other[MAC_TEXT_SIZE];
    FormatIPv4Text(p.Bytes(14, 4), sender);
    if (p.BE16(6) == kArpReply)
        std::snprintf(text, DECODER_SUMMARY_TEXT_SIZE, "ARP %s is at %s", sender, FormatMacText(p.Bytes(8, 6), other));
    else
        std::snprintf(text, DECODER_SUMMARY_TEXT_SIZE, "ARP Who has %s? Tell %s", FormatIPv4Text(p.Bytes(24, 4), other), sender);
    return TRUE;
}

BOOL CRARPDecoder::Summary(int /*context*/, const BYTE* payload, UINT payloadLength, char* text)
{
    if (text == nullptr)
        return FALSE;
    if (payload == nullptr || payloadLength < kPacketSize)
        return EtherTypeSummary(text);
    const CBoundedReader p(payload, payloadLength);
    const UINT operation = p.BE16(6);
    const char* name = operation == kRarpRequest ? "REQ" : operation == kRarpReply ? "REPLY" : "UNK";
    char mac[MAC_TEXT_SIZE];
    char source[IPV4_TEXT_SIZE];
    char target[IPV4_TEXT_SIZE];
    FormatMacText(p.Bytes(8, 6), mac);
    FormatIPv4Text(p.Bytes(24, 4), target);
    if (operation == kRarpReply)
        std::snprintf(text, DECODER_SUMMARY_TEXT_SIZE, "RARP OP: %u (%s), Src MAC: %s Dst IP: %s", operation, name, mac, target);
    else
        std::snprintf(text, DECODER_SUMMARY_TEXT_SIZE, "RARP OP: %u (%s) HW: Type: %u, Length= %u, Src MAC: %s Src IP: %s Dst IP: %s",
                      operation, name, p.BE16(0), p.U8(4), mac, FormatIPv4Text(p.Bytes(14, 4), source), target);
    return TRUE;
}
