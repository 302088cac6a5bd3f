#include "BGPDecoder.h"

#include "AppPortDefinitions.h"
#include "CodeNames.h"
#include "ICMPDecoder.h"
#include "Packet.h"
#include "PortService.h"
#include "RoutingFields.h"
#include "TransportFields.h"

namespace {

// The marker (16 bytes), the length (2) and the type (1).
constexpr size_t kHeaderSize = 19;
constexpr BYTE kNotification = 3;

UINT PortOrNone(int port)
{
    return port >= 0 ? static_cast<UINT>(port) : 0xFFFFFFFFu;
}

}  // namespace

BOOL CBGPDecoder::Recognise(intptr_t /*start*/)
{
    if (m_Packet == nullptr || !IsIPEtherType(m_Packet->GetEtherType()))
        return FALSE;
    const int protocol = m_Packet->GetIPProtocol();
    if (!IsTcpOrUdpProtocol(protocol))
        return FALSE;
    return MatchAppService(PortOrNone(m_Packet->GetSourcePort()), PortOrNone(m_Packet->GetDestinationPort()), protocol,
                           PORT_SERVICE_BGP);
}

int CBGPDecoder::Decode(intptr_t /*start*/)
{
    if (!Recognise(0))
        return m_Offset;
    const HTREEITEM node = AddProtocolNode("Border Gateway Protocol");
    if (m_Packet->GetPayload(nullptr) == nullptr) {
        AddField("(headers only)", node, 0);
        return m_Offset;
    }
    DumpRemaining(node);
    return m_Offset;
}

BOOL CBGPDecoder::Summary(int /*context*/, const BYTE* payload, UINT payloadLength, char* text)
{
    if (payload == nullptr || text == nullptr)
        return FALSE;
    const CBoundedReader p(payload, payloadLength);
    // A payload without the whole header has no type to name: the transport's part stays alone.
    if (!p.Has(0, kHeaderSize))
        return FALSE;
    const UINT length = p.BE16(16);
    const BYTE type = p.U8(18);
    const char* name = GetBGPTypeName(type);
    const size_t size = DECODER_SUMMARY_TEXT_SIZE;
    // The byte after the type is shown only when the message claims it and the payload holds it.
    if (length < kHeaderSize + 1 || !p.Has(kHeaderSize)) {
        AppendSummaryText(text, size, "TYPE=%u (%s), LENGTH=%u", type, name, length);
        return TRUE;
    }
    const BYTE next = p.U8(19);
    if (type == kNotification && p.Has(20))
        AppendSummaryText(text, size, "TYPE=%u (%s), ERROR= %u (%s), SUBCODE= %u, LENGTH=%u, VER= %u", type, name,
                          next, GetBGPErrorName(next), p.U8(20), length, next);
    else
        AppendSummaryText(text, size, "TYPE=%u (%s), LENGTH=%u, VER= %u", type, name, length, next);
    return TRUE;
}
