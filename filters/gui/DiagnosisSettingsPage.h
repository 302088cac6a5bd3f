#pragma once
// The "Diagnosis" page of the capture settings sheet: the event tree (a check box per event kind,
// grouped by protocol layer) with "&Set" and "&Reset", the property list of the selected event
// (colour, severity and, where the kind has one, its threshold), and the event's description and
// possible causes. The shown values go back to the page's copy when another item is selected and
// whenever the sheet takes the page (leaving it, Save As, the confirming button).
#include <wx/stattext.h>

#include "CheckOptionTreeCtrl.h"
#include "DiagnosisSettingsPageModel.h"
#include "ProfilePageWnd.h"

class wxPropertyGrid;
class wxTreeEvent;

constexpr int IDC_DIAGNOSIS_PROPERTIES = 1081;

class CDiagnosisSettingsPage : public CProfilePageWnd<CCaptureFilterProfiles> {
public:
    CDiagnosisSettingsPage(wxWindow* parent, CCaptureFilterProfiles& store);

    Model& GetModel() override { return m_Model; }
    CDiagnosisSettingsPageModel& GetPageModel() { return m_Model; }
    CCheckOptionTreeCtrl* GetTree() const { return m_Tree; }
    wxPropertyGrid* GetProperties() const { return m_Properties; }
    wxStaticText* GetDescription() const { return m_Description; }
    wxStaticText* GetCauses() const { return m_Causes; }

    // The shown event's property values into the page's copy (thresholds clamped and shown clamped).
    void ModelFromControls() override;
    // Selects the tree item of a row (kind or group), as a click does.
    void SelectRow(int row);

protected:
    void ControlsFromModel() override;

private:
    void OnSelectionChanged(wxTreeEvent& event);
    void ShowProperties();

    CDiagnosisSettingsPageModel m_Model;
    CCheckOptionTreeCtrl* m_Tree = nullptr;
    wxPropertyGrid* m_Properties = nullptr;
    wxStaticText* m_Description = nullptr;
    wxStaticText* m_Causes = nullptr;
    bool m_Selecting = false;
};
