#include "DocumentStatistics.h"

#include "NetworkCounters.h"
#include "PortDefinitions.h"

void CDocumentStatistics::SetPortDefinitions(const CPortDefinitions* ports)
{
    m_Ports = ports;
    m_Tables.SetPortDefinitions(ports);
    m_Pairs.SetPortDefinitions(ports);
    m_Tcp.SetPortDefinitions(ports);
}

int CDocumentStatistics::ServiceOf(CPacket& packet) const
{
    const int etherType = packet.GetEtherType();
    if (m_Ports == nullptr || !IsIPEtherType(etherType))
        return -1;
    const int protocol = packet.GetIPProtocol();
    const int source = packet.GetSourcePort();
    const int destination = packet.GetDestinationPort();
    if (!IsTcpOrUdpProtocol(protocol) || source < 0 || destination < 0)
        return -1;
    return m_Ports->FindService(static_cast<UINT>(source), static_cast<UINT>(destination), protocol);
}

void CDocumentStatistics::CountPair(const DOCUMENT_TABLES& tables, DWORD limit, BOOL headersOnly, CPacket& packet,
                                    ULONGLONG time) const
{
    if (tables.PairIndex == nullptr || tables.PairTable == nullptr)
        return;
    ADDRESS_PAIR_STATISTICS record;
    if (m_Pairs.InitPairRecord(&packet, time, &record, headersOnly) == nullptr)
        return;
    PAIR_KEY key;
    LONG index = m_Pairs.FindPairRecord(tables.PairIndex, tables.PairTable, &key, &record);
    if (index < 0)
        index = m_Pairs.AddPairRecord(&packet, tables.PairIndex, tables.PairTable, limit, &key, &record);
    if (index < 0)
        return;
    m_Pairs.UpdatePairRecord(&packet, &record, time);
    tables.PairTable->SetAt(index, sizeof(record), &record);
}

BOOL CDocumentStatistics::UpdateDocumentStatistics(const DOCUMENT_TABLES& tables, const DOCUMENT_LIMITS& limits,
                                                   BOOL headersOnly, CPacket& packet) const
{
    ULONGLONG time = 0;
    if (!packet.GetTimestamp(&time))
        return FALSE;
    const STATISTICS_TABLE_SET set{tables.NodeIndex, tables.NodeTable, tables.MacIndex,
                                   tables.MacTable,  tables.ProtocolIndex, tables.ProtocolTable};
    const STATISTICS_TABLE_LIMITS tableLimits{limits.Nodes, limits.MacAddresses, limits.Protocols};
    m_Tables.CountFrameIntoTables(set, packet, time, tableLimits, headersOnly, nullptr);
    CountPair(tables, limits.Pairs, headersOnly, packet, time);
    return TRUE;
}

BOOL CDocumentStatistics::UpdateLoadedFrame(const DOCUMENT_TABLES& tables, DOCUMENT_LOAD_STATE* state,
                                            CPacket& packet) const
{
    if (state == nullptr || !UpdateDocumentStatistics(tables, LOADED_FILE_LIMITS, FALSE, packet))
        return FALSE;
    const int service = ServiceOf(packet);
    if (state->Counters != nullptr)
        UpdateNetworkStatistics(state->Counters, service, packet);
    ULONGLONG time = 0;
    packet.GetTimestamp(&time);
    CONNECTION_KEY key{};
    TCP_CONNECTION_STATE connection{};
    if (state->ConnectionStore != nullptr && tables.TcpPairIndex != nullptr && tables.TcpPairTable != nullptr) {
        TCP_PAIR_STATISTICS record;
        if (m_Tcp.InitTcpPairRecord(&packet, time, &record) != nullptr) {
            TCP_PAIR_KEY pairKey;
            LONG index = m_Tcp.FindTcpPairRecord(tables.TcpPairIndex, tables.TcpPairTable, &pairKey, &record);
            if (index < 0)
                index = m_Tcp.AddTcpPairRecord(&packet, tables.TcpPairIndex, tables.TcpPairTable, PAIR_LIMIT_NONE,
                                               &pairKey, &record);
            // A loaded file counts as a running capture: its frames are all stored.
            m_Tcp.UpdateTcpPairRecord(state->FramesCounted, service, &packet, &record, time, &key, &connection,
                                      state->ConnectionStore, CAPTURE_STATE_CAPTURING);
            if (index >= 0)
                tables.TcpPairTable->SetAt(index, sizeof(record), &record);
        }
    }
    if (state->Profile != nullptr && tables.DiagnosisTable != nullptr && state->Counters != nullptr) {
        DIAGNOSIS_COUNTERS counters{state->Counters->DiagnosisBySeverity, state->Counters->DiagnosisByGroup};
        m_Diagnosis.DiagnoseFrame(state->Profile, counters, state->FramesCounted, &state->EventCounter, service,
                                  &packet, &key, &connection, state->ConnectionStore, tables.DiagnosisTable);
    }
    ++state->FramesCounted;
    return TRUE;
}
