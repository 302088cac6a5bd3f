#pragma once
// The "Protocols" page of the capture settings sheet: the protocol tree (check boxes over the
// protocol flags, each protocol in its display colour) with "&Set" and "&Reset", and the TCP/UDP
// port rule grid with its popup through the "TCP/UDP Port Filter" dialog and its own "&Reset". It
// cannot be left without a checked protocol or an included port rule.
#include "CheckOptionTreeCtrl.h"
#include "ProfilePageWnd.h"
#include "ProtocolFiltersPageModel.h"
#include "RuleGridCtrl.h"

struct VIEW_SERVICES;

class CProtocolFiltersPage : public CProfilePageWnd<CCaptureFilterProfiles> {
public:
    CProtocolFiltersPage(wxWindow* parent, CCaptureFilterProfiles& store, const VIEW_SERVICES& services);

    Model& GetModel() override { return m_Model; }
    CProtocolFiltersPageModel& GetPageModel() { return m_Model; }
    CCheckOptionTreeCtrl* GetTree() const { return m_Tree; }
    CRuleGridCtrl* GetGrid() const { return m_Grid; }

    // The port grid's popup commands for a row (-1: below the rows).
    void RunRuleCommand(UINT command, int row);

protected:
    void ControlsFromModel() override;
    bool ValidateControls(PAGE_MESSAGE* refusal) override { return m_Model.Leave(refusal) != FALSE; }

private:
    CProtocolFiltersPageModel m_Model;
    const VIEW_SERVICES& m_Services;
    CCheckOptionTreeCtrl* m_Tree = nullptr;
    CRuleGridCtrl* m_Grid = nullptr;
};
