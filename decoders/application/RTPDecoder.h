#pragma once
// The fixed header of Realtime Transport Protocol packets on the ports of the "RTP" service and
// their contributing source list; the media follows in hex. The summary appends the payload type's
// short name, the synchronisation source, the sequence number and the timestamp.
#include "PortServiceDecoder.h"

class CRTPDecoder : public CPortServiceDecoder {
public:
    int Decode(intptr_t start) override;
    BOOL Recognise(intptr_t start) override;
    // Appends to text (DECODER_SUMMARY_TEXT_SIZE characters).
    BOOL Summary(int context, const BYTE* payload, UINT payloadLength, char* text) override;

private:
    void AddHeaderLines(HTREEITEM node, const CBoundedReader& header);
};
