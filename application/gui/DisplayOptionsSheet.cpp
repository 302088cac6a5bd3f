#include "DisplayOptionsSheet.h"

#include <algorithm>

#include <wx/artprov.h>
#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "ColourBar.h"
#include "ProtocolTree.h"
#include "WindowHelp.h"

namespace {

wxColour ToColour(COLORREF colour)
{
    return wxColour(static_cast<unsigned char>(colour & 0xFF), static_cast<unsigned char>((colour >> 8) & 0xFF),
                    static_cast<unsigned char>((colour >> 16) & 0xFF));
}

}  // namespace

CProtocolColorsPage::CProtocolColorsPage(wxWindow* parent, const CProtocolStyles& live)
    : wxPanel(parent, wxID_ANY), m_Model(live)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, "Select a protocol, then choose the colour it is drawn in:"), 0,
             wxALL, 8);
    m_Tree = new wxTreeCtrl(this, IDC_PROTOCOL_COLOUR_TREE, wxDefaultPosition, FromDIP(wxSize(360, 320)),
                            wxTR_DEFAULT_STYLE | wxTR_HIDE_ROOT | wxTR_SINGLE);
    auto* images = new wxImageList(16, 16, true, 1);
    images->Add(wxArtProvider::GetBitmap(wxART_FOLDER, wxART_OTHER, wxSize(16, 16)));
    m_Tree->AssignImageList(images);
    top->Add(m_Tree, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);

    // One item per row, nested by depth: a row's parent is the last row one level up.
    const auto rows = GetProtocolTable();
    std::vector<wxTreeItemId> levels;
    levels.push_back(m_Tree->AddRoot(wxEmptyString));
    for (const PROTOCOL_TABLE_ENTRY& entry : rows) {
        const size_t level = static_cast<size_t>(std::max(0, entry.level));
        levels.resize(std::min(levels.size(), level + 1));
        const wxTreeItemId parentItem = levels.back();
        const wxTreeItemId item = m_Tree->AppendItem(parentItem, wxString::FromUTF8(entry.name), entry.leaf ? -1 : 0);
        m_Items.push_back(item);
        levels.push_back(item);
    }
    RecolourAll();
    m_Tree->ExpandAll();

    m_Bar = new CColourBar(this, IDC_COLOUR_BAR);
    top->Add(m_Bar, 0, wxALL, 8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* defaults = new wxButton(this, IDC_RESET_TO_DEFAULTS, "Reset to Defaults");
    defaults->SetBitmap(wxArtProvider::GetBitmapBundle(wxART_UNDO, wxART_BUTTON));
    auto* black = new wxButton(this, IDC_RESET_TO_BLACK, "Reset to Black");
    black->SetBitmap(wxArtProvider::GetBitmapBundle(wxART_DELETE, wxART_BUTTON));
    buttons->Add(defaults, 0, wxRIGHT, 8);
    buttons->Add(black, 0);
    top->Add(buttons, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizer(top);

    m_Bar->SetColour(m_Model.GetBarColour());
    if (!m_Items.empty()) {
        m_Tree->SelectItem(m_Items.front());
        m_Tree->EnsureVisible(m_Items.front());
    }
    m_Tree->Bind(wxEVT_TREE_SEL_CHANGED, &CProtocolColorsPage::OnSelectionChanged, this);
    Bind(EVT_COLOUR_BAR_CHANGED, [this](wxCommandEvent&) { m_Model.SetBarColour(m_Bar->GetColour()); });
    defaults->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ResetToDefaults(); });
    black->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ResetToBlack(); });
}

void CProtocolColorsPage::Recolour(int row)
{
    if (row >= 0 && row < static_cast<int>(m_Items.size()))
        m_Tree->SetItemTextColour(m_Items[static_cast<size_t>(row)], ToColour(m_Model.GetColour(row)));
}

void CProtocolColorsPage::RecolourAll()
{
    for (int row = 0; row < static_cast<int>(m_Items.size()); ++row)
        Recolour(row);
}

void CProtocolColorsPage::OnSelectionChanged(wxTreeEvent& event)
{
    const auto found = std::find(m_Items.begin(), m_Items.end(), event.GetItem());
    if (found == m_Items.end())
        return;
    Recolour(m_Model.Select(static_cast<int>(found - m_Items.begin())));
    m_Bar->SetColour(m_Model.GetBarColour());
}

void CProtocolColorsPage::ResetToDefaults()
{
    m_Model.ResetToDefaults();
    RecolourAll();
    m_Bar->SetColour(m_Model.GetBarColour());
}

void CProtocolColorsPage::ResetToBlack()
{
    m_Model.ResetToBlack();
    RecolourAll();
    m_Bar->SetColour(m_Model.GetBarColour());
}

CDisplayOptionsSheet::CDisplayOptionsSheet(wxWindow* parent, const CProtocolStyles& live)
    : CCustomPropertySheet(DISPLAY_OPTIONS_CAPTION, parent)
{
    SetWindowHelpContext(this, 16);
    m_Page = new CProtocolColorsPage(GetBookCtrl(), live);
    GetBookCtrl()->AddPage(m_Page, "Protocol Colors");
    m_TabImages.Create(16, 16, true, 1);
    m_TabImages.Add(wxArtProvider::GetBitmap(wxART_TIP, wxART_OTHER, wxSize(16, 16)));
}

bool CDisplayOptionsSheet::OnInitDialog()
{
    // The book takes its page's whole size before the tabs are measured.
    m_Page->Layout();
    GetBookCtrl()->SetMinSize(GetBookCtrl()->GetBestSize());
    UseTabImages();
    return CCustomPropertySheet::OnInitDialog();
}
