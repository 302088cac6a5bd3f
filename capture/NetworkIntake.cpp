#include "NetworkIntake.h"

#include <atomic>
#include <cstring>

#include "NetworkCounters.h"
#include "NetworkNamesService.h"
#include "PortDefinitions.h"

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
    GatherFrameFacts(packet, -1, &facts);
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

bool CNetworkIntake::IsOwnRepeat(CPacket& packet)
{
    const BYTE* source = packet.GetSourceMAC();
    if (source == nullptr || std::memcmp(source, m_AdapterAddress, 6) != 0)
        return false;
    UINT length = 0;
    const BYTE* frame = packet.GetFrame(&length);
    if (length > sizeof(m_OwnFrame))
        length = sizeof(m_OwnFrame);
    if (frame != nullptr && length == m_OwnLength && std::memcmp(frame, m_OwnFrame, length) == 0)
        return true;
    if (frame != nullptr)
        std::memcpy(m_OwnFrame, frame, length);
    m_OwnLength = frame != nullptr ? length : 0;
    return false;
}

void CNetworkIntake::HandOverDns(CPacket& packet, int etherType)
{
    // Passive harvesting believes what it reads, so only answers addressed to this station are handed
    // over: answers that other stations receive could carry names nobody here asked for.
    const BYTE* destination = packet.GetDestinationMAC();
    if (m_Names == nullptr || etherType != 0x0800 || packet.GetIPProtocol() != 17 || packet.GetSourcePort() != 53 ||
        destination == nullptr || std::memcmp(destination, m_AdapterAddress, 6) != 0)
        return;
    UINT length = 0;
    const BYTE* payload = packet.GetPayload(&length);
    if (payload == nullptr)
        return;
    ULONGLONG timestamp = 0;
    packet.GetTimestamp(&timestamp);
    m_Names->QueueDnsPacket(etherType, payload, length, timestamp);
}

INTAKE_RESULT CNetworkIntake::OnFrame(CPacket& packet)
{
    ULONGLONG time = 0;
    packet.GetTimestamp(&time);
    if (m_Targets.Network != nullptr)
        std::atomic_ref<ULONGLONG>(m_Targets.Network->LastFrameTime).store(time, std::memory_order_relaxed);

    if (IsOwnRepeat(packet))
        return INTAKE_DROP_OWN_REPEAT;
    CStatisticsFilterRules* filter = m_Targets.Filter;
    if (filter != nullptr && filter->IsToolTraffic(packet))
        return INTAKE_DROP_TOOL_TRAFFIC;

    // Everything below reads the frame through these facts, gathered once.
    FRAME_FACTS facts;
    GatherFrameFacts(packet, -1, &facts);
    facts.Service = FindFrameService(facts);
    HandOverDns(packet, facts.EtherType);

    CSingleLock lock(m_StatisticsLock);
    if (m_Targets.Dashboard != nullptr)
        m_Targets.Dashboard->Update(facts);
    if (filter != nullptr && !filter->Accepts(facts))
        return INTAKE_QUEUE;
    if (m_Targets.Minutes != nullptr)
        m_Targets.Minutes->Update(facts);
    if (m_Targets.Network != nullptr)
        UpdateNetworkStatistics(m_Targets.Network, facts);
    m_Tables.CountFrameIntoTables(m_Targets.Tables, facts, time, GLOBAL_TABLE_LIMITS, FALSE, filter, &m_KeyCaches);
    return INTAKE_QUEUE;
}

INTAKE_RESULT CNetworkIntake::OnFrame(PACKET_RECORD* record, UINT length, int medium)
{
    if (length > 0x7FFFFFFFu || m_Packet.Attach(1, record, static_cast<int>(length), medium) == 0)
        return INTAKE_DROP_UNREADABLE;
    return OnFrame(m_Packet);
}
