#pragma once
// "Display Options": one page, "Protocol Colors", on which the user chooses the colour each row of
// the protocol tree is drawn in. The page edits a copy of the application's protocol styles; OK
// writes the colours back, Cancel leaves them as they were.
#include <vector>

#include <wx/treectrl.h>

#include "CustomPropertySheet.h"
#include "ProtocolColorsPageModel.h"

class CColourBar;

constexpr int IDC_PROTOCOL_COLOUR_TREE = 1013;
constexpr int IDC_COLOUR_BAR = 1003;
constexpr int IDC_RESET_TO_DEFAULTS = 1009;
constexpr int IDC_RESET_TO_BLACK = 1011;

class CProtocolColorsPage : public wxPanel {
public:
    CProtocolColorsPage(wxWindow* parent, const CProtocolStyles& live);

    CProtocolColorsPageModel& Model() { return m_Model; }
    wxTreeCtrl* Tree() const { return m_Tree; }
    CColourBar* Bar() const { return m_Bar; }
    // The tree item of a protocol row.
    wxTreeItemId ItemOf(int row) const { return m_Items[static_cast<size_t>(row)]; }
    // OK: the colours to the live styles.
    void Commit(CProtocolStyles& live) { m_Model.Commit(live); }

    void ResetToDefaults();
    void ResetToBlack();

private:
    void Recolour(int row);
    void RecolourAll();
    void OnSelectionChanged(wxTreeEvent& event);

    CProtocolColorsPageModel m_Model;
    wxTreeCtrl* m_Tree;
    CColourBar* m_Bar;
    std::vector<wxTreeItemId> m_Items;  // by protocol row
};

class CDisplayOptionsSheet : public CCustomPropertySheet {
public:
    CDisplayOptionsSheet(wxWindow* parent, const CProtocolStyles& live);
    CProtocolColorsPage* Page() const { return m_Page; }
    bool OnInitDialog() override;

private:
    CProtocolColorsPage* m_Page;
};
