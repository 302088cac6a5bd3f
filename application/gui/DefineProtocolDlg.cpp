#include "DefineProtocolDlg.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/valtext.h>

#include "PortDefinitions.h"
#include "ProtocolDefinitionEdits.h"
#include "WindowHelp.h"

CDefineProtocolDlg::CDefineProtocolDlg(wxWindow* parent, const PORT_DEFINITION& definition,
                                       std::vector<PORT_DEFINITION> rows, bool editing)
    : wxDialog(parent, wxID_ANY, "Define a TCP/UDP Protocol"),
      m_Definition(definition),
      m_Rows(std::move(rows)),
      m_bEditing(editing)
{
    SetWindowHelpContext(this, 25);
    const DEFINE_PROTOCOL_INPUT input = MakeDefineProtocolInput(definition);
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* fields = new wxFlexGridSizer(2, FromDIP(wxSize(8, 6)));
    fields->AddGrowableCol(1);
    fields->Add(new wxStaticText(this, wxID_ANY, "Protocol:"), 0, wxALIGN_CENTER_VERTICAL);
    m_Name = new wxTextCtrl(this, wxID_ANY, wxString::FromUTF8(input.Name));
    m_Name->SetMaxLength(PORT_NAME_SIZE - 1);
    // The name of an existing definition stays as it is.
    if (definition.Protected != 0 || !input.Name.empty())
        m_Name->Disable();
    fields->Add(m_Name, 1, wxEXPAND);
    fields->Add(new wxStaticText(this, wxID_ANY, "Category:"), 0, wxALIGN_CENTER_VERTICAL);
    m_Category = new wxChoice(this, wxID_ANY);
    for (int category = 0; category < PORT_CATEGORY_COUNT; ++category)
        m_Category->Append(CPortDefinitions::GetCategoryName(category));
    m_Category->SetSelection(std::clamp(input.Category, 0, PORT_CATEGORY_COUNT - 1));
    fields->Add(m_Category, 1, wxEXPAND);
    fields->Add(new wxStaticText(this, wxID_ANY, "Threat Level:"), 0, wxALIGN_CENTER_VERTICAL);
    m_ThreatLevel = new wxChoice(this, wxID_ANY);
    for (int level = 0; level < PORT_THREAT_LEVEL_COUNT; ++level)
        m_ThreatLevel->Append(CPortDefinitions::GetThreatLevelName(level));
    m_ThreatLevel->SetSelection(std::clamp(input.ThreatLevel, 0, PORT_THREAT_LEVEL_COUNT - 1));
    fields->Add(m_ThreatLevel, 1, wxEXPAND);
    top->Add(fields, 0, wxEXPAND | wxALL, FromDIP(10));

    auto* ports = new wxBoxSizer(wxHORIZONTAL);
    for (int port = 0; port < PORT_ENTRY_COUNT; ++port) {
        auto* group = new wxStaticBoxSizer(wxVERTICAL, this, wxString::Format("Port #&%d", port + 1));
        wxWindow* box = group->GetStaticBox();
        group->Add(new wxStaticText(box, wxID_ANY, "Number"));
        m_Ports[port] = new wxTextCtrl(box, wxID_ANY, wxString::FromUTF8(input.PortText[port]), wxDefaultPosition,
                                       FromDIP(wxSize(70, -1)), 0, wxTextValidator(wxFILTER_DIGITS));
        m_Ports[port]->SetMaxLength(5);
        group->Add(m_Ports[port], 0, wxEXPAND | wxBOTTOM, FromDIP(4));
        group->Add(new wxStaticText(box, wxID_ANY, "Type"));
        m_Types[port] = new wxChoice(box, wxID_ANY);
        m_Types[port]->Append("TCP");
        m_Types[port]->Append("UDP");
        m_Types[port]->SetSelection(input.Transport[port] > 0 ? 1 : 0);
        group->Add(m_Types[port], 0, wxEXPAND);
        ports->Add(group, 1, wxEXPAND | (port > 0 ? wxLEFT : 0), FromDIP(6));
    }
    top->Add(ports, 0, wxEXPAND | wxLEFT | wxRIGHT, FromDIP(10));

    auto* note = new wxBoxSizer(wxHORIZONTAL);
    note->Add(new wxStaticBitmap(this, wxID_ANY, wxArtProvider::GetBitmap(wxART_INFORMATION, wxART_MESSAGE_BOX)), 0,
              wxRIGHT, FromDIP(8));
    auto* noteText = new wxStaticText(this, wxID_ANY,
                                      "Please note that port numbers must be entered consecutively. For example if you "
                                      "enter Port #1 and Port #3, only Port #1 will be reflected in the Grid when you "
                                      "press OK.");
    noteText->Wrap(FromDIP(420));
    note->Add(noteText, 1);
    top->Add(note, 0, wxEXPAND | wxALL, FromDIP(10));
    top->Add(CreateSeparatedButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(10));
    SetSizerAndFit(top);
    CentreOnParent();
    Bind(wxEVT_BUTTON, &CDefineProtocolDlg::OnOK, this, wxID_OK);
}

void CDefineProtocolDlg::OnOK(wxCommandEvent&)
{
    if (Accept())
        EndModal(wxID_OK);
}

bool CDefineProtocolDlg::Accept()
{
    DEFINE_PROTOCOL_INPUT input;
    input.Name = m_Name->GetValue().utf8_string();
    input.Category = m_Category->GetSelection();
    input.ThreatLevel = m_ThreatLevel->GetSelection();
    for (int port = 0; port < PORT_ENTRY_COUNT; ++port) {
        input.PortText[port] = m_Ports[port]->GetValue().utf8_string();
        input.Transport[port] = m_Types[port]->GetSelection() == 1 ? 1 : 0;
    }
    const DEFINE_PROTOCOL_RESULT result = CheckDefinedProtocol(input, m_Definition, m_Rows, m_bEditing);
    if (!result.Accepted) {
        const bool exclamation = result.Message == MSG_NAME_EXISTS || result.Message == MSG_PORT_EXISTS;
        wxMessageBox(result.Message, GetTitle(), wxOK | (exclamation ? wxICON_EXCLAMATION : wxICON_WARNING), this);
        wxTextCtrl* field = result.Field == DEFINE_FIELD_NAME ? m_Name : m_Ports[result.Field - DEFINE_FIELD_PORT_1];
        // The name of an existing definition cannot take the focus: its first port does.
        (field->IsEnabled() ? field : m_Ports[0])->SetFocus();
        return false;
    }
    m_Definition = result.Definition;
    return true;
}
