#include "ProcessingThread.h"

#include "QueueArray.h"
#include "Timing.h"

namespace {
constexpr unsigned kYieldEvery = 4;
}

BOOL CProcessingThread::Start(int priority)
{
    if (IsRunning())
        return FALSE;
    if (m_Thread.WasStarted())
        m_Thread.Join();
    return m_Thread.Start([this](CWorkerThread& thread) { Run(thread); }, priority);
}

void CProcessingThread::Stop()
{
    if (!m_Thread.WasStarted())
        return;
    m_Thread.RequestStop();
    WaitForThreadPumping(m_Thread);
    m_Thread.Join();
}

void CProcessingThread::Run(CWorkerThread& thread)
{
    alignas(8) BYTE buffer[MAX_PACKET_RECORD_SIZE + 8];
    auto* record = reinterpret_cast<PACKET_RECORD*>(buffer);
    unsigned taken = 0;
    while (!thread.StopRequested()) {
        DWORD length = 0;
        if (!m_Queue.Get(&length, record)) {
            Sleep(1);
            continue;
        }
        m_Step.ProcessQueuedFrame(record, length);
        if (++taken % kYieldEvery == 0)
            Sleep(0);
    }
}

ULONGLONG CProcessingThread::Drain()
{
    alignas(8) BYTE buffer[MAX_PACKET_RECORD_SIZE + 8];
    auto* record = reinterpret_cast<PACKET_RECORD*>(buffer);
    ULONGLONG taken = 0;
    DWORD length = 0;
    while (m_Queue.Get(&length, record)) {
        m_Step.ProcessQueuedFrame(record, length);
        ++taken;
    }
    return taken;
}
