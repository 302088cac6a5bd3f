#pragma once
// The "Addresses" page without its window: a copy of the working profile whose address rules it
// edits through the rule grid. The grid's rules are the only copy of the rules while the page is
// shown; Store writes them and their count into the page copy, which the sheet then takes.
#include "AddressRuleEditor.h"
#include "AddressRuleList.h"
#include "CaptureFilterProfiles.h"
#include "ProfilePageModel.h"

constexpr UINT ID_ADDRESS_RESET = 1055;

class CAddressFiltersPageModel : public CProfilePageModel<CCaptureFilterProfiles> {
public:
    explicit CAddressFiltersPageModel(CCaptureFilterProfiles& store) : CProfilePageModel(store) {}

    CAddressRuleList& Rules() { return m_Rules; }
    const CAddressRuleList& Rules() const { return m_Rules; }

    // "&Reset": no rules.
    void Reset() { m_Rules.RemoveAll(); }

    // The grid's popup: "&Add Address Filter" always, Edit and Remove with at least one row.
    bool CanEdit() const { return m_Rules.Rows() > 0; }
    std::vector<POPUP_ITEM> PopupItems() const;
    // Add before it runs the dialog: FALSE with message 5011 when the grid is full.
    BOOL CanAdd(PAGE_MESSAGE* message) const;
    // After the dialog's OK: the rule goes in at the clicked row (negative: appended). Its row, or -1.
    int Add(int row, const ADDRESS_FILTER_RULE& rule) { return m_Rules.Insert(row, rule); }
    bool Edit(int row, const ADDRESS_FILTER_RULE& rule) { return m_Rules.Replace(row, rule); }
    bool Remove(int row) { return m_Rules.Remove(row); }

protected:
    // The grid from the page copy.
    void LoadFields(const CAPTURE_FILTER_PROFILE& record) override;
    // The grid's rules and count into the page copy.
    void StoreFields(CAPTURE_FILTER_PROFILE& record) override;

private:
    CAddressRuleList m_Rules;
};
