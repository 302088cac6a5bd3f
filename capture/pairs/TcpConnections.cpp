#include "TcpConnections.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "AddressOrder.h"
#include "PairEntries.h"
#include "PortDefinitions.h"
#include "RecordCopy.h"

namespace {

constexpr BYTE kFin = 0x01;
constexpr BYTE kSyn = 0x02;
constexpr BYTE kRst = 0x04;
constexpr BYTE kAck = 0x10;
constexpr UINT kTcpHeaderBytes = 20;  // without options

// What one segment tells the analysis.
struct Segment {
    BYTE Flags;
    UINT Window;
    DWORD Seq;
    DWORD Ack;
    int16_t Length;
    int Side;           // 1 sent by Address1, 0 by Address2
    ULONGLONG Number;   // frame number
    ULONGLONG Time;
    bool Capturing;
};

// Copies a frame's network address: an IPv4 or IPv6 one with a copy of fixed size. A copy of a length
// the compiler cannot see is a call, and a segment's two addresses are copied several times over.
inline void CopyAddress(BYTE* to, const BYTE* from, size_t length)
{
    if (length == 4)
        std::memcpy(to, from, 4);
    else if (length == 16)
        std::memcpy(to, from, 16);
    else
        std::memcpy(to, from, length);
}

void UpdateFrameExtremes(int16_t* minimum, int16_t* maximum, int16_t length)
{
    if (*minimum == 0 || *minimum > length)
        *minimum = length;
    if (*maximum == 0 || *maximum < length)
        *maximum = length;
}

// Adds one ACK time to a count, sum and average: the first sample only counts.
void AddAckTime(ULONGLONG* count, ULONGLONG* sum, ULONGLONG* average, ULONGLONG elapsed)
{
    *count += 1;
    if (*count > 1) {
        *sum += elapsed;
        *average = *sum / *count;
    }
}

// What the analysis of a segment counts and reads of its connection's pair record, written into the
// record itself: the document's counting and a connection that the full table turns away. Side 1 is
// Address1's, 0 Address2's.
class CRecordCounts {
public:
    explicit CRecordCounts(TCP_PAIR_STATISTICS* record) : m_Record(record) {}
    TCP_PAIR_STATISTICS* Record() const { return m_Record; }
    bool IsTcp() const { return m_Record->SubProtocol == IP_PROTOCOL_TCP; }
    bool IsIPv6() const { return m_Record->EtherType == ETHERTYPE_IPV6; }
    int SideOf(const BYTE* source, const BYTE*, size_t addressLength) const
    {
        return SameAddress(source, m_Record->Address1, addressLength) ? 1 : 0;
    }
    // A frame whose sides could not be read.
    void CountUnsided(UINT length, ULONGLONG timestamp)
    {
        m_Record->LastSeen = timestamp;
        CountFrame(m_Record->Total, length);
        CountFrame(m_Record->SizeClass[SizeClassOf(length)], length);
    }
    void CountSided(int side, UINT length, int16_t frameLength, ULONGLONG timestamp)
    {
        CountUnsided(length, timestamp);
        if (side == 1) {
            CountFrame(m_Record->FromAddress1, length);
            UpdateFrameExtremes(&m_Record->MinFrame1, &m_Record->MaxFrame1, frameLength);
        } else {
            CountFrame(m_Record->FromAddress2, length);
            UpdateFrameExtremes(&m_Record->MinFrame2, &m_Record->MaxFrame2, frameLength);
        }
    }
    void CountFlags(BYTE flags, UINT length)
    {
        if (flags & kFin)
            CountFrame(m_Record->Fin, length);
        if (flags & kSyn)
            CountFrame(m_Record->Syn, length);
        if (flags & kRst)
            CountFrame(m_Record->Rst, length);
    }
    BYTE State() const { return m_Record->ConnectionState; }
    void SetState(BYTE value) { m_Record->ConnectionState = value; }
    void AddRetransmission(int side)
    {
        if (side == 1)
            m_Record->Retransmissions1 += 1.0;
        else
            m_Record->Retransmissions2 += 1.0;
    }
    bool SecondRetransmissionOf1() const { return m_Record->Retransmissions1 == 2.0; }
    void AddAckTime(int side, ULONGLONG elapsed)
    {
        if (side == 1)
            ::AddAckTime(&m_Record->AckCount1, &m_Record->AckTimeSum1, &m_Record->AverageAckTime1, elapsed);
        else
            ::AddAckTime(&m_Record->AckCount2, &m_Record->AckTimeSum2, &m_Record->AverageAckTime2, elapsed);
    }
    void SeenFrom(int side, ULONGLONG timestamp)
    {
        ULONGLONG& first = side == 1 ? m_Record->FirstSeen1 : m_Record->FirstSeen2;
        if (first == 0)
            first = timestamp;
        (side == 1 ? m_Record->LastSeen1 : m_Record->LastSeen2) = timestamp;
    }
    // A new connection's first segment: an acknowledgement counts for Address1, without a time, and
    // the segment is Address1's first and last.
    void CountFirstAck() { m_Record->AckCount1 += 1; }
    void Opened(ULONGLONG timestamp)
    {
        m_Record->FirstSeen1 = timestamp;
        m_Record->LastSeen1 = timestamp;
    }

private:
    TCP_PAIR_STATISTICS* m_Record;
};

// The same counts written into the record's compact entry (TCP_PAIR_ENTRY), which the engine's
// table fills its record from when it is read. A typical segment writes the entry's first line only;
// what is rare (a side's first segment, a frame or time too large for the entry) goes to the record,
// the entry folded in first where the record holds the same figure.
class CEntryCounts {
public:
    CEntryCounts(TCP_PAIR_STATISTICS* record, TCP_PAIR_ENTRY* entry, bool v6)
        : m_Record(record), m_Entry(entry), m_V6(v6)
    {
        if (!entry->IsKnown())
            entry->Know(record, v6 ? 16 : 4);
    }
    TCP_PAIR_STATISTICS* Record() const { return m_Record; }
    bool IsTcp() const { return true; }  // the table takes TCP records only
    bool IsIPv6() const { return m_V6; }
    // The record's Address1 is the source when it sorts first of the two as the source does.
    int SideOf(const BYTE* source, const BYTE* destination, size_t addressLength) const
    {
        const bool sourceFirst = !AddressSortsAfter(source, destination, addressLength);
        return sourceFirst == ((m_Entry->Flags & TCP_PAIR_ENTRY::kAddress1First) != 0) ? 1 : 0;
    }
    void CountUnsided(UINT length, ULONGLONG timestamp)
    {
        m_Entry->FoldInto(m_Record);
        CRecordCounts(m_Record).CountUnsided(length, timestamp);
    }
    void CountSided(int side, UINT length, int16_t frameLength, ULONGLONG timestamp)
    {
        TCP_PAIR_ENTRY& e = *m_Entry;
        if (e.Counts.Pending() >= PAIR_ENTRY_MAX_FRAMES || length > PAIR_ENTRY_MAX_LENGTH) [[unlikely]] {
            e.FoldInto(m_Record);
            if (length > PAIR_ENTRY_MAX_LENGTH) {
                CRecordCounts(m_Record).CountSided(side, length, frameLength, timestamp);
                return;
            }
        }
        e.LastSeen = timestamp;
        BYTE mainClass = e.MainClass();
        CountEntryFrame(e.Counts, e.Others, &mainClass, side, length, SizeClassOf(length));
        e.Flags = static_cast<BYTE>((e.Flags & ~TCP_PAIR_ENTRY::kClassMask) | mainClass);
        UpdateFrameExtremes(&e.MinFrame[side], &e.MaxFrame[side], frameLength);
    }
    void CountFlags(BYTE flags, UINT length)
    {
        if ((flags & (kFin | kSyn | kRst)) == 0)
            return;
        if (length > PAIR_ENTRY_MAX_LENGTH) {
            CRecordCounts(m_Record).CountFlags(flags, length);
            return;
        }
        const BYTE bits[3] = {kSyn, kFin, kRst};
        for (int i = 0; i < 3; ++i) {
            if (flags & bits[i]) {
                m_Entry->FlagPackets[i] = static_cast<WORD>(m_Entry->FlagPackets[i] + 1);
                m_Entry->FlagBytes[i] += length;
            }
        }
    }
    BYTE State() const { return m_Entry->ConnectionState; }
    void SetState(BYTE value) { m_Entry->ConnectionState = value; }
    void AddRetransmission(int side)
    {
        m_Entry->Retransmissions[side] = static_cast<WORD>(m_Entry->Retransmissions[side] + 1);
        if (side == 1)
            m_Entry->SetRetransmissionsOf1(m_Entry->RetransmissionsOf1() + 1);
    }
    bool SecondRetransmissionOf1() const { return m_Entry->RetransmissionsOf1() == 2; }
    void AddAckTime(int side, ULONGLONG elapsed)
    {
        TCP_PAIR_ENTRY& e = *m_Entry;
        BYTE& flags = e.SideFlags[side];
        if ((flags & TCP_PAIR_ENTRY::kAcked) == 0) {
            // The side's first time only counts.
            e.AckCount[side] = static_cast<WORD>(e.AckCount[side] + 1);
            flags |= TCP_PAIR_ENTRY::kAcked;
            return;
        }
        if (elapsed > UINT32_MAX - e.AckTimeSum[side]) [[unlikely]] {
            e.FoldInto(m_Record);
            if (elapsed > UINT32_MAX) {
                CRecordCounts(m_Record).AddAckTime(side, elapsed);
                return;
            }
        }
        e.AckCount[side] = static_cast<WORD>(e.AckCount[side] + 1);
        e.AckTimeSum[side] += static_cast<DWORD>(elapsed);
        flags |= TCP_PAIR_ENTRY::kAverageDue;
    }
    void SeenFrom(int side, ULONGLONG timestamp)
    {
        BYTE& flags = m_Entry->SideFlags[side];
        if ((flags & TCP_PAIR_ENTRY::kFirstSeen) == 0) [[unlikely]] {
            (side == 1 ? m_Record->FirstSeen1 : m_Record->FirstSeen2) = timestamp;
            if (timestamp != 0)
                flags |= TCP_PAIR_ENTRY::kFirstSeen;
        }
        m_Entry->LastSeenOf[side] = timestamp;
        flags |= TCP_PAIR_ENTRY::kLastSeenDue;
    }
    void CountFirstAck()
    {
        // Without a time: an average its last time set stays, so it is written in first.
        if (m_Entry->SideFlags[1] & TCP_PAIR_ENTRY::kAverageDue)
            m_Entry->FoldInto(m_Record);
        m_Entry->AckCount[1] = static_cast<WORD>(m_Entry->AckCount[1] + 1);
        m_Entry->SideFlags[1] |= TCP_PAIR_ENTRY::kAcked;
    }
    void Opened(ULONGLONG timestamp)
    {
        BYTE& flags = m_Entry->SideFlags[1];
        m_Record->FirstSeen1 = timestamp;
        flags = static_cast<BYTE>(timestamp != 0 ? flags | TCP_PAIR_ENTRY::kFirstSeen
                                                 : flags & ~TCP_PAIR_ENTRY::kFirstSeen);
        m_Entry->LastSeenOf[1] = timestamp;
        flags |= TCP_PAIR_ENTRY::kLastSeenDue;
    }

private:
    TCP_PAIR_STATISTICS* m_Record;
    TCP_PAIR_ENTRY* m_Entry;
    bool m_V6;
};

// The entry's counts of a segment whose address family is known where the analysis is compiled: an
// IPv4 segment, the common one, is analysed without asking which lengths its addresses have.
template <bool V6>
class CFamilyEntryCounts : public CEntryCounts {
public:
    CFamilyEntryCounts(TCP_PAIR_STATISTICS* record, TCP_PAIR_ENTRY* entry) : CEntryCounts(record, entry, V6) {}
    bool IsIPv6() const { return V6; }
};

template <typename Counts>
void SetState(Counts& counts, TCP_CONNECTION_STATE* state, BYTE value)
{
    state->State = value;
    counts.SetState(value);
}

void BuildConnectionKey(const BYTE* source, const BYTE* destination, int addressLength, const TCP_PAIR_STATISTICS* record,
                        CONNECTION_KEY* key)
{
    std::memset(key, 0, sizeof(*key));
    const bool swap = AddressSortsAfter(source, destination, static_cast<size_t>(addressLength));
    CopyAddress(key->LowerAddress, swap ? destination : source, static_cast<size_t>(addressLength));
    CopyAddress(key->OtherAddress, swap ? source : destination, static_cast<size_t>(addressLength));
    key->EtherType = record->EtherType;
    key->IPProtocol = 6;
    key->VlanId = record->VlanId;
    key->LowerPort = std::min(record->Port1, record->Port2);
    key->HigherPort = std::max(record->Port1, record->Port2);
}

// The key of a connection between two addresses (each 16 bytes, zero beyond its length).
void FillTcpPairKey(DWORD etherType, const BYTE* address1, const BYTE* address2, DWORD port1, DWORD port2,
                    int32_t vlanId, TCP_PAIR_KEY* key)
{
    std::memset(key, 0, sizeof(*key));
    const size_t length = etherType == ETHERTYPE_IPV6 ? 16 : 4;
    const bool swap = AddressSortsAfter(address1, address2, length);
    std::memcpy(key->LowerAddress, swap ? address2 : address1, 16);
    std::memcpy(key->OtherAddress, swap ? address1 : address2, 16);
    key->LowerPort = swap ? port2 : port1;
    key->OtherPort = swap ? port1 : port2;
    key->EtherType = etherType;
    key->VlanId = vlanId;
}

}  // namespace

BOOL CTcpConnections::CreateConnectionStore(CBinaryHashTable* store)
{
    return store->Create(CONNECTION_STORE_BUCKETS, sizeof(CONNECTION_KEY), sizeof(TCP_CONNECTION_STATE));
}

namespace {

struct THINNING {
    std::vector<ULONGLONG>* Times;
    ULONGLONG Before;    // entries seen before this time go
    size_t AtTimeToGo;   // and this many of those seen at it
};

int CollectLastTime(void* context, const void* value)
{
    static_cast<THINNING*>(context)->Times->push_back(static_cast<const TCP_CONNECTION_STATE*>(value)->LastTime);
    return 1;
}

int KeepRecent(void* context, const void* value)
{
    auto* thinning = static_cast<THINNING*>(context);
    const ULONGLONG last = static_cast<const TCP_CONNECTION_STATE*>(value)->LastTime;
    if (last < thinning->Before)
        return 0;
    if (last == thinning->Before && thinning->AtTimeToGo > 0) {
        --thinning->AtTimeToGo;
        return 0;
    }
    return 1;
}

}  // namespace

void CTcpConnections::ThinConnectionStore(CBinaryHashTable* store, size_t keep, std::vector<ULONGLONG>* times)
{
    if (store->GetNodeCount() <= keep)
        return;
    THINNING thinning{times, 0, 0};
    times->clear();
    store->RemoveIf(&CollectLastTime, &thinning);  // keeps every entry: reads their times
    if (times->size() <= keep)
        return;
    const size_t toGo = times->size() - keep;
    std::nth_element(times->begin(), times->begin() + static_cast<std::ptrdiff_t>(toGo - 1), times->end());
    thinning.Before = (*times)[toGo - 1];
    const size_t below = static_cast<size_t>(
        std::count_if(times->begin(), times->begin() + static_cast<std::ptrdiff_t>(toGo),
                      [&thinning](ULONGLONG t) { return t < thinning.Before; }));
    thinning.AtTimeToGo = toGo - below;
    store->RemoveIf(&KeepRecent, &thinning);
}

bool CTcpConnections::IsServicePort(UINT port, int service) const
{
    return service >= 0 && m_Ports != nullptr && m_Ports->IsServicePort(port, 6, service);
}

TCP_PAIR_STATISTICS* CTcpConnections::InitTcpPairRecord(CPacket* packet, ULONGLONG timestamp,
                                                        TCP_PAIR_STATISTICS* record) const
{
    if (packet == nullptr || record == nullptr)
        return nullptr;
    PACKET_HEADER_FACTS facts;
    facts.EtherType = packet->GetEtherType();
    if (!IsIPEtherType(facts.EtherType) || (facts.IPProtocol = packet->GetIPProtocol()) != IP_PROTOCOL_TCP) {
        ClearRecord(record);
        return nullptr;
    }
    facts.SourcePort = packet->GetSourcePort();
    facts.DestinationPort = packet->GetDestinationPort();
    facts.VlanId = packet->GetVLANID();
    return InitTcpPairRecord(packet, facts, packet->GetServicePort(), timestamp, record);
}

TCP_PAIR_STATISTICS* CTcpConnections::InitTcpPairRecord(CPacket* packet, const PACKET_HEADER_FACTS& facts,
                                                        int servicePort, ULONGLONG timestamp,
                                                        TCP_PAIR_STATISTICS* record) const
{
    if (packet == nullptr || record == nullptr)
        return nullptr;
    ClearRecord(record);
    const int etherType = facts.EtherType;
    if (!IsIPEtherType(etherType) || facts.IPProtocol != IP_PROTOCOL_TCP)
        return nullptr;
    PACKET_ADDRESSES addresses;
    if (!packet->GetNetworkAddresses(&addresses))
        return nullptr;
    const int source = facts.SourcePort;
    const int destination = facts.DestinationPort;
    if (source < 0 || destination < 0)
        return nullptr;
    record->EtherType = static_cast<DWORD>(etherType);
    record->SubProtocol = 6;
    record->Port1 = static_cast<DWORD>(source);
    record->Port2 = static_cast<DWORD>(destination);
    record->Detail = servicePort;
    CopyAddress(record->Address1, addresses.Source, addresses.Length);
    CopyAddress(record->Address2, addresses.Destination, addresses.Length);
    record->VlanId = facts.VlanId;
    record->FirstSeen = timestamp;
    record->LastSeen = timestamp;
    return record;
}

void CTcpConnections::BuildTcpPairKey(const TCP_PAIR_STATISTICS* record, TCP_PAIR_KEY* key)
{
    FillTcpPairKey(record->EtherType, record->Address1, record->Address2, record->Port1, record->Port2,
                   record->VlanId, key);
}

bool CTcpConnections::ReadTcpPairKey(CPacket* packet, TCP_PAIR_KEY* key)
{
    if (packet == nullptr)
        return false;
    PACKET_HEADER_FACTS facts;
    facts.EtherType = packet->GetEtherType();
    if (!IsIPEtherType(facts.EtherType) || (facts.IPProtocol = packet->GetIPProtocol()) != IP_PROTOCOL_TCP)
        return false;
    facts.SourcePort = packet->GetSourcePort();
    facts.DestinationPort = packet->GetDestinationPort();
    facts.VlanId = packet->GetVLANID();
    return ReadTcpPairKey(packet, facts, key);
}

bool CTcpConnections::ReadTcpPairKey(CPacket* packet, const PACKET_HEADER_FACTS& facts, TCP_PAIR_KEY* key)
{
    if (packet == nullptr)
        return false;
    // The tests of InitTcpPairRecord, in its order.
    const int etherType = facts.EtherType;
    if (!IsIPEtherType(etherType) || facts.IPProtocol != IP_PROTOCOL_TCP)
        return false;
    PACKET_ADDRESSES addresses;
    if (!packet->GetNetworkAddresses(&addresses))
        return false;
    const int source = facts.SourcePort;
    const int destination = facts.DestinationPort;
    if (source < 0 || destination < 0)
        return false;
    BYTE address1[16] = {};
    BYTE address2[16] = {};
    CopyAddress(address1, addresses.Source, std::min<size_t>(addresses.Length, sizeof(address1)));
    CopyAddress(address2, addresses.Destination, std::min<size_t>(addresses.Length, sizeof(address2)));
    FillTcpPairKey(static_cast<DWORD>(etherType), address1, address2, static_cast<DWORD>(source),
                   static_cast<DWORD>(destination), facts.VlanId, key);
    return true;
}

void CTcpConnections::ExpandTcpPairKey(const TCP_PAIR_WORDS& words, TCP_PAIR_KEY* key)
{
    std::memset(key, 0, sizeof(*key));
    const auto lower = static_cast<uint32_t>(words.Key[0]);
    const auto other = static_cast<uint32_t>(words.Key[0] >> 32);
    std::memcpy(key->LowerAddress, &lower, 4);
    std::memcpy(key->OtherAddress, &other, 4);
    key->LowerPort = static_cast<DWORD>(words.Key[1] & 0xFFFF);
    key->OtherPort = static_cast<DWORD>((words.Key[1] >> 16) & 0xFFFF);
    key->EtherType = ETHERTYPE_IPV4;
    key->VlanId = static_cast<int32_t>(static_cast<uint32_t>(words.Key[1] >> 32));
}

LONG CTcpConnections::FindTcpPairRecord(CBinaryHashTable* index, CQueueArray* table, TCP_PAIR_KEY* key,
                                        TCP_PAIR_STATISTICS* record) const
{
    BuildTcpPairKey(record, key);
    DWORD found = 0;
    if (!index->Lookup(key, &found))
        return -1;
    TCP_PAIR_STATISTICS stored;
    DWORD length = sizeof(stored);
    if (!table->GetAt(static_cast<LONG>(found), &length, &stored) || length != sizeof(stored))
        return -1;
    *record = stored;
    return static_cast<LONG>(found);
}

LONG CTcpConnections::AddTcpPairRecord(CPacket* packet, CBinaryHashTable* index, CQueueArray* table, DWORD limit,
                                       const TCP_PAIR_KEY* key, TCP_PAIR_STATISTICS* record) const
{
    if (limit != static_cast<DWORD>(-1) && table->GetCount() >= limit)
        return -1;
    if (!IsIPEtherType(record->EtherType) || record->SubProtocol != IP_PROTOCOL_TCP)
        return -1;
    char protocol[PACKET_TEXT_SIZE];
    char ports[PACKET_TEXT_SIZE];
    CPacket::GetIPProtocolText(6, protocol);
    packet->GetPortPairText(static_cast<int>(record->Port1), static_cast<int>(record->Port2), 6, ports, sizeof(ports));
    char name[3 * PACKET_TEXT_SIZE];
    std::snprintf(name, sizeof(name), "%s %s %s", record->EtherType == ETHERTYPE_IPV6 ? "IPv6" : "IP", protocol, ports);
    // A longer name is cut to the field.
    const size_t length = strnlen(name, sizeof(record->Name) - 1);
    std::memcpy(record->Name, name, length);
    record->Name[length] = '\0';
    const LONG added = table->Add(sizeof(*record), record);
    if (added < 0)
        return -1;
    index->Add(key, static_cast<DWORD>(added));
    return added;
}

namespace {

// Steps of an existing connection's analysis; false when the segment is a repeat.
template <typename Counts>
[[gnu::always_inline]] inline bool AnalyseRepeat(const Segment& s, Counts& counts, TCP_CONNECTION_STATE* state)
{
    state->Retransmission = 0;
    if (s.Side != state->LastFromAddress1 || s.Seq != state->LastSeq || s.Ack != state->LastAck ||
        s.Length != state->LastLength)
        return false;
    state->Retransmission = 1;
    state->Retransmissions += 1.0;
    counts.AddRetransmission(s.Side);
    if (counts.SecondRetransmissionOf1() && counts.State() == TCP_STATE_SYN_SENT)
        SetState(counts, state, TCP_STATE_FAILED);
    return true;
}

template <typename Counts>
void AnalyseTransitions(const Segment& s, Counts& counts, TCP_CONNECTION_STATE* state)
{
    const BYTE f = s.Flags;
    if ((f & 0x1F) == kAck && (state->State == TCP_STATE_SYN_SENT || state->State == TCP_STATE_SYN_ACKNOWLEDGED))
        SetState(counts, state, TCP_STATE_ESTABLISHED);
    if ((f & 0x1F) == (kSyn | kAck) && state->State == TCP_STATE_SYN_SENT)
        SetState(counts, state, TCP_STATE_SYN_ACKNOWLEDGED);
    if ((f & kAck) && state->State == TCP_STATE_CLOSING)
        SetState(counts, state, TCP_STATE_CLOSED);
    if ((f & kFin) && state->State != TCP_STATE_CLOSED) {
        const bool otherSide = s.Side != state->LastFromAddress1;
        SetState(counts, state, otherSide && state->State == TCP_STATE_CLOSING ? TCP_STATE_CLOSED : TCP_STATE_CLOSING);
    }
    if (f & kRst)
        SetState(counts, state,
                 (f & kAck) && state->State == TCP_STATE_SYN_SENT ? TCP_STATE_FAILED : TCP_STATE_CLOSED);
}

template <typename Counts>
void AnalyseAckTime(const Segment& s, Counts& counts, TCP_CONNECTION_STATE* state)
{
    if (!(s.Flags & kAck))
        return;
    if (s.Side != state->LastFromAddress1) {
        if (s.Capturing) {
            state->PreviousAckPacket = state->AckPacket;
            state->PreviousAckTime = state->AckTime;
            state->AckPacket = s.Number;
            state->AckTime = s.Time;
        }
        const ULONGLONG elapsed = ElapsedTicks(s.Time, state->LastTime);
        AddAckTime(&state->AckCount, &state->AckTimeSum, &state->AverageAckTime, elapsed);
        counts.AddAckTime(s.Side, elapsed);
    } else if (s.Capturing) {
        state->PreviousAckPacket = 0;
        state->PreviousAckTime = 0;
        state->AckPacket = s.Number;
        state->AckTime = s.Time;
    }
}

void AnalyseRequestReply(const Segment& s, bool request, bool hasData, TCP_CONNECTION_STATE* state)
{
    if (request) {
        state->AnsweredRequestPacket = 0;
        state->AnsweredRequestTime = 0;
        state->RequestTime = s.Time;
        state->RequestPacket = s.Number;
    } else if (state->RequestTime != 0) {
        if (s.Capturing) {
            state->AnsweredRequestPacket = state->RequestPacket;
            state->AnsweredRequestTime = state->RequestTime;
        }
        state->RequestPacket = 0;
        state->RequestTime = 0;
    } else {
        state->AnsweredRequestPacket = 0;
        state->AnsweredRequestTime = 0;
    }
    state->AnsweredDataPacket = 0;
    state->AnsweredDataTime = 0;
    if (!hasData)
        return;
    if (request) {
        if (state->DataRequestTime == 0) {
            state->DataRequestTime = s.Time;
            state->DataRequestPacket = s.Number;
        }
    } else if (state->DataRequestTime != 0) {
        if (s.Capturing) {
            state->AnsweredDataPacket = state->DataRequestPacket;
            state->AnsweredDataTime = state->DataRequestTime;
        }
        state->DataRequestPacket = 0;
        state->DataRequestTime = 0;
    }
}

void AnalyseWindow(const Segment& s, TCP_CONNECTION_STATE* state)
{
    if (s.Window == state->Window) {
        state->SameWindowCount += 1.0;
    } else {
        state->Raised &= static_cast<WORD>(~RAISED_WINDOW_FROZEN);
        state->Window = static_cast<WORD>(s.Window);
        state->SameWindowCount = 1.0;
        if (s.Capturing)
            state->WindowChangePacket = s.Number;
    }
    if (!(s.Flags & kSyn)) {
        WORD& own = state->MaxWindowOf[s.Side != 0 ? 1 : 0];
        if (s.Window > own)
            own = static_cast<WORD>(s.Window);
    }
    if (state->Window == 0) {
        if (state->ZeroWindowTime == 0) {
            if (s.Capturing)
                state->ZeroWindowPacket = s.Number;
            state->ZeroWindowTime = s.Time;
        }
    } else {
        state->Raised &= static_cast<WORD>(~RAISED_ZERO_WINDOW);
        state->ZeroWindowTime = 0;
    }
}

void RememberSegment(const Segment& s, TCP_CONNECTION_STATE* state)
{
    state->LastSeq = s.Seq;
    state->LastAck = s.Ack;
    state->LastLength = s.Length;
}

// The analysis of a segment of a connection the store knows, on its entry. isRequest answers whether
// the segment goes to the service's port; it is asked only when needed. hasData: the segment carries
// payload bytes.
template <typename Counts, typename IsRequest>
void AnalyseKnownConnection(const Segment& s, IsRequest isRequest, bool hasData, Counts& counts, ULONGLONG timestamp,
                            TCP_CONNECTION_STATE* state)
{
    // A bare SYN while nothing came back is another attempt to connect.
    if (s.Flags == kSyn && state->FramesFrom2 == 0.0)
        state->ConnectAttempts += 1;
    if (AnalyseRepeat(s, counts, state))
        return;
    AnalyseTransitions(s, counts, state);
    AnalyseAckTime(s, counts, state);
    const BYTE connectionState = counts.State();
    if (connectionState != TCP_STATE_CLOSING && connectionState != TCP_STATE_CLOSED &&
        connectionState != TCP_STATE_FAILED) {
        if (s.Flags & kAck) {
            const bool request = isRequest();
            AnalyseRequestReply(s, request, hasData, state);
        }
        AnalyseWindow(s, state);
    }
    state->PreviousTime = state->LastTime;
    state->PreviousPacket = state->LastPacket;
    state->Frames += 1.0;
    state->LastTime = timestamp;
    state->LastPacket = s.Number;
    counts.SeenFrom(s.Side, timestamp);
    if (s.Side == 1) {
        state->LastFromAddress1 = 1;
    } else {
        state->FramesFrom2 += 1.0;
        state->LastFromAddress1 = 0;
    }
    RememberSegment(s, state);
}

// The IPv4 or IPv6 addresses of the frame whose header facts are given, when its IP header holds
// `need` bytes as GetIPReader bounds it (by the header's length field, clamped to the captured
// bytes); false otherwise. The facts name an IP header only when its fixed part was captured whole:
// an IPv6 header then always holds its 40 bytes, an IPv4 header its 20 unless its total length says
// fewer. The reader answers any other need (a record of the other version).
// Inline: a call cost a twentieth of a known connection's segment.
[[gnu::always_inline]] inline bool ReadIPAddresses(CPacket* packet, const PACKET_HEADER_FACTS& facts, size_t need,
                                                   PACKET_ADDRESSES* out)
{
    const BYTE* header = facts.IPHeader;
    if (header == nullptr)
        return false;
    const bool v6 = facts.EtherType == ETHERTYPE_IPV6;
    *out = v6 ? PACKET_ADDRESSES{header + 8, header + 24, 16} : PACKET_ADDRESSES{header + 12, header + 16, 4};
    if (need == (v6 ? 40u : 20u))
        return v6 || facts.IPFixedHeader().BE16(2) >= 20;
    return packet->GetIPReader().Has(0, need);
}

// The TCP header of the frame whose header facts are given. Facts that hold the flags of an IPv4
// frame say that its transport header holds the 20-byte TCP header, which follows the IP header:
// read there, the packet need not have kept its layers. Any other frame asks the packet.
CBoundedReader TcpHeaderOf(CPacket* packet, const PACKET_HEADER_FACTS& facts)
{
    if (facts.TcpFlags >= 0 && facts.EtherType == ETHERTYPE_IPV4 && facts.IPHeader != nullptr)
        return CBoundedReader(facts.IPHeader + (facts.IPHeader[0] & 0x0Fu) * 4u, kTcpHeaderBytes);
    return packet->GetTransportReader();
}

}  // namespace

void CTcpConnections::UpdateTcpPairRecord(ULONGLONG frameBase, int service, CPacket* packet,
                                          TCP_PAIR_STATISTICS* record, ULONGLONG timestamp, CONNECTION_KEY* key,
                                          TCP_CONNECTION_STATE* state, CBinaryHashTable* store,
                                          int captureState) const
{
    PACKET_HEADER_FACTS facts;
    packet->GetHeaderFacts(&facts);
    const TCP_CONNECTION_STATE* analysed = AnalyseInStore(frameBase, service, packet, facts, record, timestamp, store,
                                                          captureState, nullptr, state, key);
    if (analysed != nullptr && analysed != state)
        CopyRecord(state, analysed);
}

TCP_CONNECTION_STATE* CTcpConnections::AnalyseInStore(ULONGLONG frameBase, int service, CPacket* packet,
                                                      const PACKET_HEADER_FACTS& facts,
                                                      TCP_PAIR_STATISTICS* record, ULONGLONG timestamp,
                                                      CBinaryHashTable* store, int captureState,
                                                      TCP_CONNECTION_STATE* known, TCP_CONNECTION_STATE* fresh,
                                                      CONNECTION_KEY* key) const
{
    CRecordCounts counts(record);
    return Analyse(frameBase, service, packet, facts, counts, timestamp, store, captureState, known, fresh, key);
}

TCP_CONNECTION_STATE* CTcpConnections::AnalyseInEntry(const TCP_ENTRY_STEP& step, CPacket* packet,
                                                      const PACKET_HEADER_FACTS& facts) const
{
    if (facts.EtherType == ETHERTYPE_IPV6) {
        CFamilyEntryCounts<true> counts(step.Record, step.Entry);
        return Analyse(step.FrameBase, step.Service, packet, facts, counts, step.Timestamp, step.Store,
                       step.CaptureState, step.Known, step.Fresh, step.Key);
    }
    CFamilyEntryCounts<false> counts(step.Record, step.Entry);
    return Analyse(step.FrameBase, step.Service, packet, facts, counts, step.Timestamp, step.Store, step.CaptureState,
                   step.Known, step.Fresh, step.Key);
}

template <typename Counts>
TCP_CONNECTION_STATE* CTcpConnections::Analyse(ULONGLONG frameBase, int service, CPacket* packet,
                                               const PACKET_HEADER_FACTS& facts, Counts& counts, ULONGLONG timestamp,
                                               CBinaryHashTable* store, int captureState,
                                               TCP_CONNECTION_STATE* known, TCP_CONNECTION_STATE* fresh,
                                               CONNECTION_KEY* key) const
{
    if (!counts.IsTcp())
        return nullptr;
    const UINT length = facts.Captured;

    // Direction. The IP header's own length must cover its fixed bytes too; a frame without one
    // counts for neither side.
    const bool v6 = counts.IsIPv6();
    const int addressLength = v6 ? 16 : 4;
    PACKET_ADDRESSES addresses;
    if (!ReadIPAddresses(packet, facts, v6 ? 40 : 20, &addresses)) {
        counts.CountUnsided(length, timestamp);
        return nullptr;
    }
    const BYTE* source = addresses.Source;
    const BYTE* destination = addresses.Destination;
    const int side = counts.SideOf(source, destination, static_cast<size_t>(addressLength));
    const int16_t frameLength = static_cast<int16_t>(std::min<UINT>(length, 0x7FFF));
    counts.CountSided(side, length, frameLength, timestamp);

    // The segment: the window field ends at byte 16, so a shorter header cannot be analysed.
    const CBoundedReader tcp = TcpHeaderOf(packet, facts);
    if (!tcp.Has(0, 16))
        return nullptr;
    // Every field is set here: the segment is not cleared first.
    Segment s;
    s.Flags = tcp.U8(13);
    s.Window = tcp.BE16(14);
    s.Seq = tcp.BE32(4);
    s.Ack = tcp.BE32(8);
    s.Length = frameLength;
    s.Side = side;
    s.Number = frameBase + 1;
    s.Time = timestamp;
    s.Capturing = captureState == CAPTURE_STATE_CAPTURING;
    counts.CountFlags(s.Flags, length);

    // A known connection is analysed where its entry lies in the store (no copy out and back, one
    // lookup, none when the caller knows the entry).
    TCP_CONNECTION_STATE* stored = known;
    if (stored == nullptr && store != nullptr) {
        BuildConnectionKey(source, destination, addressLength, counts.Record(), key);
        stored = static_cast<TCP_CONNECTION_STATE*>(store->FindValueForUpdate(key));
    }
    if (stored != nullptr) {
        std::memset(stored->Source, 0, sizeof(stored->Source));
        std::memset(stored->Destination, 0, sizeof(stored->Destination));
        CopyAddress(stored->Source, source, static_cast<size_t>(addressLength));
        CopyAddress(stored->Destination, destination, static_cast<size_t>(addressLength));
        stored->Analysed = 255;
        const auto isRequest = [&] {
            const int destinationPort = facts.DestinationPort;
            return destinationPort >= 0 && IsServicePort(static_cast<UINT>(destinationPort), service);
        };
        AnalyseKnownConnection(s, isRequest, facts.PayloadLength > 0, counts, timestamp, stored);
        return stored;
    }

    // A new connection: its state starts from zero.
    TCP_CONNECTION_STATE* state = fresh;
    ClearRecord(state);
    state->Analysed = 255;
    CopyAddress(state->Source, source, static_cast<size_t>(addressLength));
    CopyAddress(state->Destination, destination, static_cast<size_t>(addressLength));
    state->LastFromAddress1 = 1;
    const BYTE f = s.Flags;
    if ((f & 0x1F) == (kSyn | kAck)) {
        SetState(counts, state, TCP_STATE_SYN_ACKNOWLEDGED);
        state->LastFromAddress1 = 0;
    }
    if ((f & 0x1F) == kAck)
        SetState(counts, state, TCP_STATE_ESTABLISHED);
    if (f & kAck) {
        state->AckCount += 1;
        counts.CountFirstAck();
    }
    if (f & kFin)
        SetState(counts, state, TCP_STATE_CLOSING);
    if (f & kRst)
        SetState(counts, state, TCP_STATE_CLOSED);
    if (f == kSyn) {
        state->SynOnly = 1;
        SetState(counts, state, TCP_STATE_SYN_SENT);
    }
    if (s.Capturing) {
        state->AckTime = timestamp;
        state->AckPacket = s.Number;
        state->LastPacket = s.Number;
    }
    state->LastTime = timestamp;
    state->PreviousTime = timestamp;
    state->Frames += 1.0;
    counts.Opened(timestamp);
    if (s.Capturing && IsServicePort(counts.Record()->Port2, service)) {
        state->RequestTime = timestamp;
        state->RequestPacket = s.Number;
        if (state->State == TCP_STATE_ESTABLISHED) {
            state->DataRequestTime = timestamp;
            state->DataRequestPacket = s.Number;
        }
    }
    RememberSegment(s, state);
    // The window of a SYN is never scaled, and those that follow are, once both ends have offered a
    // scale: a SYN's window is no measure of the later ones (every segment of a scaled connection
    // would read as a low window against it). The largest window is that of the segments after it.
    state->MaxWindowOf[s.Side != 0 ? 1 : 0] = (f & kSyn) ? 0 : static_cast<WORD>(s.Window);
    if (s.Window == 0) {
        if (s.Capturing)
            state->ZeroWindowPacket = s.Number;
        state->ZeroWindowTime = timestamp;
    }
    if (store == nullptr)
        return state;
    auto* inserted = static_cast<TCP_CONNECTION_STATE*>(store->Insert(key, state));
    return inserted != nullptr ? inserted : state;
}
