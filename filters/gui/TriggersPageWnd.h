#pragma once
// The "Triggers" page of the capture settings sheet: the start trigger of the working capture filter
// profile, as four switched groups (two addresses, a statistic against a threshold, packet sizes and
// types, protocols). The sheet holds it only before a capture starts.
#include <functional>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/textctrl.h>

#include "CheckOptionTree.h"
#include "CheckOptionTreeCtrl.h"
#include "ProfilePageWnd.h"
#include "SpinEdit.h"
#include "TriggersPageModel.h"

class CNetworkNames;

class CTriggersPageWnd : public CProfilePageWnd<CCaptureFilterProfiles> {
public:
    // names: the network names database of the "..." pickers (null: no names to pick);
    // protocolColour: the display colour of a protocol row (null: the tree's own colour).
    CTriggersPageWnd(wxWindow* parent, CCaptureFilterProfiles& store, CNetworkNames* names = nullptr,
                     std::function<COLORREF(int row)> protocolColour = nullptr);

    Model& GetModel() override { return m_Model; }
    CTriggersPageModel& GetTriggers() { return m_Model; }
    CCheckOptionTreeCtrl* GetProtocolTree() const { return m_ProtocolTreeCtrl; }
    CCheckOptionTreeCtrl* GetPacketTree() const { return m_PacketTreeCtrl; }

    void ModelFromControls() override;

protected:
    void ControlsFromModel() override;
    bool ValidateControls(PAGE_MESSAGE* refusal) override;

private:
    wxSizer* CreateAddressControls();
    wxSizer* CreateStatisticControls();
    wxSizer* CreateTreeControls();
    void ApplyEnabling();
    void EnablePickers();
    void Pick(int node);

    CTriggersPageModel m_Model;
    CNetworkNames* m_Names;
    CCheckOptionTree m_ProtocolTree;
    CCheckOptionTree m_PacketTree;
    bool m_Loading = false;

    wxCheckBox* m_OnAddresses = nullptr;
    wxChoice* m_Kind = nullptr;
    wxTextCtrl* m_Node[2] = {};
    wxButton* m_Picker[2] = {};
    wxChoice* m_Direction = nullptr;
    std::vector<wxWindow*> m_AddressWindows;

    wxCheckBox* m_OnStatistic = nullptr;
    wxChoice* m_Statistic = nullptr;
    wxChoice* m_Sense = nullptr;
    std::unique_ptr<CSpinEdit> m_Value;
    std::vector<wxWindow*> m_StatisticWindows;

    wxCheckBox* m_OnPacket = nullptr;
    CCheckOptionTreeCtrl* m_PacketTreeCtrl = nullptr;
    wxCheckBox* m_OnProtocol = nullptr;
    CCheckOptionTreeCtrl* m_ProtocolTreeCtrl = nullptr;
    wxButton* m_Set = nullptr;
    wxButton* m_Reset = nullptr;
};
