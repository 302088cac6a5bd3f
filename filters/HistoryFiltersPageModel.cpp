#include "HistoryFiltersPageModel.h"

#include "StatisticsFilterTables.h"

CHistoryFiltersPageModel::CHistoryFiltersPageModel(CStatisticsFilterProfiles& store)
    : CActivityFilterPageModel(store, GetHistoryApplicationTable())
{
}

void CHistoryFiltersPageModel::LoadFlags(const NETWORK_STATISTICS_FILTER& record)
{
    m_Tree.LoadFlags(record.HistoryApplications, HISTORY_APPLICATIONS);
}

void CHistoryFiltersPageModel::StoreFlags(NETWORK_STATISTICS_FILTER& record) const
{
    m_Tree.StoreFlags(record.HistoryApplications, HISTORY_APPLICATIONS);
}
