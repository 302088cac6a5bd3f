#pragma once
// One network adapter opened for capture: its properties (medium, address, link speed, description),
// its packet filter, its error counters and the per-frame checks of the receive path that turn a
// driver frame into a PACKET_RECORD for the engine's intake.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "EngineClock.h"
#include "EngineHooks.h"
#include "PacketRecord.h"
#include "PacketSource.h"
#include "QueueArray.h"
#include "WinTypes.h"

constexpr DWORD ADAPTER_SERVICE_NAME_SIZE = 260;
constexpr DWORD ADAPTER_DESCRIPTION_SIZE = 80;
// The largest record the receive path builds: header, 2048 frame bytes and the trailing byte.
constexpr DWORD MAX_PACKET_STORAGE_SIZE = 2105;
// Bytes the driver's record adds to the captured bytes when the size limit is tested.
constexpr DWORD DRIVER_RECORD_OVERHEAD = 27;
static_assert(CAPTURE_SNAPSHOT_LENGTH + DRIVER_RECORD_OVERHEAD == MAX_PACKET_STORAGE_SIZE);
static_assert(MAX_PACKET_RECORD_SIZE == MAX_PACKET_STORAGE_SIZE);
// The most records the receive path hands to the intake at once.
constexpr int RECEIVE_BATCH_FRAMES = 32;

// Packet filter bits of the adapter.
constexpr DWORD PACKET_FILTER_DIRECTED = 0x01;
constexpr DWORD PACKET_FILTER_BROADCAST = 0x08;
constexpr DWORD PACKET_FILTER_PROMISCUOUS = 0x20;
constexpr DWORD PACKET_FILTER_ALL_LOCAL = 0x80;

// Object identifiers of the adapter's error counters, in NIC_COUNTER_INDEX order.
extern const DWORD NIC_COUNTER_OIDS[NIC_COUNTER_COUNT];
constexpr DWORD OID_GEN_MEDIA_IN_USE = 0x00010104;
constexpr DWORD OID_GEN_LINK_SPEED = 0x00010107;
constexpr DWORD OID_GEN_VENDOR_DESCRIPTION = 0x0001010D;
constexpr DWORD OID_GEN_CURRENT_PACKET_FILTER = 0x0001010E;

// Adds to a counter that only the receive thread writes: a plain load and store, which readers see
// whole, instead of the locked read-modify-write a counter with several writers needs. Two of those
// per frame were a visible part of the receive thread's time.
inline void AddReceiveCount(std::atomic<ULONGLONG>& counter, ULONGLONG amount)
{
    counter.store(counter.load(std::memory_order_relaxed) + amount, std::memory_order_relaxed);
}

// The open adapter's state, kept by the engine. The receive counters are written by the receive
// thread only (AddReceiveCount); others read them as they are.
struct ADAPTER_STATE {
    std::atomic<BOOL> Open{FALSE};
    int Medium = NDIS_MEDIUM_UNKNOWN;
    char ServiceName[ADAPTER_SERVICE_NAME_SIZE] = {};
    BOOL AddressValid = FALSE;
    BYTE CurrentAddress[6] = {};
    char VendorDescription[ADAPTER_DESCRIPTION_SIZE] = {};
    std::atomic<BOOL> DisableLoopback{FALSE};
    // Bits per second, 0 when unknown; 64 bits so that links beyond 4 Gbit/s keep their speed.
    ULONGLONG LinkSpeed = 0;

    std::atomic<ULONGLONG> CompletedReads{0};    // reads that delivered frames
    std::atomic<ULONGLONG> ReceivedRecords{0};   // frames walked, skipped ones too
    std::atomic<ULONGLONG> ReceivedBytes{0};     // their wire lengths
    std::atomic<DWORD> LastSequence{0};          // low 32 bits of the last frame's number; 0 before any
    std::atomic<ULONGLONG> SequenceBreaks{0};
    std::atomic<ULONGLONG> FramesLost{0};
    std::atomic<ULONGLONG> SequenceStepsBack{0};
    std::atomic<ULONGLONG> OversizedFrames{0};   // captured beyond the storage limit: dropped
    std::atomic<ULONGLONG> MalformedFrames{0};   // captured length above the wire length
    std::atomic<ULONGLONG> KernelDropped{0};     // the driver's drop counts, refreshed once a second
                                                 // (RefreshDropCounts, on the engine's timer thread)
    std::atomic<ULONGLONG> InterfaceDropped{0};
    std::atomic<ULONGLONG> ReadErrors{0};

    // Forgets the adapter: closed, medium unknown, every field and counter 0.
    void MarkClosed();
    void ResetReceiveCounters();
    // The last read error's text ("" when none); guarded, as the receive thread writes it.
    std::string GetLastReadError() const;
    void SetLastReadError(const std::string& text);

private:
    mutable std::mutex m_ErrorMutex;
    std::string m_LastReadError;
};

class CNdisAdapter {
public:
    // Works on the engine's adapter state through the opened source; records go to the intake.
    CNdisAdapter(ADAPTER_STATE* state, IPacketSource* source, IEngineClock* clock);
    virtual ~CNdisAdapter();
    CNdisAdapter(const CNdisAdapter&) = delete;
    CNdisAdapter& operator=(const CNdisAdapter&) = delete;

    void SetIntake(IFrameIntake* intake) { m_Intake = intake; }
    IPacketSource* GetSource() const { return m_Source; }
    ADAPTER_STATE* GetState() const { return m_State; }

    // FALSE when the source is not open; else the description, then medium and address must be read,
    // and the result is that of the link speed query.
    BOOL Open();
    BOOL QueryVendorDescription();
    BOOL QueryMedia();
    BOOL QueryCurrentAddress();
    BOOL QueryLinkSpeed();
    // A 4-byte query: the error counters by their object identifier, the medium and the link speed in
    // units of 100 bit/s (saturated at 2^32 - 1). FALSE when the adapter does not answer it.
    BOOL QueryOid(DWORD oid, DWORD* value);
    BOOL SetPacketFilter(DWORD filter);
    BOOL EnablePacketFilter();
    BOOL DisablePacketFilter();
    BOOL SetAddressFilter();
    BYTE* GetAddress(BYTE* out) const;
    // Asks the source for its drop counts and keeps them in the state. Asking costs system calls, so
    // the engine's timer does it once a second rather than the receive path per read.
    void RefreshDropCounts();

    // The handler of a source's read, context the adapter: the receive path's checks and record of
    // each frame (ReceiveFrame), and none after one that gave the read up (the driver's records can no
    // longer be trusted to line up). With ReceiveFrame inline here, a frame costs one call from the
    // source's callback.
    static void OnSourceFrame(void* adapter, const SOURCE_FRAME& frame);
    // Builds the record and hands it to the intake: at once, or between BeginBatch and EndBatch with
    // the other records of the batch. Inline in ReceiveFrame, as is the filling of the record: the
    // receive thread then makes one call per frame from the driver's callback to the intake's batch.
    inline __attribute__((always_inline)) void BuildPacketRecord(const SOURCE_FRAME& frame);
    // Between these the records built are held and handed to the intake together, when
    // RECEIVE_BATCH_FRAMES are held and at EndBatch: the receive path brackets each read with them,
    // and OnSourceFrame takes frames again from BeginBatch on.
    void BeginBatch()
    {
        m_Batching = true;
        m_ReadGivenUp = false;
    }
    void EndBatch();

    void StartTimeBase();
    BOOL GetTimestamp(ULONGLONG* out);

    // Frames handed to the intake since the object was made.
    ULONGLONG GetFramesDelivered() const { return m_FramesDelivered; }

    // Collapses runs of blanks and cuts to 79 characters and the terminator.
    static void CopyVendorDescription(char* out, const char* source, size_t sourceLength);

private:
    // The receive path's checks of one frame; FALSE when the rest of the current read must be given
    // up (a frame whose captured length exceeds its wire length).
    inline __attribute__((always_inline)) BOOL ReceiveFrame(const SOURCE_FRAME& frame);
    BOOL CheckSequence(DWORD sequence);
    // Writes the record of `frame` at `out` (room for MAX_PACKET_STORAGE_SIZE); returns its length.
    inline __attribute__((always_inline)) UINT FillPacketRecord(const SOURCE_FRAME& frame, BYTE* out);
    // Where the records of a new batch are built: in the intake's queue when it has room, else in
    // the adapter's own area.
    void StartBatch();
    void HandOverBatch();

    // The records held between BeginBatch and EndBatch. Built where the intake's queue will keep
    // them when it has room for a batch of the longest (each record then lies in an entry of the
    // queue): the queue's copy of each record cost the receive thread more than building it.
    // Otherwise one after the other at 8-byte boundaries in the adapter's own area: a batch of
    // short frames takes a few kilobytes that stay in the first-level cache, where a slot of the
    // longest record's size for each took 67 KB. The area holds a batch of the longest.
    static constexpr DWORD kBatchRecordRoom = (MAX_PACKET_STORAGE_SIZE + 7) & ~7u;
    static constexpr size_t kQueueRoomBytes = RECEIVE_BATCH_FRAMES * CQueue::ReservedEntryBytes(MAX_PACKET_STORAGE_SIZE);
    struct BATCH_AREA {
        alignas(64) BYTE Bytes[RECEIVE_BATCH_FRAMES * kBatchRecordRoom];
    };
    std::unique_ptr<BATCH_AREA> m_BatchArea;
    BYTE* m_BatchRoom = nullptr;       // where the batch's records are built
    CQueue* m_BatchQueue = nullptr;    // the queue whose room that is; nullptr for the own area
    size_t m_BatchBytes = 0;
    PACKET_RECORD* m_BatchRecords[RECEIVE_BATCH_FRAMES] = {};
    UINT m_BatchLengths[RECEIVE_BATCH_FRAMES] = {};
    int m_BatchCount = 0;
    bool m_Batching = false;
    bool m_ReadGivenUp = false;  // OnSourceFrame passes over the rest of the read

    ADAPTER_STATE* m_State;
    IPacketSource* m_Source;
    IEngineClock* m_Clock;
    IFrameIntake* m_Intake = nullptr;
    ULONGLONG m_RunningTime = 0;
    ULONGLONG m_FramesDelivered = 0;
};
