#include "AddressFiltersPageModel.h"

void CAddressFiltersPageModel::Load(const CAPTURE_FILTER_PROFILE& working)
{
    m_Copy = working;
    m_Rules.LoadRules(m_Copy);
}

void CAddressFiltersPageModel::Store()
{
    m_Rules.StoreRules(&m_Copy);
}

BOOL CAddressFiltersPageModel::CanAdd(PAGE_MESSAGE* message) const
{
    if (!m_Rules.IsFull())
        return TRUE;
    *message = CAddressRuleList::FullMessage();
    return FALSE;
}
