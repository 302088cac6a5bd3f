#include "MinuteSamples.h"

#include <cstring>

#include "ProtocolRows.h"

namespace {
int IcmpTypeIndex(UINT type)
{
    switch (type) {
    case 3: return 0;
    case 4: return 1;
    case 5: return 2;
    case 8: return 3;
    case 11: return 4;
    case 12: return 5;
    default: return -1;
    }
}
}  // namespace

void CMinuteSamples::Reset(ULONGLONG now)
{
    std::memset(m_Items, 0, sizeof(m_Items));
    m_Index = 0;
    m_SecondOfMinute = static_cast<int>(now % MINUTE_LENGTH / SECOND_LENGTH);
    m_BaseTime = m_CurrentMinuteTime = MinuteOf(now);
}

void CMinuteSamples::Start(ULONGLONG now)
{
    m_SecondOfMinute = static_cast<int>(now % MINUTE_LENGTH / SECOND_LENGTH);
    m_CurrentMinuteTime = MinuteOf(now);
    // Item 0 lies `index` minutes before the current one, so that the charts line up with the clock.
    m_BaseTime = m_CurrentMinuteTime - static_cast<ULONGLONG>(m_Index) * MINUTE_LENGTH;
}

BOOL CMinuteSamples::Update(CPacket& packet, int service)
{
    FRAME_FACTS facts;
    GatherFrameFacts(packet, service, &facts);
    return Update(facts);
}

BOOL CMinuteSamples::Update(const FRAME_FACTS& facts)
{
    ACTIVITY_STATISTICS& item = m_Items[m_Index];
    const UINT captured = facts.Captured;
    const double length = facts.Length;
    switch (facts.DestinationClass) {
    case DESTINATION_BROADCAST:
        item.BroadcastPackets += 1.0;
        item.BroadcastBytes += length;
        break;
    case DESTINATION_MULTICAST:
        item.MulticastPackets += 1.0;
        item.MulticastBytes += length;
        break;
    default:
        item.UnicastPackets += 1.0;
        item.UnicastBytes += length;
        break;
    }
    item.TotalPackets += 1.0;
    item.Packets += 1.0;
    item.Bytes += length;
    const int size = facts.SizeClass;
    item.SizeCounts[size] += 1;
    if (size == 0)
        item.SmallFrames += 1;

    const int leaf = facts.MinuteRowLeaf;
    if (leaf >= 0 && leaf < MINUTE_PROTOCOL_ROWS)
        item.ProtocolBytes[leaf] += captured;

    if (!facts.IsIP())
        return TRUE;
    const int protocol = facts.IPProtocol;
    if (protocol == 1) {
        const int type = facts.PayloadLength > 0 ? IcmpTypeIndex(facts.Payload[0]) : -1;
        if (type >= 0)
            item.IcmpTypeCounts[type] += 1;
    } else if (protocol == 6) {
        // Most segments carry none of the counted flags (a bare ACK): nothing to add then.
        if (facts.TcpFlags >= 0 && (facts.TcpFlags & 0x2F) != 0) {
            const auto flags = static_cast<BYTE>(facts.TcpFlags);
            item.TcpFlagCounts[TCP_COUNT_FIN] += (flags & 0x01) ? 1 : 0;
            item.TcpFlagCounts[TCP_COUNT_PSH] += (flags & 0x08) ? 1 : 0;
            item.TcpFlagCounts[TCP_COUNT_RST] += (flags & 0x04) ? 1 : 0;
            item.TcpFlagCounts[TCP_COUNT_SYN] += (flags & 0x02) ? 1 : 0;
            item.TcpFlagCounts[TCP_COUNT_URG] += (flags & 0x20) ? 1 : 0;
        }
    }
    return TRUE;
}

void CMinuteSamples::AddNicErrors(const DWORD deltas[NIC_COUNTER_COUNT])
{
    if (deltas == nullptr)
        return;
    for (int i = 0; i < NIC_COUNTER_COUNT; ++i)
        m_Items[m_Index].NicErrors[i] += deltas[i];
}

void CMinuteSamples::OnSecond()
{
    if (++m_SecondOfMinute < 60)
        return;
    m_SecondOfMinute = 0;
    m_CurrentMinuteTime += MINUTE_LENGTH;
    if (m_Index < MINUTE_SAMPLE_COUNT - 1) {
        ++m_Index;
        return;
    }
    // The oldest minute drops out, so item 0 now starts a minute later.
    std::memmove(&m_Items[0], &m_Items[1], sizeof(ACTIVITY_STATISTICS) * (MINUTE_SAMPLE_COUNT - 1));
    std::memset(&m_Items[MINUTE_SAMPLE_COUNT - 1], 0, sizeof(ACTIVITY_STATISTICS));
    m_BaseTime += MINUTE_LENGTH;
}

BOOL CMinuteSamples::Take(ULONGLONG* baseTime, int* count, ACTIVITY_STATISTICS* items)
{
    if (baseTime == nullptr || count == nullptr || items == nullptr)
        return FALSE;
    *baseTime = m_BaseTime;
    *count = m_Index;
    std::memcpy(items, m_Items, sizeof(m_Items));
    if (m_Index != 0) {
        m_Items[0] = m_Items[m_Index];
        std::memset(&m_Items[1], 0, sizeof(ACTIVITY_STATISTICS) * (MINUTE_SAMPLE_COUNT - 1));
    }
    m_BaseTime = m_CurrentMinuteTime;
    m_Index = 0;
    return TRUE;
}
