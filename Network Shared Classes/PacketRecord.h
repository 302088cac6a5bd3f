#pragma once
// One stored frame: a 56-byte header followed by the frame bytes and one trailing byte.
// The record travels unchanged through the frame queues, the packet stores and the .zcf files.
#include <cstddef>
#include <cstring>

#include "WinTypes.h"

constexpr DWORD PACKET_RECORD_HEADER_SIZE = 56;
// Frame bytes held inside a record; a longer frame keeps its whole copy out of line.
constexpr DWORD MAX_INLINE_FRAME_LENGTH = 2048;
// Bytes a record of n captured bytes occupies: header, frame bytes and the trailing byte.
constexpr DWORD PACKET_RECORD_OVERHEAD = PACKET_RECORD_HEADER_SIZE + 1;
// The largest record held anywhere: a long frame's first 2048 bytes behind the header.
constexpr DWORD MAX_PACKET_RECORD_SIZE = MAX_INLINE_FRAME_LENGTH + PACKET_RECORD_OVERHEAD;
// Capture snapshot length: the largest captured length the receive path delivers.
constexpr DWORD CAPTURE_SNAPSHOT_LENGTH = 2078;

#pragma pack(push, 1)
struct PACKET_RECORD {
    DWORD Reserved0;
    // In memory: the handle of the out-of-line copy of a frame longer than 2048 bytes (CFrameCopyTable),
    // 0 otherwise. Never a pointer; written to files as 0 and ignored when read.
    DWORD FrameCopy;
    BYTE Reserved1[20];
    ULONGLONG SequenceNumber;
    ULONGLONG Timestamp;  // FILETIME ticks, UTC
    DWORD CapturedLength;
    DWORD WireLength;
    DWORD Reserved2;

    BYTE* InlineFrame() { return reinterpret_cast<BYTE*>(this) + PACKET_RECORD_HEADER_SIZE; }
    const BYTE* InlineFrame() const { return reinterpret_cast<const BYTE*>(this) + PACKET_RECORD_HEADER_SIZE; }
};
#pragma pack(pop)

static_assert(sizeof(PACKET_RECORD) == 56);
static_assert(offsetof(PACKET_RECORD, FrameCopy) == 4);
static_assert(offsetof(PACKET_RECORD, SequenceNumber) == 28);
static_assert(offsetof(PACKET_RECORD, Timestamp) == 36);
static_assert(offsetof(PACKET_RECORD, CapturedLength) == 44);
static_assert(offsetof(PACKET_RECORD, WireLength) == 48);

// Bytes a record occupies in memory, queued or stored: at most MAX_PACKET_RECORD_SIZE.
constexpr DWORD StoredRecordSize(DWORD capturedLength)
{
    return (capturedLength > MAX_INLINE_FRAME_LENGTH ? MAX_INLINE_FRAME_LENGTH : capturedLength) +
           PACKET_RECORD_OVERHEAD;
}

// The FrameCopy value of a record held as bytes (a queue entry, a store slot): 0 when the record is
// too short to hold a whole header.
inline DWORD FrameCopyOfRecord(const void* record, DWORD length)
{
    if (length < PACKET_RECORD_HEADER_SIZE)
        return 0;
    DWORD handle = 0;
    std::memcpy(&handle, static_cast<const BYTE*>(record) + offsetof(PACKET_RECORD, FrameCopy), sizeof(handle));
    return handle;
}
