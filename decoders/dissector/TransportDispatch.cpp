// The continuation of the dissector behind the IP layer for TCP and UDP: the view's dispatch table
// decodes the header and offers the payload to the application entries in their order.
#include "Packet.h"
#include "PacketDissectorView.h"

int CPacketDissectorView::DecodeTransport(CPacket* packet, int /*unused*/, int ipProtocol)
{
    return m_Transport.Decode(m_Lines, packet, ipProtocol);
}

// The TCP or UDP header quoted in an ICMPv6 error, bound from the current offset.
int CPacketDissectorView::DecodeQuotedTransportHeader(CPacket* packet, int ipProtocol)
{
    const int at = m_Lines.GetOffset();
    const BYTE* header = at < m_Lines.GetLength() ? m_Lines.GetData() + at : nullptr;
    HTREEITEM node = 0;
    if (ipProtocol == IP_PROTOCOL_TCP) {
        CTCPDecoder& tcp = m_Transport.GetTCPDecoder();
        m_Lines.ShareOutput(&tcp);
        m_Lines.SharePacket(&tcp, at);
        return tcp.AddQuotedTCPHeader(packet, header, ipProtocol, &node);
    }
    CUDPDecoder& udp = m_Transport.GetUDPDecoder();
    m_Lines.ShareOutput(&udp);
    m_Lines.SharePacket(&udp, at);
    return udp.AddQuotedUDPHeader(packet, header, ipProtocol, &node);
}
