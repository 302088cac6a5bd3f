#include "SplashDialog.h"

#include <wx/artprov.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "AboutFacts.h"
#include "ApplicationInfo.h"

CSplashDialog::CSplashDialog(wxWindow* parent)
    : wxFrame(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
              wxFRAME_NO_TASKBAR | wxSTAY_ON_TOP | wxBORDER_SIMPLE | wxFRAME_TOOL_WINDOW),
      m_strVersion(FormatVersionText(PRODUCT_VERSION_MAJOR, PRODUCT_VERSION_MINOR, PRODUCT_VERSION_BUILD))
{
    auto* panel = new wxPanel(this);
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* title = new wxStaticText(panel, wxID_ANY, APPLICATION_TITLE);
    title->SetFont(title->GetFont().Bold().Scaled(2.0f));
    auto* picture = new wxBoxSizer(wxHORIZONTAL);
    picture->Add(new wxStaticBitmap(panel, 1040, wxArtProvider::GetBitmap(wxART_INFORMATION, wxART_OTHER,
                                                                          FromDIP(wxSize(64, 64)))),
                 0, wxRIGHT, FromDIP(16));
    picture->Add(title, 0, wxALIGN_CENTER_VERTICAL);
    top->Add(picture, 1, wxALL | wxALIGN_CENTER, FromDIP(24));
    top->Add(new wxStaticText(panel, 1042, m_strVersion), 0, wxALIGN_CENTER | wxBOTTOM, FromDIP(12));
    auto* notices = new wxBoxSizer(wxHORIZONTAL);
    notices->Add(new wxStaticText(panel, wxID_ANY, "Unauthorised copying of this program is not allowed."), 1,
                 wxALIGN_BOTTOM);
    notices->Add(new wxStaticText(panel, wxID_ANY, "Copyright (c) 2026 the ZELNA developers"), 0, wxALIGN_BOTTOM);
    top->Add(notices, 0, wxEXPAND | wxALL, FromDIP(10));
    panel->SetSizer(top);
    SetClientSize(FromDIP(wxSize(560, 300)));
    CentreOnScreen();
    m_Timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Destroy(); });
    m_Timer.StartOnce(3000);
    panel->Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER)
            Destroy();
        else
            event.Skip();
    });
}
