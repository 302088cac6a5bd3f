#include "DashboardCounters.h"

#include <cstddef>

#include "ProtocolRows.h"
#include "StatisticsMath.h"

namespace {
// How far the {packets, bytes} pair of a destination class lies from the broadcast pair (any class
// but broadcast and multicast counts as unicast): the three pairs follow each other, so the class
// picks its pair without a branch.
constexpr size_t kClassPairStride =
    offsetof(DASHBOARD_STATISTICS, MulticastPackets) - offsetof(DASHBOARD_STATISTICS, BroadcastPackets);
static_assert(offsetof(DASHBOARD_STATISTICS, UnicastPackets) - offsetof(DASHBOARD_STATISTICS, MulticastPackets) ==
              kClassPairStride);
static_assert(offsetof(DASHBOARD_STATISTICS, MulticastBytes) - offsetof(DASHBOARD_STATISTICS, BroadcastBytes) ==
              kClassPairStride);
static_assert(offsetof(DASHBOARD_STATISTICS, UnicastBytes) - offsetof(DASHBOARD_STATISTICS, MulticastBytes) ==
              kClassPairStride);
size_t ClassPairAt(int destinationClass)
{
    const auto destination = static_cast<unsigned>(destinationClass);
    return (destination < unsigned{DESTINATION_UNICAST} ? destination : unsigned{DESTINATION_UNICAST}) * kClassPairStride;
}
}  // namespace

void CDashboardCounters::SetGaugeRows(const DWORD rows[DASHBOARD_GAUGES])
{
    if (rows == nullptr)
        return;
    for (int g = 0; g < DASHBOARD_GAUGES; ++g)
        m_GaugeRows[g] = rows[g];
    // Which gauges each row feeds, so that a frame asks two table entries rather than every gauge.
    for (auto& gauges : m_RowGauges)
        gauges = 0;
    for (int g = 0; g < DASHBOARD_GAUGES; ++g) {
        const auto row = static_cast<int>(m_GaugeRows[g]);
        if (row >= 0 && row < kGaugeRowSpan)
            m_RowGauges[row] = static_cast<uint8_t>(m_RowGauges[row] | (1u << g));
    }
}

BOOL CDashboardCounters::Update(CPacket& packet, int service)
{
    FRAME_FACTS facts;
    GatherFrameFacts(packet, service, &facts);
    return Update(facts);
}

BOOL CDashboardCounters::Update(const FRAME_FACTS& facts)
{
    const UINT length = facts.Captured;
    m_Current.Packets += 1;
    m_Current.Bytes += length;
    const size_t pair = ClassPairAt(facts.DestinationClass);
    CounterAt(pair + offsetof(DASHBOARD_STATISTICS, BroadcastPackets)) += 1;
    CounterAt(pair + offsetof(DASHBOARD_STATISTICS, BroadcastBytes)) += length;
    for (unsigned gauges = GaugesOf(facts.RowLeaf) | GaugesOf(facts.RowGroup); gauges != 0; gauges &= gauges - 1)
        m_Current.GaugeBytes[__builtin_ctz(gauges)] += length;
    return TRUE;
}

void CDashboardCounters::CloseSecond(UINT linkSpeed, DASHBOARD_STATISTICS* closed)
{
    m_Current.Utilisation = LinkUtilisation(static_cast<double>(m_Current.Bytes), 1.0, linkSpeed);
    if (closed != nullptr)
        *closed = m_Current;
    m_Current = DASHBOARD_STATISTICS{};
}

void CDashboardCounters::Reset()
{
    m_Current = DASHBOARD_STATISTICS{};
}
