#include "EngineProcessingStatistics.h"

#include <cstring>

#include "CriticalSection.h"
#include "FrameFacts.h"
#include "NetworkCounters.h"

CEngineProcessingStatistics::CEngineProcessingStatistics(CActivityLog* log, const CAPTURE_FILTER_PROFILE* profile)
    : m_Log(log), m_Profile(profile), m_Events(log)
{
    CTcpConnections::CreateConnectionStore(&m_ConnectionStore);
    m_Step.Store = &m_ConnectionStore;
    m_Step.Fresh = &m_FreshState;
    m_Step.Key = &m_Key;
    m_ThinningTimes.reserve(CONNECTION_STORE_LIMIT + 1);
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

void CEngineProcessingStatistics::SetTables(const CONVERSATION_TABLES& tables)
{
    m_Tables = tables;
    m_RunFollowed = false;
    m_PairEntries.Attach(tables.PairTable);
    m_TcpEntries.Attach(tables.TcpPairTable);
}

// The run takes the tables as their writer: its own locks fill nothing, and what it counts lies in
// the entries until somebody else locks a table.
void CEngineProcessingStatistics::BeginRun()
{
    EndRun();
    m_RunPairTable = m_Tables.PairTable;
    m_RunTcpPairTable = m_Tables.TcpPairTable;
    if (m_RunPairTable != nullptr) {
        m_RunPairTable->LockForWriter();
        m_RunPairView = m_RunPairTable->LockedView();
    }
    if (m_RunTcpPairTable != nullptr) {
        m_RunTcpPairTable->LockForWriter();
        m_RunTcpPairView = m_RunTcpPairTable->LockedView();
    }
    // Nobody else changes the indexes or the connection store while the run holds the tables under
    // the processing lock, and the run itself only adds to them (or thins the store, which follows
    // anew): the flow cache follows them once for the run.
    m_RunFollowed = m_RunPairTable != nullptr && m_RunTcpPairTable != nullptr && m_Tables.PairIndex != nullptr &&
                    m_Tables.TcpPairIndex != nullptr;
    if (m_RunFollowed)
        m_Flows.FollowAll(m_Tables.PairIndex, m_RunPairTable, m_Tables.TcpPairIndex, m_RunTcpPairTable,
                          &m_ConnectionStore);
}

void CEngineProcessingStatistics::EndRun()
{
    if (m_RunTcpPairTable != nullptr)
        m_RunTcpPairTable->UnlockForWriter();
    if (m_RunPairTable != nullptr)
        m_RunPairTable->UnlockForWriter();
    m_RunPairTable = nullptr;
    m_RunTcpPairTable = nullptr;
    m_RunPairView = {};
    m_RunTcpPairView = {};
    m_RunFollowed = false;
    m_Turn = nullptr;
}

// The flow of an IPv4 TCP or UDP frame with both ports, whose facts hold its service port.
void CEngineProcessingStatistics::LocateFlow(FRAME_FLOW& frame)
{
    const FRAME_FACTS& facts = *frame.Facts;
    const BYTE* header = facts.IPHeader;
    const int protocol = facts.IPProtocol;
    if (facts.EtherType != ETHERTYPE_IPV4 || header == nullptr ||
        (protocol != IP_PROTOCOL_TCP && protocol != IP_PROTOCOL_UDP) || (facts.SourcePort | facts.DestinationPort) < 0)
        return;
    uint32_t source, destination;
    std::memcpy(&source, header + 12, 4);
    std::memcpy(&destination, header + 16, 4);
    FLOW_KEY key;
    if (!CFlowCache::KeyOf(source, destination, facts.SourcePort, facts.DestinationPort, facts.VlanId,
                           protocol == IP_PROTOCOL_TCP, facts.ServicePort, &key))
        return;
    frame.Key[0] = key.Words[0];
    frame.Key[1] = key.Words[1];
    frame.Slot = CFlowCache::SlotOf(key);
    m_Flows.PrefetchSlot(frame.Slot);
}

// A frame's flow entry is asked for a few frames before the frame's turn, so that its lookups do
// not wait for memory; the entry names the records and the connection entry, which the turn asks
// for itself (asking for them a stage later as well cost more instructions than the waits it
// saved). The flow is worked out once, when the frame's facts are complete, and the frame's turn
// takes it up.
void CEngineProcessingStatistics::Prefetch(FRAME_FLOW* located, const FRAME_FLOW* turn)
{
    m_Turn = turn;
    if (located != nullptr && m_RunFollowed)
        LocateFlow(*located);
}

BOOL CEngineProcessingStatistics::StatisticsFilterAccepts(const FRAME_FACTS& facts)
{
    return m_Filter.Accepts(facts) != 0 ? TRUE : FALSE;
}

void CEngineProcessingStatistics::RecordApplicationEvents(int serviceId, const FRAME_FACTS& facts, ULONGLONG timestamp)
{
    RecordEvents(serviceId, facts, timestamp);
}

[[gnu::always_inline]] inline void CEngineProcessingStatistics::RecordEvents(int serviceId, const FRAME_FACTS& facts,
                                                                             ULONGLONG timestamp)
{
    if (m_Log == nullptr || !m_Events.MayRecord(facts))
        return;
    m_Events.RecordApplicationEvents(serviceId, facts.Packet, static_cast<DWORD>(timestamp),
                                     static_cast<DWORD>(timestamp >> 32));
}

// The three steps in one, where the TCP step takes up the flow entry the pair step found.
int CEngineProcessingStatistics::UpdateConversationTables(int serviceId, const FRAME_FACTS& facts,
                                                          ULONGLONG timestamp, ULONGLONG storedFrames,
                                                          int captureState)
{
    RecordEvents(serviceId, facts, timestamp);
    m_TcpFlowFacts = nullptr;
    CFlowCache::Entry* flow = nullptr;
    CountPair(facts, timestamp, &flow);
    if (!facts.IsIP() || facts.IPProtocol != IP_PROTOCOL_TCP)
        return 0;
    return CountTcp(serviceId, facts, timestamp, storedFrames, captureState, flow);
}

namespace {

// A table's lock for one frame's update, as its writer, unless the run holds it already.
class CFrameTableLock {
public:
    CFrameTableLock(CQueueArray& table, const CQueueArray* runHeld) : m_Table(runHeld == &table ? nullptr : &table)
    {
        if (m_Table != nullptr)
            m_Table->LockForWriter();
    }
    ~CFrameTableLock()
    {
        if (m_Table != nullptr)
            m_Table->UnlockForWriter();
    }
    CFrameTableLock(const CFrameTableLock&) = delete;
    CFrameTableLock& operator=(const CFrameTableLock&) = delete;

private:
    CQueueArray* m_Table;
};

// The record the index names for key, in place (the caller holds the table's lock), and its index in
// *found; nullptr when the index does not know the key (*known false) or names no record of the
// table (*known true).
template <typename Record, typename Cache>
Record* FindInPlace(Cache& cache, CBinaryHashTable* index, CQueueArray* table, const void* key, bool* known,
                    DWORD* found)
{
    *found = 0;
    *known = cache.Lookup(index, key, found) != FALSE;
    if (!*known)
        return nullptr;
    return static_cast<Record*>(table->LockedRecordAt(static_cast<LONG>(*found)));
}
}  // namespace

// The record at an index of the pair (TCP pair) table, whose lock the caller holds: from the run's
// view of the table when the run holds it, else (or beyond the view) asked of the table.
inline void* CEngineProcessingStatistics::PairRecordAt(LONG index)
{
    if (m_RunPairTable == m_Tables.PairTable) {
        if (void* record = m_RunPairView.At(index))
            return record;
    }
    return m_Tables.PairTable->LockedRecordAt(index);
}

inline void* CEngineProcessingStatistics::TcpPairRecordAt(LONG index)
{
    if (m_RunTcpPairTable == m_Tables.TcpPairTable) {
        if (void* record = m_RunTcpPairView.At(index))
            return record;
    }
    return m_Tables.TcpPairTable->LockedRecordAt(index);
}

// The flow entry of the frame whose turn it is, as its lookahead worked out its key and home line,
// when that key holds the service port of these facts; nullptr otherwise.
inline CFlowCache::Entry* CEngineProcessingStatistics::TurnFlowOf(const FRAME_FACTS& facts)
{
    const FRAME_FLOW* turn = m_Turn;
    if (turn == nullptr || turn->Facts != &facts || turn->Slot == FRAME_FLOW::kNoFlow)
        return nullptr;
    FLOW_KEY key;
    key.Words[0] = turn->Key[0];
    key.Words[1] = turn->Key[1];
    if (CFlowCache::ServicePortOf(key) != facts.ServicePort)
        return nullptr;
    return &m_Flows.Claim(key, turn->Slot);
}

// The flow's key from the frame's header facts and its service port: as the frame's lookahead worked
// it out when the lookahead was read from these facts and its key holds their service port.
CFlowCache::Entry* CEngineProcessingStatistics::FlowOf(const FRAME_FACTS& facts)
{
    if (CFlowCache::Entry* flow = TurnFlowOf(facts))
        return flow;
    const BYTE* header = facts.IPHeader;
    const int protocol = facts.IPProtocol;
    if (facts.EtherType != ETHERTYPE_IPV4 || header == nullptr ||
        (protocol != IP_PROTOCOL_TCP && protocol != IP_PROTOCOL_UDP))
        return nullptr;
    uint32_t source, destination;
    std::memcpy(&source, header + 12, 4);
    std::memcpy(&destination, header + 16, 4);
    FLOW_KEY key;
    if (!CFlowCache::KeyOf(source, destination, facts.SourcePort, facts.DestinationPort, facts.VlanId,
                           protocol == IP_PROTOCOL_TCP, facts.ServicePort, &key))
        return nullptr;
    return &m_Flows.Claim(key);
}

// The frame's counts go to the pair's entry (the record is written only for its SYN, FIN and RST
// counts); the caller holds the table as its writer.
[[gnu::always_inline]] inline void CEngineProcessingStatistics::CountPairFrame(LONG index, ADDRESS_PAIR_STATISTICS* record,
                                                 const FRAME_FACTS& facts, ULONGLONG timestamp, bool fromAddress1)
{
    m_PairEntries.At(index).Count(record, facts.Captured, facts.TcpFlags, timestamp, fromAddress1);
}

// The pair's record is counted where it lies in the table, under the table's lock, instead of being
// copied out and back (808 bytes each way) for every frame. An IPv4 TCP or UDP frame finds its pair
// through its flow's entry; the 48-byte key is built only when the entry does not know the pair.
void CEngineProcessingStatistics::UpdatePairTables(int, const FRAME_FACTS& facts, ULONGLONG timestamp)
{
    m_TcpFlowFacts = nullptr;
    CFlowCache::Entry* flow = nullptr;
    CountPair(facts, timestamp, &flow);
    // The TCP step of the same frame, which follows, takes the flow's entry up.
    if (flow != nullptr && facts.IPProtocol == IP_PROTOCOL_TCP) {
        m_TcpFlowFacts = &facts;
        m_TcpFlow = flow;
    }
}

// *frameFlow: the frame's flow entry where the step found one, whatever it went on to count.
[[gnu::always_inline]] inline void CEngineProcessingStatistics::CountPair(const FRAME_FACTS& facts, ULONGLONG timestamp,
                                                                          CFlowCache::Entry** frameFlow)
{
    if (!m_RunFollowed && (m_Tables.PairIndex == nullptr || m_Tables.PairTable == nullptr))
        return;
    // The flow the frame's lookahead worked out names the pair without its short form: the key's first
    // word is the pair's, the addresses as the pair orders them, so the source lies in its lower half
    // when it is Address1. Any other frame reads the short form, which also holds whether the total
    // length covers the IP header.
    IP_PAIR_WORDS words;
    bool wordsRead = false;
    bool fromAddress1 = false;
    CFlowCache::Entry* flow = nullptr;
    if (const BYTE* header = facts.IPHeader;
        header != nullptr && ((header[2] << 8) | header[3]) >= 20 && (flow = TurnFlowOf(facts)) != nullptr) {
        uint32_t source;
        std::memcpy(&source, header + 12, 4);
        fromAddress1 = static_cast<uint32_t>(m_Turn->Key[0]) == source;
    } else if (CAddressPairs::ReadIpPairWords(facts, facts.ServicePort, &words)) {
        wordsRead = true;
        fromAddress1 = words.FromAddress1;
        flow = FlowOf(facts);
    }
    *frameFlow = flow;
    if (flow == nullptr) {
        UpdateOtherPair(facts, timestamp);
        return;
    }
    // While the run follows the tables it holds them, and a record its view holds is counted there
    // without a lock or a question to the table.
    DWORD found = 0;
    if (m_RunFollowed && m_Flows.KnownPresentFollowed(*flow, CFlowCache::kPairPart, &found)) {
        if (auto* stored = static_cast<ADDRESS_PAIR_STATISTICS*>(m_RunPairView.At(static_cast<LONG>(found)))) {
            CountPairFrame(static_cast<LONG>(found), stored, facts, timestamp, fromAddress1);
            return;
        }
    }
    CFrameTableLock lock(*m_Tables.PairTable, m_RunPairTable);
    // A flow whose entry knows the pair's record counts the frame there, and one whose entry knows
    // that a full table does not hold the pair (AddPair would refuse it) counts nowhere: the common
    // frames, without a call. Any other asks the index.
    if (m_RunFollowed ? m_Flows.KnownPresentFollowed(*flow, CFlowCache::kPairPart, &found)
                      : m_Flows.KnownPresent(*flow, CFlowCache::kPairPart, m_Tables.PairIndex, m_Tables.PairTable,
                                             &found)) {
        if (auto* stored = static_cast<ADDRESS_PAIR_STATISTICS*>(PairRecordAt(static_cast<LONG>(found)))) {
            CountPairFrame(static_cast<LONG>(found), stored, facts, timestamp, fromAddress1);
            return;
        }
    } else if (m_Tables.PairTable->GetCount() >= PAIR_LIMIT_NETWORK &&
               (m_RunFollowed
                    ? m_Flows.KnownAbsentFollowed(*flow, CFlowCache::kPairPart, m_Tables.PairIndex)
                    : m_Flows.KnownAbsent(*flow, CFlowCache::kPairPart, m_Tables.PairIndex, m_Tables.PairTable))) {
        return;
    }
    CountFlowPair(facts, timestamp, *flow, wordsRead ? &words : nullptr, fromAddress1);
}

// The pair step of a frame with a flow whose entry does not answer for its pair (words: the pair's
// short form, nullptr when not read yet); the caller holds the table's lock.
void CEngineProcessingStatistics::CountFlowPair(const FRAME_FACTS& facts, ULONGLONG timestamp, CFlowCache::Entry& flow,
                                                const IP_PAIR_WORDS* words, bool fromAddress1)
{
    PAIR_KEY key;
    bool keyBuilt = false;
    const auto fullKey = [&facts, words, &key, &keyBuilt] {
        if (!keyBuilt) {
            IP_PAIR_WORDS read;
            if (words == nullptr)
                CAddressPairs::ReadIpPairWords(facts, facts.ServicePort, &read);
            CAddressPairs::ExpandIpPairKey(words != nullptr ? *words : read, &key);
            keyBuilt = true;
        }
        return &key;
    };
    // A full table turns away a pair it does not hold (AddPair refuses it): one its filter of held
    // keys rules out is not looked up in the index, and the cache remembers it as absent.
    const auto mayHold = [this, &fullKey] {
        return m_Tables.PairTable->GetCount() < PAIR_LIMIT_NETWORK ||
               m_HeldPairs.MayHold(m_Tables.PairIndex, m_Tables.PairTable, *fullKey());
    };
    DWORD found = 0;
    const bool known = m_Flows.Lookup(flow, CFlowCache::kPairPart, m_Tables.PairIndex, m_Tables.PairTable, &found,
                                      fullKey, mayHold) != FALSE;
    auto* stored = known ? static_cast<ADDRESS_PAIR_STATISTICS*>(
                               m_Tables.PairTable->LockedRecordAt(static_cast<LONG>(found)))
                         : nullptr;
    if (stored == nullptr) {
        // A full table turns away the pair it does not hold (AddPair would).
        if (m_Tables.PairTable->GetCount() >= PAIR_LIMIT_NETWORK)
            return;
        const LONG index = AddPair(facts, timestamp);
        if (index < 0)
            return;
        if (!known)
            m_Flows.RememberAdded(flow, CFlowCache::kPairPart, m_Tables.PairIndex, m_Tables.PairTable,
                                  static_cast<DWORD>(index));
        stored = static_cast<ADDRESS_PAIR_STATISTICS*>(m_Tables.PairTable->LockedRecordAt(index));
        if (stored == nullptr)
            return;
        found = static_cast<DWORD>(index);
    }
    CountPairFrame(static_cast<LONG>(found), stored, facts, timestamp, fromAddress1);
}


// Frames of every other kind, by the pair's 48-byte key.
void CEngineProcessingStatistics::UpdateOtherPair(const FRAME_FACTS& facts, ULONGLONG timestamp)
{
    // The key alone finds a known pair; the 808-byte record is built only for a new one.
    PAIR_FRAME frame;
    if (!CAddressPairs::ReadPairFrame(facts.Packet, facts, facts.ServicePort, FALSE, &frame))
        return;
    const PAIR_KEY& key = frame.Key;
    CFrameTableLock lock(*m_Tables.PairTable, m_RunPairTable);
    if (m_Tables.PairTable->GetCount() >= PAIR_LIMIT_NETWORK &&
        !m_HeldPairs.MayHold(m_Tables.PairIndex, m_Tables.PairTable, key))
        return;
    bool known = false;
    DWORD found = 0;
    auto* stored = FindInPlace<ADDRESS_PAIR_STATISTICS>(m_PairCache, m_Tables.PairIndex, m_Tables.PairTable, &key,
                                                        &known, &found);
    if (stored == nullptr) {
        const LONG index = AddPair(facts, timestamp, &frame);
        if (index < 0)
            return;
        if (!known)
            m_PairCache.RememberAdded(m_Tables.PairIndex, &key, static_cast<DWORD>(index));
        stored = static_cast<ADDRESS_PAIR_STATISTICS*>(m_Tables.PairTable->LockedRecordAt(index));
        if (stored == nullptr)
            return;
        found = static_cast<DWORD>(index);
    }
    CountPairFrame(static_cast<LONG>(found), stored, facts, timestamp, frame.FromAddress1);
}

// Adds the record of the frame's pair (read again here when `frame` is null) and returns its index,
// or -1 when the table is full or refuses it. The caller holds the table's lock.
LONG CEngineProcessingStatistics::AddPair(const FRAME_FACTS& facts, ULONGLONG timestamp, const PAIR_FRAME* frame)
{
    // A full table turns the pair away before its record is worth building.
    if (m_Tables.PairTable->GetCount() >= PAIR_LIMIT_NETWORK)
        return -1;
    PAIR_FRAME read;
    if (frame == nullptr) {
        if (!CAddressPairs::ReadPairFrame(facts.Packet, facts, facts.ServicePort, FALSE, &read))
            return -1;
        frame = &read;
    }
    ADDRESS_PAIR_STATISTICS record;
    CAddressPairs::InitPairRecord(*frame, timestamp, &record);
    record.PortCategory = m_Pairs.ClassifyPairPort(&record, &record.ThreatLevel);
    const LONG added = m_Pairs.AddPairRecord(facts.Packet, m_Tables.PairIndex, m_Tables.PairTable,
                                             PAIR_LIMIT_NETWORK, &frame->Key, &record);
    // An add may move the records: the run's view is taken anew.
    if (added >= 0 && m_RunPairTable == m_Tables.PairTable)
        m_RunPairView = m_RunPairTable->LockedView();
    return added;
}

int CEngineProcessingStatistics::UpdateTcpTables(int serviceId, const FRAME_FACTS& facts, ULONGLONG timestamp,
                                                 ULONGLONG storedFrames, int captureState)
{
    CFlowCache::Entry* const pairFlow = m_TcpFlowFacts == &facts ? m_TcpFlow : nullptr;
    m_TcpFlowFacts = nullptr;
    return CountTcp(serviceId, facts, timestamp, storedFrames, captureState, pairFlow);
}

// The analysis of a segment whose connection's record the table holds (found: its index) and its
// connection entry; the caller holds the table's lock.
[[gnu::always_inline]] inline int CEngineProcessingStatistics::AnalyseConnection(
    int serviceId, const FRAME_FACTS& facts, ULONGLONG timestamp, ULONGLONG storedFrames, int captureState,
    CFlowCache::Entry* flow, TCP_PAIR_STATISTICS* stored, DWORD found)
{
    CPacket* packet = facts.Packet;
    // A full store makes room before the lookup: its oldest entries go, and the flow cache follows
    // the store anew.
    if (m_ConnectionStore.GetNodeCount() >= CONNECTION_STORE_LIMIT) {
        CTcpConnections::ThinConnectionStore(&m_ConnectionStore, CONNECTION_STORE_LIMIT - CONNECTION_STORE_LIMIT / 16,
                                             &m_ThinningTimes);
        m_RunFollowed = false;
    }
    TCP_CONNECTION_STATE* const remembered =
        flow == nullptr ? m_ConnectionStates.Find(m_Tables.TcpPairIndex, &m_ConnectionStore, found)
        : m_RunFollowed ? m_Flows.FindStateFollowed(*flow)
                        : m_Flows.FindState(*flow, m_Tables.TcpPairIndex, &m_ConnectionStore);
    m_Step.FrameBase = storedFrames;
    m_Step.Timestamp = timestamp;
    m_Step.Service = serviceId;
    m_Step.CaptureState = captureState;
    m_Step.Record = stored;
    m_Step.Entry = &m_TcpEntries.At(static_cast<LONG>(found));
    m_Step.Known = remembered;
    m_Analysed = m_Tcp.AnalyseInEntry(m_Step, packet, facts);
    if (remembered == nullptr && m_Analysed != nullptr && m_Analysed != &m_FreshState) {
        if (flow != nullptr)
            m_Flows.RememberState(*flow, m_Analysed);
        else
            m_ConnectionStates.Remember(found, m_Analysed);
    }
    return m_Analysed != nullptr ? 1 : 0;
}

// pairFlow: the flow entry the pair step of the frame found, nullptr for none.
[[gnu::always_inline]] inline int CEngineProcessingStatistics::CountTcp(int serviceId, const FRAME_FACTS& facts,
                                                                        ULONGLONG timestamp, ULONGLONG storedFrames,
                                                                        int captureState, CFlowCache::Entry* pairFlow)
{
    m_Analysed = nullptr;
    if (!m_RunFollowed && (m_Tables.TcpPairIndex == nullptr || m_Tables.TcpPairTable == nullptr))
        return 0;
    // An IPv4 connection is found by its flow: the 56-byte key is built only when the flow's entry does
    // not know the connection, or the table is full or takes it.
    CFlowCache::Entry* flow = pairFlow;
    if (flow == nullptr) {
        if (TCP_PAIR_WORDS words; CTcpConnections::ReadTcpPairWords(facts, &words))
            flow = FlowOf(facts);
    }
    // A flow whose entry knows the connection's record is analysed there without a call (while the
    // run follows the tables, from its view of them without a lock); any other frame asks the index.
    if (flow != nullptr && m_RunFollowed) {
        DWORD found = 0;
        if (m_Flows.KnownPresentFollowed(*flow, CFlowCache::kTcpPart, &found)) {
            if (auto* stored = static_cast<TCP_PAIR_STATISTICS*>(m_RunTcpPairView.At(static_cast<LONG>(found))))
                return AnalyseConnection(serviceId, facts, timestamp, storedFrames, captureState, flow, stored, found);
        }
    }
    if (flow != nullptr) {
        CFrameTableLock lock(*m_Tables.TcpPairTable, m_RunTcpPairTable);
        DWORD found = 0;
        if (m_RunFollowed ? m_Flows.KnownPresentFollowed(*flow, CFlowCache::kTcpPart, &found)
                          : m_Flows.KnownPresent(*flow, CFlowCache::kTcpPart, m_Tables.TcpPairIndex,
                                                 m_Tables.TcpPairTable, &found)) {
            if (auto* stored = static_cast<TCP_PAIR_STATISTICS*>(TcpPairRecordAt(static_cast<LONG>(found))))
                return AnalyseConnection(serviceId, facts, timestamp, storedFrames, captureState, flow, stored, found);
        }
    }
    return CountOtherConnection(serviceId, facts, timestamp, storedFrames, captureState, flow);
}

// The TCP step of a frame whose flow entry does not answer for its connection's record (flow: the
// entry, nullptr for a frame without one).
int CEngineProcessingStatistics::CountOtherConnection(int serviceId, const FRAME_FACTS& facts, ULONGLONG timestamp,
                                                      ULONGLONG storedFrames, int captureState,
                                                      CFlowCache::Entry* flow)
{
    CPacket* packet = facts.Packet;
    TCP_PAIR_KEY key;
    bool keyBuilt = false;
    if (flow == nullptr) {
        if (!CTcpConnections::ReadTcpPairKey(packet, facts, &key))
            return 0;
        keyBuilt = true;
    }
    const auto fullKey = [&]() -> const TCP_PAIR_KEY* {
        if (!keyBuilt) {
            // A frame with a flow has the short form.
            TCP_PAIR_WORDS words;
            CTcpConnections::ReadTcpPairWords(facts, &words);
            CTcpConnections::ExpandTcpPairKey(words, &key);
            keyBuilt = true;
        }
        return &key;
    };
    CFrameTableLock lock(*m_Tables.TcpPairTable, m_RunTcpPairTable);
    // A connection a full table turns away counts nowhere, keeps no entry, and its analysis serves
    // only the diagnosis of a frame that a capture may store: without one it is not analysed.
    // A flow whose entry knows the connection as absent is turned away without its key.
    const bool mayBeStored = captureState == CAPTURE_STATE_CAPTURING || captureState == CAPTURE_STATE_WAITING_FOR_TRIGGER;
    if (!mayBeStored && m_Tables.TcpPairTable->GetCount() >= TCP_PAIR_LIMIT_NETWORK &&
        ((flow != nullptr &&
          m_Flows.KnownAbsent(*flow, CFlowCache::kTcpPart, m_Tables.TcpPairIndex, m_Tables.TcpPairTable)) ||
         !m_HeldTcpPairs.MayHold(m_Tables.TcpPairIndex, m_Tables.TcpPairTable, *fullKey())))
        return 0;
    DWORD found = 0;
    const bool known =
        (flow != nullptr ? m_Flows.Lookup(*flow, CFlowCache::kTcpPart, m_Tables.TcpPairIndex, m_Tables.TcpPairTable,
                                          &found, fullKey, [] { return true; })
                         : m_TcpPairCache.Lookup(m_Tables.TcpPairIndex, &key, &found)) != FALSE;
    auto* stored = known ? static_cast<TCP_PAIR_STATISTICS*>(
                               m_Tables.TcpPairTable->LockedRecordAt(static_cast<LONG>(found)))
                         : nullptr;
    // The record is built only for a connection the table does not hold.
    TCP_PAIR_STATISTICS record;
    if (stored == nullptr && m_Tcp.InitTcpPairRecord(packet, facts, facts.ServicePort, timestamp, &record) == nullptr)
        return 0;
    if (stored == nullptr) {
        const LONG index = m_Tcp.AddTcpPairRecord(packet, m_Tables.TcpPairIndex, m_Tables.TcpPairTable,
                                                  TCP_PAIR_LIMIT_NETWORK, fullKey(), &record);
        // An add may move the records: the run's view is taken anew.
        if (index >= 0 && m_RunTcpPairTable == m_Tables.TcpPairTable)
            m_RunTcpPairView = m_RunTcpPairTable->LockedView();
        if (index >= 0) {
            if (!known && flow != nullptr)
                m_Flows.RememberAdded(*flow, CFlowCache::kTcpPart, m_Tables.TcpPairIndex, m_Tables.TcpPairTable,
                                      static_cast<DWORD>(index));
            else if (!known)
                m_TcpPairCache.RememberAdded(m_Tables.TcpPairIndex, &key, static_cast<DWORD>(index));
            stored = static_cast<TCP_PAIR_STATISTICS*>(m_Tables.TcpPairTable->LockedRecordAt(index));
            found = static_cast<DWORD>(index);
        }
    }
    // A connection the full table cannot take is still analysed, on the frame's own record and as a
    // new connection's each time: it keeps no entry in the store, which would otherwise grow by one
    // for every connection a busy network opens while the table is full.
    if (stored == nullptr) {
        if (!mayBeStored)
            return 0;
        m_Analysed = m_Tcp.AnalyseInStore(storedFrames, serviceId, packet, facts, &record, timestamp, nullptr,
                                          captureState, nullptr, &m_FreshState, &m_Key);
        return m_Analysed != nullptr ? 1 : 0;
    }
    return AnalyseConnection(serviceId, facts, timestamp, storedFrames, captureState, flow, stored, found);
}

void CEngineProcessingStatistics::UpdateCaptureStatistics(const FRAME_FACTS& facts)
{
    UpdateNetworkStatistics(&m_CaptureStatistics, facts);
}

void CEngineProcessingStatistics::DiagnoseFrame(int serviceId, CPacket* packet, ULONGLONG storedFrames, int tcpResult)
{
    if (m_Profile == nullptr || m_Tables.DiagnosisTable == nullptr)
        return;
    // The diagnosis reads (and may latch) the connection's entry the TCP step left for this frame,
    // where it lies in the store; a frame the TCP step did not analyse gets a zero-filled state.
    TCP_CONNECTION_STATE* state = tcpResult != 0 && m_Analysed != nullptr ? m_Analysed : &m_NoConnection;
    DIAGNOSIS_COUNTERS counters{m_CaptureStatistics.DiagnosisBySeverity, m_CaptureStatistics.DiagnosisByGroup};
    m_Diagnosis.DiagnoseFrameInStore(m_Profile, counters, storedFrames, &m_EventCounter, serviceId, packet, state,
                                     m_Tables.DiagnosisTable);
}
