// The continuation of the dissector behind the IP layer for TCP and UDP. Until the TCP and UDP
// decoders and the application decoders take their places here, every segment takes the path of a
// payload that nobody claims: a node naming the port pair and the byte count, and a hex dump.
#include <cstdio>

#include "DecoderLines.h"
#include "Packet.h"
#include "PacketDissectorView.h"
#include "PortDefinitions.h"

int CPacketDissectorView::DecodeTransport(CPacket* packet, int /*unused*/, int ipProtocol)
{
    UINT transportLength = 0;
    const int header = FrameOffsetOf(m_Lines, packet->GetTransportHeader(&transportLength));
    if (header < 0 || header < m_Lines.GetOffset())
        return m_Lines.GetOffset();
    const CBoundedReader frame = m_Lines.Frame();
    UINT headerLength = 8;
    if (ipProtocol == 6)
        headerLength = frame.Has(static_cast<size_t>(header) + 12, 1) ? (frame.U8(static_cast<size_t>(header) + 12) >> 4) * 4u : 20u;
    const int remaining = transportLength > headerLength ? static_cast<int>(transportLength - headerLength) : 0;
    const int source = packet->GetSourcePort();
    const int destination = packet->GetDestinationPort();
    char name[PORT_NAME_SIZE] = "";
    const BOOL named = m_PortDefinitions != nullptr && source >= 0 && destination >= 0 &&
                       m_PortDefinitions->GetPortPairName(static_cast<UINT>(source), static_cast<UINT>(destination),
                                                          ipProtocol, name, sizeof(name));
    char title[PORT_NAME_SIZE + 64];
    const char* transport = ipProtocol == 6 ? "TCP" : "UDP";
    if (named)
        std::snprintf(title, sizeof(title), "%s %s (%u->%u), %d byte%s", transport, name, static_cast<UINT>(source),
                      static_cast<UINT>(destination), remaining, remaining > 1 ? "s" : "");
    else
        std::snprintf(title, sizeof(title), "%s (%u->%u), %d byte%s", transport, static_cast<UINT>(source),
                      static_cast<UINT>(destination), remaining, remaining > 1 ? "s" : "");
    const HTREEITEM node = AddProtocolNode(title);
    m_Lines.SetOffset(header);
    m_Lines.DumpRemaining(node);
    return m_Lines.GetOffset();
}

int CPacketDissectorView::DecodeQuotedTransportHeader(CPacket* /*packet*/, int /*ipProtocol*/)
{
    AddRawData("Data", TVI_ROOT);
    return m_Lines.GetOffset();
}
