#include "WorkerThread.h"

#include <cxxabi.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <exception>

#include "Timing.h"

namespace {
std::mutex g_PumpMutex;
std::function<void()> g_PumpEvents;
std::function<bool(int)> g_Idle;
std::thread::id g_UserInterfaceThread;

int NiceValueOf(int priority)
{
    if (priority >= THREAD_PRIORITY_TIME_CRITICAL)
        return -15;
    if (priority <= THREAD_PRIORITY_IDLE)
        return 19;
    return -5 * priority;
}

// Called from a catch block: says on stderr which exception ended the work, as nobody else will.
void ReportException(const char* work)
{
    try {
        throw;
    } catch (const std::exception& exception) {
        std::fprintf(stderr, "%s ended on an exception: %s\n", work, exception.what());
    } catch (...) {
        std::fprintf(stderr, "%s ended on an exception that is not a std::exception\n", work);
    }
}
}  // namespace

CWorkerThread::~CWorkerThread()
{
    RequestStop();
    Join();
}

BOOL CWorkerThread::Start(Body body, int priority)
{
    if (m_Thread.joinable())
        return FALSE;
    m_StopRequested = false;
    m_Ended.Reset();
    m_IdKnown.Reset();
    m_Started = true;
    try {
        m_Thread = std::thread([this, body = std::move(body)] {
            if (m_Name != nullptr)
                NameCurrentThread(m_Name);
            m_NativeId = static_cast<int>(syscall(SYS_gettid));
            m_IdKnown.Set();
            // An exception that leaves the body ends this thread only: it is reported and the thread
            // counts as ended, so that a wait or join on it returns instead of the program ending.
            try {
                body(*this);
            } catch (abi::__forced_unwind&) {
                m_Ended.Set();
                throw;  // a cancelled thread must unwind to its end
            } catch (...) {
                ReportException("A worker thread");
            }
            m_Ended.Set();
        });
    } catch (const std::system_error&) {
        m_Started = false;
        return FALSE;
    }
    m_IdKnown.Wait();
    SetPriority(priority);
    return TRUE;
}

BOOL CWorkerThread::Join()
{
    if (!m_Started)
        return FALSE;
    if (m_Thread.joinable() && m_Thread.get_id() != std::this_thread::get_id())
        m_Thread.join();
    return TRUE;
}

BOOL CWorkerThread::SetPriority(int priority)
{
    m_Priority = priority;
    if (m_Started && !HasEnded())
        ApplyPriority(priority);
    return TRUE;
}

void CWorkerThread::ApplyPriority(int priority)
{
    // Best effort: an unprivileged process may lower but not raise a thread's priority.
    setpriority(PRIO_PROCESS, static_cast<id_t>(m_NativeId.load()), NiceValueOf(priority));
}

void NameCurrentThread(const char* name)
{
    // The system takes at most 15 characters and refuses a longer name whole.
    char shortName[16] = {};
    std::strncpy(shortName, name, sizeof shortName - 1);
    pthread_setname_np(pthread_self(), shortName);
}

void SetUserInterfacePump(std::function<void()> pumpEvents, std::function<bool(int)> idle)
{
    std::lock_guard<std::mutex> guard(g_PumpMutex);
    g_PumpEvents = std::move(pumpEvents);
    g_Idle = std::move(idle);
    g_UserInterfaceThread = std::this_thread::get_id();
}

bool IsUserInterfaceThread()
{
    std::lock_guard<std::mutex> guard(g_PumpMutex);
    return g_PumpEvents && g_UserInterfaceThread == std::this_thread::get_id();
}

BOOL WaitForThreadPumping(CWorkerThread& thread)
{
    if (!thread.WasStarted())
        return FALSE;
    if (thread.GetPriority() != THREAD_PRIORITY_NORMAL)
        thread.SetPriority(THREAD_PRIORITY_NORMAL);
    if (IsUserInterfaceThread()) {
        // Dispatch in short slices so that a worker that posts to the window while stopping is served.
        while (!thread.WaitForEnd(10))
            PumpMessages();
    }
    return thread.Join();
}

void PumpMessages()
{
    std::function<void()> pump;
    {
        std::lock_guard<std::mutex> guard(g_PumpMutex);
        if (g_UserInterfaceThread != std::this_thread::get_id())
            return;
        pump = g_PumpEvents;
    }
    if (pump)
        pump();
}

void PumpMessagesAndIdle()
{
    PumpMessages();
    std::function<bool(int)> idle;
    {
        std::lock_guard<std::mutex> guard(g_PumpMutex);
        if (g_UserInterfaceThread == std::this_thread::get_id())
            idle = g_Idle;
    }
    if (idle) {
        try {
            for (int count = 0; idle(count); ++count) {
            }
        } catch (...) {
            // Idle work that throws ends the idle step, as the caller only wants the loop to breathe.
            ReportException("Idle work");
        }
    }
    Sleep(0);
}
