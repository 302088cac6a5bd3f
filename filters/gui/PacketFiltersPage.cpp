#include "PacketFiltersPage.h"

#include <wx/artprov.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

namespace {

constexpr int IDC_SIZES_TREE = 1051;
constexpr int IDC_FRAMES_TREE = 1053;

}  // namespace

CPacketFiltersPage::CPacketFiltersPage(wxWindow* parent, CCaptureFilterProfiles& store)
    : CProfilePageWnd(parent), m_Model(store)
{
    wxBoxSizer* body = GetBodySizer();
    auto* trees = new wxBoxSizer(wxHORIZONTAL);
    const auto addTree = [&](const char* title, int id, CCheckOptionTree& model, const wxArtID& image) {
        auto* column = new wxBoxSizer(wxVERTICAL);
        column->Add(new wxStaticText(this, wxID_ANY, title), 0, wxBOTTOM, FromDIP(3));
        auto* tree = new CCheckOptionTreeCtrl(this, id, model, wxArtProvider::GetBitmap(image, wxART_OTHER, wxSize(16, 16)));
        tree->SetMinSize(FromDIP(wxSize(220, 230)));
        column->Add(tree, 1, wxEXPAND);
        trees->Add(column, 1, wxEXPAND | wxRIGHT, FromDIP(6));
        return tree;
    };
    m_Frames = addTree("Frame and Address Types", IDC_FRAMES_TREE, m_Model.FrameTree(), wxART_FOLDER);
    m_Sizes = addTree("Packet Sizes and Types", IDC_SIZES_TREE, m_Model.SizeTree(), wxART_FOLDER);
    body->Add(trees, 1, wxEXPAND);
    body->Add(new wxStaticText(this, wxID_ANY, "Right-click on any list to check or uncheck all selections."), 0,
              wxTOP, FromDIP(4));

    auto* size = new wxStaticBoxSizer(wxHORIZONTAL, this, "Packet Size");
    wxWindow* box = size->GetStaticBox();
    size->Add(new wxStaticText(box, wxID_ANY, "&User defined range"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    const auto addEdit = [&](int id) {
        auto* edit = new wxTextCtrl(box, id, wxEmptyString, wxDefaultPosition, FromDIP(wxSize(60, -1)), 0,
                                    wxTextValidator(wxFILTER_DIGITS));
        edit->SetMaxLength(4);
        return edit;
    };
    m_Minimum = addEdit(IDC_RANGE_MINIMUM);
    size->Add(m_Minimum, 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    size->Add(new wxStaticText(box, wxID_ANY, "to"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    m_Maximum = addEdit(IDC_RANGE_MAXIMUM);
    size->Add(m_Maximum, 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    body->Add(size, 0, wxTOP, FromDIP(6));

    // The range's own item enables the edits (the model follows its check).
    Bind(EVT_CHECK_OPTION_CHANGED, [this](wxCommandEvent& event) {
        if (event.GetEventObject() == m_Sizes && event.GetInt() == ID_USER_DEFINED_RANGE)
            EnableRange();
    });
}

void CPacketFiltersPage::EnableRange()
{
    m_Minimum->Enable(m_Model.IsRangeEnabled());
    m_Maximum->Enable(m_Model.IsRangeEnabled());
}

void CPacketFiltersPage::ControlsFromModel()
{
    m_Sizes->SyncFromModel();
    m_Frames->SyncFromModel();
    m_Minimum->ChangeValue(wxString::FromUTF8(m_Model.GetMinimumText()));
    m_Maximum->ChangeValue(wxString::FromUTF8(m_Model.GetMaximumText()));
    EnableRange();
}

void CPacketFiltersPage::ModelFromControls()
{
    m_Model.SetMinimumText(m_Minimum->GetValue().utf8_string());
    m_Model.SetMaximumText(m_Maximum->GetValue().utf8_string());
}
