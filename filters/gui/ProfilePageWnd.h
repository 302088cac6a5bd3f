#pragma once
// The base of every page window of the filter sheets: the row shared by the pages ("Filter Profile"
// combo 1005, "&Save As" 1006, "&Delete" 1011) above the page's own controls, and the page's part of
// the sheet's protocol:
//   - the sheet creates a page when it is first shown, gives it the sheet (SetSheetHost), attaches
//     GetModel() to its sheet model and calls LoadPage();
//   - LoadPage() is the load step: the model takes the store's working record, then the profile row
//     and the page's controls are drawn from the model; the sheet calls it again on every reload;
//   - before the sheet assembles the pages (Save As, the confirm step) it calls ModelFromControls()
//     on every created page, so that the model's store step writes what the user typed;
//   - LeavePage() is the leave step: controls to the model, ValidateControls(); a refusal shows its
//     text (a bare beep when it has none), focuses its control, tells the sheet and keeps the page;
//     otherwise the sheet's confirm step runs (it acts only after the confirming button).
// Page controls take their control ids as window ids, so a PAGE_MESSAGE's Control finds its window.
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include "FilterProfileStore.h"
#include "PageMessage.h"
#include "ProfilePageModel.h"

constexpr int IDC_FILTER_PROFILE = 1005;
constexpr int IDC_PROFILE_SAVE_AS = 1006;
constexpr int IDC_PROFILE_DELETE = 1011;

// What a page asks of the sheet that holds it.
class IProfileSheetHost {
public:
    virtual ~IProfileSheetHost() = default;
    // The profile combo picked stored profile n: it becomes current and working, every page reloads.
    virtual void SelectProfile(int n) = 0;
    // "&Save As": the "Save Filter Profile as" dialog over the sheet; the pages reload when it stored.
    virtual void SaveProfileAs() = 0;
    // "&Delete": the current profile goes, every page reloads.
    virtual void DeleteProfile() = 0;
    // A page refused to be left: the confirming button's press is forgotten.
    virtual void RefuseLeave() = 0;
    // A page was left: the sheet's confirm step (which acts only after the confirming button).
    virtual void ConfirmStep() = 0;
};

class CProfilePageWndBase : public wxPanel {
public:
    explicit CProfilePageWndBase(wxWindow* parent, wxWindowID id = wxID_ANY);

    void SetSheetHost(IProfileSheetHost* host) { m_Host = host; }
    IProfileSheetHost* GetSheetHost() const { return m_Host; }

    // The load step.
    void LoadPage();
    // The leave step; false when the page refused and stays active.
    bool LeavePage();

    // What the user typed into the page goes into its model (the "exchange" before validating and
    // before the store step). Pages whose controls write the model as they change need nothing here.
    virtual void ModelFromControls() {}

    wxChoice* GetProfileCombo() const { return m_ProfileCombo; }
    wxButton* GetSaveAsButton() const { return m_SaveAs; }
    wxButton* GetDeleteButton() const { return m_Delete; }

protected:
    // Where a derived page puts its own controls, below the profile row.
    wxBoxSizer* GetBodySizer() const { return m_Body; }

    // The model takes the store's working record (CProfilePageModel::Load).
    virtual void LoadModel() = 0;
    virtual std::vector<PROFILE_NAME_ITEM> ProfileNames() const = 0;
    virtual int CurrentProfile() const = 0;
    virtual bool DeleteEnabled() const = 0;
    // The page's controls := the model's fields, after each load step.
    virtual void ControlsFromModel() = 0;
    // The leave step's checks, after ModelFromControls; false with what to show.
    virtual bool ValidateControls(PAGE_MESSAGE* refusal)
    {
        (void)refusal;
        return true;
    }
    // The control of a refusal gets the focus (a text control also gets its text selected).
    virtual void FocusControl(int controlId);
    // Shows a refusal's text over the page, or beeps when there is none.
    virtual void ShowRefusal(const PAGE_MESSAGE& refusal);

    void FillProfileRow();

private:
    void OnProfileChosen();
    void OnSaveAs();
    void OnDelete();

    IProfileSheetHost* m_Host = nullptr;
    wxChoice* m_ProfileCombo = nullptr;
    wxButton* m_SaveAs = nullptr;
    wxButton* m_Delete = nullptr;
    wxBoxSizer* m_Body = nullptr;
    bool m_Filling = false;
};

// A page over the model of one profile store. Derived pages implement GetModel (a model they own),
// ControlsFromModel, and where they need them ModelFromControls and ValidateControls.
template <class STORE>
class CProfilePageWnd : public CProfilePageWndBase {
public:
    using Model = CProfilePageModel<STORE>;

    explicit CProfilePageWnd(wxWindow* parent, wxWindowID id = wxID_ANY) : CProfilePageWndBase(parent, id) {}

    virtual Model& GetModel() = 0;
    const Model& GetModel() const { return const_cast<CProfilePageWnd*>(this)->GetModel(); }

protected:
    void LoadModel() override { GetModel().Load(); }
    std::vector<PROFILE_NAME_ITEM> ProfileNames() const override { return GetModel().GetProfileNames(); }
    int CurrentProfile() const override { return GetModel().GetCurrentProfile(); }
    bool DeleteEnabled() const override { return GetModel().IsDeleteEnabled(); }
};
