#include "NetworkIntake.h"

#include <algorithm>
#include <cstring>

#include "NetworkCounters.h"
#include "NetworkNamesService.h"
#include "PacketHeaderFacts.h"
#include "PacketServices.h"
#include "PortDefinitions.h"

namespace {
// The first two lines of each record: the record header and the frame's headers.
void PrefetchRecords(PACKET_RECORD* const* records, int count)
{
    for (int i = 0; i < count; ++i) {
        __builtin_prefetch(records[i], 0, 3);
        __builtin_prefetch(reinterpret_cast<const BYTE*>(records[i]) + 64, 0, 3);
    }
}
}  // namespace

void CNetworkIntake::SetAdapterAddress(const BYTE address[6])
{
    if (address != nullptr)
        std::memcpy(m_AdapterAddress, address, 6);
}

void CNetworkIntake::SetPortDefinitions(const CPortDefinitions* ports)
{
    m_Ports = ports;
    m_Tables.SetPortDefinitions(ports);
}

int CNetworkIntake::FindFrameService(CPacket& packet) const
{
    FRAME_FACTS facts;
    GatherFrameHeaders(packet, &facts);
    return FindFrameService(facts);
}

int CNetworkIntake::FindFrameService(const FRAME_FACTS& facts) const
{
    return FindFactsService(m_Ports, facts);
}

bool CNetworkIntake::IsOwnFrameRepeat(const FRAME_FACTS& facts)
{
    UINT length = 0;
    const BYTE* frame = facts.Packet->GetFrame(&length);
    if (length > sizeof(m_OwnFrame))
        length = sizeof(m_OwnFrame);
    if (frame != nullptr && length == m_OwnLength && std::memcmp(frame, m_OwnFrame, length) == 0)
        return true;
    if (frame != nullptr)
        std::memcpy(m_OwnFrame, frame, length);
    m_OwnLength = frame != nullptr ? length : 0;
    return false;
}

void CNetworkIntake::HandOverDns(const FRAME_FACTS& facts, ULONGLONG timestamp)
{
    // Passive harvesting believes what it reads, so only answers addressed to this station are handed
    // over: answers that other stations receive could carry names nobody here asked for.
    // The source port first: it turns away nearly every frame at once.
    const BYTE* destination = facts.DestinationMac;
    if (facts.SourcePort != 53 || facts.IPProtocol != IP_PROTOCOL_UDP || facts.EtherType != ETHERTYPE_IPV4 ||
        m_Names == nullptr || destination == nullptr || !IsSameMac(destination, m_AdapterAddress) || facts.Payload == nullptr)
        return;
    m_Names->QueueDnsPacket(facts.EtherType, facts.Payload, facts.PayloadLength, timestamp);
}

INTAKE_RESULT CNetworkIntake::OnFrame(CPacket& packet)
{
    INTAKE_RESULT result = INTAKE_QUEUE;
    ULONGLONG time = 0;
    packet.GetTimestamp(&time);
    if (Gather(packet, time, 0, &result))
        CountGathered(1, time);
    else
        NoteLastFrameTime(time);
    return result;
}

INTAKE_RESULT CNetworkIntake::OnFrame(PACKET_RECORD* record, UINT length, int medium)
{
    INTAKE_RESULT result = INTAKE_DROP_UNREADABLE;
    OnFrames(&record, &length, 1, &result, medium);
    return result;
}

void CNetworkIntake::OnFrames(PACKET_RECORD* const* records, const UINT* lengths, int count, INTAKE_RESULT* results,
                              int medium)
{
    // The records of a driver read were written a moment ago, but a caller replaying a long run of
    // them reads each one for the first time here: the headers of the first slice are asked for at
    // once, and each slice asks for the next one's while it is counted.
    PrefetchRecords(records, std::min(count, INTAKE_BATCH_FRAMES));
    int first = 0;
    while (first < count) {
        PrefetchRecords(records + std::min(count, first + INTAKE_BATCH_FRAMES),
                        std::clamp(count - first - INTAKE_BATCH_FRAMES, 0, INTAKE_BATCH_FRAMES));
        std::optional<ULONGLONG> lastTime;
        const int gathered = GatherSlice(records, lengths, count, results, medium, &first, &lastTime);
        if (gathered > 0)
            CountGathered(gathered, *lastTime);
        else if (lastTime)
            NoteLastFrameTime(*lastTime);
    }
}

int CNetworkIntake::GatherSlice(PACKET_RECORD* const* records, const UINT* lengths, int count,
                                INTAKE_RESULT* results, int medium, int* next, std::optional<ULONGLONG>* lastTime)
{
    // Unreadable and dropped records are answered at once; the others fill the slice in order.
    int gathered = 0;
    int first = *next;
    bool attached = false;
    ULONGLONG time = 0;
    for (; first < count && gathered < INTAKE_BATCH_FRAMES; ++first) {
        CPacket& packet = m_Packets[gathered];
        if (lengths[first] > 0x7FFFFFFFu ||
            packet.Attach(1, records[first], static_cast<int>(lengths[first]), medium) == 0) {
            results[first] = INTAKE_DROP_UNREADABLE;
            continue;
        }
        // The record is attached, so its time is read straight from it.
        time = records[first]->Timestamp;
        attached = true;
        if (Gather(packet, time, gathered, &results[first]))
            ++gathered;
    }
    // Once per slice rather than per frame: nothing in the intake reads it back, and readers want the
    // latest time, which is the same at the end of the slice.
    if (attached)
        *lastTime = time;
    *next = first;
    return gathered;
}

void CNetworkIntake::NoteLastFrameTime(ULONGLONG time)
{
    if (m_Targets.Network == nullptr)
        return;
    CSingleLock lock(m_StatisticsLock);
    m_Targets.Network->LastFrameTime = time;
}

bool CNetworkIntake::Gather(CPacket& packet, ULONGLONG time, int slot, INTAKE_RESULT* result)
{
    // Outside the lock: the frame's own checks and its header facts.
    // Everything below reads the frame through these facts, gathered once.
    FRAME_FACTS& facts = m_Facts[slot];
    // Nothing of an IPv4 or IPv6 frame is kept in the packet: the intake reads such frames through
    // their facts, and the few getters it asks of them (of a new record) work their answers out.
    // Read in place: this runs for every frame of a read.
    facts.Packet = &packet;
    packet.GetHeaderFactsInPlace<HeaderFactsKeep::Nothing>(&facts);
    GatherCounterFacts(&facts);
    if (IsOwnRepeat(facts)) {
        *result = INTAKE_DROP_OWN_REPEAT;
        return false;
    }
    if (m_Targets.Filter != nullptr && m_Targets.Filter->IsToolTraffic(facts)) {
        *result = INTAKE_DROP_TOOL_TRAFFIC;
        return false;
    }
    *result = INTAKE_QUEUE;
    m_Probes[slot] = m_PairFacts.ProbeOf(facts);
    m_Times[slot] = time;
    return true;
}

void CNetworkIntake::CountGathered(int gathered, ULONGLONG lastFrameTime)
{
    // The derived facts in a pass of their own, so that the remembered ones had time to arrive; the
    // hand-over of DNS answers still outside the lock.
    m_PairFacts.Follow(m_Ports, GetPacketServices());
    for (int i = 0; i < gathered; ++i) {
        FRAME_FACTS& facts = m_Facts[i];
        if (!m_PairFacts.Complete(m_Probes[i], &facts)) {
            CompleteFrameFacts(FindFrameService(facts), &facts);
            if (facts.ServiceMatches < 0)
                facts.ServiceMatches = static_cast<int8_t>(m_Tables.FindServiceMatches(facts));
            m_PairFacts.Remember(m_Probes[i], facts);
        }
        HandOverDns(facts, m_Times[i]);
    }

    // The counters, dashboard and minute samples are apart from the tables, so each frame is counted
    // into them in order and then the accepted frames into the tables as one batch.
    // The targets are read once for the slice: they change only under this lock.
    CSingleLock lock(m_StatisticsLock);
    NETWORK_STATISTICS* const network = m_Targets.Network;
    CDashboardCounters* const dashboard = m_Targets.Dashboard;
    CMinuteSamples* const minutes = m_Targets.Minutes;
    CStatisticsFilterRules* const filter = m_Targets.Filter;
    if (network != nullptr)
        network->LastFrameTime = lastFrameTime;
    int accepted = 0;
    for (int i = 0; i < gathered; ++i) {
        FRAME_FACTS& facts = m_Facts[i];
        if (dashboard != nullptr)
            dashboard->Update(facts);
        facts.SidesCounted = -1;
        if (filter != nullptr) {
            const int decision = filter->Decide(facts);
            if ((decision & CStatisticsFilterRules::FILTER_ACCEPTS) == 0)
                continue;
            facts.SidesCounted = decision & ~CStatisticsFilterRules::FILTER_ACCEPTS;
        }
        if (minutes != nullptr)
            minutes->CountFrame(facts);
        if (network != nullptr)
            UpdateNetworkStatistics(network, facts);
        m_Counted[accepted] = &facts;
        m_CountedTimes[accepted] = m_Times[i];
        ++accepted;
    }
    // The running minute's totals are published once for the slice, still under the lock.
    if (minutes != nullptr && accepted > 0)
        minutes->PublishTotals();
    if (accepted > 0)
        m_Tables.CountFramesIntoEntries(m_Writer, m_Counted, m_CountedTimes, accepted, GLOBAL_TABLE_LIMITS, filter);
}
