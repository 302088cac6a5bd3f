#include "StatisticsFiltersPageModel.h"

#include "StatisticsFilterTables.h"

CStatisticsFiltersPageModel::CStatisticsFiltersPageModel(CStatisticsFilterProfiles& store) : CProfilePageModel(store)
{
    m_Tree.Build(GetStatisticsProtocolTable());
}

void CStatisticsFiltersPageModel::LoadFields(const NETWORK_STATISTICS_FILTER& record)
{
    m_LocalMac = record.LocalMac != 0;
    m_Tree.LoadFlags(record.ProtocolFlags, STATISTICS_PROTOCOL_ROWS);
    m_Subnets.LoadStatisticsFilter(record);
}

void CStatisticsFiltersPageModel::StoreFields(NETWORK_STATISTICS_FILTER& record)
{
    record.LocalMac = m_LocalMac ? 1 : 0;
    m_Tree.StoreFlags(record.ProtocolFlags, STATISTICS_PROTOCOL_ROWS);
    m_Subnets.StoreStatisticsFilter(&record);
}

BOOL CStatisticsFiltersPageModel::CanAdd(PAGE_MESSAGE* message) const
{
    if (!m_Subnets.IsFull())
        return TRUE;
    *message = CSubnetRuleList::FullMessage();
    return FALSE;
}

BOOL CStatisticsFiltersPageModel::Leave(PAGE_MESSAGE* message) const
{
    if (m_Tree.CountChecked() > 0)
        return TRUE;
    *message = {MSG_NO_STATISTICS_PROTOCOLS, "No protocols were specified. You must specify at least one protocol.",
                IDC_STATISTICS_PROTOCOL_TREE};
    return FALSE;
}
