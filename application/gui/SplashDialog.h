#pragma once
// The splash window: a borderless window above the others with the product picture, the version and
// the legal notices, which closes itself after three seconds or on Enter. The start-up of this
// version shows none.
#include <wx/frame.h>
#include <wx/timer.h>

class CSplashDialog : public wxFrame {
public:
    explicit CSplashDialog(wxWindow* parent);
    const wxString& VersionText() const { return m_strVersion; }

private:
    wxString m_strVersion;
    wxTimer m_Timer;
};
