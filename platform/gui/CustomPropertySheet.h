#pragma once
// The base of the program's property sheets (capture settings, capture wizard, display options, the
// filter sheets): OK and Cancel only, no Apply and no Help button; centred on the screen when it
// first shows; the page icons in m_TabImages.
#include <wx/imaglist.h>
#include <wx/propdlg.h>

#include "WinTypes.h"

class CCustomPropertySheet : public wxPropertySheetDialog {
public:
    // The page shown first is firstPage (counted from 0) of the pages that the derived sheet adds.
    CCustomPropertySheet(const wxString& caption, wxWindow* parent, UINT firstPage = 0);
    ~CCustomPropertySheet() override;

    // Called once, before the sheet first shows, with every page added. Derived sheets call this
    // one first in their own; it answers true.
    virtual bool OnInitDialog();
    using wxPropertySheetDialog::OnInitDialog;  // wx's handler of the init-dialog event

    bool Show(bool show = true) override;

    // Hands m_TabImages to the page tabs: page i shows image i.
    void UseTabImages();

    // Set by a derived sheet when OK arrives; a page clears it when it refuses to lose the
    // activation (its data is invalid). The filter sheets offer to save a changed profile only
    // while it is set.
    BOOL m_bClosingWithOk = FALSE;
    // Empty until a derived sheet creates it (16 x 16) and fills it with its page icons.
    wxImageList m_TabImages;

private:
    void FitToTabs();

    UINT m_FirstPage;
    bool m_bInitialised = false;
};
