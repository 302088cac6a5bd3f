#include "ProcessingThread.h"

#include "Event.h"
#include "QueueArray.h"

namespace {
// Frames claimed per locking of the queue, and processed under one taking of the processing lock:
// enough to make the locks' cost small, few enough that the processing lock is free again within a
// few hundred microseconds for the user-interface thread.
constexpr DWORD kBatchFrames = 256;
// The records of a batch are read where they lie in the queue: a batch of this many bytes stays in
// the core's caches while it is processed.
constexpr size_t kBatchBytes = 64 * 1024;
// The receive thread wakes a sleeping thread once many frames wait (FRAME_QUEUE_WAKE_RECORDS) and at
// the end of a read when it last did so FRAME_QUEUE_WAKE_MS ago or more, and Stop wakes it. Frames of
// a read that ends sooner after such a wake are put without one: while frames came lately the thread
// looks for them by itself this often. Once a whole wait of that length brought nothing it sleeps
// until it is woken: an idle engine's processing thread then never wakes.
constexpr DWORD kFollowUpWaitMs = 250;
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
    // A wait that found frames is followed by a timed one, which picks up frames put without a wake;
    // a timed wait that ended with nothing to take is followed by an open one.
    const DWORD wait = m_FramesSinceWait ? kFollowUpWaitMs : INFINITE;
    m_FramesSinceWait = false;
    m_Queue.WaitForRecords(wait, wakeCount);
    m_WakeUps.fetch_add(1, std::memory_order_relaxed);
    return true;
}

void CProcessingThread::Run(CWorkerThread& thread)
{
    // Every frame taken is processed before the stop flag is looked at again, so none of them
    // keeps a long-frame copy it holds.
    m_FramesSinceWait = true;
    while (!thread.StopRequested()) {
        if (ProcessBatch() != 0)
            m_FramesSinceWait = true;
        else if (!AwaitFrames(thread))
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
