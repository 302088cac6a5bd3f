#pragma once
// The "History" and "Port Activity" pages of the statistics filters sheet: a tree of check boxes
// (application kinds or port table categories) with "&Set" and "&Reset", and "F&ilter on IPv4
// Address" whose address entry (remembered texts, "..." name picker, translation line) follows the
// check box. The two pages differ in their model, texts and ids.
#include <memory>

#include <wx/checkbox.h>

#include "ActivityFilterPageModel.h"
#include "CheckOptionTreeCtrl.h"
#include "ProfilePageWnd.h"

class CHistoryCombo;
class wxButton;
class wxStaticText;
struct VIEW_SERVICES;

struct ACTIVITY_PAGE_LOOK {
    const char* TreeTitle;
    int FilterCheckId;
    const char* HistoryValueName;
};

class CActivityFiltersPage : public CProfilePageWnd<CStatisticsFilterProfiles> {
public:
    CActivityFiltersPage(wxWindow* parent, std::unique_ptr<CActivityFilterPageModel> model,
                         const ACTIVITY_PAGE_LOOK& look, const VIEW_SERVICES& services);

    Model& GetModel() override { return *m_Model; }
    CActivityFilterPageModel& GetPageModel() { return *m_Model; }
    CCheckOptionTreeCtrl* GetTree() const { return m_Tree; }
    wxCheckBox* GetFilterBox() const { return m_FilterOn; }
    CHistoryCombo* GetAddressCombo() const { return m_Address; }
    wxStaticText* GetTranslation() const { return m_Translation; }

    void ModelFromControls() override;
    // What "..." does.
    void PickAddress();

protected:
    void ControlsFromModel() override;
    bool ValidateControls(PAGE_MESSAGE* refusal) override;

private:
    void EnableAddressGroup();

    std::unique_ptr<CActivityFilterPageModel> m_Model;
    const VIEW_SERVICES& m_Services;
    CCheckOptionTreeCtrl* m_Tree = nullptr;
    wxCheckBox* m_FilterOn = nullptr;
    wxStaticText* m_AddressLabel = nullptr;
    CHistoryCombo* m_Address = nullptr;
    wxButton* m_Picker = nullptr;
    wxStaticText* m_Translation = nullptr;
    bool m_Updating = false;
};

// The "History" page: which kinds of user activity the history records.
class CHistoryFiltersPage : public CActivityFiltersPage {
public:
    CHistoryFiltersPage(wxWindow* parent, CStatisticsFilterProfiles& store, const VIEW_SERVICES& services);
};

// The "Port Activity" page: which port table categories the port activity list shows.
class CPortActivityFiltersPage : public CActivityFiltersPage {
public:
    CPortActivityFiltersPage(wxWindow* parent, CStatisticsFilterProfiles& store, const VIEW_SERVICES& services);
};
