#include "PortActivityFiltersPageModel.h"

#include "StatisticsFilterTables.h"

CPortActivityFiltersPageModel::CPortActivityFiltersPageModel(CStatisticsFilterProfiles& store)
    : CActivityFilterPageModel(store, GetPortActivityCategoryTable())
{
}

int CPortActivityFiltersPageModel::CategoryItemId(int category) const
{
    const int row = PortActivityRowOfCategory(category);
    return row < 0 ? 0 : CHECK_TREE_FIRST_ID + row;
}

void CPortActivityFiltersPageModel::LoadFlags(const NETWORK_STATISTICS_FILTER& record)
{
    DWORD rows[PORT_ACTIVITY_TREE_ITEMS];
    for (int row = 0; row < PORT_ACTIVITY_TREE_ITEMS; ++row)
        rows[row] = record.PortActivityCategories[PortActivityCategoryOfRow(row)];
    m_Tree.LoadFlags(rows, PORT_ACTIVITY_TREE_ITEMS);
}

void CPortActivityFiltersPageModel::StoreFlags(NETWORK_STATISTICS_FILTER& record) const
{
    DWORD rows[PORT_ACTIVITY_TREE_ITEMS];
    m_Tree.StoreFlags(rows, PORT_ACTIVITY_TREE_ITEMS);
    for (int row = 0; row < PORT_ACTIVITY_TREE_ITEMS; ++row)
        record.PortActivityCategories[PortActivityCategoryOfRow(row)] = rows[row];
}

BOOL CPortActivityFiltersPageModel::CheckTree(PAGE_MESSAGE* message) const
{
    if (m_Tree.CountChecked() > 0)
        return TRUE;
    *message = {MSG_NO_CATEGORY_SELECTED, "Please select at least one category to be displayed.", IDC_ACTIVITY_TREE};
    return FALSE;
}
