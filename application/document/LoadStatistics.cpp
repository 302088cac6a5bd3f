#include "LoadStatistics.h"

#include <pthread.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <system_error>

#include "CaptureDocument.h"
#include "CaptureEngine.h"
#include "CriticalSection.h"

namespace {
constexpr ULONGLONG kLockedRecords = 1024;

// Statistics tables' own locks held over a run of records: counting a frame takes several of them
// one after the other, a tenth of the thread's time, and during a load nobody else changes the
// tables anyway. Taken in the order given, the diagnosis events' last, and let go in reverse.
class CTableLocks {
public:
    CTableLocks(CQueueArray* a, CQueueArray* b, CQueueArray* c, CQueueArray* d, CDiagnosisEvents* events = nullptr)
        : m_Tables{a, b, c, d}, m_Events(events)
    {
        for (CQueueArray* table : m_Tables) {
            if (table != nullptr)
                table->Lock();
        }
        if (m_Events != nullptr)
            m_Events->Lock();
    }
    ~CTableLocks()
    {
        if (m_Events != nullptr)
            m_Events->Unlock();
        for (auto it = std::rbegin(m_Tables); it != std::rend(m_Tables); ++it) {
            if (*it != nullptr)
                (*it)->Unlock();
        }
    }
    CTableLocks(const CTableLocks&) = delete;
    CTableLocks& operator=(const CTableLocks&) = delete;

private:
    CQueueArray* m_Tables[4];
    CDiagnosisEvents* m_Events;
};

CTableLocks NetworkTableLocks(const DOCUMENT_TABLES& tables, int parts)
{
    if ((parts & LOADED_NETWORK_PARTS) == 0)
        return CTableLocks(nullptr, nullptr, nullptr, nullptr);
    return CTableLocks(tables.NodeTable, tables.MacTable, tables.ProtocolTable, tables.PairTable);
}

CTableLocks ConversationTableLocks(const DOCUMENT_TABLES& tables, int parts)
{
    if ((parts & LOADED_CONVERSATION_PARTS) == 0)
        return CTableLocks(nullptr, nullptr, nullptr, nullptr);
    return CTableLocks(tables.TcpPairTable, nullptr, nullptr, nullptr, tables.DiagnosisTable);
}

// Diagnosis counts between the counter block and the conversation thread's own.
template <size_t N>
void CopyCounts(const double (&from)[N], double (&to)[N])
{
    std::copy(from, from + N, to);
}
}  // namespace

CLoadStatistics::CLoadStatistics(CCaptureDocument& document, DOCUMENT_LOAD_STATE* state)
    : m_Document(document), m_State(state)
{
}

BOOL CLoadStatistics::StartThread(int threads)
{
    if (m_Threads != 0 || m_Written != 0 || m_Document.GetContext().Engine == nullptr || threads < 1 ||
        threads > kMaxThreads)
        return FALSE;
    m_Ring.reset(new (std::nothrow) Handed[kRingRecords]);
    m_Counters.reset(new (std::nothrow) Counter[threads]);
    if (!m_Ring || !m_Counters) {
        m_Ring.reset();
        m_Counters.reset();
        return FALSE;
    }
    if (threads == 2) {
        m_Counters[0].Parts = LOADED_NETWORK_PARTS;
        m_Counters[1].Parts = LOADED_CONVERSATION_PARTS;
        // The diagnosis counts on from the document's, in counts of the conversation thread's own.
        if (m_State->Counters != nullptr) {
            CSingleLock guard(m_Document.GetLock());
            CopyCounts(m_State->Counters->DiagnosisBySeverity, m_DiagnosisBySeverity);
            CopyCounts(m_State->Counters->DiagnosisByGroup, m_DiagnosisByGroup);
        }
        m_State->Diagnosis = {m_DiagnosisBySeverity, m_DiagnosisByGroup};
        m_NetworkState = *m_State;
        m_Counters[0].State = &m_NetworkState;
        m_Counters[1].State = m_State;
    } else {
        m_Counters[0].State = m_State;
    }
    for (int i = 0; i < threads; ++i) {
        try {
            m_Counters[i].Thread = std::thread(&CLoadStatistics::Run, this, std::ref(m_Counters[i]));
        } catch (const std::system_error&) {
            // None counts yet: the ones started end at once.
            m_Threads = i;
            Stop(true);
            m_Threads = 0;
            m_Ending = m_Abandoning = false;
            m_State->Diagnosis = {nullptr, nullptr};
            m_Counters.reset();
            m_Ring.reset();
            return FALSE;
        }
    }
    m_Threads = threads;
    return TRUE;
}

void CLoadStatistics::CountNow(CPacket& packet)
{
    const CCaptureEngine* engine = m_Document.GetContext().Engine;
    if (engine == nullptr)
        return;
    const DOCUMENT_TABLES tables = m_Document.GetTables();
    CSingleLock guard(m_Document.GetLock());
    engine->UpdateLoadedFrame(tables, m_State, packet);
}

ULONGLONG CLoadStatistics::CountedByAll() const
{
    ULONGLONG counted = m_Counters[0].Counted;
    for (int i = 1; i < m_Threads; ++i)
        counted = std::min(counted, m_Counters[i].Counted);
    return counted;
}

void CLoadStatistics::Publish()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Published = m_Written;
    if (m_Published >= m_WakeAt) {
        m_WakeAt = ~0ULL;
        m_Work.notify_all();
    }
    // The next batch goes into slots every thread must have counted by then.
    while (m_Written + kBatchRecords > CountedByAll() + kRingRecords && !m_Abandoning) {
        m_LoaderWaiting = true;
        m_Room.wait(lock);
        m_LoaderWaiting = false;
    }
}

void CLoadStatistics::Run(Counter& counter)
{
    pthread_setname_np(pthread_self(), "load statistics");
    const DOCUMENT_TABLES tables = m_Document.GetTables();
    ULONGLONG next = 0;
    for (;;) {
        ULONGLONG end = 0;
        {
            std::unique_lock<std::mutex> lock(m_Mutex);
            counter.Counted = next;
            if (m_LoaderWaiting)
                m_Room.notify_one();
            if (m_Published == next) {
                // Caught up: asleep until a run's worth waits. A wake-up meant for the other thread
                // leaves this one asking again for its own.
                const ULONGLONG wakeAt = next + kWakeRecords;
                while (m_Published < wakeAt && !m_Ending && !m_Abandoning) {
                    m_WakeAt = std::min(m_WakeAt, wakeAt);
                    m_Work.wait(lock);
                }
            }
            if (m_Abandoning || m_Published == next)
                break;  // abandoned, or ended with everything counted
            // The locks are let go now and then, for the views.
            end = m_Published - next > kLockedRecords ? next + kLockedRecords : m_Published;
        }
        CountRun(counter, tables, next, end);
        next = end;
    }
    if (counter.CountsPending)
        CopyDiagnosisCounts(true);
}

void CLoadStatistics::CountRun(Counter& counter, const DOCUMENT_TABLES& tables, ULONGLONG next, ULONGLONG end)
{
    if ((counter.Parts & LOADED_NETWORK_PARTS) != 0) {
        CSingleLock guard(m_Document.GetLock());
        CountLocked(counter, tables, next, end);
        return;
    }
    // The conversation thread alone leaves the document's lock to the network thread, and takes it
    // only once its tables are let go.
    CountLocked(counter, tables, next, end);
    counter.CountsPending = m_State->Counters != nullptr && !CopyDiagnosisCounts(false);
}

bool CLoadStatistics::CopyDiagnosisCounts(bool wait)
{
    CCriticalSection& lock = m_Document.GetLock();
    if (wait)
        lock.Lock();
    else if (!lock.TryLock())
        return false;
    CopyCounts(m_DiagnosisBySeverity, m_State->Counters->DiagnosisBySeverity);
    CopyCounts(m_DiagnosisByGroup, m_State->Counters->DiagnosisByGroup);
    lock.Unlock();
    return true;
}

void CLoadStatistics::CountLocked(Counter& counter, const DOCUMENT_TABLES& tables, ULONGLONG next,
                                  ULONGLONG end)
{
    const CCaptureEngine* engine = m_Document.GetContext().Engine;
    const CTableLocks networkTables = NetworkTableLocks(tables, counter.Parts);
    const CTableLocks conversationTables = ConversationTableLocks(tables, counter.Parts);
    CPacket* attached[TABLE_BATCH_FRAMES];
    while (next < end) {
        int n = 0;
        for (; next < end && n < TABLE_BATCH_FRAMES; ++next) {
            Handed& handed = m_Ring[next % kRingRecords];
            // The loader's parse of the same bytes succeeded: so does this one.
            CPacket& packet = counter.Packets[n];
            if (packet.AttachParts(&handed.Header, const_cast<BYTE*>(handed.InlineFrame), handed.InlineBytes, 0))
                attached[n++] = &packet;
        }
        engine->UpdateLoadedFrames(tables, counter.State, attached, n, counter.Parts);
    }
}

void CLoadStatistics::Stop(bool abandon)
{
    if (m_Threads == 0)
        return;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Published = m_Written;
        m_Ending = true;
        m_Abandoning = abandon;
        m_Work.notify_all();
    }
    for (int i = 0; i < m_Threads; ++i) {
        if (m_Counters[i].Thread.joinable())
            m_Counters[i].Thread.join();
    }
    // The conversation thread copied its diagnosis counts after its last run: from here on they are
    // the counter block's again.
    m_State->Diagnosis = {nullptr, nullptr};
}

void CLoadStatistics::Finish()
{
    Stop(false);
}

void CLoadStatistics::Abandon()
{
    Stop(true);
}
