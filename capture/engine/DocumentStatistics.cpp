#include "DocumentStatistics.h"

#include <algorithm>

#include "CriticalSection.h"
#include "FrameFacts.h"
#include "NetworkCounters.h"
#include "PortDefinitions.h"

void CDocumentStatistics::SetPortDefinitions(const CPortDefinitions* ports)
{
    m_Ports = ports;
    m_Tables.SetPortDefinitions(ports);
    m_Pairs.SetPortDefinitions(ports);
    m_Tcp.SetPortDefinitions(ports);
}

namespace {

// The record the index names for key where it lies (the caller holds the table's lock), or nullptr.
template <typename Record>
Record* FindInPlace(CBinaryHashTable* index, CQueueArray* table, const void* key)
{
    DWORD found = 0;
    if (!index->Lookup(key, &found))
        return nullptr;
    return static_cast<Record*>(table->LockedRecordAt(static_cast<LONG>(found)));
}

// The frames before a loaded frame, as the TCP connection and the diagnosis number it (base + 1):
// the number the file gives it, which the packet list shows and the selection and Show Packet look
// up. A file of a series numbers its frames on from the file before it; a record without a number
// takes its place among the frames counted.
ULONGLONG LoadedFrameBase(const CPacket& packet, const DOCUMENT_LOAD_STATE& state)
{
    ULONGLONG number = 0;
    packet.GetSequenceNumber(&number);
    return number != 0 ? number - 1 : state.FramesCounted;
}

}  // namespace

void CDocumentStatistics::CountPair(const DOCUMENT_TABLES& tables, DWORD limit, BOOL headersOnly, CPacket& packet,
                                    ULONGLONG time) const
{
    if (tables.PairIndex == nullptr || tables.PairTable == nullptr)
        return;
    PAIR_FRAME frame;
    if (CAddressPairs::ReadPairFrame(&packet, headersOnly, &frame))
        CountPairFrame(tables, limit, packet, frame, time);
}

// A known pair is found by its key and counted where its record lies, instead of building a record,
// copying the stored one out and writing it back (808 bytes each) for every frame.
void CDocumentStatistics::CountPairFrame(const DOCUMENT_TABLES& tables, DWORD limit, CPacket& packet,
                                         const PAIR_FRAME& frame, ULONGLONG time) const
{
    CSingleLock lock(*tables.PairTable);
    auto* stored = FindInPlace<ADDRESS_PAIR_STATISTICS>(tables.PairIndex, tables.PairTable, &frame.Key);
    if (stored == nullptr) {
        ADDRESS_PAIR_STATISTICS record;
        CAddressPairs::InitPairRecord(frame, time, &record);
        const LONG index =
            m_Pairs.AddPairRecord(&packet, tables.PairIndex, tables.PairTable, limit, &frame.Key, &record);
        if (index < 0)
            return;
        stored = static_cast<ADDRESS_PAIR_STATISTICS*>(tables.PairTable->LockedRecordAt(index));
        if (stored == nullptr)
            return;
    }
    CAddressPairs::UpdatePairRecord(&packet, stored, time, frame.FromAddress1);
}

BOOL CDocumentStatistics::UpdateDocumentStatistics(const DOCUMENT_TABLES& tables, const DOCUMENT_LIMITS& limits,
                                                   BOOL headersOnly, CPacket& packet) const
{
    return CountFrame(tables, limits, headersOnly, packet, nullptr);
}

BOOL CDocumentStatistics::CountFrame(const DOCUMENT_TABLES& tables, const DOCUMENT_LIMITS& limits, BOOL headersOnly,
                                     CPacket& packet, STATISTICS_KEY_CACHES* caches) const
{
    ULONGLONG time = 0;
    if (!packet.GetTimestamp(&time))
        return FALSE;
    const STATISTICS_TABLE_SET set{tables.NodeIndex, tables.NodeTable, tables.MacIndex,
                                   tables.MacTable,  tables.ProtocolIndex, tables.ProtocolTable};
    const STATISTICS_TABLE_LIMITS tableLimits{limits.Nodes, limits.MacAddresses, limits.Protocols};
    FRAME_FACTS facts;
    GatherFrameFacts(packet, -1, &facts);
    const FRAME_FACTS* one = &facts;
    m_Tables.CountFramesIntoTables(set, &one, &time, 1, tableLimits, headersOnly, nullptr, caches);
    CountPair(tables, limits.Pairs, headersOnly, packet, time);
    return TRUE;
}

void CDocumentStatistics::UpdateDocumentStatistics(const DOCUMENT_TABLES& tables, const DOCUMENT_LIMITS& limits,
                                                   BOOL headersOnly, CPacket* const* packets, int count,
                                                   STATISTICS_KEY_CACHES* caches) const
{
    const STATISTICS_TABLE_SET set{tables.NodeIndex, tables.NodeTable, tables.MacIndex,
                                   tables.MacTable,  tables.ProtocolIndex, tables.ProtocolTable};
    const STATISTICS_TABLE_LIMITS tableLimits{limits.Nodes, limits.MacAddresses, limits.Protocols};
    FRAME_FACTS facts[TABLE_BATCH_FRAMES];
    const FRAME_FACTS* pointers[TABLE_BATCH_FRAMES];
    ULONGLONG times[TABLE_BATCH_FRAMES];
    CPacket* counted[TABLE_BATCH_FRAMES];
    for (int first = 0; first < count; first += TABLE_BATCH_FRAMES) {
        const int last = count - first < TABLE_BATCH_FRAMES ? count : first + TABLE_BATCH_FRAMES;
        int n = 0;
        for (int i = first; i < last; ++i) {
            if (!packets[i]->GetTimestamp(&times[n]))
                continue;
            GatherFrameFacts(*packets[i], -1, &facts[n]);
            pointers[n] = &facts[n];
            counted[n] = packets[i];
            ++n;
        }
        m_Tables.CountFramesIntoTables(set, pointers, times, n, tableLimits, headersOnly, nullptr, caches);
        for (int k = 0; k < n; ++k)
            CountPair(tables, limits.Pairs, headersOnly, *counted[k], times[k]);
    }
}

BOOL CDocumentStatistics::UpdateLoadedFrame(const DOCUMENT_TABLES& tables, DOCUMENT_LOAD_STATE* state,
                                            CPacket& packet) const
{
    if (state == nullptr)
        return FALSE;
    // One frame's facts only: the loader without a statistics thread counts every frame this way.
    FRAME_FACTS facts;
    ULONGLONG time = 0;
    CPacket* one = &packet;
    if (GatherLoadedFrames(&one, 1, LOADED_ALL_PARTS, &facts, &time) == 0)
        return FALSE;
    CountLoadedFrames(tables, state, &facts, &time, 1, LOADED_ALL_PARTS);
    return TRUE;
}

int CDocumentStatistics::GatherLoadedFrames(CPacket* const* packets, int count, int parts, FRAME_FACTS* facts,
                                            ULONGLONG* times) const
{
    int n = 0;
    for (int i = 0; i < count; ++i) {
        if (!packets[i]->GetTimestamp(&times[n]))
            continue;
        FRAME_FACTS& frame = facts[n++];
        // The TCP connection and the diagnosis go on to ask getters that need the frame's layers.
        GatherFrameHeaders(*packets[i], &frame,
                           (parts & LOADED_CONVERSATION_PARTS) != 0 ? HeaderFactsKeep::AnswersAndLayers
                                                                    : HeaderFactsKeep::Answers);
        const int service = FindFactsService(m_Ports, frame);
        if ((parts & LOADED_NETWORK_PARTS) != 0) {
            CompleteFrameFacts(service, &frame);
        } else {
            // The TCP connection and the diagnosis ask only these of the derived facts.
            frame.Service = static_cast<int16_t>(service);
            frame.ServicePort = frame.IsTcpOrUdp() ? packets[i]->GetServicePort() : -1;
        }
    }
    return n;
}

void CDocumentStatistics::UpdateLoadedFrames(const DOCUMENT_TABLES& tables, DOCUMENT_LOAD_STATE* state,
                                             CPacket* const* packets, int count, int parts) const
{
    if (state == nullptr)
        return;
    FRAME_FACTS facts[TABLE_BATCH_FRAMES];
    ULONGLONG times[TABLE_BATCH_FRAMES];
    for (int first = 0; first < count; first += TABLE_BATCH_FRAMES) {
        const int n =
            GatherLoadedFrames(packets + first, std::min(count - first, TABLE_BATCH_FRAMES), parts, facts, times);
        CountLoadedFrames(tables, state, facts, times, n, parts);
    }
}

void CDocumentStatistics::CountLoadedFrames(const DOCUMENT_TABLES& tables, DOCUMENT_LOAD_STATE* state,
                                            const FRAME_FACTS* facts, const ULONGLONG* times, int count,
                                            int parts) const
{
    if ((parts & LOADED_NETWORK_PARTS) != 0) {
        const STATISTICS_TABLE_SET set{tables.NodeIndex, tables.NodeTable, tables.MacIndex,
                                       tables.MacTable,  tables.ProtocolIndex, tables.ProtocolTable};
        const STATISTICS_TABLE_LIMITS limits{LOADED_FILE_LIMITS.Nodes, LOADED_FILE_LIMITS.MacAddresses,
                                             LOADED_FILE_LIMITS.Protocols};
        const FRAME_FACTS* pointers[TABLE_BATCH_FRAMES] = {};
        for (int k = 0; k < count; ++k)
            pointers[k] = &facts[k];
        // A file repeats its hosts and conversations as a link does: the caches answer most keys
        // without hashing them into the index again.
        m_Tables.CountFramesIntoTables(set, pointers, times, count, limits, FALSE, nullptr, state->Caches);
        for (int k = 0; k < count; ++k) {
            if (state->Counters != nullptr)
                UpdateNetworkStatistics(state->Counters, facts[k]);
            CountLoadedPair(tables, facts[k], times[k]);
        }
    }
    if ((parts & LOADED_CONVERSATION_PARTS) != 0) {
        for (int k = 0; k < count; ++k)
            CountLoadedConversation(tables, state, facts[k], times[k]);
    }
}

// The pair of a loaded frame, read from its facts (see CountPairFrame).
void CDocumentStatistics::CountLoadedPair(const DOCUMENT_TABLES& tables, const FRAME_FACTS& facts,
                                          ULONGLONG time) const
{
    if (tables.PairIndex == nullptr || tables.PairTable == nullptr)
        return;
    PAIR_FRAME frame;
    if (CAddressPairs::ReadPairFrame(facts.Packet, facts, facts.ServicePort, FALSE, &frame))
        CountPairFrame(tables, PAIR_LIMIT_NONE, *facts.Packet, frame, time);
}

void CDocumentStatistics::CountLoadedConversation(const DOCUMENT_TABLES& tables, DOCUMENT_LOAD_STATE* state,
                                                  const FRAME_FACTS& facts, ULONGLONG time) const
{
    // Where a new connection's entry is built. It stays as it is here, not analysed, when the frame's
    // connection is not: the diagnosis reads nothing else of such a state.
    TCP_CONNECTION_STATE fresh;
    fresh.Analysed = 0;
    TCP_CONNECTION_STATE* analysed = AnalyseLoadedConnection(tables, state, facts, time, &fresh);
    if (state->Profile != nullptr && tables.DiagnosisTable != nullptr && state->Counters != nullptr) {
        const DIAGNOSIS_COUNTERS counters =
            state->Diagnosis.BySeverity != nullptr
                ? state->Diagnosis
                : DIAGNOSIS_COUNTERS{state->Counters->DiagnosisBySeverity, state->Counters->DiagnosisByGroup};
        m_Diagnosis.DiagnoseFrameInStore(state->Profile, counters, LoadedFrameBase(*facts.Packet, *state),
                                         &state->EventCounter, facts.Service, facts.Packet,
                                         analysed != nullptr ? analysed : &fresh, tables.DiagnosisTable);
    }
    ++state->FramesCounted;
}

// The connection's entry is analysed where it lies in the store, found through the memo of the pair
// record's entry when a segment of the record was seen before, instead of building the 52-byte
// connection key, looking it up and copying the 328-byte entry out and back for every segment. The
// pair record itself is found through the cache of recent answers where it can.
TCP_CONNECTION_STATE* CDocumentStatistics::AnalyseLoadedConnection(const DOCUMENT_TABLES& tables,
                                                                   DOCUMENT_LOAD_STATE* state,
                                                                   const FRAME_FACTS& facts, ULONGLONG time,
                                                                   TCP_CONNECTION_STATE* fresh) const
{
    CPacket* packet = facts.Packet;
    CBinaryHashTable* store = state->ConnectionStore;
    TCP_PAIR_KEY pairKey;
    if (store == nullptr || tables.TcpPairIndex == nullptr || tables.TcpPairTable == nullptr ||
        !CTcpConnections::ReadTcpPairKey(packet, facts, &pairKey))
        return nullptr;
    // A known connection's record is counted where it lies; a new one's record is built and added.
    CSingleLock lock(*tables.TcpPairTable);
    LOADED_CONNECTION_CACHES* caches = state->ConnectionCaches;
    DWORD found = 0;
    const bool known = caches != nullptr ? caches->TcpPairs.Lookup(tables.TcpPairIndex, &pairKey, &found) != FALSE
                                         : tables.TcpPairIndex->Lookup(&pairKey, &found) != FALSE;
    TCP_PAIR_STATISTICS* stored =
        known ? static_cast<TCP_PAIR_STATISTICS*>(tables.TcpPairTable->LockedRecordAt(static_cast<LONG>(found)))
              : nullptr;
    TCP_PAIR_STATISTICS record;
    if (stored == nullptr) {
        if (m_Tcp.InitTcpPairRecord(packet, facts, facts.ServicePort, time, &record) == nullptr)
            return nullptr;
        const LONG index = m_Tcp.AddTcpPairRecord(packet, tables.TcpPairIndex, tables.TcpPairTable, PAIR_LIMIT_NONE,
                                                  &pairKey, &record);
        stored = index >= 0 ? static_cast<TCP_PAIR_STATISTICS*>(tables.TcpPairTable->LockedRecordAt(index)) : nullptr;
        found = static_cast<DWORD>(index);
        if (stored != nullptr && !known && caches != nullptr)
            caches->TcpPairs.RememberAdded(tables.TcpPairIndex, &pairKey, found);
    }
    // A record the table cannot take is still analysed, on the frame's own copy, with nothing remembered.
    CConnectionStateMemo* memo = stored != nullptr && caches != nullptr ? &caches->States : nullptr;
    TCP_CONNECTION_STATE* const entry = memo != nullptr ? memo->Find(tables.TcpPairIndex, store, found) : nullptr;
    CONNECTION_KEY key;
    // A loaded file counts as a running capture: its frames are all stored.
    TCP_CONNECTION_STATE* analysed =
        m_Tcp.AnalyseInStore(LoadedFrameBase(*packet, *state), facts.Service, packet, facts,
                             stored != nullptr ? stored : &record, time, store, CAPTURE_STATE_CAPTURING, entry, fresh,
                             &key);
    if (memo != nullptr && entry == nullptr && analysed != nullptr && analysed != fresh)
        memo->Remember(found, analysed);
    return analysed;
}
