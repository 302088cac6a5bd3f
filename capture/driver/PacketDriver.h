#pragma once
// The packet driver: lists the network adapters, opens one by its service name (the interface
// name) for promiscuous reception through libpcap, hands every received frame with its time stamp
// to a callback, and reports drops, the adapter's error counters and the last error.
#include <string>
#include <vector>

#include "EthtoolMacStatistics.h"
#include "PacketRecord.h"
#include "SysfsNetwork.h"
#include "WinTypes.h"

struct pcap;
struct pcap_pkthdr;

// One received frame, valid only during the callback.
struct DRIVER_FRAME {
    ULONGLONG Timestamp;  // FILETIME ticks, UTC
    const BYTE* Data;
    DWORD CapturedLength;  // at most CAPTURE_SNAPSHOT_LENGTH
    DWORD WireLength;
};

struct DRIVER_DROP_COUNTS {
    uint32_t Received;          // frames the kernel handed to the capture
    uint32_t Dropped;           // frames lost because the capture buffer was full
    uint32_t InterfaceDropped;  // frames the interface or its driver dropped
};

// The longest a frame of a quiet link waits in a partly filled block of the kernel's ring (the
// kernel hands the block over then and wakes the reader), and the default wait of a read.
constexpr int DRIVER_READ_TIMEOUT_MS = 50;
// The most frames one read hands on: a read of a ring that refills as fast as it is emptied still
// returns, so that the reader sees its stop flag.
constexpr int DRIVER_READ_MAX_FRAMES = 16384;
// The kernel's ring for frames not yet read. It must hold a burst while the reader is off the CPU:
// at least 64 MiB (half a second of 60-byte frames at 1 M frames/s), 50 ms of the link's line
// rate on faster links, and no more than 256 MiB of memory the kernel keeps locked.
constexpr ULONGLONG DRIVER_MIN_KERNEL_BUFFER_BYTES = 64ULL * 1024 * 1024;
constexpr ULONGLONG DRIVER_MAX_KERNEL_BUFFER_BYTES = 256ULL * 1024 * 1024;
ULONGLONG KernelBufferBytesFor(ULONGLONG linkBitsPerSecond);
// The ring of an interface whose frames are never read (one that is not Ethernet, which the engine
// closes as soon as it has asked its medium): libpcap's least, one block of a frame's room, instead
// of 64 MiB that the kernel maps, and the process counts as resident, for a moment.
constexpr ULONGLONG DRIVER_UNREAD_KERNEL_BUFFER_BYTES = 256 * 1024;


// The adapters capture can open: interfaces of the system (pseudo-devices such as "any" or the
// netfilter queues are left out), with what sysfs tells of each. FALSE with errorText when the
// list cannot be had.
BOOL EnumerateAdapters(std::vector<DRIVER_ADAPTER_INFO>* adapters, std::string* errorText,
                       const CSysfsNetwork& sysfs = CSysfsNetwork());

class CPacketDriver {
public:
    explicit CPacketDriver(CSysfsNetwork sysfs = CSysfsNetwork());
    ~CPacketDriver();
    CPacketDriver(const CPacketDriver&) = delete;
    CPacketDriver& operator=(const CPacketDriver&) = delete;

    // Opens the interface for promiscuous reception of up to CAPTURE_SNAPSHOT_LENGTH bytes of each
    // frame; FALSE with LastError() when it cannot (a missing interface, a missing capability).
    // An open driver must be closed before it opens another. bufferBytes: the kernel's ring, 0 for
    // the size the link's speed asks for (KernelBufferBytesFor).
    BOOL Open(const char* serviceName, ULONGLONG bufferBytes = 0);
    void Close();
    BOOL IsOpen() const { return m_Capture != nullptr; }

    // Waits at most timeoutMs for frames and calls deliver(const DRIVER_FRAME&) for each one that has
    // arrived, on the calling thread, without allocating, from inside libpcap's callback: the reader's
    // handling of a frame follows the driver's in one function. Returns the number of frames handed
    // on, 0 when none came (or BreakWait ended the wait), -1 on an error (LastError() says which; the
    // adapter may have gone). Defined in PacketDriverRead.h, which only the readers include (it
    // brings in libpcap's header).
    template <typename Deliver>
    int ReadFrames(Deliver& deliver, int timeoutMs = DRIVER_READ_TIMEOUT_MS);
    // Ends the wait of a ReadFrames that runs or comes next, from any thread, so that a reader may
    // wait long on a quiet link (a wake-up costs its thread more than a frame) and still stop at once.
    void BreakWait();

    // Asks the kernel (a system call and, promiscuous, a few sysfs reads): the timer asks once a
    // second, never the reader per read. May run on another thread than ReadFrames.
    BOOL GetDropCounts(DRIVER_DROP_COUNTS* counts);
    // Bytes of the kernel's ring the open capture asked for; 0 when closed.
    ULONGLONG KernelBufferBytes() const { return m_KernelBufferBytes; }
    // One of the adapter's error counters by the identifier the engine uses (its low 32 bits); FALSE
    // when the adapter does not count it (or the identifier names no counter). The collision and
    // deferral counters come from the driver's MAC statistics, the others from sysfs.
    BOOL QueryOid(uint32_t oid, uint32_t* value) const;

    // What the adapter was opened as: service name, description, address, medium, speed, MTU.
    const DRIVER_ADAPTER_INFO& Adapter() const { return m_Adapter; }
    const char* LastError() const { return m_LastError.c_str(); }

private:
    template <typename Deliver>
    static void OnPacket(unsigned char* user, const struct pcap_pkthdr* header, const unsigned char* bytes);
    // The frame of libpcap's header and bytes.
    static inline __attribute__((always_inline)) void MakeFrame(const struct pcap_pkthdr* header,
                                                                const unsigned char* bytes, bool nanoseconds,
                                                                DRIVER_FRAME* frame);
    // What libpcap's callback is given by a read.
    template <typename Deliver>
    struct DISPATCH {
        Deliver* To;
        bool Nanoseconds;
    };
    // The kernel wrote the ring's blocks from another CPU, so each frame's first read misses the
    // cache: each frame's lines are asked for a kilobyte ahead (frames lie one after the other in a
    // block, and the blocks one after the other in the ring), so that those misses overlap with the
    // work on the frames before.
    static constexpr size_t kRingReadAhead = 1024;
    // The wait of a read: true when frames are there to be read, else false with what ReadFrames
    // returns in *result.
    bool WaitForFrames(int timeoutMs, int* result);
    // pcap_dispatch with its result as ReadFrames returns it.
    int Dispatch(void (*handler)(unsigned char*, const struct pcap_pkthdr*, const unsigned char*),
                 unsigned char* user);

    CSysfsNetwork m_Sysfs;
    // The collision and deferral counters: asked for by QueryOid, which the engine's timer calls.
    mutable CEthtoolMacStatistics m_MacStatistics;
    pcap* m_Capture = nullptr;
    int m_Descriptor = -1;
    // An event counter that BreakWait raises and ReadFrames waits on beside the capture; -1 when the
    // system gave none (reads then wait at most DRIVER_READ_TIMEOUT_MS).
    int m_BreakDescriptor = -1;
    bool m_NanosecondTimes = false;
    // The last read stopped at DRIVER_READ_MAX_FRAMES: more frames wait, no need to poll for them.
    bool m_MorePending = false;
    ULONGLONG m_KernelBufferBytes = 0;
    DRIVER_ADAPTER_INFO m_Adapter;
    std::string m_LastError;
};
