#include "ProcessingThread.h"

#include "QueueArray.h"

namespace {
// Frames claimed per locking of the queue, and processed under one taking of the processing lock:
// enough to make the locks' cost small, few enough that the processing lock is free again within a
// few hundred microseconds for the user-interface thread.
constexpr DWORD kBatchFrames = 256;
// The records of a batch are read where they lie in the queue: a batch of this many bytes stays in
// the core's caches while it is processed.
constexpr size_t kBatchBytes = 64 * 1024;
// A sleeping thread looks for frames by itself at least this often. The receive thread wakes it once
// many frames wait (FRAME_QUEUE_WAKE_RECORDS) and at the end of a read when frames have waited a
// while (FRAME_QUEUE_WAKE_MS), and Stop wakes it: looking more often only cost an idle engine
// twenty wake-ups a second.
constexpr DWORD kIdleWaitMs = 250;
}  // namespace

CProcessingThread::CProcessingThread(CQueue& frameQueue, IProcessingStep& step)
    : m_Queue(frameQueue), m_Step(step)
{
}

BOOL CProcessingThread::Start(int priority)
{
    if (IsRunning())
        return FALSE;
    if (m_Thread.WasStarted())
        m_Thread.Join();
    m_Thread.SetName("processing");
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

DWORD CProcessingThread::ProcessBatch()
{
    // Processed where they lie in the queue: a copy out of it cost a tenth of a frame's work. The
    // claim's lengths are handed on as they are (UINT and DWORD are one type); its record pointers
    // are retyped.
    BYTE* claimed[kBatchFrames];
    UINT lengths[kBatchFrames];
    const DWORD taken = m_Queue.Claim(claimed, lengths, kBatchFrames, kBatchBytes);
    if (taken == 0)
        return 0;
    PACKET_RECORD* records[kBatchFrames];
    for (DWORD i = 0; i < taken; ++i)
        records[i] = reinterpret_cast<PACKET_RECORD*>(claimed[i]);
    m_Step.ProcessQueuedBatch(records, lengths, taken);
    m_Queue.ReleaseClaim();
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
    while (!thread.StopRequested()) {
        if (ProcessBatch() == 0 && !AwaitFrames(thread))
            break;
    }
}

ULONGLONG CProcessingThread::Drain()
{
    ULONGLONG taken = 0;
    while (DWORD frames = ProcessBatch())
        taken += frames;
    return taken;
}
