#pragma once
// Bootstrap Protocol messages on the ports of the BOOTP server and client services: the fixed
// fields one by one, and when the DHCP magic cookie follows them, the DHCP options as a flat list of
// code, length and data in hex. The summary appends the operation, transaction and addresses.
#include "PortServiceDecoder.h"

class CNetworkNames;

class CBOOTPDecoder : public CPortServiceDecoder {
public:
    int Decode(intptr_t start) override;
    BOOL Recognise(intptr_t start) override;
    // Appends to text (DECODER_SUMMARY_TEXT_SIZE characters).
    BOOL Summary(int context, const BYTE* payload, UINT payloadLength, char* text) override;

    // Where the maker of the client's hardware address is looked up; not owned. Null: "unknown vendor".
    void SetNetworkNames(const CNetworkNames* names) { m_Names = names; }

    static const char* GetOperationName(UINT code);
    static const char* GetOptionName(UINT code);

private:
    void AddFixedLines(HTREEITEM node, const CBoundedReader& message);
    void AddOptionLines(HTREEITEM node, const CBoundedReader& message);

    const CNetworkNames* m_Names = nullptr;
};
