#include "MinuteSamples.h"

#include <cstddef>
#include <cstring>

#include "ProtocolRows.h"

namespace {
// The TCP flags the minute counts (FIN, SYN, RST, PSH and URG), and the count of each flag bit.
constexpr unsigned kCountedTcpFlags = 0x2F;
constexpr int kTcpFlagCountOfBit[6] = {TCP_COUNT_FIN, TCP_COUNT_SYN, TCP_COUNT_RST, TCP_COUNT_PSH, 0, TCP_COUNT_URG};

// The {packets, bytes} pair of a destination class (any class but broadcast and multicast counts as
// unicast): the three pairs lie the same distance apart.
constexpr size_t kClassPairStride = offsetof(ACTIVITY_STATISTICS, MulticastPackets) -
                                    offsetof(ACTIVITY_STATISTICS, BroadcastPackets);
static_assert(offsetof(ACTIVITY_STATISTICS, UnicastPackets) - offsetof(ACTIVITY_STATISTICS, MulticastPackets) ==
              kClassPairStride);
static_assert(offsetof(ACTIVITY_STATISTICS, BroadcastBytes) == offsetof(ACTIVITY_STATISTICS, BroadcastPackets) + 8);
static_assert(offsetof(ACTIVITY_STATISTICS, Bytes) == offsetof(ACTIVITY_STATISTICS, Packets) + 8);
double* ClassPairOf(ACTIVITY_STATISTICS& item, int destinationClass)
{
    const auto destination = static_cast<unsigned>(destinationClass);
    const unsigned pair = destination < unsigned{DESTINATION_UNICAST} ? destination : unsigned{DESTINATION_UNICAST};
    return reinterpret_cast<double*>(reinterpret_cast<BYTE*>(&item) + offsetof(ACTIVITY_STATISTICS, BroadcastPackets) +
                                     pair * kClassPairStride);
}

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
    PublishTotals();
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
    const BOOL complete = CountFrame(facts);
    PublishTotals();
    return complete;
}

BOOL CMinuteSamples::CountFrame(const FRAME_FACTS& facts)
{
    ACTIVITY_STATISTICS& item = m_Items[m_Index];
    const UINT captured = facts.Captured;
    const FRAME_STEP step = FrameStepOf(facts.Length);
    AddFrameStep(ClassPairOf(item, facts.DestinationClass), step);
    item.TotalPackets += 1.0;
    AddFrameStep(&item.Packets, step);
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
    if (protocol == IP_PROTOCOL_ICMP) {
        const int first = facts.PayloadReader().U8Or(0, -1);
        const int type = first >= 0 ? IcmpTypeIndex(static_cast<UINT>(first)) : -1;
        if (type >= 0)
            item.IcmpTypeCounts[type] += 1;
    } else if (protocol == IP_PROTOCOL_TCP && facts.TcpFlags >= 0) {
        // Most segments carry none of the counted flags (a bare ACK) or one: only the set ones add.
        for (unsigned flags = static_cast<unsigned>(facts.TcpFlags) & kCountedTcpFlags; flags != 0; flags &= flags - 1)
            item.TcpFlagCounts[kTcpFlagCountOfBit[__builtin_ctz(flags)]] += 1;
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
    } else {
        // The oldest minute drops out, so item 0 now starts a minute later.
        std::memmove(&m_Items[0], &m_Items[1], sizeof(ACTIVITY_STATISTICS) * (MINUTE_SAMPLE_COUNT - 1));
        std::memset(&m_Items[MINUTE_SAMPLE_COUNT - 1], 0, sizeof(ACTIVITY_STATISTICS));
        m_BaseTime += MINUTE_LENGTH;
    }
    PublishTotals();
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
    PublishTotals();
    return TRUE;
}
