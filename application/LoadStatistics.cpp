#include "LoadStatistics.h"

#include <pthread.h>

#include <iterator>
#include <system_error>

#include "CaptureDocument.h"
#include "CaptureEngine.h"
#include "CriticalSection.h"

namespace {
constexpr ULONGLONG kLockedRecords = 1024;

// The statistics tables' own locks held with the document's over a run of records: counting a frame
// takes five of them one after the other, a tenth of the thread's time, and under the document's
// lock nobody else changes the tables anyway. The views read a table under the document's lock
// first, so holding several inside it orders against nothing.
class CTableLocks {
public:
    explicit CTableLocks(const DOCUMENT_TABLES& tables)
        : m_Tables{tables.NodeTable, tables.MacTable, tables.ProtocolTable, tables.PairTable, tables.TcpPairTable,
                   tables.DiagnosisTable}
    {
        for (CQueueArray* table : m_Tables) {
            if (table != nullptr)
                table->Lock();
        }
    }
    ~CTableLocks()
    {
        for (auto it = std::rbegin(m_Tables); it != std::rend(m_Tables); ++it) {
            if (*it != nullptr)
                (*it)->Unlock();
        }
    }
    CTableLocks(const CTableLocks&) = delete;
    CTableLocks& operator=(const CTableLocks&) = delete;

private:
    CQueueArray* m_Tables[6];
};
}  // namespace

CLoadStatistics::CLoadStatistics(CCaptureDocument& document, DOCUMENT_LOAD_STATE* state)
    : m_Document(document), m_State(state)
{
}

BOOL CLoadStatistics::StartThread()
{
    if (m_Thread.joinable() || m_Written != 0 || m_Document.GetContext().Engine == nullptr)
        return FALSE;
    m_Ring.reset(new (std::nothrow) Handed[kRingRecords]);
    if (!m_Ring)
        return FALSE;
    try {
        m_Thread = std::thread(&CLoadStatistics::Run, this);
    } catch (const std::system_error&) {
        m_Ring.reset();
        return FALSE;
    }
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

void CLoadStatistics::Publish()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Published = m_Written;
    m_Work.notify_one();
    // The next batch goes into slots the thread must have counted by then.
    while (m_Written + kBatchRecords > m_Counted + kRingRecords && !m_Abandoning) {
        m_LoaderWaiting = true;
        m_Room.wait(lock);
        m_LoaderWaiting = false;
    }
}

void CLoadStatistics::Run()
{
    pthread_setname_np(pthread_self(), "load statistics");
    const CCaptureEngine* engine = m_Document.GetContext().Engine;
    const DOCUMENT_TABLES tables = m_Document.GetTables();
    ULONGLONG next = 0;
    for (;;) {
        ULONGLONG end = 0;
        {
            std::unique_lock<std::mutex> lock(m_Mutex);
            m_Counted = next;
            if (m_LoaderWaiting)
                m_Room.notify_one();
            m_Work.wait(lock, [&] { return m_Abandoning || m_Published != next || m_Ending; });
            if (m_Abandoning || m_Published == next)
                return;  // abandoned, or ended with everything counted
            // The document's lock is let go now and then, for the views.
            end = m_Published - next > kLockedRecords ? next + kLockedRecords : m_Published;
        }
        CSingleLock guard(m_Document.GetLock());
        const CTableLocks tablesHeld(tables);
        for (; next < end; ++next) {
            const Handed& handed = m_Ring[next % kRingRecords];
            // The loader's parse of the same bytes succeeded: so does this one.
            if (m_Packet.Attach(0, handed.Record, static_cast<int>(handed.Length), 0))
                engine->UpdateLoadedFrame(tables, m_State, m_Packet);
        }
    }
}

void CLoadStatistics::Stop(bool abandon)
{
    if (!m_Thread.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Published = m_Written;
        m_Ending = true;
        m_Abandoning = abandon;
        m_Work.notify_one();
    }
    m_Thread.join();
}

void CLoadStatistics::Finish()
{
    Stop(false);
}

void CLoadStatistics::Abandon()
{
    Stop(true);
}
