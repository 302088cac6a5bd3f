#include "AddressFiltersPage.h"

#include <wx/artprov.h>
#include <wx/stattext.h>

#include "AddressFilterDialog.h"
#include "NetworkNamePicker.h"
#include "NetworkNames.h"
#include "PageMessageBox.h"
#include "ViewServices.h"

namespace {

constexpr int IDC_RULE_GRID = 1013;

}  // namespace

CAddressFiltersPage::CAddressFiltersPage(wxWindow* parent, CCaptureFilterProfiles& store,
                                         const VIEW_SERVICES& services)
    : CProfilePageWnd(parent), m_Model(store), m_Services(services)
{
    wxBoxSizer* body = GetBodySizer();
    body->Add(new wxStaticText(this, wxID_ANY, "No address filters means any address is valid."), 0, wxBOTTOM,
              FromDIP(6));
    m_Grid = new CRuleGridCtrl(
        this, IDC_RULE_GRID,
        {{"Rule", 70, false, nullptr, "Exclude"},
         {"Type", 40, false, nullptr, "AppleTalk"},
         {"Node 1", 150, false, nullptr},
         {"Direction", 70, false, nullptr},
         {"Node 2", 150, false, nullptr}},
        [this] { return m_Model.Rules().Rows(); },
        [this](int row, int column) { return m_Model.Rules().CellText(row, column); }, false);
    m_Grid->SetColAttr(3, [] {
        auto* attr = new wxGridCellAttr;
        attr->SetAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE_VERTICAL);
        return attr;
    }());
    m_Grid->SetPopup([this] { return m_Model.PopupItems(); },
                     [this](UINT command, int row) { RunRuleCommand(command, row); }, ID_EDIT_FILTER_RULE);
    body->Add(m_Grid, 1, wxEXPAND);
    // Columns 2 and 4 share what the others leave of the width.
    m_Grid->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        const int rest = m_Grid->GetClientSize().x - m_Grid->GetColSize(0) - m_Grid->GetColSize(1) -
                         m_Grid->GetColSize(3);
        if (rest > 2 * FromDIP(60)) {
            m_Grid->SetColSize(2, rest / 2);
            m_Grid->SetColSize(4, rest - rest / 2);
        }
        event.Skip();
    });

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, "Right-click on the grid to add/edit/remove a filter."), 1,
             wxALIGN_CENTER_VERTICAL);
    auto* reset = new wxButton(this, ID_ADDRESS_RESET, "&Reset");
    reset->SetBitmap(wxArtProvider::GetBitmapBundle(wxART_UNDO, wxART_BUTTON));
    row->Add(reset, 0, wxALIGN_CENTER_VERTICAL);
    body->Add(row, 0, wxEXPAND | wxTOP, FromDIP(6));
    reset->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        m_Model.Reset();
        m_Grid->SyncRows();
    });
}

void CAddressFiltersPage::ControlsFromModel()
{
    m_Grid->SyncRows();
}

void CAddressFiltersPage::RunRuleCommand(UINT command, int row)
{
    CNetworkNames* names = m_Services.Names;
    CAddressRuleEditor::NamesOfType namesOfType;
    CAddressFilterDialog::NamePicker pick;
    if (names != nullptr) {
        namesOfType = [names](int type) { return names->HasNamesOfType(type) != 0; };
        pick = [names](wxWindow* parent, int type, const std::string& current, std::string* name, BYTE* address) {
            return PickNetworkName(parent, *names, type, current, name, address);
        };
    }
    switch (command) {
    case ID_ADD_FILTER_RULE: {
        PAGE_MESSAGE message;
        if (!m_Model.CanAdd(&message)) {
            ShowPageMessage(this, message);
            return;
        }
        CAddressFilterDialog dialog(this, nullptr, namesOfType, pick, m_Services.Store);
        if (dialog.ShowModal() != wxID_OK)
            return;
        const int place = m_Model.Add(row, dialog.GetRule());
        m_Grid->SyncRows();
        if (place >= 0)
            m_Grid->SetGridCursor(place, 0);
        break;
    }
    case ID_EDIT_FILTER_RULE: {
        if (row < 0 || row >= m_Model.Rules().Rows())
            return;
        const ADDRESS_FILTER_RULE rule = m_Model.Rules().Rule(row);
        CAddressFilterDialog dialog(this, &rule, namesOfType, pick, m_Services.Store);
        if (dialog.ShowModal() != wxID_OK)
            return;
        m_Model.Edit(row, dialog.GetRule());
        m_Grid->SyncRows();
        break;
    }
    case ID_REMOVE_FILTER_RULE:
        if (m_Model.Remove(row))
            m_Grid->SyncRows();
        break;
    default:
        break;
    }
}
