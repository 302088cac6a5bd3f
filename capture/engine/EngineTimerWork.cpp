#include "EngineTimerWork.h"

#include "DiskCapture.h"
#include "EngineClock.h"

CEngineTimerWork::CEngineTimerWork()
{
    m_SecondHistory.Allocate(SECOND_HISTORY_RECORDS, sizeof(DASHBOARD_STATISTICS), 1024);
}

void CEngineTimerWork::OnTimerStart()
{
    if (m_Targets.Minutes != nullptr && m_Targets.Clock != nullptr)
        m_Targets.Minutes->Start(m_Targets.Clock->NowUtc());
    if (m_Targets.Network == nullptr)
        return;
    for (int i = 0; i < NIC_COUNTER_COUNT; ++i) {
        NIC_COUNTER& counter = m_Targets.Network->NicCounters[i];
        DWORD value = 0;
        const BOOL read = m_ReadCounter ? m_ReadCounter(i, &value) : FALSE;
        counter.Base = read ? value : 0;
        counter.Value = counter.Base;
        counter.Previous = counter.Base;
        counter.Delta = 0;
        counter.QueryStatus = read ? 0 : 1;
    }
}

void CEngineTimerWork::ReadNicCounters()
{
    DWORD deltas[NIC_COUNTER_COUNT] = {};
    if (m_Targets.Network != nullptr) {
        for (int i = 0; i < NIC_COUNTER_COUNT; ++i) {
            NIC_COUNTER& counter = m_Targets.Network->NicCounters[i];
            if (counter.QueryStatus != 0)
                continue;
            counter.Previous = counter.Value;
            DWORD value = counter.Value;
            if (m_ReadCounter)
                m_ReadCounter(i, &value);
            counter.Value = value;
            counter.Delta = counter.Value - counter.Previous;
            deltas[i] = counter.Delta;
        }
    }
    if (m_Targets.Minutes != nullptr)
        m_Targets.Minutes->AddNicErrors(deltas);
}

void CEngineTimerWork::CloseSecond()
{
    DASHBOARD_STATISTICS closed{};
    if (m_Targets.Dashboard != nullptr) {
        // The block's own utilisation takes a 32-bit speed; links beyond 4 Gbit/s are measured here.
        m_Targets.Dashboard->CloseSecond(0, &closed);
        closed.Utilisation = SecondUtilisation(static_cast<double>(closed.Bytes), m_LinkSpeed);
    }
    m_LastSecond = closed;
    m_SecondHistory.AddToRing(sizeof(closed), &closed);
    ReadNicCounters();
    if (m_Targets.Minutes != nullptr)
        m_Targets.Minutes->OnSecond();
    if (m_Targets.Disk != nullptr)
        m_Targets.Disk->TickSecond();
}
