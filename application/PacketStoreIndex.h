#pragma once
// Where a packet number lies in a capture's packet store. Numbers count from 1 in a capture; a
// circular store that has dropped its oldest frames holds the last `capacity` of the `counted` frames,
// so packet N sits `counted - N` slots before the end.
#include "WinTypes.h"

// What the panes show when the selected frame has left a circular store.
inline constexpr char PACKET_NOT_IN_BUFFER_TEXT[] = "Selected packet no longer in buffer.";

// The store index of packet `number`, or -1 when the store no longer (or never) holds it. The test is
// unsigned throughout: a number above the count must not map to the header record (index -1) or wrap.
inline LONG StoreIndexOfPacket(ULONGLONG number, ULONGLONG capacity, ULONGLONG counted)
{
    if (number == 0)
        return -1;
    ULONGLONG index = number - 1;
    if (capacity < counted) {
        if (number > counted || counted - number + 1 > capacity)
            return -1;
        index = capacity - (counted - number + 1);
    }
    if (index >= capacity || index > 0x7FFFFFFF)
        return -1;
    return static_cast<LONG>(index);
}
