#include "ProcessingThread.h"

#include <algorithm>

#include "QueueArray.h"

namespace {
// Frames taken per locking of the queue, and processed under one taking of the processing lock:
// enough to make the locks' cost small, few enough that the processing lock is free again within a
// few hundred microseconds for the user-interface thread.
constexpr DWORD kBatchFrames = 256;
constexpr DWORD kBatchBytes = 64 * 1024;
// A sleeping thread looks at its stop flag at least this often, should a wake ever go astray.
constexpr DWORD kIdleWaitMs = 50;
}  // namespace

CProcessingThread::CProcessingThread(CQueue& frameQueue, IProcessingStep& step)
    : m_Queue(frameQueue), m_Step(step)
{
}

BYTE* CProcessingThread::BatchBuffer()
{
    // The buffer holds at least one record of the longest kind the queue takes, so a batch is never
    // empty while the queue holds records. The queue may be allocated after this object is made.
    const DWORD needed = std::max(kBatchBytes, m_Queue.GetBatchEntryBytes());
    if (m_Batch == nullptr || m_BatchBytes < needed) {
        m_Batch.reset(new BYTE[needed]);
        m_BatchBytes = needed;
    }
    return m_Batch.get();
}

BOOL CProcessingThread::Start(int priority)
{
    if (IsRunning())
        return FALSE;
    if (m_Thread.WasStarted())
        m_Thread.Join();
    BatchBuffer();
    return m_Thread.Start([this](CWorkerThread& thread) { Run(thread); }, priority);
}

void CProcessingThread::Stop()
{
    if (!m_Thread.WasStarted())
        return;
    m_Thread.RequestStop();
    m_Queue.Wake();
    WaitForThreadPumping(m_Thread);
    m_Thread.Join();
}

DWORD CProcessingThread::ProcessBatch(BYTE* batch)
{
    const DWORD taken = m_Queue.GetBatch(batch, m_BatchBytes, kBatchFrames);
    if (taken == 0)
        return 0;
    PACKET_RECORD* records[kBatchFrames];
    UINT lengths[kBatchFrames];
    DWORD offset = 0;
    for (DWORD i = 0; i < taken; ++i)
        records[i] = reinterpret_cast<PACKET_RECORD*>(CQueue::NextBatchRecord(batch, &offset, &lengths[i]));
    m_Step.ProcessQueuedBatch(records, lengths, taken);
    return taken;
}

bool CProcessingThread::AwaitFrames(CWorkerThread& thread)
{
    // The wake count is read before the stop flag, so a Stop that follows finds the wait.
    const DWORD wakeCount = m_Queue.GetWakeCount();
    if (thread.StopRequested())
        return false;
    m_Queue.WaitForRecords(kIdleWaitMs, wakeCount);
    return true;
}

void CProcessingThread::Run(CWorkerThread& thread)
{
    // Every frame taken is processed before the stop flag is looked at again, so none of them
    // keeps a long-frame copy it holds.
    BYTE* batch = m_Batch.get();
    while (!thread.StopRequested()) {
        if (ProcessBatch(batch) == 0 && !AwaitFrames(thread))
            break;
    }
}

ULONGLONG CProcessingThread::Drain()
{
    BYTE* batch = BatchBuffer();
    ULONGLONG taken = 0;
    while (DWORD frames = ProcessBatch(batch))
        taken += frames;
    return taken;
}
