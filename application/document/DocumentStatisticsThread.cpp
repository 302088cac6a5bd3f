#include "DocumentStatisticsThread.h"

#include <pthread.h>

#include <new>
#include <system_error>

#include "CaptureEngine.h"
#include "FrameCopyTable.h"
#include "Packet.h"
#include "QueueArray.h"

namespace {

// Frames counted per taking of the document's lock: enough to make the queue's and the lock's cost
// small per frame, few enough that a reset waiting for the lock waits for less than a millisecond.
constexpr DWORD FRAMES_PER_BATCH = 128;
// A wait ends by itself after this long, so a lost wake-up costs no more than a short delay.
constexpr DWORD WAIT_MILLISECONDS = 50;

}  // namespace

CDocumentStatisticsThread::CDocumentStatisticsThread(CCaptureEngine& engine, CQueue& queue,
                                                     const DOCUMENT_TABLES& tables, CCriticalSection& lock)
    : m_Engine(engine), m_Queue(queue), m_Tables(tables), m_Lock(lock)
{
}

CDocumentStatisticsThread::~CDocumentStatisticsThread()
{
    Stop();
}

BOOL CDocumentStatisticsThread::Start()
{
    if (m_Thread.joinable())
        return FALSE;
    {
        // The engine's copy of the capture profile changes under its statistics lock.
        CSingleLock statistics(m_Engine.GetStatisticsLock());
        m_HeadersOnly = m_Engine.GetCaptureProfile().Buffer.HeadersOnly != 0 ? TRUE : FALSE;
    }
    if (!m_Packets || !m_Caches) {
        m_Packets.reset(new (std::nothrow) CPacket[FRAMES_PER_BATCH]);
        m_Caches.reset(new (std::nothrow) STATISTICS_KEY_CACHES);
        if (!m_Packets || !m_Caches)
            return FALSE;
    }
    const DWORD bytes = m_Queue.GetBatchEntryBytes() * FRAMES_PER_BATCH;
    if (bytes != m_BatchBytes || !m_Batch) {
        m_Batch.reset(new (std::nothrow) BYTE[bytes]);
        m_BatchBytes = m_Batch ? bytes : 0;
        if (!m_Batch)
            return FALSE;
    }
    m_Stop.store(false);
    try {
        m_Thread = std::thread(&CDocumentStatisticsThread::Run, this);
    } catch (const std::system_error&) {
        return FALSE;
    }
    return TRUE;
}

void CDocumentStatisticsThread::Stop()
{
    if (!m_Thread.joinable())
        return;
    m_Stop.store(true);
    m_Queue.Wake();
    m_Thread.join();
}

void CDocumentStatisticsThread::Run()
{
    pthread_setname_np(pthread_self(), "capture stats");
    for (;;) {
        // The wake count is read before the stop flag: a Stop that comes after this read ends the wait.
        const DWORD wakeCount = m_Queue.GetWakeCount();
        if (m_Stop.load())
            break;
        if (CountBatch() == 0)
            m_Queue.WaitForRecords(WAIT_MILLISECONDS, wakeCount);
    }
    // The engine stores nothing more once the capture stopped: what is queued belongs to this capture.
    while (CountBatch() != 0) {
    }
}

DWORD CDocumentStatisticsThread::CountBatch()
{
    // The batch is taken under the document's lock, so that a reset (which clears the queue under
    // that lock) never finds frames of the old capture outside the queue and not yet counted.
    CSingleLock guard(m_Lock);
    const DWORD count = m_Queue.GetBatch(m_Batch.get(), m_BatchBytes, FRAMES_PER_BATCH);
    // The queued records' references keep long frames' copies alive until the batch is counted.
    CFrameCopyRef copies[FRAMES_PER_BATCH];
    CPacket* attached[FRAMES_PER_BATCH];
    int frames = 0;
    DWORD offset = 0;
    for (DWORD i = 0; i < count; ++i) {
        DWORD length = 0;
        BYTE* bytes = CQueue::NextBatchRecord(m_Batch.get(), &offset, &length);
        copies[i] = CFrameCopyRef::Adopt(FrameCopyOfRecord(bytes, length));
        auto* record = reinterpret_cast<PACKET_RECORD*>(bytes);
        if (m_Packets[i].Attach(0, record, static_cast<int>(length), 0))
            attached[frames++] = &m_Packets[i];
    }
    m_Engine.UpdateDocumentStatistics(m_Tables, CAPTURE_DOCUMENT_LIMITS, m_HeadersOnly, attached, frames,
                                      m_Caches.get());
    m_FramesCounted.fetch_add(count, std::memory_order_relaxed);
    return count;
}
