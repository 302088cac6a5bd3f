#pragma once
// The "Network Statistics" page of the statistics filters sheet: the tree of statistics protocols
// with "&Set" and "&Reset", the IPv4 subnet grid, and "Filter Local Traffic". It cannot be left
// without a checked protocol.
#include <wx/checkbox.h>

#include "CheckOptionTreeCtrl.h"
#include "ProfilePageWnd.h"
#include "StatisticsFiltersPageModel.h"
#include "SubnetFilterList.h"

class CStatisticsFiltersPage : public CProfilePageWnd<CStatisticsFilterProfiles> {
public:
    CStatisticsFiltersPage(wxWindow* parent, CStatisticsFilterProfiles& store, const VIEW_SERVICES& services);

    Model& GetModel() override { return m_Model; }
    CStatisticsFiltersPageModel& GetPageModel() { return m_Model; }
    CCheckOptionTreeCtrl* GetTree() const { return m_Tree; }
    CSubnetFilterList* GetGrid() const { return m_Grid; }
    wxCheckBox* GetLocalMacBox() const { return m_LocalMac; }

    void ModelFromControls() override { m_Model.SetLocalMac(m_LocalMac->GetValue()); }

protected:
    void ControlsFromModel() override;
    bool ValidateControls(PAGE_MESSAGE* refusal) override { return m_Model.Leave(refusal) != FALSE; }

private:
    CStatisticsFiltersPageModel m_Model;
    CCheckOptionTreeCtrl* m_Tree = nullptr;
    CSubnetFilterList* m_Grid = nullptr;
    wxCheckBox* m_LocalMac = nullptr;
};
