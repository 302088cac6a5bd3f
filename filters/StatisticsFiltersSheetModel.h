#pragma once
// The "Network Statistics Filters" sheet without a window: its three pages' byte ranges of the
// statistics filter, the assembly and confirm step it shares with the capture settings sheet, and
// what the opening command does afterwards: hand the filter on and, when what the statistics count
// changed, reset the statistics windows so that they count afresh.
#include "ProfileSheetModel.h"
#include "StatisticsFilterProfiles.h"

constexpr UINT IDS_NETWORK_STATISTICS_FILTERS = 5105;

class CStatisticsFiltersSheetModel : public CProfileSheetModel<CStatisticsFilterProfiles> {
public:
    enum PageSlot { PAGE_STATISTICS, PAGE_HISTORY, PAGE_PORT_ACTIVITY, PAGE_SLOTS };

    // Keeps the working filter as it was, for the comparison when the sheet is confirmed.
    explicit CStatisticsFiltersSheetModel(CStatisticsFilterProfiles& store);

    static const char* PageTitle(int slot);
    static UINT PageIcon(int slot);
    static const std::vector<PROFILE_SECTION>& PageSections(int slot);

    // The bytes that the statistics count by: the protocol switches and the subnets, up to the
    // history section.
    static bool StatisticsSectionDiffers(const NETWORK_STATISTICS_FILTER& a, const NETWORK_STATISTICS_FILTER& b);
    // After the sheet was confirmed: whether the statistics windows must be reset ("Reset Window
    // Contents") because the working filter now counts other traffic than when the sheet opened.
    bool NeedsStatisticsReset() const;

private:
    NETWORK_STATISTICS_FILTER m_Opened;
};
