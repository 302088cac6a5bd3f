#pragma once
// The NetBIOS session service (TCP or UDP on the "NetBIOS Session" ports): the 4-byte session
// header, the names of a session request, the code of a negative response and the address of a
// retarget response; the SMB message of a session message goes to the embedded SMB decoder. A
// segment that does not begin a session packet is the continuation of an earlier message.
#include "ProtocolDecoder.h"
#include "SMBDecoder.h"

class CPortDefinitions;

class CNetBIOSSessionDecoder : public CProtocolDecoder {
public:
    // TRUE for TCP or UDP over IP on the service's ports; the payload is not looked at.
    BOOL Recognise(intptr_t start) override;
    int Decode(intptr_t start) override;
    // Appends the session part (or the SMB summary of a session message) to text; FALSE when the
    // payload does not begin a session packet.
    BOOL Summary(int context, const BYTE* payload, UINT payloadLength, char* text) override;

    // Not owned; null: the application's definitions.
    void SetPortDefinitions(const CPortDefinitions* ports) { m_Ports = ports; }
    CSMBDecoder& GetSMBDecoder() { return m_SMB; }

private:
    void AddPacketLines(HTREEITEM node, size_t p);

    CSMBDecoder m_SMB;
    const CPortDefinitions* m_Ports = nullptr;
};
