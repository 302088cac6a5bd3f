#pragma once
// Where a packet number lies in a capture's packet store: one rule for the packet list, the decoded
// and hex panes and the packet viewer. A circular store that has dropped its oldest frames holds
// the last `capacity` of them; any other store holds packet N at N - 1.
#include <cstdint>

#include "WinTypes.h"

class CPacketArray;

// An index at or beyond the capacity: the frame is no longer stored.
constexpr DWORD PACKET_NOT_STORED = 0xFFFFFFFF;

// capacity: the store's record capacity; framesCaptured: the capture header's frame counter.
// The index of packet `number`, or an index at or beyond the capacity when the store no longer
// holds it (packet 0 of an unwrapped store maps to 4294967295, which is never held).
constexpr DWORD PacketStoreIndex(DWORD capacity, double framesCaptured, ULONGLONG number)
{
    if (static_cast<double>(capacity) < framesCaptured) {
        // C - (F - N + 1), the difference truncated to an integer; a number past F or before the
        // stored ones gives an index outside [0, C).
        const double index = static_cast<double>(capacity) - (framesCaptured - static_cast<double>(number) + 1.0);
        if (index < 0.0 || index >= static_cast<double>(capacity))
            return PACKET_NOT_STORED;
        return static_cast<DWORD>(index);
    }
    return static_cast<DWORD>(number - 1);
}

constexpr bool IsPacketStored(DWORD capacity, DWORD index)
{
    return index < capacity;
}

// The index of the record numbered `number` in the store, or PACKET_NOT_STORED. The rule above
// answers for a capture's own store; a loaded file's records need not be numbered from 1 (a file of a
// series goes on with the numbers of the one before) nor without gaps (frames that missed the file),
// so when the record the rule names has another number, the record is looked up by its number among
// those held, which lie in the order of their numbers. framesCaptured as for PacketStoreIndex; the
// caller may hold the store's lock.
DWORD FindStoredPacket(CPacketArray& store, double framesCaptured, ULONGLONG number);

// The status-bar text when the selected packet's frame has been overwritten.
constexpr const char* PACKET_NO_LONGER_IN_BUFFER = "Selected packet no longer in buffer.";
