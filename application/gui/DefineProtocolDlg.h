#pragma once
// "Define a TCP/UDP Protocol": edits one definition: its name (fixed once it has one), category,
// threat level and up to four ports with their transports. OK checks the fields against the other
// definitions and stays open, with the focus on the field at fault, until they pass.
#include <vector>

#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>

#include "PortDefinition.h"

class CDefineProtocolDlg : public wxDialog {
public:
    CDefineProtocolDlg(wxWindow* parent, const PORT_DEFINITION& definition, std::vector<PORT_DEFINITION> rows,
                       bool editing);

    const PORT_DEFINITION& Definition() const { return m_Definition; }
    // OK's checks: true with the definition taken; false after the message, the focus on the field.
    bool Accept();
    wxTextCtrl* NameEdit() const { return m_Name; }
    wxTextCtrl* PortEdit(int port) const { return m_Ports[port]; }
    wxChoice* TypeChoice(int port) const { return m_Types[port]; }

private:
    void OnOK(wxCommandEvent& event);

    PORT_DEFINITION m_Definition;
    std::vector<PORT_DEFINITION> m_Rows;
    bool m_bEditing;
    wxTextCtrl* m_Name = nullptr;
    wxChoice* m_Category = nullptr;
    wxChoice* m_ThreatLevel = nullptr;
    wxTextCtrl* m_Ports[PORT_ENTRY_COUNT] = {};
    wxChoice* m_Types[PORT_ENTRY_COUNT] = {};
};
