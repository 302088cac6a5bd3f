#include "PacketStoreIndex.h"

#include "PacketArray.h"
#include "PacketRecord.h"

namespace {
// The number of the record at the index, 0 when there is none.
ULONGLONG NumberAt(CPacketArray& store, DWORD index)
{
    alignas(8) BYTE head[PACKET_RECORD_HEADER_SIZE + 1];
    if (index > 0x7FFFFFFF || store.Get(static_cast<LONG>(index), head, sizeof head) < static_cast<LONG>(PACKET_RECORD_HEADER_SIZE))
        return 0;
    return reinterpret_cast<const PACKET_RECORD*>(head)->SequenceNumber;
}
}  // namespace

DWORD FindStoredPacket(CPacketArray& store, double framesCaptured, ULONGLONG number)
{
    store.Lock();
    DWORD held = 0;
    store.GetInfo(&held);
    DWORD found = PacketStoreIndex(store.GetCapacity(), framesCaptured, number);
    if (found >= held || NumberAt(store, found) != number) {
        DWORD low = 0, high = held;
        while (low < high) {
            const DWORD middle = low + (high - low) / 2;
            if (NumberAt(store, middle) < number)
                low = middle + 1;
            else
                high = middle;
        }
        found = low < held && NumberAt(store, low) == number ? low : PACKET_NOT_STORED;
    }
    store.Unlock();
    return found;
}
