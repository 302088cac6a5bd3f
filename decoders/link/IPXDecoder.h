#pragma once
// IPX packets in every encapsulation the packet model reports as 0x8137: the 30-byte header, the SPX
// or SPX II header of packet type 5, and the data handed by socket to the service layouts (NetBIOS
// over IPX, NCP with burst mode, NLSP, NMPI, RIP, SAP, the dumped services) or to the decoders of
// IGRP, SMB, SNMP and SNMP traps that the owning view holds.
#include "DecoderSlot.h"
#include "ProtocolDecoder.h"


class CIPXDecoder : public CProtocolDecoder {
public:
    int Decode(intptr_t start) override;
    BOOL Recognise(intptr_t start) override;
    // text holds DECODER_SUMMARY_TEXT_SIZE characters; context goes on to the SMB summary.
    BOOL Summary(int context, const BYTE* payload, UINT payloadLength, char* text) override;

    // The embedded decoders are looked up in the view at each use (its IGRP slot and its SMB, SNMP
    // and SNMP trap entries), so that a decoder installed there later is used at once; not owned.
    void SetHandOverView(const CDecoderDirectory* view) { m_View = view; }

private:
    enum class Embedded { IGRP, SMB, SNMP, SNMPTrap };
    // What the service steps share: the node the service goes under, where the data start and how
    // many bytes the IPX length gives them.
    struct Service {
        HTREEITEM Current;
        size_t Data;
        int DataLength;
        UINT PacketType;
        bool SPX;
    };

    CProtocolDecoder* EmbeddedDecoder(Embedded which) const;
    // Gives the data from the current offset to an embedded decoder, or shows them as
    // "Protocol Data" under parent when it is missing or does not recognise them.
    void HandOver(Embedded which, HTREEITEM parent);
    void AddHeaderLines(HTREEITEM node, size_t header);
    // FALSE when no service matched the sockets.
    bool DecodeService(const Service& s, UINT source, UINT destination);
    void AddDump(const char* title);
    void AddRoutes(HTREEITEM node, size_t data);
    void DecodeNetBIOS(const Service& s);
    void DecodeNCP(const Service& s);
    void DecodeNLSP(const Service& s);
    void DecodeNMPI(const Service& s);
    void DecodeRIP(const Service& s);
    void DecodeSAP(const Service& s);
    // Entries of size bytes from the current offset, numbered from 1, while they lie inside both the
    // IPX data and the frame.
    template <class Lines>
    void WalkEntries(HTREEITEM node, const Service& s, const char* title, int size, Lines&& lines);
    void DecodeSNMP(const Service& s, const char* title, Embedded which);

    const CDecoderDirectory* m_View = nullptr;
};
