#pragma once
// The "Settings" page of the capture settings sheet: the capture buffer (circular or stop when
// filled, headers only, size) and capture to disk as one file or a series of files. While a capture
// exists only the profile row can be used.
#include <memory>
#include <vector>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "CaptureOptionsPageModel.h"
#include "ProfilePageWnd.h"
#include "SpinEdit.h"

class CCaptureOptionsPageWnd : public CProfilePageWnd<CCaptureFilterProfiles> {
public:
    // captureExists: a capture runs, waits for its trigger or is paused.
    CCaptureOptionsPageWnd(wxWindow* parent, CCaptureFilterProfiles& store, bool captureExists);

    Model& GetModel() override { return m_Model; }
    CCaptureOptionsPageModel& GetOptions() { return m_Model; }

    void ModelFromControls() override;

protected:
    void ControlsFromModel() override;
    bool ValidateControls(PAGE_MESSAGE* refusal) override;

private:
    void CreateBufferControls();
    void CreateDiskControls();
    wxSizer* MakeBrowseRow(wxTextCtrl* edit, int buttonId, const char* title);
    void ShowSize();
    void ApplyEnabling();

    CCaptureOptionsPageModel m_Model;

    wxRadioButton* m_Circular = nullptr;
    wxRadioButton* m_StopWhenFilled = nullptr;
    wxCheckBox* m_HeadersOnly = nullptr;
    wxSlider* m_Slider = nullptr;
    wxStaticText* m_SizeLabel = nullptr;
    wxStaticText* m_Smaller = nullptr;
    wxStaticText* m_Larger = nullptr;

    wxCheckBox* m_ToDisk = nullptr;
    wxStaticBox* m_DiskFrame = nullptr;
    wxRadioButton* m_Single = nullptr;
    wxRadioButton* m_Multiple = nullptr;
    wxTextCtrl* m_FileName = nullptr;
    wxTextCtrl* m_BaseName = nullptr;
    CSpinEdit* m_SingleLimit = nullptr;
    CSpinEdit* m_Amount = nullptr;
    wxChoice* m_Unit = nullptr;
    CSpinEdit* m_MultipleLimit = nullptr;
    wxRadioButton* m_KeepLast = nullptr;
    wxRadioButton* m_KeepAll = nullptr;
    CSpinEdit* m_KeepCount = nullptr;
    std::vector<wxWindow*> m_DiskWindows;  // everything inside the disk frame
    std::vector<std::unique_ptr<CSpinEdit>> m_Spins;
};
