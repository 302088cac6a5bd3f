#pragma once
// Builds the index record of one stored frame. Runs on the engine's processing thread for every
// stored frame (and in the file loader), so it keeps one parser for all frames and allocates nothing
// per frame. Every field is read through the parser's bounded readers: a cut or crafted frame gives
// the answer of an absent field, never a read past its captured bytes.
#include "Packet.h"
#include "PacketIndexRecord.h"
#include "PacketRecord.h"
#include "WinTypes.h"

class CPacketIndexer {
public:
    CPacketIndexer() = default;
    CPacketIndexer(const CPacketIndexer&) = delete;
    CPacketIndexer& operator=(const CPacketIndexer&) = delete;

    // Fills *out for the record (length: the bytes of the record the caller holds, as for
    // CPacket::Attach) and adds the frame's captured length to *totalBytes, whose new value the record
    // carries. A record too short to be attached still gets its header fields (when the 56-byte header
    // is there) and the byte total, so that the index keeps one record per stored frame; FALSE then.
    BOOL BuildIndexRecord(PACKET_RECORD* record, UINT length, PACKET_INDEX_RECORD* out, double* totalBytes);
    // The same for a record that `packet` is already attached to: a caller that parses the frame for
    // its own ends as well (the file loader) spares the indexer parsing it a second time.
    BOOL BuildIndexRecord(CPacket& packet, PACKET_RECORD* record, UINT length, PACKET_INDEX_RECORD* out,
                          double* totalBytes);

private:
    BOOL Build(CPacket* attached, PACKET_RECORD* record, UINT length, PACKET_INDEX_RECORD* out, double* totalBytes);
    void FillIP(PACKET_INDEX_RECORD* out);
    void FillIPX(PACKET_INDEX_RECORD* out);
    void FillAppleTalk(PACKET_INDEX_RECORD* out);
    void FillAARP(PACKET_INDEX_RECORD* out);
    void FillLLC(PACKET_INDEX_RECORD* out, int etherType);
    void FillMAC(PACKET_INDEX_RECORD* out);

    CPacket m_Packet;
    CPacket* m_Current = &m_Packet;  // the packet the Fill steps read: the own one or the caller's
};
