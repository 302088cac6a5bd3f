#pragma once
// The UDP header of a datagram over IPv4 or IPv6: ports with their service names, length and the
// checksum with its recalculation; and a UDP header quoted inside an ICMP error. No summary.
#include "ProtocolDecoder.h"

class CPortDefinitions;

class CUDPDecoder : public CProtocolDecoder {
public:
    int Decode(intptr_t start) override;
    BOOL Recognise(intptr_t start) override;
    BOOL Summary(int context, const BYTE* payload, UINT payloadLength, char* text) override;
    // The store that names the ports (not owned); null, as constructed: the application's.
    void SetPortDefinitions(const CPortDefinitions* ports) { m_Ports = ports; }

    // The quoted header at header (a pointer into the attached frame), bound from the current offset
    // on; its checksum is shown as stored. node receives the protocol node. Returns the offset reached.
    int AddQuotedUDPHeader(CPacket* packet, const BYTE* header, int ipProtocol, HTREEITEM* node);

private:
    void AddPortLines(HTREEITEM node, size_t header, int ipProtocol);

    const CPortDefinitions* m_Ports = nullptr;
};
