#include "NetworkNameSettingsDialog.h"

#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/valtext.h>

#include "ApplicationInfo.h"
#include "FilterPageServices.h"
#include "NetworkNameSettingsForm.h"
#include "WindowHelp.h"

namespace {

const char* const kKindTexts[6] = {"Appletalk addresses", "IPv4 Addresses", "IPv6 addresses",
                                   "IPX addresses",       "MAC addresses",  "NetBIOS addresses"};

wxStaticText* Note(wxWindow* parent, const char* text, int width)
{
    auto* note = new wxStaticText(parent, wxID_ANY, text);
    note->Wrap(width);
    return note;
}

}  // namespace

CNetworkNameSettingsDialog::CNetworkNameSettingsDialog(wxWindow* parent, const TOOL_SERVICES& services)
    : wxDialog(parent, wxID_ANY, "Network Name Settings"), m_Services(services)
{
    SetWindowHelpContext(this, 41);
    const NAME_SETTINGS_FORM form = LoadNameSettingsForm(*m_Services.Settings, *m_Services.NameSettings);
    const int wrap = FromDIP(330);

    auto* rules = new wxStaticBoxSizer(wxVERTICAL, this, "Name Resolution Rules");
    m_Capture = new wxCheckBox(rules->GetStaticBox(), 1064, "Capture network addresses");
    m_Capture->SetValue(form.CaptureAddresses);
    rules->Add(m_Capture, 0, wxALL, FromDIP(4));
    auto* ageing = new wxBoxSizer(wxHORIZONTAL);
    m_Remove = new wxCheckBox(rules->GetStaticBox(), 1063, "Remove unused names after");
    m_Remove->SetValue(form.RemoveUnused);
    m_Days = new wxTextCtrl(rules->GetStaticBox(), 1024, wxString::FromUTF8(form.Days), wxDefaultPosition,
                            wxSize(FromDIP(44), -1), 0, wxTextValidator(wxFILTER_DIGITS));
    m_Days->SetMaxLength(3);
    ageing->Add(m_Remove, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(4));
    ageing->Add(m_Days, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(4));
    ageing->Add(new wxStaticText(rules->GetStaticBox(), wxID_ANY, "days of inactivity"), 0, wxALIGN_CENTER_VERTICAL);
    rules->Add(ageing, 0, wxALL, FromDIP(4));
    rules->Add(Note(rules->GetStaticBox(),
                    "Unused names exceeding the specified number of days are removed when the application is "
                    "restarted.",
                    wrap),
               0, wxALL, FromDIP(4));
    rules->Add(Note(rules->GetStaticBox(),
                    "Names that you modify yourself will not be removed unless you delete them manually.", wrap),
               0, wxALL, FromDIP(4));

    auto* resolution = new wxStaticBoxSizer(wxVERTICAL, this, "Address Resolution");
    m_Reverse = new wxCheckBox(resolution->GetStaticBox(), 1085, "Reverse DNS lookups");
    m_Reverse->SetValue(form.ReverseLookups);
    m_Passive = new wxCheckBox(resolution->GetStaticBox(), 1086, "Passive name resolution");
    m_Passive->SetValue(form.PassiveResolution);
    resolution->Add(m_Reverse, 0, wxALL, FromDIP(4));
    resolution->Add(m_Passive, 0, wxALL, FromDIP(4));

    auto* kinds = new wxStaticBoxSizer(wxVERTICAL, this, "Include Address Types");
    const int ids[6] = {1028, 1033, 1061, 1062, 1066, 1087};
    auto* kindGrid = new wxGridSizer(2, FromDIP(4), FromDIP(12));
    for (int i = 0; i < 6; ++i) {
        m_Kinds[i] = new wxCheckBox(kinds->GetStaticBox(), ids[i], kKindTexts[i]);
        m_Kinds[i]->SetValue(form.Kinds[i]);
        kindGrid->Add(m_Kinds[i]);
    }
    kinds->Add(kindGrid, 0, wxALL, FromDIP(4));
    // The IPv4 subnets whose addresses the database keeps, edited as the statistics filters' are.
    kinds->Add(new wxStaticText(kinds->GetStaticBox(), wxID_ANY, "Include IPv4 Subnets"), 0,
               wxLEFT | wxRIGHT | wxTOP, FromDIP(4));
    m_Subnets.LoadRules(m_Services.NameSettings->NetworkNameAddresses, m_Services.NameSettings->TotalAddressFilters);
    m_SubnetList = new CSubnetFilterList(kinds->GetStaticBox(), 1013, m_Subnets, GetFilterPageServices());
    m_SubnetList->SetMinSize(FromDIP(wxSize(330, 110)));
    kinds->Add(m_SubnetList, 0, wxEXPAND | wxALL, FromDIP(4));
    kinds->Add(Note(kinds->GetStaticBox(),
                    "If no IP subnets are specified, then all IP subnets are included. Subnet filters accept packets "
                    "where either the source or target IPaddress matches the subnet mask.",
                    wrap),
               0, wxALL, FromDIP(4));

    auto* buttons = new wxStdDialogButtonSizer;
    auto* ok = new wxButton(this, wxID_OK, "OK");
    ok->SetDefault();
    buttons->AddButton(ok);
    buttons->AddButton(new wxButton(this, wxID_CANCEL, "Cancel"));
    buttons->Realize();

    auto* main = new wxBoxSizer(wxVERTICAL);
    main->Add(rules, 0, wxEXPAND | wxALL, FromDIP(8));
    main->Add(resolution, 0, wxEXPAND | wxLEFT | wxRIGHT, FromDIP(8));
    main->Add(kinds, 0, wxEXPAND | wxALL, FromDIP(8));
    main->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(8));
    SetSizerAndFit(main);
    CentreOnParent();
}

bool CNetworkNameSettingsDialog::Validate()
{
    NAME_SETTINGS_FORM form;
    form.CaptureAddresses = m_Capture->GetValue();
    form.RemoveUnused = m_Remove->GetValue();
    form.Days = m_Days->GetValue().utf8_string();
    form.ReverseLookups = m_Reverse->GetValue();
    form.PassiveResolution = m_Passive->GetValue();
    for (int i = 0; i < 6; ++i)
        form.Kinds[i] = m_Kinds[i]->GetValue();
    std::string message;
    if (!StoreNameSettingsForm(form, m_Services.Settings, m_Services.NameSettings, &message)) {
        m_Days->SetFocus();
        wxMessageBox(wxString::FromUTF8(message), APPLICATION_TITLE, wxOK | wxICON_WARNING, this);
        return false;
    }
    m_Subnets.StoreRules(m_Services.NameSettings->NetworkNameAddresses, &m_Services.NameSettings->TotalAddressFilters);
    if (m_Services.NameSettingsChanged)
        m_Services.NameSettingsChanged();
    return true;
}
