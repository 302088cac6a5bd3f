#include "AddressNodeGrid.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "AddressRuleEditor.h"
#include "HistoryCombo.h"

namespace {
enum {
    IDC_PICK_NODE1 = 1006,
    IDC_PICK_NODE2 = 1009,
    IDC_MY_ADDRESS = 1028,
    IDC_ANY_ADDRESS = 1033,
    IDC_TRANSLATION1 = 1040,
    IDC_TRANSLATION2 = 1041,
};
}  // namespace

wxFlexGridSizer* CreateAddressNodeGrid(wxWindow* parent, CSettingsStore* history, int nodeWidth, int directionId,
                                       ADDRESS_NODE_GRID* controls)
{
    auto* grid = new wxFlexGridSizer(4, 5, 8);
    grid->AddGrowableCol(1, 1);
    const int nodeIds[2] = {IDC_ADDRESS_NODE1, IDC_ADDRESS_NODE2};
    const int pickIds[2] = {IDC_PICK_NODE1, IDC_PICK_NODE2};
    const int translationIds[2] = {IDC_TRANSLATION1, IDC_TRANSLATION2};
    const char* historyNames[2] = {"AddressHistory1", "AddressHistory2"};
    for (int node = 0; node < 2; ++node) {
        if (node == 1) {
            grid->Add(new wxStaticText(parent, wxID_ANY, "Direction"), 0, wxALIGN_CENTER_VERTICAL);
            wxArrayString directions;
            for (const char* text : {"1 <-> 2", "1 -> 2", "1 <- 2"})
                directions.Add(text);
            controls->Direction = new wxChoice(parent, directionId, wxDefaultPosition, wxDefaultSize, directions);
            grid->Add(controls->Direction, 0);
            grid->AddSpacer(0);
            grid->AddSpacer(0);
        }
        grid->Add(new wxStaticText(parent, wxID_ANY, node == 0 ? "Node 1" : "Node 2"), 0, wxALIGN_CENTER_VERTICAL);
        controls->Node[node] = new CHistoryCombo(parent, nodeIds[node], history, historyNames[node]);
        controls->Node[node]->SetMinSize(wxSize(parent->FromDIP(nodeWidth), -1));
        grid->Add(controls->Node[node], 1, wxEXPAND);
        controls->Picker[node] = new wxButton(parent, pickIds[node], "...", wxDefaultPosition, wxDefaultSize,
                                              wxBU_EXACTFIT);
        grid->Add(controls->Picker[node], 0);
        wxCheckBox* check = new wxCheckBox(parent, node == 0 ? IDC_MY_ADDRESS : IDC_ANY_ADDRESS,
                                           node == 0 ? "My Address only" : "Match any Address");
        (node == 0 ? controls->MyAddress : controls->AnyAddress) = check;
        grid->Add(check, 0, wxALIGN_CENTER_VERTICAL);
        grid->AddSpacer(0);
        controls->Translation[node] = new wxStaticText(parent, translationIds[node], wxEmptyString, wxDefaultPosition,
                                                       wxDefaultSize, wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
        grid->Add(controls->Translation[node], 1, wxEXPAND);
        grid->AddSpacer(0);
        grid->AddSpacer(0);
    }
    return grid;
}

wxChoice* AddAddressRuleFoot(wxWindow* parent, wxSizer* top, int ruleId)
{
    auto* ruleRow = new wxBoxSizer(wxHORIZONTAL);
    ruleRow->Add(new wxStaticText(parent, wxID_ANY, "Rule:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    wxArrayString rules;
    rules.Add("Include");
    rules.Add("Exclude");
    auto* rule = new wxChoice(parent, ruleId, wxDefaultPosition, wxDefaultSize, rules);
    ruleRow->Add(rule, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    ruleRow->Add(new wxStaticText(parent, wxID_ANY, "packets matching this filter."), 0, wxALIGN_CENTER_VERTICAL);
    top->Add(ruleRow, 0, wxALL, 10);
    top->Add(new wxStaticText(parent, wxID_ANY,
                              "Entering the value 255 for any part of an IPv4 address will match any value in that "
                              "position."),
             0, wxLEFT | wxRIGHT, 10);
    return rule;
}
