#pragma once
// The processing thread: takes each frame from the frame queue and hands it to the processing step
// (the engine's capture processor). It polls the queue with Sleep(1) when it is empty and yields every 4 frames, so that the receive
// thread, at a higher priority, is never starved.
#include "EngineHooks.h"
#include "PacketRecord.h"
#include "WinTypes.h"
#include "WorkerThread.h"

class CQueue;

class CProcessingThread {
public:
    CProcessingThread(CQueue& frameQueue, IProcessingStep& step) : m_Queue(frameQueue), m_Step(step) {}
    ~CProcessingThread() { Stop(); }
    CProcessingThread(const CProcessingThread&) = delete;
    CProcessingThread& operator=(const CProcessingThread&) = delete;

    // FALSE when it already runs.
    BOOL Start(int priority = THREAD_PRIORITY_ABOVE_NORMAL);
    // Sets the stop flag and waits for the thread (dispatching events on the user-interface thread).
    void Stop();
    BOOL IsRunning() const { return m_Thread.WasStarted() && !m_Thread.HasEnded(); }
    // Processes what the queue holds now, on the calling thread; the number of frames taken.
    ULONGLONG Drain();

private:
    void Run(CWorkerThread& thread);

    CQueue& m_Queue;
    IProcessingStep& m_Step;
    CWorkerThread m_Thread;
};
