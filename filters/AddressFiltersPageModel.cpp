#include "AddressFiltersPageModel.h"

void CAddressFiltersPageModel::LoadFields(const CAPTURE_FILTER_PROFILE& record)
{
    m_Rules.LoadRules(record);
}

void CAddressFiltersPageModel::StoreFields(CAPTURE_FILTER_PROFILE& record)
{
    m_Rules.StoreRules(&record);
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
