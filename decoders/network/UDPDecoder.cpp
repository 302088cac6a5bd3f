#include "UDPDecoder.h"

#include <cstdio>

#include "DecoderLines.h"
#include "Packet.h"
#include "TransportFields.h"

namespace {

constexpr int kHeader = 8;

}  // namespace

BOOL CUDPDecoder::Recognise(intptr_t /*start*/)
{
    if (m_Packet == nullptr)
        return FALSE;
    const int type = m_Packet->GetEtherType();
    return IsIPEtherType(type) && m_Packet->GetIPProtocol() == IP_PROTOCOL_UDP ? TRUE : FALSE;
}

BOOL CUDPDecoder::Summary(int /*context*/, const BYTE* /*payload*/, UINT /*payloadLength*/, char* /*text*/)
{
    return FALSE;
}

void CUDPDecoder::AddPortLines(HTREEITEM node, size_t header, int ipProtocol)
{
    const CBoundedReader frame = Frame();
    char text[PORT_VALUE_TEXT_SIZE];
    AddFieldLine("Source Port:", node, 2, FormatPortValue(m_Ports, frame.BE16(header), ipProtocol, text));
    AddFieldLine("Destination Port:", node, 2, FormatPortValue(m_Ports, frame.BE16(header + 2), ipProtocol, text));
    FormatFieldText(text, sizeof(text), "%u", frame.BE16(header + 4));
    AddFieldLine("Length:", node, 2, text);
}

int CUDPDecoder::Decode(intptr_t /*start*/)
{
    if (!Recognise(0))
        return m_Offset;
    const HTREEITEM node = AddProtocolNode("User Datagram Protocol");
    const int ipProtocol = m_Packet->GetIPProtocol();
    UINT payloadLength = 0;
    // Over Ethernet II an empty datagram's payload points at the pad bytes: only data counts.
    const bool carriesData = m_Packet->GetPayload(&payloadLength) != nullptr && payloadLength > 0;
    UINT available = 0;
    const int header = FrameOffsetOf(m_Data, m_Length, m_Packet->GetTransportHeader(&available));
    if (header < 0 || available < static_cast<UINT>(kHeader) || !Frame().Has(static_cast<size_t>(header), kHeader) ||
        !RangeInFrame(kHeader)) {
        DumpRemaining(node);
        return m_Offset;
    }
    ReadGuard([&] {
        AddPortLines(node, static_cast<size_t>(header), ipProtocol);
        const WORD stored = Frame().BE16(static_cast<size_t>(header) + 6);
        // The packet model gives 0 for an IPv4 datagram sent without a checksum (field 0).
        const bool recalculate = carriesData;
        const WORD calculated = recalculate ? m_Packet->ComputeTransportChecksum() : 0;
        char text[CHECKSUM_TEXT_SIZE];
        AddFieldLine("Checksum:", node, 2, FormatChecksumValue(stored, recalculate, calculated, text));
    });
    return m_Offset;
}

int CUDPDecoder::AddQuotedUDPHeader(CPacket* /*packet*/, const BYTE* header, int ipProtocol, HTREEITEM* node)
{
    const HTREEITEM top = AddProtocolNode("User Datagram Protocol");
    if (node != nullptr)
        *node = top;
    const int at = FrameOffsetOf(m_Data, m_Length, header);
    if (at < 0 || !Frame().Has(static_cast<size_t>(at), kHeader)) {
        AddField("(invalid UDP header size)", TVI_ROOT, 0);
        return m_Offset;
    }
    ReadGuard([&] {
        AddPortLines(top, static_cast<size_t>(at), ipProtocol);
        char text[CHECKSUM_TEXT_SIZE];
        AddFieldLine("Checksum:", top, 2, FormatChecksumValue(Frame().BE16(static_cast<size_t>(at) + 6), false, 0, text));
    });
    return m_Offset;
}
