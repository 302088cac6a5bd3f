#include "StatisticsListKinds.h"

namespace {

// A kind's list and its descriptor's information, in the order of StatisticsListKind.
struct KIND_ENTRY {
    std::unique_ptr<CStatisticsList> (*Make)(const STATISTICS_LIST_SERVICES& services);
    const STATISTICS_LIST_KIND_INFO& Info;
};

template <const auto& Descriptor>
std::unique_ptr<CStatisticsList> Make(const STATISTICS_LIST_SERVICES& services)
{
    using RECORD = typename decltype(Descriptor.Columns)::value_type::RECORD;
    return std::make_unique<CStatisticsRecordList<RECORD>>(Descriptor, services);
}

const KIND_ENTRY kKinds[] = {
    {Make<NODE_LIST>, NODE_LIST.Info},
    {Make<MAC_ADDRESS_LIST>, MAC_ADDRESS_LIST.Info},
    {Make<IP_BANDWIDTH_LIST>, IP_BANDWIDTH_LIST.Info},
    {Make<ADDRESS_PAIR_LIST>, ADDRESS_PAIR_LIST.Info},
    {Make<CONNECTION_LIST>, CONNECTION_LIST.Info},
    {Make<PORT_ACTIVITY_LIST>, PORT_ACTIVITY_LIST.Info},
    {Make<PROTOCOL_LIST>, PROTOCOL_LIST.Info},
};

const KIND_ENTRY& EntryOf(StatisticsListKind kind)
{
    const auto index = static_cast<size_t>(kind);
    return kKinds[index < std::size(kKinds) ? index : 0];
}

}  // namespace

std::unique_ptr<CStatisticsList> MakeStatisticsList(StatisticsListKind kind, const STATISTICS_LIST_SERVICES& services)
{
    return EntryOf(kind).Make(services);
}

const STATISTICS_LIST_KIND_INFO& StatisticsListKindInfo(StatisticsListKind kind)
{
    return EntryOf(kind).Info;
}
