#include "GoToPacketDialog.h"

#include <cstdio>
#include <string>

#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/valtext.h>

#include "ApplicationInfo.h"
#include "ListGridRules.h"
#include "LocaleFormatter.h"

CGoToPacketDialog::CGoToPacketDialog(wxWindow* parent, int number, int total, const CLocaleFormatter* formatter)
    : wxDialog(parent, wxID_ANY, "Go to Packet Number"), m_Number(number), m_Total(total)
{
    auto* label = new wxStaticText(this, wxID_ANY, "Go to packet #");
    wxTextValidator digits(wxFILTER_DIGITS);
    m_Edit = new wxTextCtrl(this, wxID_ANY, wxString::Format("%d", number), wxDefaultPosition,
                            wxSize(FromDIP(90), -1), wxTE_RIGHT, digits);
    char grouped[LOCALE_TEXT_SIZE];
    const auto shown = static_cast<uint32_t>(total < 0 ? 0 : total);
    if (formatter != nullptr)
        formatter->FormatULong(shown, sizeof grouped, grouped, NUMBER_STYLE_FULL);
    else
        std::snprintf(grouped, sizeof grouped, "%u", shown);
    auto* information = new wxStaticText(this, wxID_ANY, wxString::FromUTF8(FormatPacketTotalLine(grouped)));

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(6));
    row->Add(m_Edit, 0, wxALIGN_CENTER_VERTICAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(row, 0, wxBOTTOM, FromDIP(12));
    left->Add(information, 0);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    auto* ok = new wxButton(this, wxID_OK, "OK");
    ok->SetDefault();
    buttons->Add(ok, 0, wxEXPAND | wxBOTTOM, FromDIP(4));
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxEXPAND);
    auto* all = new wxBoxSizer(wxHORIZONTAL);
    all->Add(left, 1, wxALL, FromDIP(10));
    all->Add(buttons, 0, wxALL, FromDIP(10));
    SetSizerAndFit(all);
    m_Edit->SetFocus();
    m_Edit->SelectAll();
}

bool CGoToPacketDialog::Validate()
{
    if (!wxDialog::Validate())
        return false;
    int number = 0;
    std::string message;
    if (!ValidatePacketNumber(m_Edit->GetValue().utf8_string(), m_Total, &number, &message)) {
        m_Edit->SetFocus();
        wxMessageBox(wxString::FromUTF8(message), APPLICATION_TITLE, wxOK | wxICON_WARNING, this);
        return false;
    }
    m_Number = number;
    return true;
}
