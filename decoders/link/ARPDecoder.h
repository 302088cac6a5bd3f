#pragma once
// ARP (EtherType 0x0806) and RARP (0x8035) for Ethernet hardware and IPv4 protocol addresses: one
// fixed 28-byte layout, two titles and two summaries.
#include "ProtocolDecoder.h"

class CARPDecoder : public CProtocolDecoder {
public:
    int Decode(intptr_t start) override;
    BOOL Recognise(intptr_t start) override;
    // text holds DECODER_SUMMARY_TEXT_SIZE characters.
    BOOL Summary(int context, const BYTE* payload, UINT payloadLength, char* text) override;

protected:
    virtual int OwnEtherType() const;
    virtual const char* Title() const;
    // The short-payload summary of both: the type field after the VLAN tags and its name.
    BOOL EtherTypeSummary(char* text) const;
};

class CRARPDecoder : public CARPDecoder {
public:
    BOOL Summary(int context, const BYTE* payload, UINT payloadLength, char* text) override;

protected:
    int OwnEtherType() const override;
    const char* Title() const override;
};
