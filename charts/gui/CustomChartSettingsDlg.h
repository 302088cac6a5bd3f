#pragma once
// "Custom Chart Settings": the protocol tree as check boxes, the count of checked protocols and
// the maximum in green on black, "&Reset", and OK refused while nothing is checked. It edits a
// copy of a chart's selection; the caller takes Selection() back after wxID_OK.
#include <wx/dialog.h>

#include "CustomChartSettingsModel.h"

class CCheckOptionTreeCtrl;
class wxStaticText;

class CCustomChartSettingsDlg : public wxDialog {
public:
    CCustomChartSettingsDlg(wxWindow* parent, const CUSTOM_CHART_SETTINGS& selection);

    CCustomChartSettingsModel& Model() { return m_Model; }
    const CUSTOM_CHART_SETTINGS& Selection() const { return m_Model.Selection(); }
    CCheckOptionTreeCtrl* Tree() const { return m_Tree; }
    wxStaticText* TotalCounter() const { return m_Total; }
    wxStaticText* MaximumCounter() const { return m_Maximum; }

    // The buttons' work, as their clicks run it.
    void OnReset();
    void OnOK();

private:
    wxStaticText* MakeCounter(wxWindow* parent, wxWindowID id);
    void UpdateCounters();

    CCustomChartSettingsModel m_Model;
    CCheckOptionTreeCtrl* m_Tree = nullptr;
    wxStaticText* m_Total = nullptr;
    wxStaticText* m_Maximum = nullptr;
};
