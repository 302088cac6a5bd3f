#pragma once
// The "TCP/UDP Port Filter" dialog: the window over CPortRuleEditor. The protocol combo offers
// "(manual)" and the port definitions sorted by name, each shown with its ports; choosing one fills
// the four number and type pairs. OK runs the model's checks; a refusal shows its message and the
// dialog stays.
#include <vector>

#include <wx/dialog.h>

#include "PortRuleEditor.h"

class wxChoice;
class wxTextCtrl;

class CPortFilterDialog : public wxDialog {
public:
    CPortFilterDialog(wxWindow* parent, const PORT_FILTER_RULE* rule, std::vector<PORT_DEFINITION> definitions);

    const PORT_FILTER_RULE& GetRule() const { return m_Editor.GetRule(); }
    CPortRuleEditor& Editor() { return m_Editor; }

    // What OK does: true when the dialog closes.
    bool Accept();

private:
    void ControlsFromEditor();
    void OnProtocol(wxCommandEvent& event);
    void OnOk(wxCommandEvent& event);

    CPortRuleEditor m_Editor;
    wxChoice* m_Protocol = nullptr;
    wxTextCtrl* m_Number[4] = {};
    wxChoice* m_Transport[4] = {};
    wxChoice* m_Rule = nullptr;
};
