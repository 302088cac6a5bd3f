#pragma once
// The "Port Activity" page without its window: which port table categories the port activity list
// shows (every category but "ICMP", whose flag is never loaded or stored), and the IPv4 address or
// subnet it is restricted to. It cannot be left without a checked category.
#include "ActivityFilterPageModel.h"

constexpr int IDC_PORT_ACTIVITY_FILTER_ON = 1028;
constexpr UINT MSG_NO_CATEGORY_SELECTED = 5087;

class CPortActivityFiltersPageModel : public CActivityFilterPageModel {
public:
    explicit CPortActivityFiltersPageModel(CStatisticsFilterProfiles& store);

    // The tree's check box id of a category; 0 for the hidden category.
    int CategoryItemId(int category) const;

protected:
    SUBNET_FILTER_RULE NETWORK_STATISTICS_FILTER::*Block() const override
    {
        return &NETWORK_STATISTICS_FILTER::PortActivityAddress;
    }
    void LoadFlags(const NETWORK_STATISTICS_FILTER& record) override;
    void StoreFlags(NETWORK_STATISTICS_FILTER& record) const override;
    BOOL CheckTree(PAGE_MESSAGE* message) const override;
};
