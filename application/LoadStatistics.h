#pragma once
// The statistics of a capture-file load: for every frame the loader stored and indexed, the node,
// MAC address, protocol, pair and TCP tables, the counter block and the diagnosis
// (CCaptureEngine::UpdateLoadedFrame), in the order of the records.
//
// With a thread, the counting runs behind the loader: the loader hands over the stored records in
// batches through a ring (no allocation or lock per frame), the thread attaches a packet of its own
// to each and counts it under the document's lock, a batch at a time. The packet store's block
// never moves during a load, so a stored record stays where the loader handed it over. The loader
// waits when the ring is full, and Finish waits for the last record counted before the document is
// marked loaded. Without a thread, each frame is counted as it is handed over, on the loader's packet.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>

#include "Packet.h"
#include "WinTypes.h"

class CCaptureDocument;
struct DOCUMENT_LOAD_STATE;

class CLoadStatistics {
public:
    // The state is the load's; it is the thread's until Finish or Abandon.
    CLoadStatistics(CCaptureDocument& document, DOCUMENT_LOAD_STATE* state);
    ~CLoadStatistics() { Abandon(); }
    CLoadStatistics(const CLoadStatistics&) = delete;
    CLoadStatistics& operator=(const CLoadStatistics&) = delete;

    // Counting on a thread from here on; FALSE (and counting on the caller's thread) when it cannot
    // start. Before the first Count only.
    BOOL StartThread();
    // A stored record whose frame `packet` is attached to (the loader's parse of it).
    void Count(PACKET_RECORD* record, DWORD length, CPacket& packet)
    {
        if (!m_Thread.joinable()) {
            CountNow(packet);
            return;
        }
        m_Ring[m_Written % kRingRecords] = {record, length};
        if (++m_Written % kBatchRecords == 0)
            Publish();
    }
    // Whether the next Count hands a batch over to the thread, and may wait for it to make room: a
    // caller that holds locks the views need lets them go first.
    bool HandsOverNext() const { return m_Thread.joinable() && (m_Written + 1) % kBatchRecords == 0; }
    // Every record handed over counted; the thread has ended.
    void Finish();
    // Stops the thread without counting what is left (a failed load, whose tables are emptied next).
    void Abandon();

private:
    struct Handed {
        PACKET_RECORD* Record;
        DWORD Length;
    };
    static constexpr size_t kBatchRecords = 256;
    static constexpr size_t kRingRecords = 64 * kBatchRecords;

    void CountNow(CPacket& packet);
    // Hands the records written so far to the thread; waits while the ring has no room for a batch.
    void Publish();
    void Run();
    void Stop(bool abandon);

    CCaptureDocument& m_Document;
    DOCUMENT_LOAD_STATE* m_State;
    std::unique_ptr<Handed[]> m_Ring;
    ULONGLONG m_Written = 0;  // the loader's
    // Under m_Mutex:
    ULONGLONG m_Published = 0;
    ULONGLONG m_Counted = 0;
    bool m_Ending = false;
    bool m_Abandoning = false;
    bool m_LoaderWaiting = false;
    std::mutex m_Mutex;
    std::condition_variable m_Work;
    std::condition_variable m_Room;
    std::thread m_Thread;
    CPacket m_Packet;  // the thread's
};
