#pragma once
// SNMP messages and SNMP traps: a flat walk over the BER encoding that shows every tag, length and
// value as a line of its own under the protocol node, so that each byte of the message can be
// picked out in the hex pane; and the packet list's summary of the PDU. The IPX decoder hands SNMP
// carried over IPX to DecodeMessage of these same classes.
#include "ProtocolDecoder.h"

class CSNMPDecoder : public CProtocolDecoder {
public:
    // How an element's tag and value are named.
    enum Naming : int { NAMING_PDU = 0, NAMING_TRAP = 1, NAMING_ERROR = 2, NAMING_PLAIN = 3 };

    CSNMPDecoder();

    int Decode(intptr_t start) override;
    BOOL Recognise(intptr_t start) override;
    // text holds APPLICATION_SUMMARY_SIZE characters.
    BOOL Summary(int context, const BYTE* payload, UINT payloadLength, char* text) override;

    // A top-level node titled title and the message's lines under it, from the current offset,
    // which must be the frame offset of payload[0] (payload lies inside the attached frame). Returns
    // the node, or 0 after an outer length that does not fit the frame.
    HTREEITEM DecodeMessage(const char* title, CPacket* packet, const BYTE* payload, UINT length);

    // The lines of the element at position (below limit, the payload's length) under parent;
    // returns the position where the walk goes on (inside a constructed element: its first
    // element), or -1 when the element cannot be read.
    int DecodeObject(HTREEITEM parent, const char* label, const BYTE* payload, UINT position, UINT limit, int naming);

    // The text of an object identifier's contents: the first byte as two arcs, then base-128
    // sub-identifiers. Never reads past count bytes; out holds at least 2 characters.
    static char* FormatObjectIdentifier(const BYTE* contents, UINT count, char* out, size_t size);

protected:
    CSNMPDecoder(int service, const char* title) : m_Service(service), m_Title(title) {}
    // The PDU's fields after its tag and length, from position; -1 when the walk ended.
    virtual int DecodePduFields(HTREEITEM node, const BYTE* payload, int position, UINT limit, BYTE pduTag);

private:
    int m_Service;  // the port service of Recognise
    const char* m_Title;
};

class CSNMPTrapDecoder : public CSNMPDecoder {
public:
    CSNMPTrapDecoder();
    BOOL Summary(int context, const BYTE* payload, UINT payloadLength, char* text) override;

protected:
    int DecodePduFields(HTREEITEM node, const BYTE* payload, int position, UINT limit, BYTE pduTag) override;
};
