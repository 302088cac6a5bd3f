#pragma once
// The "Patterns" page of the capture settings sheet: the data patterns of the page copy in a list of
// seven columns, added, edited and removed through the "Data Pattern" dialog from the list's popup
// (a double click edits), "&Reset", and the rule that joins them ("all patterns" / "any pattern").
#include "DataFiltersPageModel.h"
#include "ProfilePageWnd.h"

class wxListCtrl;
class wxListEvent;

class CDataFiltersPage : public CProfilePageWnd<CCaptureFilterProfiles> {
public:
    CDataFiltersPage(wxWindow* parent, CCaptureFilterProfiles& store);

    Model& GetModel() override { return m_Model; }
    CDataFiltersPageModel& GetPageModel() { return m_Model; }
    wxListCtrl* GetList() const { return m_List; }
    wxChoice* GetRuleCombo() const { return m_AllAny; }

    // The popup's commands (32880 Add, 32881 Edit, 32882 Remove) on the selected item.
    void RunPatternCommand(UINT command);
    int GetSelectedItem() const;

protected:
    void ControlsFromModel() override;

private:
    class List;
    void FillList(int select);
    void OnRightClick();

    CDataFiltersPageModel m_Model;
    wxChoice* m_AllAny = nullptr;
    wxListCtrl* m_List = nullptr;
};
