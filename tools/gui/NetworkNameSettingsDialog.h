#pragma once
// "Network Name Settings": the gates of the names database, the ageing of unused names and the
// kinds of address it keeps. OK writes the settings in memory at once (the program saves them at
// exit) and the database obeys the new gates straight away.
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>

#include "SubnetFilterList.h"
#include "SubnetRuleList.h"
#include "ToolServices.h"

class CNetworkNameSettingsDialog : public wxDialog {
public:
    CNetworkNameSettingsDialog(wxWindow* parent, const TOOL_SERVICES& services);
    bool Validate() override;
    wxTextCtrl* DaysEdit() const { return m_Days; }
    wxCheckBox* KindBox(int kind) const { return m_Kinds[kind]; }
    // "Include IPv4 Subnets": the subnets the database keeps the addresses of; none keeps every one.
    CSubnetFilterList* SubnetList() const { return m_SubnetList; }
    CSubnetRuleList& Subnets() { return m_Subnets; }

private:
    TOOL_SERVICES m_Services;
    wxCheckBox* m_Capture = nullptr;
    wxCheckBox* m_Remove = nullptr;
    wxTextCtrl* m_Days = nullptr;
    wxCheckBox* m_Reverse = nullptr;
    wxCheckBox* m_Passive = nullptr;
    wxCheckBox* m_Kinds[6] = {};
    CSubnetRuleList m_Subnets;
    CSubnetFilterList* m_SubnetList = nullptr;
};
