#include "CreditsDialog.h"

#include <string>

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/sizer.h>

#include "ApplicationInfo.h"
#include "MarkupStatic.h"

namespace {

constexpr int kLogo = 272;

const char* const kHeading = "<font style='b' color='0,255,255' size='14'>";
const char* const kNames = "<font color='255,255,255' size='12'>";

}  // namespace

// Built by appending only: the compiler takes the temporaries of a chain of + for strings it cannot
// see the length of, and warns of copies past their end that never happen.
std::string CCreditsDialog::CreditsMarkup()
{
    std::string markup = "<img src='#" + std::to_string(kLogo) + "'><br><br>";
    markup += "<font color='255,0,0' face='arial' style='b' size='21' align='center'>";
    markup += APPLICATION_TITLE;
    markup += "<br></font><br>";
    markup += "<font color='255,255,255' size='12'><b>";
    markup += "Copyright (c) 2026 the ZELNA developers<br>";
    markup += "Files through libpcap and libwiretap<br>";
    markup += "Windows through wxWidgets<br></font><br><br>";
    const auto section = [&markup](const char* heading, const char* names) {
        markup += kHeading;
        markup += heading;
        markup += "<br></font><br>";
        markup += kNames;
        markup += names;
    };
    section("Development", "The ZELNA engineering team<br><br><br>");
    section("Testing", "Everyone who sent a capture file<br><br><br>");
    markup += kHeading;
    section("Thanks", "The authors of the libraries above<br>and of the protocols' public descriptions<br>");
    markup += "<br><br><br><br><br><br>";
    return markup;
}

CCreditsDialog::CCreditsDialog(wxWindow* parent) : wxDialog(parent, wxID_ANY, "Credits")
{
    m_wndCredits = new CMarkupStatic(this, wxID_ANY, wxDefaultPosition, FromDIP(wxSize(330, 350)), wxBORDER_SUNKEN);
    m_wndCredits->SetBackgroundColor(0);
    m_wndCredits->SetImage(kLogo, wxArtProvider::GetBitmap(wxART_INFORMATION, wxART_OTHER, FromDIP(wxSize(48, 48))));
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(m_wndCredits, 1, wxEXPAND | wxALL, FromDIP(10));
    top->Add(CreateButtonSizer(wxOK), 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(10));
    SetSizerAndFit(top);
    m_wndCredits->SetContent(CreditsMarkup());
    CentreOnParent();
}
