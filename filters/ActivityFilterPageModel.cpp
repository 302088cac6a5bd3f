#include "ActivityFilterPageModel.h"

#include <cstring>

#include "AddressText.h"
#include "FilterProfileStore.h"

CActivityFilterPageModel::CActivityFilterPageModel(CStatisticsFilterProfiles& store,
                                                   std::span<const PROTOCOL_TABLE_ENTRY> rows)
    : CProfilePageModel(store)
{
    m_Tree.Build(rows);
}

void CActivityFilterPageModel::LoadFields(const NETWORK_STATISTICS_FILTER& record)
{
    LoadFlags(record);
    const SUBNET_FILTER_RULE& block = record.*Block();
    m_FilterOn = block.FilterOn != 0;
    m_Entry.Show(block.Text, sizeof(block.Text), block.Address);
}

BOOL CActivityFilterPageModel::Leave(PAGE_MESSAGE* message)
{
    if (!CheckTree(message))
        return FALSE;
    if (m_FilterOn && !m_Entry.Resolve(IDC_ACTIVITY_ADDRESS, message))
        return FALSE;
    return TRUE;
}

void CActivityFilterPageModel::StoreFields(NETWORK_STATISTICS_FILTER& record)
{
    PAGE_MESSAGE refused;
    if (m_FilterOn && !m_Entry.Resolve(IDC_ACTIVITY_ADDRESS, &refused))
        return;
    StoreFlags(record);
    SUBNET_FILTER_RULE& block = record.*Block();
    if (m_FilterOn)
        block.Kind = ADDRESS_KIND_IPV4;
    // The block's text is the picked name; a typed address leaves none, a cleared entry no bytes.
    SetProfileNameField(block.Text, sizeof(block.Text), m_Entry.GetName().c_str());
    std::memcpy(block.Address, m_Entry.GetAddress(), sizeof(block.Address));
    block.FilterOn = m_FilterOn ? 1 : 0;
}
