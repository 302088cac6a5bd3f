#pragma once
// What the application decoders behind TCP and UDP (and the PPP control decoder) share: the payload
// as a bounded reader placed in the frame, the service test of the port pair, and appending to the
// packet list's summary line.
#include <cstdarg>

#include "ProtocolDecoder.h"
#include "SummaryText.h"

class CPacket;
class CPortDefinitions;

// The packet's payload: its bytes as far as both the transport's length and the capture reach, and
// the frame offset of its first byte (-1 when the packet has none inside the frame).
struct APPLICATION_PAYLOAD {
    CBoundedReader Bytes;
    int FrameOffset = -1;
    bool Present = false;  // GetPayload gave a pointer
};
APPLICATION_PAYLOAD GetApplicationPayload(const CProtocolDecoder& decoder);

// An IPv4 or IPv6 packet over TCP or UDP whose port pair belongs to the service in the port
// definitions (null: the application's).
BOOL IsServicePacket(CPacket* packet, const CPortDefinitions* ports, int service);

// A decoder that recognises its protocol by the port pair alone: the user's definitions of the
// service's ports decide what it decodes.
class CPortServiceDecoder : public CProtocolDecoder {
public:
    // The store the service test reads, as the view's transport dispatch reads it; not owned. Null:
    // the application's.
    void SetPortDefinitions(const CPortDefinitions* ports) { m_Ports = ports; }

protected:
    BOOL IsServicePacket(int service) const { return ::IsServicePacket(m_Packet, m_Ports, service); }

private:
    const CPortDefinitions* m_Ports = nullptr;
};
