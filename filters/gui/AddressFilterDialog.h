#pragma once
// The "Address Filter" dialog: the window over CAddressRuleEditor. Two address entries that remember
// what was typed ("AddressHistory1", "AddressHistory2"), each with a "..." name picker and a
// translation line, the address kind, the direction and Include/Exclude. OK runs the model's checks;
// a refusal shows its message and the dialog stays.
#include <functional>
#include <string>

#include <wx/dialog.h>

#include "AddressNodeGrid.h"
#include "AddressRuleEditor.h"

class CHistoryCombo;
class CSettingsStore;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxStaticText;

class CAddressFilterDialog : public wxDialog {
public:
    // The names database's choice of a name: its text and 16 address bytes; false when cancelled.
    using NamePicker = std::function<bool(wxWindow* parent, int nameType, const std::string& current,
                                          std::string* name, BYTE* address16)>;

    // namesOfType and pick may be empty (no names database: the pickers stay disabled); history
    // may be null.
    CAddressFilterDialog(wxWindow* parent, const ADDRESS_FILTER_RULE* rule, CAddressRuleEditor::NamesOfType namesOfType,
                         NamePicker pick, CSettingsStore* history);

    const ADDRESS_FILTER_RULE& GetRule() const { return m_Editor.GetRule(); }
    CAddressRuleEditor& Editor() { return m_Editor; }

    // What "..." of node 0 or 1 does.
    void PickNode(int node);
    // What OK does: true when the dialog closes.
    bool Accept();

private:
    void ControlsFromEditor();
    void OnKind(wxCommandEvent& event);
    void OnNodeText(int node);
    void OnChecks(wxCommandEvent& event);
    void OnOk(wxCommandEvent& event);

    CAddressRuleEditor m_Editor;
    NamePicker m_Pick;
    wxChoice* m_Kind = nullptr;
    ADDRESS_NODE_GRID m_Nodes;
    wxChoice* m_Rule = nullptr;
    bool m_Updating = false;
};
