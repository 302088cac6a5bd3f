#pragma once
// The "Addresses" page of the capture settings sheet: the address rule grid over the page model's
// rules, its Add/Edit/Remove popup through the "Address Filter" dialog, and "&Reset".
#include "AddressFiltersPageModel.h"
#include "ProfilePageWnd.h"
#include "RuleGridCtrl.h"

struct VIEW_SERVICES;

class CAddressFiltersPage : public CProfilePageWnd<CCaptureFilterProfiles> {
public:
    CAddressFiltersPage(wxWindow* parent, CCaptureFilterProfiles& store, const VIEW_SERVICES& services);

    Model& GetModel() override { return m_Model; }
    CAddressFiltersPageModel& GetPageModel() { return m_Model; }
    CRuleGridCtrl* GetGrid() const { return m_Grid; }

    // The popup's commands (1000 Add, 1001 Edit, 1002 Remove) for a row (-1: below the rows).
    void RunRuleCommand(UINT command, int row);

protected:
    void ControlsFromModel() override;

private:
    CAddressFiltersPageModel m_Model;
    const VIEW_SERVICES& m_Services;
    CRuleGridCtrl* m_Grid = nullptr;
};
