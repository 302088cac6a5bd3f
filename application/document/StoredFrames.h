#pragma once
// From a row of a capture document's packet index to its frame in the packet store: the slot that
// holds it, and the walk step that scans share (read the row's record, find the slot, copy the frame
// out under the store's lock and rebuild its index record from the stored bytes).
#include "CaptureDocument.h"
#include "PacketIndexRecord.h"
#include "PacketIndexer.h"
#include "PacketRecord.h"
#include "WinTypes.h"

// The store slot that holds the frame of the packet index's row (its record given), or -1 when the
// frame has left the store. A circular store that wrapped holds the last `capacity` frames by number;
// otherwise the index and the store hold their records at the same physical slots.
LONG FindStoreSlot(CCaptureDocument& document, LONG row, const PACKET_INDEX_RECORD& record);

// The store slot of the frame of the packet index's row, or -1 when the row has no record or its
// frame has left the store.
LONG FindRowStoreSlot(CCaptureDocument& document, LONG row);

enum class StoredFrameRead {
    NotStored,  // the row has no record, or its frame has left the store
    Unparsed,   // the stored bytes gave no index record
    Parsed,
};

// Copies the frame of the packet index's row into frame (size bytes) and rebuilds its index record
// into *stored with indexer, bounded by what was captured. When it parses, use(header, length) runs
// while the store's lock is still held, so that a long frame's out-of-line copy outlives what it reads.
template <class Use>
StoredFrameRead ReadStoredFrame(CCaptureDocument& document, LONG row, CPacketIndexer& indexer, BYTE* frame, DWORD size,
                                PACKET_INDEX_RECORD* stored, Use&& use)
{
    const LONG slot = FindRowStoreSlot(document, row);
    if (slot < 0)
        return StoredFrameRead::NotStored;
    CPacketArray& store = document.GetPacketStore();
    struct Locked {
        explicit Locked(CPacketArray& s) : Store(s) { Store.Lock(); }
        ~Locked() { Store.Unlock(); }
        CPacketArray& Store;
    } locked(store);
    const LONG read = store.Get(slot, frame, size);
    auto* header = reinterpret_cast<PACKET_RECORD*>(frame);
    double total = 0;
    if (read <= 0 || !indexer.BuildIndexRecord(header, static_cast<UINT>(read), stored, &total))
        return StoredFrameRead::Unparsed;
    use(header, static_cast<UINT>(read));
    return StoredFrameRead::Parsed;
}

inline StoredFrameRead ReadStoredFrame(CCaptureDocument& document, LONG row, CPacketIndexer& indexer, BYTE* frame,
                                       DWORD size, PACKET_INDEX_RECORD* stored)
{
    return ReadStoredFrame(document, row, indexer, frame, size, stored, [](PACKET_RECORD*, UINT) {});
}
