#include "AboutDialog.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/display.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include "ApplicationInfo.h"
#include "CreditsDialog.h"

namespace {

ABOUT_FACTS FactsOfThisMachine(wxWindow* parent)
{
    const int index = parent != nullptr ? wxDisplay::GetFromWindow(parent) : wxNOT_FOUND;
    const wxDisplay display(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index));
    const wxVideoMode mode = display.GetCurrentMode();
    const wxRect area = display.GetGeometry();
    return CollectAboutFacts(area.width, area.height, mode.GetDepth() > 0 ? mode.GetDepth() : wxDisplayDepth());
}

}  // namespace

CAboutDialog::CAboutDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, wxString::FromUTF8("About Veltrix\u00AE/Ethernet")), m_Facts(FactsOfThisMachine(parent))
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* head = new wxBoxSizer(wxHORIZONTAL);
    head->Add(new wxStaticBitmap(this, wxID_ANY, wxArtProvider::GetBitmap(wxART_INFORMATION, wxART_MESSAGE_BOX)), 0,
              wxRIGHT, FromDIP(12));
    auto* names = new wxBoxSizer(wxVERTICAL);
    auto* title = new wxStaticText(this, wxID_ANY, APPLICATION_TITLE);
    title->SetFont(title->GetFont().Bold().Scaled(1.4f));
    names->Add(title);
    names->Add(new wxStaticText(this, 1041, wxString::FromUTF8(m_Facts.Version)), 0, wxTOP, FromDIP(4));
    head->Add(names, 1);
    top->Add(head, 0, wxEXPAND | wxALL, FromDIP(12));

    auto* facts = new wxFlexGridSizer(2, FromDIP(wxSize(12, 4)));
    const struct {
        const char* Label;
        int Id;
        const std::string& Value;
    } rows[] = {
        {"Total physical memory:", 1049, m_Facts.TotalMemory},
        {"Available physical memory:", 1050, m_Facts.FreeMemory},
        {"Operating system:", 1047, m_Facts.SystemVersion},
        {"Display:", 1048, m_Facts.Display},
    };
    for (const auto& row : rows) {
        facts->Add(new wxStaticText(this, wxID_ANY, row.Label));
        facts->Add(new wxStaticText(this, row.Id, wxString::FromUTF8(row.Value)));
    }
    top->Add(facts, 0, wxLEFT | wxRIGHT, FromDIP(12));
    top->Add(new wxStaticLine(this), 0, wxEXPAND | wxALL, FromDIP(12));
    top->Add(new wxStaticText(this, wxID_ANY, "Built with wxWidgets; text views use its Scintilla editor component."),
             0, wxLEFT | wxRIGHT, FromDIP(12));
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* credits = new wxButton(this, wxID_ANY, "&Credits...");
    credits->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        CCreditsDialog dialog(this);
        dialog.ShowModal();
    });
    buttons->Add(credits);
    buttons->AddStretchSpacer();
    // OK is the default button and has the focus: Return closes the box instead of pressing the
    // first button in the row.
    auto* ok = new wxButton(this, wxID_OK, "OK");
    buttons->Add(ok);
    top->Add(buttons, 0, wxEXPAND | wxALL, FromDIP(12));
    SetSizerAndFit(top);
    ok->SetDefault();
    ok->SetFocus();
    CentreOnParent();
}
