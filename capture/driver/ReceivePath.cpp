#include "ReceivePath.h"

BOOL CReceivePath::Start(int priority)
{
    if (IsRunning())
        return FALSE;
    if (m_Thread.WasStarted())
        m_Thread.Join();
    m_Wake.Reset();
    m_Thread.SetName("receive");
    return m_Thread.Start([this](CWorkerThread& thread) { Run(thread); }, priority);
}

void CReceivePath::Stop()
{
    if (!m_Thread.WasStarted())
        return;
    m_Thread.RequestStop();
    m_Wake.Set();
    if (IPacketSource* source = m_Adapter->GetSource())
        source->BreakRead();
    WaitForThreadPumping(m_Thread);
    m_Thread.Join();
}

int CReceivePath::ReadOnce(DWORD timeoutMs)
{
    IPacketSource* source = m_Adapter->GetSource();
    ADAPTER_STATE* state = m_Adapter->GetState();
    SOURCE_ERROR error;
    // The frames of one read reach the intake together.
    m_Adapter->BeginBatch();
    const int result = source->Read(&CNdisAdapter::OnSourceFrame, m_Adapter, timeoutMs, &error);
    m_Adapter->EndBatch();
    m_Reads.fetch_add(1, std::memory_order_relaxed);
    if (result > 0) {
        state->CompletedReads.fetch_add(1, std::memory_order_relaxed);
    } else if (result == SOURCE_READ_ERROR) {
        state->ReadErrors.fetch_add(1, std::memory_order_relaxed);
        state->SetLastReadError(error.Text.empty() ? std::string("Read error") : error.Text);
    }
    return result;
}

void CReceivePath::Run(CWorkerThread& thread)
{
    while (!thread.StopRequested()) {
        const int result = ReadOnce(RECEIVE_READ_TIMEOUT_MS);
        if (result == SOURCE_READ_ENDED)
            break;
        // A failing source is asked again after a pause rather than in a tight loop; the error stays
        // visible in the adapter state meanwhile.
        if (result == SOURCE_READ_ERROR)
            m_Wake.Wait(RECEIVE_RETRY_PAUSE_MS);
    }
}
