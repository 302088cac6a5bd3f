#include "StatisticsFiltersSheetModel.h"

#include <cstddef>
#include <cstring>
#include <iterator>

namespace {

struct PAGE_ROW {
    const char* Title;
    UINT Icon;
};

constexpr PAGE_ROW kPages[] = {{"Network Statistics", 341}, {"History", 340}, {"Port Activity", 342}};
static_assert(std::size(kPages) == CStatisticsFiltersSheetModel::PAGE_SLOTS);

constexpr size_t kStatisticsSectionEnd = offsetof(NETWORK_STATISTICS_FILTER, HistoryApplications);

std::vector<std::vector<PROFILE_SECTION>> BuildSections()
{
    using F = NETWORK_STATISTICS_FILTER;
    return {
        // The protocol switches; the subnets with their count, the local MAC word and the words after.
        {{offsetof(F, ProtocolFlags), sizeof(F::ProtocolFlags)},
         {offsetof(F, Subnets), kStatisticsSectionEnd - offsetof(F, Subnets)}},
        {{offsetof(F, HistoryApplications), offsetof(F, PortActivityAddress) - offsetof(F, HistoryApplications)}},
        {{offsetof(F, PortActivityAddress), sizeof(F) - offsetof(F, PortActivityAddress)}},
    };
}

}  // namespace

CStatisticsFiltersSheetModel::CStatisticsFiltersSheetModel(CStatisticsFilterProfiles& store)
    : CProfileSheetModel(store, BuildSections()), m_Opened(*store.GetWorking())
{
}

const char* CStatisticsFiltersSheetModel::PageTitle(int slot)
{
    return slot >= 0 && slot < PAGE_SLOTS ? kPages[slot].Title : "";
}

UINT CStatisticsFiltersSheetModel::PageIcon(int slot)
{
    return slot >= 0 && slot < PAGE_SLOTS ? kPages[slot].Icon : 0;
}

const std::vector<PROFILE_SECTION>& CStatisticsFiltersSheetModel::PageSections(int slot)
{
    static const std::vector<std::vector<PROFILE_SECTION>> sections = BuildSections();
    return sections.at(slot);
}

bool CStatisticsFiltersSheetModel::StatisticsSectionDiffers(const NETWORK_STATISTICS_FILTER& a,
                                                            const NETWORK_STATISTICS_FILTER& b)
{
    return std::memcmp(&a, &b, kStatisticsSectionEnd) != 0;
}

bool CStatisticsFiltersSheetModel::NeedsStatisticsReset() const
{
    return StatisticsSectionDiffers(m_Opened, *m_Store.GetWorking());
}
