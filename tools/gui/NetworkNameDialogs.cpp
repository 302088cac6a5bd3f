#include "NetworkNameDialogs.h"

#include <cstring>
#include <string>

#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>

#include "AddressText.h"
#include "ApplicationInfo.h"
#include "LocaleFormatter.h"
#include "NetworkNameRows.h"
#include "NetworkNames.h"
#include "WindowHelp.h"

const NAME_TYPE_ITEM kNameTypeItems[5] = {
    {"AppleTalk", NAME_TYPE_APPLETALK, 3}, {"IPv4", NAME_TYPE_IPV4, 4}, {"IPv6", NAME_TYPE_IPV6, 16},
    {"IPX", NAME_TYPE_IPX, 10},           {"MAC", NAME_TYPE_MAC, 6},
};

namespace {

constexpr int kTextLimit = 80;

wxChoice* MakeTypeBox(wxWindow* parent)
{
    auto* box = new wxChoice(parent, wxID_ANY);
    for (const NAME_TYPE_ITEM& item : kNameTypeItems)
        box->Append(item.Text);
    return box;
}

wxSizer* OkCancel(wxWindow* parent)
{
    auto* buttons = new wxStdDialogButtonSizer;
    auto* ok = new wxButton(parent, wxID_OK, "OK");
    ok->SetDefault();
    buttons->AddButton(ok);
    buttons->AddButton(new wxButton(parent, wxID_CANCEL, "Cancel"));
    buttons->Realize();
    return buttons;
}

void AddRow(wxWindow* parent, wxFlexGridSizer* grid, const char* label, wxWindow* control)
{
    grid->Add(new wxStaticText(parent, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(control, 1, wxEXPAND);
}

}  // namespace

int NameTypeItemOf(uint32_t type)
{
    for (int i = 0; i < 5; ++i)
        if (kNameTypeItems[i].Type == type)
            return i;
    return 4;
}

void ApplyEditedName(NETWORK_NAME_RECORD* record, const std::string& name)
{
    if (!name.empty() && std::strncmp(name.c_str(), record->Name, NETWORK_NAME_LENGTH) != 0)
        record->UserNamed = 1;
    std::memset(record->Name, 0, sizeof record->Name);
    std::strncpy(record->Name, name.c_str(), NETWORK_NAME_MAX_CHARS);
}

CAddNetworkNameDialog::CAddNetworkNameDialog(wxWindow* parent) : wxDialog(parent, wxID_ANY, "Add Network Name")
{
    m_Type = MakeTypeBox(this);
    m_Type->SetSelection(1);
    m_Name = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxSize(FromDIP(260), -1));
    m_Name->SetMaxLength(kTextLimit);
    m_Address = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxSize(FromDIP(260), -1));
    m_Address->SetMaxLength(kTextLimit);
    auto* grid = new wxFlexGridSizer(2, FromDIP(6), FromDIP(8));
    grid->AddGrowableCol(1);
    AddRow(this, grid, "Address Type", m_Type);
    AddRow(this, grid, "Network Name", m_Name);
    AddRow(this, grid, "Protocol Address", m_Address);
    auto* all = new wxBoxSizer(wxVERTICAL);
    all->Add(grid, 1, wxEXPAND | wxALL, FromDIP(10));
    all->Add(OkCancel(this), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(10));
    SetSizerAndFit(all);
    CentreOnParent();
}

bool CAddNetworkNameDialog::Validate()
{
    const int item = m_Type->GetSelection() < 0 ? 1 : m_Type->GetSelection();
    // The list's item is also the address kind of the checks (AppleTalk, IPv4, IPv6, IPX, MAC).
    std::string address;
    std::string message;
    if (!ValidateAddressText(item, m_Address->GetValue().utf8_string().c_str(), &address, &message)) {
        m_Address->SetFocus();
        wxMessageBox(wxString::FromUTF8(message), APPLICATION_TITLE, wxOK | wxICON_WARNING, this);
        return false;
    }
    NETWORK_NAME_RECORD record{};
    BYTE bytes[16] = {};
    ParseAddressText(item, address.c_str(), bytes);
    const NAME_TYPE_ITEM& type = kNameTypeItems[item];
    if (type.Type == NAME_TYPE_MAC)
        std::memcpy(record.MacAddress, bytes, 6);
    else
        std::memcpy(record.ProtocolAddress, bytes, type.Length);
    const ULONGLONG now = CNetworkNames::CurrentLocalTicks();
    record.LastUpdated.dwLowDateTime = static_cast<DWORD>(now);
    record.LastUpdated.dwHighDateTime = static_cast<DWORD>(now >> 32);
    ApplyEditedName(&record, m_Name->GetValue().utf8_string());
    record.Type = type.Type;
    record.AddressLength = type.Length;
    record.State = NAME_STATE_STORED;
    m_Record = record;
    return true;
}

CEditNetworkNameDialog::CEditNetworkNameDialog(wxWindow* parent, const NETWORK_NAME_RECORD& record,
                                               const CLocaleFormatter& formatter)
    : wxDialog(parent, wxID_ANY, "Edit Network Name"), m_Record(record)
{
    SetWindowHelpContext(this, 48);
    m_Type = MakeTypeBox(this);
    m_Type->SetSelection(NameTypeItemOf(record.Type));
    const bool timed = record.LastUpdated.dwLowDateTime != 0 || record.LastUpdated.dwHighDateTime != 0;
    m_Type->Enable(!timed);
    m_Name = new wxTextCtrl(this, wxID_ANY, wxString::FromUTF8(std::string(record.Name, strnlen(record.Name, NETWORK_NAME_LENGTH))),
                            wxDefaultPosition, wxSize(FromDIP(260), -1));
    m_Name->SetMaxLength(kTextLimit);
    char updated[80] = "";
    const int64_t ticks = static_cast<int64_t>(
        (static_cast<uint64_t>(record.LastUpdated.dwHighDateTime) << 32) | record.LastUpdated.dwLowDateTime);
    formatter.FormatDateTime(ticks, sizeof updated, updated, TIME_PRECISION_SECONDS);
    auto* grid = new wxFlexGridSizer(2, FromDIP(6), FromDIP(8));
    grid->AddGrowableCol(1);
    AddRow(this, grid, "Address Type", m_Type);
    AddRow(this, grid, "Network Name", m_Name);
    AddRow(this, grid, "Protocol Address",
           new wxStaticText(this, wxID_ANY, wxString::FromUTF8(EditDialogAddressText(record))));
    AddRow(this, grid, "Last Updated", new wxStaticText(this, wxID_ANY, wxString::FromUTF8(updated)));
    auto* all = new wxBoxSizer(wxVERTICAL);
    all->Add(grid, 1, wxEXPAND | wxALL, FromDIP(10));
    all->Add(OkCancel(this), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(10));
    SetSizerAndFit(all);
    CentreOnParent();
}

bool CEditNetworkNameDialog::TransferDataFromWindow()
{
    ApplyEditedName(&m_Record, m_Name->GetValue().utf8_string());
    return true;
}
