#pragma once
// The two address nodes of an address rule as the "Address Filter" dialog and the capture wizard
// show them: per node its entry with history, the names picker "...", and the name it stands for;
// "My Address only" beside node 1, "Match any Address" beside node 2, the direction between them.
class CHistoryCombo;
class CSettingsStore;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxFlexGridSizer;
class wxSizer;
class wxStaticText;
class wxWindow;

struct ADDRESS_NODE_GRID {
    CHistoryCombo* Node[2] = {};
    wxButton* Picker[2] = {};
    wxStaticText* Translation[2] = {};
    wxCheckBox* MyAddress = nullptr;
    wxCheckBox* AnyAddress = nullptr;
    wxChoice* Direction = nullptr;
};

// Creates the controls as children of `parent` (entries `nodeWidth` DIPs wide at least, their
// history in `history`, the direction choice with id `directionId`) and returns the grid they are
// laid out in.
wxFlexGridSizer* CreateAddressNodeGrid(wxWindow* parent, CSettingsStore* history, int nodeWidth, int directionId,
                                       ADDRESS_NODE_GRID* controls);

// The foot of an address rule's dialog ("Address Filter", "Subnet Filter"): the rule row "Rule:"
// Include/Exclude "packets matching this filter." with the choice's id `ruleId`, and the note on the
// IPv4 wildcard, added to `top`. Returns the rule choice.
wxChoice* AddAddressRuleFoot(wxWindow* parent, wxSizer* top, int ruleId);
