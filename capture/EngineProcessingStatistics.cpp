#include "EngineProcessingStatistics.h"

#include <cstring>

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

BOOL CEngineProcessingStatistics::StatisticsFilterAccepts(CPacket* packet)
{
    return m_Filter.Accepts(*packet) != 0 ? TRUE : FALSE;
}

void CEngineProcessingStatistics::RecordApplicationEvents(int serviceId, CPacket* packet, ULONGLONG timestamp)
{
    if (m_Log == nullptr)
        return;
    m_Events.RecordApplicationEvents(serviceId, packet, static_cast<DWORD>(timestamp),
                                     static_cast<DWORD>(timestamp >> 32));
}

void CEngineProcessingStatistics::UpdatePairTables(int, CPacket* packet, ULONGLONG timestamp)
{
    if (m_Tables.PairIndex == nullptr || m_Tables.PairTable == nullptr)
        return;
    ADDRESS_PAIR_STATISTICS record;
    if (m_Pairs.InitPairRecord(packet, timestamp, &record, FALSE) == nullptr)
        return;
    PAIR_KEY key;
    LONG index = m_Pairs.FindPairRecord(m_Tables.PairIndex, m_Tables.PairTable, &key, &record);
    if (index < 0) {
        record.PortCategory = m_Pairs.ClassifyPairPort(&record, &record.ThreatLevel);
        index = m_Pairs.AddPairRecord(packet, m_Tables.PairIndex, m_Tables.PairTable, PAIR_LIMIT_NETWORK, &key, &record);
    }
    if (index < 0)
        return;
    m_Pairs.UpdatePairRecord(packet, &record, timestamp);
    m_Tables.PairTable->SetAt(index, sizeof(record), &record);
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
    LONG index = m_Tcp.FindTcpPairRecord(m_Tables.TcpPairIndex, m_Tables.TcpPairTable, &key, &record);
    if (index < 0)
        index = m_Tcp.AddTcpPairRecord(packet, m_Tables.TcpPairIndex, m_Tables.TcpPairTable, TCP_PAIR_LIMIT_NETWORK,
                                       &key, &record);
    m_Tcp.UpdateTcpPairRecord(storedFrames, serviceId, packet, &record, timestamp, &m_Key, &m_State,
                              &m_ConnectionStore, captureState);
    if (index >= 0)
        m_Tables.TcpPairTable->SetAt(index, sizeof(record), &record);
    static_assert(sizeof(TCP_CONNECTION_STATE) == CONNECTION_STATE_BUFFER_SIZE);
    if (connectionState != nullptr)
        std::memcpy(connectionState, &m_State, sizeof(m_State));
    return m_State.Analysed == 255 ? 1 : 0;
}

void CEngineProcessingStatistics::UpdateCaptureStatistics(int serviceId, CPacket* packet)
{
    UpdateNetworkStatistics(&m_CaptureStatistics, serviceId, *packet);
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
