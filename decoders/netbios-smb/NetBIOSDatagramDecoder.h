#pragma once
// The NetBIOS datagram service (TCP or UDP on the "NetBIOS Datagram" ports): the datagram header,
// the error code of an error datagram, the destination name of a query, and the two names of a
// direct or broadcast datagram, whose user data (browser announcements, mailslot messages) goes to
// the embedded SMB decoder.
#include "ProtocolDecoder.h"
#include "SMBDecoder.h"

class CPortDefinitions;

class CNetBIOSDatagramDecoder : public CProtocolDecoder {
public:
    // TRUE for TCP or UDP over IP on the service's ports; the payload is not looked at.
    BOOL Recognise(intptr_t start) override;
    int Decode(intptr_t start) override;
    // Appends the datagram part (or the SMB summary of the user data) to text.
    BOOL Summary(int context, const BYTE* payload, UINT payloadLength, char* text) override;

    // Not owned; null: the application's definitions.
    void SetPortDefinitions(const CPortDefinitions* ports) { m_Ports = ports; }
    CSMBDecoder& GetSMBDecoder() { return m_SMB; }

private:
    // FALSE when the frame ended before the lines did.
    bool AddDatagramLines(HTREEITEM node, size_t p, BYTE type);

    CSMBDecoder m_SMB;
    const CPortDefinitions* m_Ports = nullptr;
};
