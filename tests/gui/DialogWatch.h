#pragma once
// For the window tests that choose every item of a menu: what a command opened.
#include <set>

#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/toplevel.h>

#include "FiltersSheet.h"

namespace test_support {

// Notes and cancels every modal dialog but the capture settings sheet, which the program's answers
// confirm; counts the dialogs that open.
class DialogWatch : public wxModalDialogHook {
public:
    DialogWatch() { Register(); }
    ~DialogWatch() override { Unregister(); }
    int Shown() const { return m_Shown; }

protected:
    int Enter(wxDialog* dialog) override
    {
        ++m_Shown;
        if (dynamic_cast<CFiltersSheet*>(dialog) != nullptr)
            return wxID_NONE;
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}

private:
    int m_Shown = 0;
};

// The top-level windows that are not on their way out.
inline std::set<wxWindow*> TopLevelWindows()
{
    std::set<wxWindow*> windows;
    for (wxWindow* window : wxTopLevelWindows)
        if (!window->IsBeingDeleted())
            windows.insert(window);
    return windows;
}

}  // namespace test_support
