#include "StatisticsFilterPages.h"

#include "ActivityFiltersPage.h"
#include "FilterPageServices.h"
#include "StatisticsFiltersPage.h"
#include "StatisticsFiltersSheetModel.h"

CProfilePageWnd<CStatisticsFilterProfiles>* CreateStatisticsFilterPage(int slot, wxWindow* parent,
                                                                       CStatisticsFilterProfiles& store)
{
    const VIEW_SERVICES& services = GetFilterPageServices();
    switch (slot) {
    case CStatisticsFiltersSheetModel::PAGE_STATISTICS:
        return new CStatisticsFiltersPage(parent, store, services);
    case CStatisticsFiltersSheetModel::PAGE_HISTORY:
        return new CHistoryFiltersPage(parent, store, services);
    case CStatisticsFiltersSheetModel::PAGE_PORT_ACTIVITY:
        return new CPortActivityFiltersPage(parent, store, services);
    default:
        return nullptr;
    }
}
