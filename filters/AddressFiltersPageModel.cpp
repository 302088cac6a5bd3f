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

std::vector<POPUP_ITEM> CAddressFiltersPageModel::PopupItems() const
{
    // Add stays offered with 20 rules: it answers with the full-grid message.
    std::vector<POPUP_ITEM> items = {{ID_ADD_FILTER_RULE, "&Add Address Filter"}};
    if (CanEdit()) {
        items.push_back({ID_EDIT_FILTER_RULE, "&Edit Address Filter"});
        items.push_back({ID_REMOVE_FILTER_RULE, "&Remove Address Filter"});
    }
    return items;
}

BOOL CAddressFiltersPageModel::CanAdd(PAGE_MESSAGE* message) const
{
    if (!m_Rules.IsFull())
        return TRUE;
    *message = CAddressRuleList::FullMessage();
    return FALSE;
}
