#pragma once
// "Credits": the program's credits scrolling in a markup control; the About box opens it.
#include <wx/dialog.h>

class CMarkupStatic;

class CCreditsDialog : public wxDialog {
public:
    explicit CCreditsDialog(wxWindow* parent);
    CMarkupStatic* Credits() const { return m_wndCredits; }

    // The credits' markup.
    static std::string CreditsMarkup();

private:
    CMarkupStatic* m_wndCredits = nullptr;
};
