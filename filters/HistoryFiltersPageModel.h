#pragma once
// The "History" page without its window: which of the 22 kinds of user activity the history records,
// and the IPv4 address or subnet it is restricted to. It can be left with no kind checked.
#include "ActivityFilterPageModel.h"

constexpr int IDC_HISTORY_FILTER_ON = 1087;

class CHistoryFiltersPageModel : public CActivityFilterPageModel {
public:
    explicit CHistoryFiltersPageModel(CStatisticsFilterProfiles& store);

protected:
    SUBNET_FILTER_RULE NETWORK_STATISTICS_FILTER::*Block() const override
    {
        return &NETWORK_STATISTICS_FILTER::HistoryAddress;
    }
    void LoadFlags(const NETWORK_STATISTICS_FILTER& record) override;
    void StoreFlags(NETWORK_STATISTICS_FILTER& record) const override;
};
