#include "SubnetFilterDialog.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "AddressNodeGrid.h"
#include "HistoryCombo.h"
#include "PageMessageBox.h"

namespace {

enum {
    IDC_PICK_SUBNET = 1006,
    IDC_RULE = 1015,
    IDC_TRANSLATION = 1040,
};

}  // namespace

CSubnetFilterDialog::CSubnetFilterDialog(wxWindow* parent, const SUBNET_FILTER_RULE* rule,
                                         CSubnetRuleEditor::HasIPv4Names hasNames, NamePicker pick,
                                         CSettingsStore* history)
    : wxDialog(parent, wxID_ANY, "IPv4 Subnet Filter"), m_Editor(std::move(hasNames)), m_Pick(std::move(pick))
{
    if (rule != nullptr)
        m_Editor.Begin(*rule);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, "Entry of addresses will be in IPv4 format."), 0, wxALL, 10);

    auto* grid = new wxFlexGridSizer(3, 5, 8);
    grid->AddGrowableCol(1, 1);
    grid->Add(new wxStaticText(this, wxID_ANY, "Subnet"), 0, wxALIGN_CENTER_VERTICAL);
    m_Subnet = new CHistoryCombo(this, IDC_SUBNET_TEXT, history, "AddressRangeHistory");
    m_Subnet->SetMinSize(wxSize(FromDIP(240), -1));
    grid->Add(m_Subnet, 1, wxEXPAND);
    m_Picker = new wxButton(this, IDC_PICK_SUBNET, "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    grid->Add(m_Picker, 0);
    grid->AddSpacer(0);
    m_Translation = new wxStaticText(this, IDC_TRANSLATION, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                     wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
    grid->Add(m_Translation, 1, wxEXPAND);
    grid->AddSpacer(0);
    top->Add(grid, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);

    m_Rule = AddAddressRuleFoot(this, top, IDC_RULE);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(top);

    ControlsFromEditor();
    CentreOnParent();

    auto edited = [this](wxCommandEvent&) {
        if (m_Updating)
            return;
        m_Editor.SetText(m_Subnet->GetValue().utf8_string());
        m_Translation->SetLabel(wxString::FromUTF8(m_Editor.Entry().GetTranslation()));
    };
    m_Subnet->Bind(wxEVT_TEXT, edited);
    m_Subnet->Bind(wxEVT_COMBOBOX, edited);
    m_Picker->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PickName(); });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (Accept())
            EndModal(wxID_OK);
    }, wxID_OK);
}

void CSubnetFilterDialog::ControlsFromEditor()
{
    m_Updating = true;
    m_Subnet->ChangeValue(wxString::FromUTF8(m_Editor.Entry().GetText()));
    m_Translation->SetLabel(wxString::FromUTF8(m_Editor.Entry().GetTranslation()));
    m_Picker->Enable(m_Editor.IsPickerEnabled() && static_cast<bool>(m_Pick));
    m_Rule->SetSelection(m_Editor.IsExclude() ? 1 : 0);
    m_Updating = false;
}

void CSubnetFilterDialog::PickName()
{
    if (!m_Pick)
        return;
    std::string name;
    BYTE address[16] = {};
    if (!m_Pick(this, m_Subnet->GetValue().utf8_string().substr(0, 260), &name, address))
        return;
    m_Editor.SetExclude(m_Rule->GetSelection() == 1);
    m_Editor.Pick(name, address);
    ControlsFromEditor();
}

bool CSubnetFilterDialog::Accept()
{
    m_Editor.SetText(m_Subnet->GetValue().utf8_string());
    m_Editor.SetExclude(m_Rule->GetSelection() == 1);
    PAGE_MESSAGE message;
    if (!m_Editor.Accept(&message)) {
        ShowPageMessage(this, message);
        return false;
    }
    m_Subnet->Remember();
    return true;
}
