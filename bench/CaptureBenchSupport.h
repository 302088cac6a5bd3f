#pragma once
// What the benchmarks that capture into a store share: the capture document's side of the frames the
// processing thread stores, and a store whose pages are resident before a run.
#include <sys/mman.h>

#include <atomic>
#include <thread>

#include "CaptureDocumentInterface.h"
#include "FrameCopyTable.h"
#include "PacketArray.h"
#include "QueueArray.h"
#include "StatisticsTableSet.h"

// A document that keeps the program's queue and empties it as its statistics thread would.
class DrainingDocument : public ICaptureDocument {
public:
    DrainingDocument()
    {
        m_Queue.AllocateBytes(DOCUMENT_FRAME_QUEUE_BYTES);
        m_Queue.SetWakeThreshold(DOCUMENT_FRAME_QUEUE_WAKE_RECORDS);
        m_Thread = std::thread([this] {
            alignas(8) static thread_local BYTE buffer[256 * 1024];
            while (!m_Stop.load()) {
                const DWORD wakeCount = m_Queue.GetWakeCount();
                DWORD taken = m_Queue.GetBatch(buffer, sizeof(buffer), 1024);
                DWORD offset = 0;
                for (DWORD i = 0; i < taken; ++i) {
                    DWORD length = 0;
                    auto* record = reinterpret_cast<PACKET_RECORD*>(CQueue::NextBatchRecord(buffer, &offset, &length));
                    CFrameCopyRef::Adopt(record->FrameCopy).Reset();
                }
                if (taken == 0)
                    m_Queue.WaitForRecords(50, wakeCount);
            }
        });
    }
    ~DrainingDocument() override
    {
        m_Stop = true;
        m_Queue.Wake();
        m_Thread.join();
    }
    void AddPacket(PACKET_RECORD*, UINT) override {}
    void PostStopCapture() override {}
    void SetModifiedFlag() override {}
    CQueue* GetFrameQueue() override { return &m_Queue; }

private:
    CQueue m_Queue;
    std::atomic<bool> m_Stop{false};
    std::thread m_Thread;
};

// Has the kernel back every page of the store's block now, so the run pays no first-touch faults.
inline void MakeResident(CPacketArray& store)
{
    BYTE* begin = store.GetBlock();
    const size_t bytes = store.GetBlockSize();
    if (begin == nullptr)
        return;
#ifdef MADV_POPULATE_WRITE
    if (madvise(begin, bytes, MADV_POPULATE_WRITE) == 0)
        return;
#endif
    // The store has no records yet, so its pages may be written over; one byte a page is enough.
    for (size_t at = 0; at < bytes; at += 4096)
        reinterpret_cast<volatile BYTE*>(begin)[at] = begin[at];
}

// The network-wide pair and TCP tables as the live engine keeps them, beside growable node, MAC
// address and protocol tables.
struct LiveEngineTables {
    LiveEngineTables()
    {
        Set.PairTable().Allocate(5000, sizeof(ADDRESS_PAIR_STATISTICS), 1024);
        Set.TcpPairTable().Allocate(5000, sizeof(TCP_PAIR_STATISTICS), 1024);
        Set.PairIndex().Create(PAIR_INDEX_BUCKETS, sizeof(PAIR_KEY), 4);
        Set.TcpPairIndex().Create(1000, sizeof(TCP_PAIR_KEY), 4);
    }
    CStatisticsTableSet Set{UNLIMITED_TABLES};
};
