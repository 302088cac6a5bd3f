#pragma once
// The "Dashboard Settings" dialog: the ranges of the five predefined gauges, and the protocol and
// range of each of the five custom gauges, picked with combo trees over the protocol tree. It edits
// the dashboard record of the settings block; on OK the record is stored and handed to the engine.
#include <array>
#include <functional>

#include <wx/dialog.h>

#include "DashboardSettings.h"
#include "DashboardSettingsModel.h"

class wxWindow;
class wxChoice;
class wxStaticText;
class wxButton;
class CComboTree;

// Shows the "Dashboard Settings" dialog over the settings' dashboard record; true when the user
// confirmed a change (the settings are then stored and handed to the engine).
bool ShowDashboardSettingsDialog(wxWindow* parent);

// What the dialog reaches of the program; the application sets it once at start-up.
struct DASHBOARD_SETTINGS_SERVICES {
    DASHBOARD_SETTINGS* Settings = nullptr;  // the record in the settings block
    std::function<ULONGLONG()> LinkSpeed;    // bits per second of the open adapter, 0 when unknown
    std::function<void(const DASHBOARD_SETTINGS&)> Apply;  // hands the record to the engine
};
void SetDashboardSettingsServices(DASHBOARD_SETTINGS_SERVICES services);

class CDashboardSettingsDlg : public wxDialog {
public:
    static constexpr int PROTOCOL_TREE_IDS[DASHBOARD_CUSTOM_GAUGES] = {1060, 1063, 1007, 1010, 1012};
    // The five predefined gauges' lists, then the five custom gauges'.
    static constexpr int RANGE_LIST_IDS[DASHBOARD_RANGE_CODES] = {1005, 1015, 1057, 1058, 1059,
                                                                   1061, 1062, 1064, 1065, 1067};
    static constexpr int SPEED_TEXT_ID = 1040;
    static constexpr int RESET_ID = 1006;

    CDashboardSettingsDlg(wxWindow* parent, const DASHBOARD_SETTINGS& settings, ULONGLONG linkSpeed);

    // The controls' choices into the model (after OK); a tree without a selection keeps its row.
    void ReadChoices();
    const CDashboardSettingsModel& Model() const { return m_Model; }
    // "&Reset": the controls show the defaults; nothing is stored until OK.
    void Reset();

    wxChoice* RangeList(int range) const { return m_Ranges[static_cast<size_t>(range)]; }
    CComboTree* ProtocolTree(int gauge) const { return m_Trees[static_cast<size_t>(gauge)]; }

private:
    void ShowChoices();

    CDashboardSettingsModel m_Model;
    std::array<wxChoice*, DASHBOARD_RANGE_CODES> m_Ranges{};
    std::array<CComboTree*, DASHBOARD_CUSTOM_GAUGES> m_Trees{};
};
