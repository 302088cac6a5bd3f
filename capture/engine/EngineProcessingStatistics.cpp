#include "EngineProcessingStatistics.h"

#include <cstring>

#include "FrameFacts.h"
#include "NetworkCounters.h"

CEngineProcessingStatistics::CEngineProcessingStatistics(CActivityLog* log, const CAPTURE_FILTER_PROFILE* profile)
    : m_Log(log), m_Profile(profile), m_Events(log)
{
    CTcpConnections::CreateConnectionStore(&m_ConnectionStore);
    m_Pairs.SetStatisticsFilter(&m_Filter.GetFilter());
    m_Events.SetStatisticsFilter(&m_Filter.GetFilter());
}

void CEngineProcessingStatistics::SetPortDefinitions(const CPortDefinitions* ports)
{
    m_Pairs.SetPortDefinitions(ports);
    m_Tcp.SetPortDefinitions(ports);
}

void CEngineProcessingStatistics::SetStatisticsFilter(const NETWORK_STATISTICS_FILTER* filter)
{
    m_Filter.SetFilter(filter);
}

void CEngineProcessingStatistics::SetAdapterAddress(const BYTE address[6])
{
    m_Filter.SetAdapterAddress(address);
    m_Events.SetAdapterAddress(address);
}

void CEngineProcessingStatistics::ResetCaptureStatistics(ULONGLONG now)
{
    std::memset(&m_CaptureStatistics, 0, sizeof(m_CaptureStatistics));
    m_CaptureStatistics.StartTime = now;
    m_CaptureStatistics.LastFrameTime = now;
    m_EventCounter = 0;
}

BOOL CEngineProcessingStatistics::StatisticsFilterAccepts(const FRAME_FACTS& facts)
{
    return m_Filter.Accepts(facts) != 0 ? TRUE : FALSE;
}

void CEngineProcessingStatistics::RecordApplicationEvents(int serviceId, CPacket* packet, ULONGLONG timestamp)
{
    if (m_Log == nullptr)
        return;
    m_Events.RecordApplicationEvents(serviceId, packet, static_cast<DWORD>(timestamp),
                                     static_cast<DWORD>(timestamp >> 32));
}

namespace {
// Holds a record table's lock for one scope, so that its records can be updated in place.
class CTableLock {
public:
    explicit CTableLock(CQueueArray& table) : m_Table(table) { m_Table.Lock(); }
    ~CTableLock() { m_Table.Unlock(); }
    CTableLock(const CTableLock&) = delete;
    CTableLock& operator=(const CTableLock&) = delete;

private:
    CQueueArray& m_Table;
};

// The record the index names for key, in place (the caller holds the table's lock); nullptr when the
// index does not know the key (*known false) or names no record of the table (*known true).
template <typename Record, typename Cache>
Record* FindInPlace(Cache& cache, CBinaryHashTable* index, CQueueArray* table, const void* key, bool* known)
{
    DWORD found = 0;
    *known = cache.Lookup(index, key, &found) != FALSE;
    if (!*known)
        return nullptr;
    return static_cast<Record*>(table->LockedRecordAt(static_cast<LONG>(found)));
}
}  // namespace

// The pair's record is counted where it lies in the table, under the table's lock, instead of being
// copied out and back (808 bytes each way) for every frame.
void CEngineProcessingStatistics::UpdatePairTables(int, CPacket* packet, ULONGLONG timestamp)
{
    if (m_Tables.PairIndex == nullptr || m_Tables.PairTable == nullptr)
        return;
    ADDRESS_PAIR_STATISTICS record;
    if (m_Pairs.InitPairRecord(packet, timestamp, &record, FALSE) == nullptr)
        return;
    PAIR_KEY key;
    CAddressPairs::BuildPairKey(&record, &key);
    CTableLock lock(*m_Tables.PairTable);
    bool known = false;
    auto* stored = FindInPlace<ADDRESS_PAIR_STATISTICS>(m_PairCache, m_Tables.PairIndex, m_Tables.PairTable, &key,
                                                        &known);
    if (stored == nullptr) {
        record.PortCategory = m_Pairs.ClassifyPairPort(&record, &record.ThreatLevel);
        const LONG index =
            m_Pairs.AddPairRecord(packet, m_Tables.PairIndex, m_Tables.PairTable, PAIR_LIMIT_NETWORK, &key, &record);
        if (index < 0)
            return;
        if (!known)
            m_PairCache.RememberAdded(m_Tables.PairIndex, &key, static_cast<DWORD>(index));
        stored = static_cast<ADDRESS_PAIR_STATISTICS*>(m_Tables.PairTable->LockedRecordAt(index));
        if (stored == nullptr)
            return;
    }
    m_Pairs.UpdatePairRecord(packet, stored, timestamp);
}

int CEngineProcessingStatistics::UpdateTcpTables(int serviceId, CPacket* packet, ULONGLONG timestamp,
                                                 ULONGLONG storedFrames, int captureState, BYTE* connectionState)
{
    std::memset(&m_Key, 0, sizeof(m_Key));
    std::memset(&m_State, 0, sizeof(m_State));
    if (m_Tables.TcpPairIndex == nullptr || m_Tables.TcpPairTable == nullptr)
        return 0;
    TCP_PAIR_STATISTICS record;
    if (m_Tcp.InitTcpPairRecord(packet, timestamp, &record) == nullptr)
        return 0;
    TCP_PAIR_KEY key;
    CTcpConnections::BuildTcpPairKey(&record, &key);
    {
        CTableLock lock(*m_Tables.TcpPairTable);
        bool known = false;
        auto* stored = FindInPlace<TCP_PAIR_STATISTICS>(m_TcpPairCache, m_Tables.TcpPairIndex, m_Tables.TcpPairTable,
                                                        &key, &known);
        if (stored == nullptr) {
            const LONG index = m_Tcp.AddTcpPairRecord(packet, m_Tables.TcpPairIndex, m_Tables.TcpPairTable,
                                                      TCP_PAIR_LIMIT_NETWORK, &key, &record);
            if (index >= 0) {
                if (!known)
                    m_TcpPairCache.RememberAdded(m_Tables.TcpPairIndex, &key, static_cast<DWORD>(index));
                stored = static_cast<TCP_PAIR_STATISTICS*>(m_Tables.TcpPairTable->LockedRecordAt(index));
            }
        }
        // A connection the full table cannot take is still analysed, on the frame's own record.
        m_Tcp.UpdateTcpPairRecord(storedFrames, serviceId, packet, stored != nullptr ? stored : &record, timestamp,
                                  &m_Key, &m_State, &m_ConnectionStore, captureState);
    }
    static_assert(sizeof(TCP_CONNECTION_STATE) == CONNECTION_STATE_BUFFER_SIZE);
    if (connectionState != nullptr)
        std::memcpy(connectionState, &m_State, sizeof(m_State));
    return m_State.Analysed == 255 ? 1 : 0;
}

void CEngineProcessingStatistics::UpdateCaptureStatistics(const FRAME_FACTS& facts)
{
    UpdateNetworkStatistics(&m_CaptureStatistics, facts);
}

void CEngineProcessingStatistics::DiagnoseFrame(int serviceId, CPacket* packet, ULONGLONG storedFrames, int tcpResult,
                                                const BYTE* connectionState)
{
    if (m_Profile == nullptr || m_Tables.DiagnosisTable == nullptr)
        return;
    // The diagnosis reads (and may latch) the state the TCP step left for this frame; a frame the
    // TCP step did not analyse gets a zero-filled state and no connection.
    TCP_CONNECTION_STATE state{};
    if (tcpResult != 0 && connectionState != nullptr)
        std::memcpy(&state, connectionState, sizeof(state));
    const CONNECTION_KEY noKey{};
    const CONNECTION_KEY* key = tcpResult != 0 ? &m_Key : &noKey;
    DIAGNOSIS_COUNTERS counters{m_CaptureStatistics.DiagnosisBySeverity, m_CaptureStatistics.DiagnosisByGroup};
    m_Diagnosis.DiagnoseFrame(m_Profile, counters, storedFrames, &m_EventCounter, serviceId, packet, key, &state,
                              &m_ConnectionStore, m_Tables.DiagnosisTable);
}
