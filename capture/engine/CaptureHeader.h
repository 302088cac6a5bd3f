#pragma once
// The 824-byte header record of a capture: the first record of every capture packet store and of
// every .zcf capture file. Offsets and sizes are part of the file format.
#include <cstddef>

#include "WinTypes.h"

class CPacket;
struct FRAME_FACTS;

constexpr DWORD CAPTURE_HEADER_SIZE = 824;
constexpr DWORD CAPTURE_HEADER_FORMAT = 3;
constexpr DWORD CAPTURE_HEADER_VERSION = 1280;

// Every field lies at its natural alignment, so the record needs no packing.
struct CAPTURE_HEADER {
    char Tag[4];                    // "QRX\0"
    DWORD Format;                   // 3
    BYTE Reserved8[36];
    DWORD NamesFlag;                // nonzero with a count: name records follow the header
    DWORD NameRecordCount;
    DWORD Version;                  // 1280
    DWORD BufferMode;               // 1 fixed ("Stop when filled"), 0 circular
    DWORD HeadersOnly;              // honoured with buffer mode 1 only
    char ComputerName[260];
    BYTE Reserved324[260];
    BYTE AdapterAddress[6];
    BYTE Reserved590[2];
    double FramesStored;
    double BytesStored;
    double FramesCounted;
    double BytesCounted;
    double FramesFromOthers;
    double FramesSent;
    double BytesFromOthers;
    double BytesSent;
    double Reserved656[10];
    double BroadcastFromOthers;
    double BroadcastSent;
    double MulticastFromOthers;
    double MulticastSent;
    double UnicastFromOthers;
    double UnicastSent;
    DWORD BufferKB;
    DWORD BufferBytes;
    BYTE Reserved792[8];
    ULONGLONG StartTime;            // FILETIME, UTC
    ULONGLONG StopTime;             // equal to the start time until the capture stops
    ULONGLONG Duration;             // stop - start + 1 in 100-ns units; 0 until the stop
};

static_assert(sizeof(CAPTURE_HEADER) == CAPTURE_HEADER_SIZE);
static_assert(offsetof(CAPTURE_HEADER, Format) == 4);
static_assert(offsetof(CAPTURE_HEADER, NamesFlag) == 44);
static_assert(offsetof(CAPTURE_HEADER, Version) == 52);
static_assert(offsetof(CAPTURE_HEADER, BufferMode) == 56);
static_assert(offsetof(CAPTURE_HEADER, HeadersOnly) == 60);
static_assert(offsetof(CAPTURE_HEADER, ComputerName) == 64);
static_assert(offsetof(CAPTURE_HEADER, AdapterAddress) == 584);
static_assert(offsetof(CAPTURE_HEADER, FramesStored) == 592);
static_assert(offsetof(CAPTURE_HEADER, BytesCounted) == 616);
static_assert(offsetof(CAPTURE_HEADER, BytesSent) == 648);
static_assert(offsetof(CAPTURE_HEADER, BroadcastFromOthers) == 736);
static_assert(offsetof(CAPTURE_HEADER, UnicastSent) == 776);
static_assert(offsetof(CAPTURE_HEADER, BufferKB) == 784);
static_assert(offsetof(CAPTURE_HEADER, BufferBytes) == 788);
static_assert(offsetof(CAPTURE_HEADER, StartTime) == 800);
static_assert(offsetof(CAPTURE_HEADER, StopTime) == 808);
static_assert(offsetof(CAPTURE_HEADER, Duration) == 816);

// Fills tag, format, version and the computer name of a zeroed header.
void InitCaptureHeader(CAPTURE_HEADER* header);

// Counts one frame into the header: stored frames and bytes, by direction (the adapter's own frames
// are "sent") and by destination kind. Bytes are the frame's header length when the header says
// headers only, else its captured length.
BOOL UpdateHeaderCounters(CAPTURE_HEADER* header, const BYTE adapterAddress[6], CPacket* packet);
// The same for a frame whose header facts were gathered, from the facts rather than the packet's
// getters (a headers-only capture still asks the packet for the header length).
BOOL UpdateHeaderCounters(CAPTURE_HEADER* header, const BYTE adapterAddress[6], const FRAME_FACTS& facts);
// Zeroes the counters from offset 592 to 783 except the bytes counted.
void ClearHeaderCounters(CAPTURE_HEADER* header);
// Zeroes every counter from offset 592 to 783.
void ResetHeaderCounters(CAPTURE_HEADER* header);
// Adds every counter (offsets 592 to 783) of `from` into `to`.
void AddHeaderCounters(CAPTURE_HEADER* to, const CAPTURE_HEADER& from);
// Sets the stop time and the duration stop - start + 1.
void CloseHeaderTimes(CAPTURE_HEADER* header, ULONGLONG stopTime);
