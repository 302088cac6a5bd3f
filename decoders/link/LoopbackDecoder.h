#pragma once
// The Ethernet configuration test protocol (loopback, EtherType 0x9000): a skip count and a list of
// functions, each a reply or a forward to another station.
#include "ProtocolDecoder.h"

class CNetworkNames;

class CLoopbackDecoder : public CProtocolDecoder {
public:
    int Decode(intptr_t start) override;
    BOOL Recognise(intptr_t start) override;
    // text holds DECODER_SUMMARY_TEXT_SIZE characters.
    BOOL Summary(int context, const BYTE* payload, UINT payloadLength, char* text) override;

    // The names database that shows forwarding addresses; null: the plain MAC text.
    void SetNetworkNames(const CNetworkNames* names) { m_Names = names; }
    static const char* GetLoopbackFunctionName(UINT function);

private:
    void AddFunctionLines(HTREEITEM node, size_t payload);

    const CNetworkNames* m_Names = nullptr;
};
