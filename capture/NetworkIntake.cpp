#include "NetworkIntake.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "NetworkCounters.h"
#include "NetworkNamesService.h"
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
    if (!facts.IsIP())
        return -1;
    const int protocol = facts.IPProtocol;
    if ((protocol != 6 && protocol != 17) || m_Ports == nullptr)
        return -1;
    const int source = facts.SourcePort;
    const int destination = facts.DestinationPort;
    if (source < 0 || destination < 0)
        return -1;
    return m_Ports->FindService(static_cast<UINT>(source), static_cast<UINT>(destination), protocol);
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
    const BYTE* destination = facts.DestinationMac;
    if (m_Names == nullptr || facts.EtherType != 0x0800 || facts.IPProtocol != 17 || facts.SourcePort != 53 ||
        destination == nullptr || !IsSameMac(destination, m_AdapterAddress) || facts.Payload == nullptr)
        return;
    m_Names->QueueDnsPacket(facts.EtherType, facts.Payload, facts.PayloadLength, timestamp);
}

INTAKE_RESULT CNetworkIntake::OnFrame(CPacket& packet)
{
    CPacket* one = &packet;
    INTAKE_RESULT result = INTAKE_QUEUE;
    CountBatch(&one, 1, &result);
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
    CPacket* packets[INTAKE_BATCH_FRAMES];
    INTAKE_RESULT* attachedResults[INTAKE_BATCH_FRAMES];
    INTAKE_RESULT batchResults[INTAKE_BATCH_FRAMES];
    // The records of a driver read were written a moment ago, but a caller replaying a long run of
    // them reads each one for the first time here: the headers of the first slice are asked for at
    // once, and each slice asks for the next one's while it is counted.
    PrefetchRecords(records, std::min(count, INTAKE_BATCH_FRAMES));
    int first = 0;
    while (first < count) {
        PrefetchRecords(records + std::min(count, first + INTAKE_BATCH_FRAMES),
                        std::clamp(count - first - INTAKE_BATCH_FRAMES, 0, INTAKE_BATCH_FRAMES));
        // Unreadable records are answered at once; the others fill the slice in their order.
        int attached = 0;
        for (; first < count && attached < INTAKE_BATCH_FRAMES; ++first) {
            CPacket& packet = m_Packets[attached];
            if (lengths[first] > 0x7FFFFFFFu ||
                packet.Attach(1, records[first], static_cast<int>(lengths[first]), medium) == 0) {
                results[first] = INTAKE_DROP_UNREADABLE;
                continue;
            }
            packets[attached] = &packet;
            attachedResults[attached] = &results[first];
            ++attached;
        }
        if (attached == 0)
            continue;
        CountBatch(packets, attached, batchResults);
        for (int i = 0; i < attached; ++i)
            *attachedResults[i] = batchResults[i];
    }
}

void CNetworkIntake::CountBatch(CPacket* const* packets, int count, INTAKE_RESULT* results)
{
    // Outside the lock: the frame's own checks, its facts and the hand-over of DNS answers.
    m_PairFacts.Follow(m_Ports, GetPacketServices());
    int gathered = 0;
    for (int i = 0; i < count; ++i) {
        CPacket& packet = *packets[i];
        ULONGLONG time = 0;
        packet.GetTimestamp(&time);
        if (m_Targets.Network != nullptr)
            std::atomic_ref<ULONGLONG>(m_Targets.Network->LastFrameTime).store(time, std::memory_order_relaxed);
        results[i] = INTAKE_QUEUE;
        // Everything below reads the frame through these facts, gathered once.
        FRAME_FACTS& facts = m_Facts[gathered];
        GatherFrameHeaders(packet, &facts);
        if (IsOwnRepeat(facts)) {
            results[i] = INTAKE_DROP_OWN_REPEAT;
            continue;
        }
        if (m_Targets.Filter != nullptr && m_Targets.Filter->IsToolTraffic(facts)) {
            results[i] = INTAKE_DROP_TOOL_TRAFFIC;
            continue;
        }
        m_Keys[gathered] = CPortPairFacts::KeyOf(facts);
        m_PairFacts.Prefetch(m_Keys[gathered]);
        m_Times[gathered] = time;
        ++gathered;
    }
    if (gathered == 0)
        return;
    // The derived facts in a pass of their own, so that the remembered ones had time to arrive.
    for (int i = 0; i < gathered; ++i) {
        FRAME_FACTS& facts = m_Facts[i];
        if (!m_PairFacts.Complete(m_Keys[i], &facts)) {
            CompleteFrameFacts(FindFrameService(facts), &facts);
            m_PairFacts.Remember(m_Keys[i], facts);
        }
        HandOverDns(facts, m_Times[i]);
    }

    // The counters, dashboard and minute samples are apart from the tables, so each frame is counted
    // into them in order and then the accepted frames into the tables as one batch.
    CSingleLock lock(m_StatisticsLock);
    CStatisticsFilterRules* filter = m_Targets.Filter;
    int accepted = 0;
    for (int i = 0; i < gathered; ++i) {
        FRAME_FACTS& facts = m_Facts[i];
        if (m_Targets.Dashboard != nullptr)
            m_Targets.Dashboard->Update(facts);
        facts.SidesCounted = -1;
        if (filter != nullptr) {
            const int decision = filter->Decide(facts);
            if ((decision & CStatisticsFilterRules::FILTER_ACCEPTS) == 0)
                continue;
            facts.SidesCounted = decision & ~CStatisticsFilterRules::FILTER_ACCEPTS;
        }
        if (m_Targets.Minutes != nullptr)
            m_Targets.Minutes->Update(facts);
        if (m_Targets.Network != nullptr)
            UpdateNetworkStatistics(m_Targets.Network, facts);
        m_Counted[accepted] = &facts;
        m_CountedTimes[accepted] = m_Times[i];
        ++accepted;
    }
    if (accepted > 0)
        m_Tables.CountFramesIntoTables(m_Targets.Tables, m_Counted, m_CountedTimes, accepted, GLOBAL_TABLE_LIMITS,
                                       FALSE, filter, &m_KeyCaches);
}
