#pragma once
// The "Packets" page of the capture settings sheet: the "Frame and Address Types" and "Packet Sizes
// and Types" check-box trees over the capture filter's packet block, and the user-defined size range,
// whose edits only the range's own tree item enables.
#include "CheckOptionTreeCtrl.h"
#include "PacketFiltersPageModel.h"
#include "ProfilePageWnd.h"

class wxTextCtrl;

class CPacketFiltersPage : public CProfilePageWnd<CCaptureFilterProfiles> {
public:
    CPacketFiltersPage(wxWindow* parent, CCaptureFilterProfiles& store);

    Model& GetModel() override { return m_Model; }
    CPacketFiltersPageModel& GetPageModel() { return m_Model; }
    CCheckOptionTreeCtrl* GetSizeTree() const { return m_Sizes; }
    CCheckOptionTreeCtrl* GetFrameTree() const { return m_Frames; }
    wxTextCtrl* GetMinimumEdit() const { return m_Minimum; }
    wxTextCtrl* GetMaximumEdit() const { return m_Maximum; }

    void ModelFromControls() override;

protected:
    void ControlsFromModel() override;
    bool ValidateControls(PAGE_MESSAGE* refusal) override { return m_Model.Leave(refusal) != FALSE; }

private:
    void EnableRange();

    CPacketFiltersPageModel m_Model;
    CCheckOptionTreeCtrl* m_Frames = nullptr;
    CCheckOptionTreeCtrl* m_Sizes = nullptr;
    wxTextCtrl* m_Minimum = nullptr;
    wxTextCtrl* m_Maximum = nullptr;
};
