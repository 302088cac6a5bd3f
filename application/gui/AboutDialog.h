#pragma once
// The About box: the program's version, this machine's memory, system and display.
#include <wx/dialog.h>

#include "AboutFacts.h"

class wxStaticText;

class CAboutDialog : public wxDialog {
public:
    explicit CAboutDialog(wxWindow* parent);

    const ABOUT_FACTS& Facts() const { return m_Facts; }

private:
    ABOUT_FACTS m_Facts;
};
