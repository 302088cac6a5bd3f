#include "PortFilterDialog.h"

#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include "PageMessageBox.h"
#include "PortDefinitionComboRows.h"

namespace {

constexpr int IDC_PROTOCOL = 1005;
constexpr int IDC_TRANSPORT[4] = {1057, 1058, 1059, 1060};
constexpr int IDC_RULE = 1063;

wxArrayString Texts(std::initializer_list<const char*> texts)
{
    wxArrayString array;
    for (const char* text : texts)
        array.Add(text);
    return array;
}

}  // namespace

CPortFilterDialog::CPortFilterDialog(wxWindow* parent, const PORT_FILTER_RULE* rule,
                                     std::vector<PORT_DEFINITION> definitions)
    : wxDialog(parent, wxID_ANY, "TCP/UDP Port Filter")
{
    // Each definition is offered with its ports, as the program's port definition combos show them.
    const std::vector<PORT_COMBO_ROW> rows = GetPortDefinitionComboRows(definitions, false);
    m_Editor.SetDefinitions(std::move(definitions));
    if (rule != nullptr)
        m_Editor.Begin(*rule);

    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* protocolRow = new wxBoxSizer(wxHORIZONTAL);
    protocolRow->Add(new wxStaticText(this, wxID_ANY, "Protocol"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    wxArrayString protocols;
    for (int row = 0; row < m_Editor.GetProtocolRows(); ++row) {
        const std::string name = m_Editor.GetProtocolText(row);
        std::string shown = name;
        for (const PORT_COMBO_ROW& combo : rows) {
            if (row == 0 || combo.Columns[0] != name)
                continue;
            for (size_t column = 1; column + 1 < combo.Columns.size(); column += 2)
                if (!combo.Columns[column].empty())
                    shown += "   " + combo.Columns[column] + " " + combo.Columns[column + 1];
            break;
        }
        protocols.Add(wxString::FromUTF8(shown));
    }
    m_Protocol = new wxChoice(this, IDC_PROTOCOL, wxDefaultPosition, wxDefaultSize, protocols);
    protocolRow->Add(m_Protocol, 1, wxALIGN_CENTER_VERTICAL);
    top->Add(protocolRow, 0, wxEXPAND | wxALL, 10);

    auto* ports = new wxBoxSizer(wxHORIZONTAL);
    for (int port = 0; port < 4; ++port) {
        auto* box = new wxStaticBoxSizer(wxVERTICAL, this, wxString::Format("Port #&%d", port + 1));
        auto* grid = new wxFlexGridSizer(2, 4, 4);
        grid->Add(new wxStaticText(box->GetStaticBox(), wxID_ANY, "Number"), 0, wxALIGN_CENTER_VERTICAL);
        m_Number[port] = new wxTextCtrl(box->GetStaticBox(), IDC_PORT_NUMBER[port], wxEmptyString,
                                        wxDefaultPosition, wxSize(FromDIP(60), -1), 0,
                                        wxTextValidator(wxFILTER_DIGITS));
        m_Number[port]->SetMaxLength(5);
        grid->Add(m_Number[port], 0);
        grid->Add(new wxStaticText(box->GetStaticBox(), wxID_ANY, "Type"), 0, wxALIGN_CENTER_VERTICAL);
        m_Transport[port] = new wxChoice(box->GetStaticBox(), IDC_TRANSPORT[port], wxDefaultPosition,
                                         wxDefaultSize, Texts({"TCP", "UDP"}));
        grid->Add(m_Transport[port], 0);
        box->Add(grid, 0, wxALL, 4);
        ports->Add(box, 0, port < 3 ? wxRIGHT : 0, 6);
    }
    top->Add(ports, 0, wxLEFT | wxRIGHT, 10);

    auto* ruleRow = new wxBoxSizer(wxHORIZONTAL);
    ruleRow->Add(new wxStaticText(this, wxID_ANY, "Rule:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    m_Rule = new wxChoice(this, IDC_RULE, wxDefaultPosition, wxDefaultSize, Texts({"Include", "Exclude"}));
    ruleRow->Add(m_Rule, 0, wxALIGN_CENTER_VERTICAL);
    top->Add(ruleRow, 0, wxALL, 10);
    auto* note = new wxStaticText(this, wxID_ANY,
                                  "Please note that port numbers must be entered consecutively. For example if you "
                                  "enter Port #1 and Port #3, only Port #1 will be reflected in the Grid when you "
                                  "press OK.");
    note->Wrap(FromDIP(560));
    top->Add(note, 0, wxLEFT | wxRIGHT, 10);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(top);

    ControlsFromEditor();
    CentreOnParent();
    m_Protocol->Bind(wxEVT_CHOICE, &CPortFilterDialog::OnProtocol, this);
    Bind(wxEVT_BUTTON, &CPortFilterDialog::OnOk, this, wxID_OK);
}

void CPortFilterDialog::ControlsFromEditor()
{
    m_Protocol->SetSelection(m_Editor.GetSelectedProtocol());
    for (int port = 0; port < 4; ++port) {
        m_Number[port]->ChangeValue(wxString::FromUTF8(m_Editor.GetNumberText(port)));
        m_Transport[port]->SetSelection(m_Editor.GetTransport(port) == PORT_TRANSPORT_UDP ? 1 : 0);
    }
    m_Rule->SetSelection(m_Editor.IsExclude() ? 1 : 0);
}

void CPortFilterDialog::OnProtocol(wxCommandEvent&)
{
    m_Editor.SelectProtocol(m_Protocol->GetSelection());
    const bool exclude = m_Rule->GetSelection() == 1;
    ControlsFromEditor();
    m_Rule->SetSelection(exclude ? 1 : 0);
}

bool CPortFilterDialog::Accept()
{
    for (int port = 0; port < 4; ++port) {
        m_Editor.SetNumberText(port, m_Number[port]->GetValue().utf8_string());
        m_Editor.SetTransport(port, m_Transport[port]->GetSelection() == 1 ? PORT_TRANSPORT_UDP : PORT_TRANSPORT_TCP);
    }
    m_Editor.SetExclude(m_Rule->GetSelection() == 1);
    PAGE_MESSAGE message;
    if (!m_Editor.Accept(&message)) {
        ShowPageMessage(this, message);
        return false;
    }
    return true;
}

void CPortFilterDialog::OnOk(wxCommandEvent&)
{
    if (Accept())
        EndModal(wxID_OK);
}
