#include "AddressFilterDialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "AddressNodeGrid.h"
#include "HistoryCombo.h"
#include "PageMessageBox.h"

namespace {

enum {
    IDC_KIND = 1005,
    IDC_DIRECTION = 1015,
    IDC_RULE = 1059,
};

const char* const kKinds[] = {"AppleTalk", "IPv4", "IPv6", "IPX", "MAC"};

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

    wxFlexGridSizer* grid = CreateAddressNodeGrid(this, history, 240, IDC_DIRECTION, &m_Nodes);
    top->Add(grid, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);

    m_Rule = AddAddressRuleFoot(this, top, IDC_RULE);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(top);

    ControlsFromEditor();
    CentreOnParent();

    m_Kind->Bind(wxEVT_CHOICE, &CAddressFilterDialog::OnKind, this);
    for (int node = 0; node < 2; ++node) {
        m_Nodes.Node[node]->Bind(wxEVT_TEXT, [this, node](wxCommandEvent&) { OnNodeText(node); });
        m_Nodes.Node[node]->Bind(wxEVT_COMBOBOX, [this, node](wxCommandEvent&) { OnNodeText(node); });
        m_Nodes.Picker[node]->Bind(wxEVT_BUTTON, [this, node](wxCommandEvent&) { PickNode(node); });
    }
    m_Nodes.MyAddress->Bind(wxEVT_CHECKBOX, &CAddressFilterDialog::OnChecks, this);
    m_Nodes.AnyAddress->Bind(wxEVT_CHECKBOX, &CAddressFilterDialog::OnChecks, this);
    Bind(wxEVT_BUTTON, &CAddressFilterDialog::OnOk, this, wxID_OK);
}

void CAddressFilterDialog::ControlsFromEditor()
{
    m_Updating = true;
    m_Kind->SetSelection(m_Editor.GetKind() < std::size(kKinds) ? static_cast<int>(m_Editor.GetKind()) : 1);
    for (int node = 0; node < 2; ++node) {
        m_Nodes.Node[node]->ChangeValue(wxString::FromUTF8(m_Editor.GetNodeText(node)));
        m_Nodes.Node[node]->Enable(m_Editor.IsNodeEnabled(node));
        m_Nodes.Picker[node]->Enable(m_Editor.IsPickerEnabled(node) && static_cast<bool>(m_Pick));
        m_Nodes.Translation[node]->SetLabel(wxString::FromUTF8(m_Editor.GetTranslation(node)));
    }
    m_Nodes.MyAddress->SetValue(m_Editor.IsMyAddress());
    m_Nodes.AnyAddress->SetValue(m_Editor.IsAnyAddress());
    m_Nodes.Direction->SetSelection(m_Editor.GetDirection() >= 0 && m_Editor.GetDirection() < 3 ? m_Editor.GetDirection() : 0);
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
    m_Editor.SetNodeText(node, m_Nodes.Node[node]->GetValue().utf8_string());
    m_Nodes.Translation[node]->SetLabel(wxString::FromUTF8(m_Editor.GetTranslation(node)));
}

void CAddressFilterDialog::OnChecks(wxCommandEvent&)
{
    m_Editor.SetMyAddress(m_Nodes.MyAddress->GetValue());
    m_Editor.SetAnyAddress(m_Nodes.AnyAddress->GetValue());
    ControlsFromEditor();
}

void CAddressFilterDialog::PickNode(int node)
{
    const int type = CAddressRuleEditor::NameTypeOfKind(m_Editor.GetKind());
    if (!m_Pick || type == 0)
        return;
    std::string name;
    BYTE address[16] = {};
    if (!m_Pick(this, type, m_Nodes.Node[node]->GetValue().utf8_string().substr(0, 260), &name, address))
        return;
    m_Editor.Pick(node, name, address);
    ControlsFromEditor();
}

bool CAddressFilterDialog::Accept()
{
    for (int node = 0; node < 2; ++node)
        m_Editor.SetNodeText(node, m_Nodes.Node[node]->GetValue().utf8_string());
    m_Editor.SetDirection(m_Nodes.Direction->GetSelection());
    m_Editor.SetExclude(m_Rule->GetSelection() == 1);
    PAGE_MESSAGE message;
    if (!m_Editor.Accept(&message)) {
        ShowPageMessage(this, message);
        return false;
    }
    for (CHistoryCombo* combo : m_Nodes.Node)
        if (combo->IsEnabled())
            combo->Remember();
    return true;
}

void CAddressFilterDialog::OnOk(wxCommandEvent&)
{
    if (Accept())
        EndModal(wxID_OK);
}
