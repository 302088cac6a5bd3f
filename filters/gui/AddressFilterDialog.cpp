#include "AddressFilterDialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "HistoryCombo.h"
#include "PageMessageBox.h"

namespace {

enum {
    IDC_KIND = 1005,
    IDC_PICK_NODE1 = 1006,
    IDC_PICK_NODE2 = 1009,
    IDC_DIRECTION = 1015,
    IDC_MY_ADDRESS = 1028,
    IDC_ANY_ADDRESS = 1033,
    IDC_TRANSLATION1 = 1040,
    IDC_TRANSLATION2 = 1041,
    IDC_RULE = 1059,
};

const char* const kKinds[] = {"AppleTalk", "IPv4", "IPv6", "IPX", "MAC"};
const char* const kDirections[] = {"1 <-> 2", "1 -> 2", "1 <- 2"};

wxArrayString Texts(std::initializer_list<const char*> texts)
{
    wxArrayString array;
    for (const char* text : texts)
        array.Add(text);
    return array;
}

}  // namespace

CAddressFilterDialog::CAddressFilterDialog(wxWindow* parent, const ADDRESS_FILTER_RULE* rule,
                                           CAddressRuleEditor::NamesOfType namesOfType, NamePicker pick,
                                           CSettingsStore* history)
    : wxDialog(parent, wxID_ANY, "Address Filter"), m_Pick(std::move(pick))
{
    m_Editor.SetNamesOfType(std::move(namesOfType));
    if (rule != nullptr)
        m_Editor.Begin(*rule);
    else
        m_Editor.Begin(m_Editor.GetRule());

    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* kindRow = new wxBoxSizer(wxHORIZONTAL);
    kindRow->Add(new wxStaticText(this, wxID_ANY, "Entry of addresses will be in"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    m_Kind = new wxChoice(this, IDC_KIND, wxDefaultPosition, wxDefaultSize,
                          Texts({kKinds[0], kKinds[1], kKinds[2], kKinds[3], kKinds[4]}));
    kindRow->Add(m_Kind, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    kindRow->Add(new wxStaticText(this, wxID_ANY, "format."), 0, wxALIGN_CENTER_VERTICAL);
    top->Add(kindRow, 0, wxALL, 10);

    auto* grid = new wxFlexGridSizer(4, 5, 8);
    grid->AddGrowableCol(1, 1);
    const int nodeIds[2] = {IDC_ADDRESS_NODE1, IDC_ADDRESS_NODE2};
    const int pickIds[2] = {IDC_PICK_NODE1, IDC_PICK_NODE2};
    const int translationIds[2] = {IDC_TRANSLATION1, IDC_TRANSLATION2};
    const char* historyNames[2] = {"AddressHistory1", "AddressHistory2"};
    for (int node = 0; node < 2; ++node) {
        if (node == 1) {
            grid->Add(new wxStaticText(this, wxID_ANY, "Direction"), 0, wxALIGN_CENTER_VERTICAL);
            m_Direction = new wxChoice(this, IDC_DIRECTION, wxDefaultPosition, wxDefaultSize,
                                       Texts({kDirections[0], kDirections[1], kDirections[2]}));
            grid->Add(m_Direction, 0);
            grid->AddSpacer(0);
            grid->AddSpacer(0);
        }
        grid->Add(new wxStaticText(this, wxID_ANY, node == 0 ? "Node 1" : "Node 2"), 0, wxALIGN_CENTER_VERTICAL);
        m_Node[node] = new CHistoryCombo(this, nodeIds[node], history, historyNames[node]);
        m_Node[node]->SetMinSize(wxSize(FromDIP(240), -1));
        grid->Add(m_Node[node], 1, wxEXPAND);
        m_Picker[node] = new wxButton(this, pickIds[node], "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
        grid->Add(m_Picker[node], 0);
        wxCheckBox* check = new wxCheckBox(this, node == 0 ? IDC_MY_ADDRESS : IDC_ANY_ADDRESS,
                                           node == 0 ? "My Address only" : "Match any Address");
        (node == 0 ? m_MyAddress : m_AnyAddress) = check;
        grid->Add(check, 0, wxALIGN_CENTER_VERTICAL);
        grid->AddSpacer(0);
        m_Translation[node] = new wxStaticText(this, translationIds[node], wxEmptyString, wxDefaultPosition,
                                               wxDefaultSize, wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
        grid->Add(m_Translation[node], 1, wxEXPAND);
        grid->AddSpacer(0);
        grid->AddSpacer(0);
    }
    top->Add(grid, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);

    auto* ruleRow = new wxBoxSizer(wxHORIZONTAL);
    ruleRow->Add(new wxStaticText(this, wxID_ANY, "Rule:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    m_Rule = new wxChoice(this, IDC_RULE, wxDefaultPosition, wxDefaultSize, Texts({"Include", "Exclude"}));
    ruleRow->Add(m_Rule, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    ruleRow->Add(new wxStaticText(this, wxID_ANY, "packets matching this filter."), 0, wxALIGN_CENTER_VERTICAL);
    top->Add(ruleRow, 0, wxALL, 10);
    top->Add(new wxStaticText(this, wxID_ANY,
                              "Entering the value 255 for any part of an IPv4 address will match any value in that "
                              "position."),
             0, wxLEFT | wxRIGHT, 10);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(top);

    ControlsFromEditor();
    CentreOnParent();

    m_Kind->Bind(wxEVT_CHOICE, &CAddressFilterDialog::OnKind, this);
    for (int node = 0; node < 2; ++node) {
        m_Node[node]->Bind(wxEVT_TEXT, [this, node](wxCommandEvent&) { OnNodeText(node); });
        m_Node[node]->Bind(wxEVT_COMBOBOX, [this, node](wxCommandEvent&) { OnNodeText(node); });
        m_Picker[node]->Bind(wxEVT_BUTTON, [this, node](wxCommandEvent&) { PickNode(node); });
    }
    m_MyAddress->Bind(wxEVT_CHECKBOX, &CAddressFilterDialog::OnChecks, this);
    m_AnyAddress->Bind(wxEVT_CHECKBOX, &CAddressFilterDialog::OnChecks, this);
    Bind(wxEVT_BUTTON, &CAddressFilterDialog::OnOk, this, wxID_OK);
}

void CAddressFilterDialog::ControlsFromEditor()
{
    m_Updating = true;
    m_Kind->SetSelection(m_Editor.GetKind() < std::size(kKinds) ? static_cast<int>(m_Editor.GetKind()) : 1);
    for (int node = 0; node < 2; ++node) {
        m_Node[node]->ChangeValue(wxString::FromUTF8(m_Editor.GetNodeText(node)));
        m_Node[node]->Enable(m_Editor.IsNodeEnabled(node));
        m_Picker[node]->Enable(m_Editor.IsPickerEnabled(node) && static_cast<bool>(m_Pick));
        m_Translation[node]->SetLabel(wxString::FromUTF8(m_Editor.GetTranslation(node)));
    }
    m_MyAddress->SetValue(m_Editor.IsMyAddress());
    m_AnyAddress->SetValue(m_Editor.IsAnyAddress());
    m_Direction->SetSelection(m_Editor.GetDirection() >= 0 && m_Editor.GetDirection() < 3 ? m_Editor.GetDirection() : 0);
    m_Rule->SetSelection(m_Editor.IsExclude() ? 1 : 0);
    m_Updating = false;
}

void CAddressFilterDialog::OnKind(wxCommandEvent&)
{
    m_Editor.SetKind(static_cast<DWORD>(m_Kind->GetSelection()));
    ControlsFromEditor();
}

void CAddressFilterDialog::OnNodeText(int node)
{
    if (m_Updating)
        return;
    m_Editor.SetNodeText(node, m_Node[node]->GetValue().utf8_string());
    m_Translation[node]->SetLabel(wxString::FromUTF8(m_Editor.GetTranslation(node)));
}

void CAddressFilterDialog::OnChecks(wxCommandEvent&)
{
    m_Editor.SetMyAddress(m_MyAddress->GetValue());
    m_Editor.SetAnyAddress(m_AnyAddress->GetValue());
    ControlsFromEditor();
}

void CAddressFilterDialog::PickNode(int node)
{
    const int type = CAddressRuleEditor::NameTypeOfKind(m_Editor.GetKind());
    if (!m_Pick || type == 0)
        return;
    std::string name;
    BYTE address[16] = {};
    if (!m_Pick(this, type, m_Node[node]->GetValue().utf8_string().substr(0, 260), &name, address))
        return;
    m_Editor.Pick(node, name, address);
    ControlsFromEditor();
}

bool CAddressFilterDialog::Accept()
{
    for (int node = 0; node < 2; ++node)
        m_Editor.SetNodeText(node, m_Node[node]->GetValue().utf8_string());
    m_Editor.SetDirection(m_Direction->GetSelection());
    m_Editor.SetExclude(m_Rule->GetSelection() == 1);
    PAGE_MESSAGE message;
    if (!m_Editor.Accept(&message)) {
        ShowPageMessage(this, message);
        return false;
    }
    for (CHistoryCombo* combo : m_Node)
        if (combo->IsEnabled())
            combo->Remember();
    return true;
}

void CAddressFilterDialog::OnOk(wxCommandEvent&)
{
    if (Accept())
        EndModal(wxID_OK);
}
