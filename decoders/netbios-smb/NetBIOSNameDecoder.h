#pragma once
// The NetBIOS name service (TCP or UDP on the "NetBIOS Name" ports): queries, registrations,
// releases, refreshes and their answers, laid out like DNS messages, every name shown in its
// decoded NetBIOS form. At most 15 entries a section are decoded; a message claiming more is shown
// in hex.
#include "ProtocolDecoder.h"

class CPortDefinitions;

class CNetBIOSNameDecoder : public CProtocolDecoder {
public:
    // TRUE for TCP or UDP over IP on the service's ports, unless the frame goes to port 138 or
    // involves port 53 (those belong to the datagram service and to DNS).
    BOOL Recognise(intptr_t start) override;
    int Decode(intptr_t start) override;
    // Appends "<operation>/<direction>" with the first query name and the first answer to text.
    BOOL Summary(int context, const BYTE* payload, UINT payloadLength, char* text) override;

    // Not owned; null: the application's definitions.
    void SetPortDefinitions(const CPortDefinitions* ports) { m_Ports = ports; }

private:
    // FALSE after a malformed name, which ends the walk of the sections.
    bool AddEntries(const CBoundedReader& message, int payloadOffset, HTREEITEM node);
    void AddResourceData(const CBoundedReader& message, size_t data, UINT type, UINT dnsClass, UINT length,
                         HTREEITEM entry);

    const CPortDefinitions* m_Ports = nullptr;
};
