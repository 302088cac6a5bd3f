#pragma once
// The two routing protocols of IP protocol 88: IGRP (12-byte header, 14-byte routing entries) and
// Enhanced IGRP (20-byte header, then type-length-value parameters for IP, IPX and AppleTalk
// routes), told apart by the first byte; and their summary line, which replaces the packet's. The
// IPX decoder hands this decoder EIGRP carried over IPX, giving it the address of the IPX data.
#include "ProtocolDecoder.h"

class CIGRPDecoder : public CProtocolDecoder {
public:
    // start: 0 to decode the IP payload; else the address of the data inside the attached frame
    // (EIGRP over IPX), decoded to the frame's end.
    int Decode(intptr_t start) override;
    // IP protocol 88; with start not 0, an IPX frame whose data start lies inside the frame.
    BOOL Recognise(intptr_t start) override;
    // Replaces text, which holds DECODER_SUMMARY_TEXT_SIZE characters.
    BOOL Summary(int context, const BYTE* payload, UINT payloadLength, char* text) override;

    static const char* GetEIGRPParameterName(UINT type);
    static const char* GetEIGRPExternalProtocolName(UINT protocol);

private:
    void AddEIGRPLines(size_t message, UINT length);
    void AddIGRPLines(HTREEITEM node);
    // One parameter's value lines under parent, from the current offset.
    void AddParameterValue(HTREEITEM parent, UINT type, int size);
    void AddSequenceAddress(HTREEITEM parent);
    void AddExternalPrefix(HTREEITEM parent);
};
