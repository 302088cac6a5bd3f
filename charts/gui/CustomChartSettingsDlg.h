#pragma once
// "Custom Chart Settings": the protocol tree as check boxes, the count of checked protocols and
// the maximum in green on black, "&Reset", and OK refused while nothing is checked. It edits a
// copy of a chart's selection; the caller takes Selection() back after wxID_OK.
#include <memory>

#include <wx/dialog.h>

#include "AppSettings.h"

class CCheckOptionTreeCtrl;
class CCustomChartSettingsModel;
class wxStaticText;

// The dialog's controls (the tree is 1014, OK and Cancel the standard ones).
constexpr int IDC_CUSTOM_CHART_TREE = 1014;
constexpr int IDC_CUSTOM_CHART_RESET = 1006;
constexpr int IDC_CUSTOM_CHART_TOTAL = 1040;
constexpr int IDC_CUSTOM_CHART_MAXIMUM = 1041;

class CCustomChartSettingsDlg : public wxDialog {
public:
    CCustomChartSettingsDlg(wxWindow* parent, const CUSTOM_CHART_SETTINGS& selection);
    ~CCustomChartSettingsDlg() override;

    CCustomChartSettingsModel& Model() { return *m_Model; }
    const CUSTOM_CHART_SETTINGS& Selection() const;
    CCheckOptionTreeCtrl* Tree() const { return m_Tree; }
    wxStaticText* TotalCounter() const { return m_Total; }
    wxStaticText* MaximumCounter() const { return m_Maximum; }

    // A click on the check box of a protocol tree row.
    void ToggleRow(int row);
    // The buttons' work, as their clicks run it.
    void OnReset();
    void OnOK();

private:
    wxStaticText* MakeCounter(wxWindow* parent, wxWindowID id);
    void UpdateCounters();

    std::unique_ptr<CCustomChartSettingsModel> m_Model;
    CCheckOptionTreeCtrl* m_Tree = nullptr;
    wxStaticText* m_Total = nullptr;
    wxStaticText* m_Maximum = nullptr;
};
