#pragma once
// NetBIOS Frames carried in 802.2 LLC frames with service access points 0xF0 (NetBEUI): the frame
// header with the fields of each name, datagram, status and session command, and the user data
// after the header handed to the embedded SMB decoder.
#include "ProtocolDecoder.h"
#include "SMBDecoder.h"

class CNetBEUIDecoder : public CProtocolDecoder {
public:
    // TRUE for an 802.3 frame whose LLC service access points are 0xF0.
    BOOL Recognise(intptr_t start) override;
    // Attached right after the LLC header.
    int Decode(intptr_t start) override;
    // Writes the whole summary: "NetBIOS " and the command (or the SMB summary of the user data),
    // or the frame's type/length field for a frame that is no NetBIOS frame.
    BOOL Summary(int context, const BYTE* payload, UINT payloadLength, char* text) override;

    CSMBDecoder& GetSMBDecoder() { return m_SMB; }

private:
    void AddCommandLines(HTREEITEM node, size_t h, BYTE command, size_t headerEnd);

    CSMBDecoder m_SMB;
};
