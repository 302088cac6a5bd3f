#include "DataFiltersPage.h"

#include <wx/artprov.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/stattext.h>

#include "CommandIdMap.h"
#include "DataPatternDialog.h"

namespace {

constexpr int IDC_ALL_ANY = 1015;
constexpr int IDC_PATTERN_LIST = 1013;

struct LIST_COLUMN {
    const char* Heading;
    int Characters;  // the width in widest characters of the list's font
    bool RightAligned;
};

constexpr LIST_COLUMN kColumns[CDataFiltersPageModel::COLUMNS] = {
    {"Type", 5, false},   {"Description", 12, false}, {"Start From", 7, false}, {"Offset", 4, true},
    {"Logic", 7, false},  {"Size", 4, true},          {"Value", 15, false},
};

}  // namespace

// The list asks the page copy for its texts.
class CDataFiltersPage::List : public wxListCtrl {
public:
    List(wxWindow* parent, const CDataFiltersPageModel& model)
        : wxListCtrl(parent, IDC_PATTERN_LIST, wxDefaultPosition, wxDefaultSize,
                     wxLC_REPORT | wxLC_VIRTUAL | wxLC_SINGLE_SEL | wxBORDER_THEME),
          m_Model(model)
    {
    }
    wxString OnGetItemText(long item, long column) const override
    {
        return wxString::FromUTF8(m_Model.CellText(static_cast<int>(item), static_cast<int>(column)));
    }

private:
    const CDataFiltersPageModel& m_Model;
};

CDataFiltersPage::CDataFiltersPage(wxWindow* parent, CCaptureFilterProfiles& store)
    : CProfilePageWnd(parent), m_Model(store)
{
    wxBoxSizer* body = GetBodySizer();
    auto* ruleRow = new wxBoxSizer(wxHORIZONTAL);
    ruleRow->Add(new wxStaticText(this, wxID_ANY, "Rule: Include packets that match"), 0,
                 wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(5));
    wxArrayString rules;
    rules.Add("all patterns");
    rules.Add("any pattern");
    m_AllAny = new wxChoice(this, IDC_ALL_ANY, wxDefaultPosition, wxDefaultSize, rules);
    ruleRow->Add(m_AllAny, 0, wxALIGN_CENTER_VERTICAL);
    ruleRow->AddStretchSpacer();
    auto* reset = new wxButton(this, ID_PATTERNS_RESET, "&Reset");
    reset->SetBitmap(wxArtProvider::GetBitmapBundle(wxART_UNDO, wxART_BUTTON));
    ruleRow->Add(reset, 0, wxALIGN_CENTER_VERTICAL);
    body->Add(ruleRow, 0, wxEXPAND | wxBOTTOM, FromDIP(6));

    m_List = new List(this, m_Model);
    const int widest = m_List->GetTextExtent("W").x;
    for (int column = 0; column < CDataFiltersPageModel::COLUMNS; ++column) {
        const LIST_COLUMN& c = kColumns[column];
        m_List->AppendColumn(c.Heading, c.RightAligned ? wxLIST_FORMAT_RIGHT : wxLIST_FORMAT_LEFT,
                             c.Characters * widest);
    }
    m_List->SetMinSize(FromDIP(wxSize(560, 250)));
    body->Add(m_List, 1, wxEXPAND);

    m_AllAny->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { m_Model.SetAnyPattern(m_AllAny->GetSelection() == 1); });
    reset->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        m_Model.Reset();
        FillList(-1);
    });
    m_List->Bind(wxEVT_LIST_ITEM_RIGHT_CLICK, [this](wxListEvent&) { OnRightClick(); });
    m_List->Bind(wxEVT_RIGHT_UP, [this](wxMouseEvent& event) {
        // Below the items the list sends no item event.
        int flags = 0;
        if (m_List->HitTest(event.GetPosition(), flags) == wxNOT_FOUND)
            OnRightClick();
        event.Skip();
    });
    m_List->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { RunPatternCommand(ID_EDIT_DATA_PATTERN); });
}

void CDataFiltersPage::ControlsFromModel()
{
    m_AllAny->SetSelection(m_Model.IsAnyPattern() ? 1 : 0);
    FillList(0);
}

void CDataFiltersPage::FillList(int select)
{
    m_List->SetItemCount(m_Model.GetCount());
    m_List->Refresh();
    if (select >= 0 && select < m_Model.GetCount()) {
        m_List->SetItemState(select, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                             wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        m_List->EnsureVisible(select);
    }
}

int CDataFiltersPage::GetSelectedItem() const
{
    const long item = m_List->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    return item >= 0 && item < m_Model.GetCount() ? static_cast<int>(item) : -1;
}

void CDataFiltersPage::OnRightClick()
{
    wxMenu menu;
    for (const POPUP_ITEM& item : m_Model.PopupItems(GetSelectedItem()))
        menu.Append(ToWxId(item.Id), wxString::FromUTF8(item.Text));
    if (menu.GetMenuItemCount() == 0)
        return;
    const int chosen = m_List->GetPopupMenuSelectionFromUser(menu);
    if (chosen != wxID_NONE)
        RunPatternCommand(FromWxId(chosen));
}

void CDataFiltersPage::RunPatternCommand(UINT command)
{
    const int selected = GetSelectedItem();
    switch (command) {
    case ID_ADD_DATA_PATTERN: {
        if (!m_Model.CanAdd())
            return;
        CDataPatternDialog dialog(this, nullptr);
        if (dialog.ShowModal() != wxID_OK)
            return;
        FillList(m_Model.Add(dialog.GetPattern()));
        break;
    }
    case ID_EDIT_DATA_PATTERN: {
        if (!m_Model.CanEdit(selected))
            return;
        const DATA_PATTERN pattern = m_Model.GetPattern(selected);
        CDataPatternDialog dialog(this, &pattern);
        if (dialog.ShowModal() != wxID_OK)
            return;
        m_Model.Edit(selected, dialog.GetPattern());
        m_List->RefreshItem(selected);
        break;
    }
    case ID_REMOVE_DATA_PATTERN:
        if (m_Model.Remove(selected)) {
            m_List->SetItemState(selected, 0, wxLIST_STATE_SELECTED);
            FillList(-1);
        }
        break;
    default:
        break;
    }
}
