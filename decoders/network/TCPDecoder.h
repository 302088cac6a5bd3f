#pragma once
// The TCP header of a segment over IPv4 or IPv6: ports with their service names, sequence numbers,
// header length, flags, window, checksum with its recalculation, urgent pointer and options; and the
// first bytes of a TCP header quoted inside an ICMP error. No summary of its own.
#include <span>

#include "ProtocolDecoder.h"

class CPortDefinitions;

class CTCPDecoder : public CProtocolDecoder {
public:
    int Decode(intptr_t start) override;
    BOOL Recognise(intptr_t start) override;
    BOOL Summary(int context, const BYTE* payload, UINT payloadLength, char* text) override;
    // The store that names the ports (not owned); null, as constructed: the application's.
    void SetPortDefinitions(const CPortDefinitions* ports) { m_Ports = ports; }

    // The quoted header at header (a pointer into the attached frame), bound from the current offset
    // on; ipProtocol names the ports. node receives the protocol node. Returns the offset reached.
    int AddQuotedTCPHeader(CPacket* packet, const BYTE* header, int ipProtocol, HTREEITEM* node);

    static const char* GetTCPOptionName(UINT type);
    static std::span<const BIT_FIELD_ENTRY> GetFlagTable();

private:
    void AddHeaderLines(HTREEITEM node, int header, int headerLength);
    void AddChecksumLine(HTREEITEM node, int header);
    void AddOptions(HTREEITEM node, int header, int headerLength);

    const CPortDefinitions* m_Ports = nullptr;
};
