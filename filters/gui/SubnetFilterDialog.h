#pragma once
// The "IPv4 Subnet Filter" dialog: the window over CSubnetRuleEditor. A subnet entry that remembers
// what was typed ("AddressRangeHistory"), a "..." name picker, the translation line and the rule
// ("Include"/"Exclude"). OK runs the editor's check; a refusal shows its message and the dialog stays.
#include <functional>
#include <string>

#include <wx/dialog.h>

#include "SubnetRuleEditor.h"

class CHistoryCombo;
class CSettingsStore;
class wxButton;
class wxChoice;
class wxStaticText;

class CSubnetFilterDialog : public wxDialog {
public:
    // The names database's choice of an IPv4 name: its text and 16 address bytes; false when cancelled.
    using NamePicker = std::function<bool(wxWindow* parent, const std::string& current, std::string* name,
                                          BYTE* address16)>;

    // rule null: a new rule. pick may be empty and history null.
    CSubnetFilterDialog(wxWindow* parent, const SUBNET_FILTER_RULE* rule, CSubnetRuleEditor::HasIPv4Names hasNames,
                        NamePicker pick, CSettingsStore* history);

    const SUBNET_FILTER_RULE& GetRule() const { return m_Editor.GetRule(); }
    const CSubnetRuleEditor& Editor() const { return m_Editor; }

    // What "..." does.
    void PickName();
    // What OK does: true when the dialog closes.
    bool Accept();

private:
    void ControlsFromEditor();

    CSubnetRuleEditor m_Editor;
    NamePicker m_Pick;
    CHistoryCombo* m_Subnet = nullptr;
    wxButton* m_Picker = nullptr;
    wxStaticText* m_Translation = nullptr;
    wxChoice* m_Rule = nullptr;
    bool m_Updating = false;
};
