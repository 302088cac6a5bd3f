#include "StoredFrames.h"

LONG FindStoreSlot(CCaptureDocument& document, LONG row, const PACKET_INDEX_RECORD& record)
{
    CPacketArray& store = document.GetPacketStore();
    CPacketIndex& index = document.GetPacketIndex();
    const ULONGLONG capacity = store.GetCapacity();
    const ULONGLONG stored = store.GetCount();
    ULONGLONG slot = 0;
    if (capacity != 0 && stored > capacity) {
        if (record.SequenceNumber > stored || stored - record.SequenceNumber + 1 > capacity)
            return -1;
        slot = capacity - (stored - record.SequenceNumber + 1);
    } else {
        index.Lock();
        const LONG at = index.IndexToSlot(row, FALSE);
        index.Unlock();
        if (at < 0)
            return -1;
        slot = static_cast<ULONGLONG>(at);
    }
    if (capacity != 0 && slot >= capacity)
        return -1;
    return static_cast<LONG>(slot);
}

LONG FindRowStoreSlot(CCaptureDocument& document, LONG row)
{
    PACKET_INDEX_RECORD record{};
    DWORD length = 0;
    if (!document.GetPacketIndex().GetAt(row, &length, &record) || length != sizeof(record))
        return -1;
    return FindStoreSlot(document, row, record);
}
