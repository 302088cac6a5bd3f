#pragma once
// What the engine needs of a packet driver: one network interface opened for capture, frames handed
// to a callback on the reading thread, and the interface's properties and counters. The live source
// sits on libpcap and /sys/class/net; tests and benchmarks use sources that replay frames.
#include <string>
#include <vector>

#include "StatisticsRecords.h"  // NIC_COUNTER_COUNT
#include "WinTypes.h"

// NDIS medium codes, as the adapter state and the capture files keep them.
constexpr int NDIS_MEDIUM_UNKNOWN = -1;
constexpr int NDIS_MEDIUM_802_3 = 0;
constexpr int NDIS_MEDIUM_802_5 = 1;
constexpr int NDIS_MEDIUM_FDDI = 2;
constexpr int NDIS_MEDIUM_WAN = 3;
constexpr int NDIS_MEDIUM_LOCALTALK = 4;
constexpr int NDIS_MEDIUM_DIX = 5;

// The adapter's error counters, in the order of the network statistics' NicCounters.
enum NIC_COUNTER_INDEX {
    NIC_CRC_ERRORS,
    NIC_ALIGNMENT_ERRORS,
    NIC_RECEIVE_OVERRUNS,
    NIC_TRANSMIT_UNDERRUNS,
    NIC_TRANSMIT_ERRORS,
    NIC_RECEIVE_ERRORS,
    NIC_ONE_COLLISION,
    NIC_MORE_COLLISIONS,
    NIC_MAXIMUM_COLLISIONS,
    NIC_LATE_COLLISIONS,
    NIC_DEFERRED_TRANSMISSIONS,
};
static_assert(NIC_DEFERRED_TRANSMISSIONS + 1 == NIC_COUNTER_COUNT);

// One frame as the source delivers it. The bytes are valid only during the callback.
struct SOURCE_FRAME {
    // Numbered by the source from 1 on; frames the kernel dropped advance the number, so that a gap
    // tells how many were lost.
    ULONGLONG SequenceNumber;
    // FILETIME ticks UTC of the moment of reception; 0 when the source has none.
    ULONGLONG Timestamp;
    DWORD CapturedLength;  // bytes at Data, at most the snapshot length
    DWORD WireLength;      // length on the wire
    const BYTE* Data;
};

// Why an open failed.
enum class SOURCE_OPEN_FAILURE { None, NoSuchInterface, PermissionDenied, Other };

struct SOURCE_ERROR {
    SOURCE_OPEN_FAILURE Failure = SOURCE_OPEN_FAILURE::None;
    DWORD Code = 0;    // the system's error number, 0 when there is none
    std::string Text;  // the driver's own words
};

// One interface as the adapter list shows it.
struct SOURCE_ADAPTER {
    std::string Name;         // interface name: the adapter's service name
    std::string Description;
    BYTE Address[6] = {};
    BOOL AddressValid = FALSE;
    ULONGLONG LinkSpeed = 0;  // bits per second, 0 when unknown
    DWORD Mtu = 0;
    int Medium = NDIS_MEDIUM_UNKNOWN;
};

// Frames handed to the callback of Read.
using SOURCE_FRAME_HANDLER = void (*)(void* context, const SOURCE_FRAME& frame);

// Results of Read besides a frame count.
constexpr int SOURCE_READ_ERROR = -1;
constexpr int SOURCE_READ_ENDED = -2;

class IPacketSource {
public:
    virtual ~IPacketSource() = default;

    virtual BOOL Enumerate(std::vector<SOURCE_ADAPTER>* adapters) = 0;

    // Opens the interface for capture (not yet promiscuous); FALSE with the reason in error.
    virtual BOOL Open(const char* name, SOURCE_ERROR* error) = 0;
    // Safe when not open. Never called while a Read runs on another thread.
    virtual void Close() = 0;
    virtual BOOL IsOpen() const = 0;

    // Properties of the open interface; FALSE when it does not tell.
    virtual BOOL GetMedium(int* medium) = 0;
    virtual BOOL GetAddress(BYTE out[6]) = 0;
    virtual BOOL GetLinkSpeed(ULONGLONG* bitsPerSecond) = 0;
    virtual BOOL GetDescription(std::string* out) = 0;

    virtual BOOL SetPromiscuous(BOOL on) = 0;

    // Waits up to the time for frames and hands each to the handler on the calling thread. Returns the
    // frames handed (0 when the time ran out), SOURCE_READ_ERROR with the reason in error, or
    // SOURCE_READ_ENDED when no frame will ever come (a replayed file has ended).
    virtual int Read(SOURCE_FRAME_HANDLER handler, void* context, DWORD timeoutMs, SOURCE_ERROR* error) = 0;
    // Makes a waiting Read return soon; callable from any thread.
    virtual void BreakRead() = 0;

    // Frames the kernel dropped for want of buffer space, and frames the interface dropped, since open.
    // Asked once a second by the engine's timer thread, while reads go on on the receive thread.
    virtual BOOL GetDropCounts(ULONGLONG* dropped, ULONGLONG* interfaceDropped) = 0;
    // Bytes of the kernel's buffer of frames not yet read; 0 when the source has none. The engine
    // sizes its frame queue to hold as much.
    virtual ULONGLONG GetKernelBufferBytes() const { return 0; }
    // One of the interface's error counters (NIC_COUNTER_INDEX); FALSE when the system keeps none.
    virtual BOOL ReadErrorCounter(int counter, DWORD* value) = 0;
};
