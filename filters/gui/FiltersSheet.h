#pragma once
// The "Capture Settings" sheet: the working capture filter profile's pages, in tab order Settings,
// Addresses, Protocols, Packets, Patterns, Diagnosis and, only before a capture starts, Triggers.
// Its confirming button reads "Start" while the engine is idle and "Apply" while a capture exists;
// then the "Reset Window Contents" box beside it says whether the running capture's windows are
// cleared. After wxID_OK the caller reads the store's working profile.
#include <functional>
#include <memory>

#include <wx/checkbox.h>

#include "CaptureSettingsSheetModel.h"
#include "ProfileSheetWnd.h"

constexpr int IDC_RESET_WINDOW_CONTENTS = 1063;

class CNetworkNames;

class CFiltersSheet : public CProfileSheetWnd<CCaptureFilterProfiles> {
public:
    // captureWindowTitle: the running capture window's title for its settings command ("Settings for
    // [title]"); empty for the capture commands ("Capture Settings").
    CFiltersSheet(wxWindow* parent, CCaptureFilterProfiles& store, CaptureSheetEngineState engineState,
                  bool liveCaptureWindow, const wxString& captureWindowTitle = wxEmptyString);
    // What the Triggers page shows besides the profile: the names of its "..." pickers and the
    // display colours of the protocol rows (see CTriggersPageWnd).
    void SetTriggerServices(CNetworkNames* names, std::function<COLORREF(int row)> protocolColour);

    bool OnInitDialog() override;
    // The pages are made when the sheet first shows (after SetTriggerServices), or here.
    void EnsurePages();

    CCaptureSettingsSheetModel& GetSheetModel() { return m_Model; }
    // Set by the confirm step; what the running capture's settings command reads afterwards.
    bool GetResetWindowContents() const { return m_Model.GetResetWindowContents(); }
    wxCheckBox* GetResetBox() const { return m_ResetBox; }

protected:
    void BeforeConfirmStep() override;

private:
    void AddPages(CCaptureFilterProfiles& store);
    void CreateResetBox();

    CCaptureSettingsSheetModel m_Model;
    CCaptureFilterProfiles& m_Store;
    CNetworkNames* m_Names = nullptr;
    std::function<COLORREF(int row)> m_ProtocolColour;
    bool m_PagesAdded = false;
    wxCheckBox* m_ResetBox = nullptr;
};
