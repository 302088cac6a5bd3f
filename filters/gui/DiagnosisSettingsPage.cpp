#include "DiagnosisSettingsPage.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/propgrid/advprops.h>
#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>

#include "SeverityPictures.h"

namespace {

constexpr const char* kColourProperty = "Color";
constexpr const char* kSeverityProperty = "Severity";
constexpr const char* kThresholdProperty = "Threshold";

wxColour ToColour(COLORREF colour)
{
    return wxColour(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

COLORREF ToColorref(const wxColour& colour)
{
    return static_cast<COLORREF>(colour.Red()) | (static_cast<COLORREF>(colour.Green()) << 8) |
           (static_cast<COLORREF>(colour.Blue()) << 16);
}

// A heading in bold, sized for its bold text: the label is given once the font is, so that the
// heading is measured in the font it is drawn in.
wxStaticText* BoldCaption(wxWindow* parent, wxWindowID id, const char* text)
{
    auto* caption = new wxStaticText(parent, id, wxEmptyString);
    caption->SetFont(parent->GetFont().Bold());
    caption->SetLabel(text);
    caption->SetMinSize(caption->GetTextExtent(text));
    return caption;
}

}  // namespace

CDiagnosisSettingsPage::CDiagnosisSettingsPage(wxWindow* parent, CCaptureFilterProfiles& store)
    : CProfilePageWnd(parent), m_Model(store)
{
    wxBoxSizer* body = GetBodySizer();
    auto* conditions = new wxBoxSizer(wxHORIZONTAL);
    conditions->Add(new wxStaticText(this, wxID_ANY, "Conditions"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(12));
    auto* set = new wxButton(this, ID_DIAGNOSIS_SET, "&Set");
    set->SetBitmap(wxArtProvider::GetBitmapBundle(wxART_TICK_MARK, wxART_BUTTON));
    auto* reset = new wxButton(this, ID_DIAGNOSIS_RESET, "&Reset");
    reset->SetBitmap(wxArtProvider::GetBitmapBundle(wxART_CROSS_MARK, wxART_BUTTON));
    conditions->Add(set, 0, wxRIGHT, 4);
    conditions->Add(reset, 0);
    body->Add(conditions, 0, wxBOTTOM, FromDIP(4));

    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    m_Tree = new CCheckOptionTreeCtrl(this, IDC_DIAGNOSIS_TREE, m_Model.Tree(),
                                      wxArtProvider::GetBitmap(wxART_FOLDER, wxART_OTHER, wxSize(16, 16)));
    m_Tree->SetMinSize(FromDIP(wxSize(320, 360)));
    columns->Add(m_Tree, 1, wxEXPAND | wxRIGHT, FromDIP(6));

    auto* right = new wxBoxSizer(wxVERTICAL);
    m_Properties = new wxPropertyGrid(this, IDC_DIAGNOSIS_PROPERTIES, wxDefaultPosition, wxDefaultSize,
                                      wxPG_DEFAULT_STYLE | wxBORDER_THEME | wxTAB_TRAVERSAL);
    m_Properties->SetMinSize(FromDIP(wxSize(320, 130)));
    right->Add(m_Properties, 0, wxEXPAND);
    auto* descriptionCaption = BoldCaption(this, 1041, "Description");
    right->Add(descriptionCaption, 0, wxTOP, FromDIP(8));
    m_Description = new wxStaticText(this, 1042, wxEmptyString);
    m_Description->SetMinSize(FromDIP(wxSize(320, 60)));
    right->Add(m_Description, 0, wxEXPAND | wxTOP, FromDIP(4));
    auto* causesCaption = BoldCaption(this, 1043, "Possible Causes");
    right->Add(causesCaption, 0, wxTOP, FromDIP(8));
    m_Causes = new wxStaticText(this, 1044, wxEmptyString);
    m_Causes->SetMinSize(FromDIP(wxSize(320, 90)));
    right->Add(m_Causes, 1, wxEXPAND | wxTOP, FromDIP(4));
    columns->Add(right, 1, wxEXPAND);
    body->Add(columns, 1, wxEXPAND);

    set->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_Model.SetAll(true); });
    reset->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_Model.SetAll(false); });
    m_Tree->Bind(wxEVT_TREE_SEL_CHANGED, &CDiagnosisSettingsPage::OnSelectionChanged, this);
}

void CDiagnosisSettingsPage::ControlsFromModel()
{
    m_Tree->SyncFromModel();
    // The page opens on the first group, "Application Layer".
    m_Properties->Clear();
    SelectRow(m_Model.GetShownKind() >= 0 ? m_Model.GetShownKind() : 0);
    ShowProperties();
}

void CDiagnosisSettingsPage::SelectRow(int row)
{
    const int index = m_Model.Tree().FindRow(row);
    if (index < 0)
        return;
    const wxTreeItemId item = m_Tree->GetItemOf(index);
    if (m_Tree->GetSelection() == item) {
        // No change event for the item already selected: show it all the same.
        ModelFromControls();
        m_Model.Show(row);
        ShowProperties();
        return;
    }
    m_Tree->SelectItem(item);
    m_Tree->EnsureVisible(item);
}

void CDiagnosisSettingsPage::OnSelectionChanged(wxTreeEvent& event)
{
    event.Skip();
    if (m_Selecting)
        return;
    m_Selecting = true;
    ModelFromControls();
    const int index = m_Tree->IndexOf(event.GetItem());
    m_Model.Show(index >= 0 ? m_Model.Tree().GetItem(index).Row : -1);
    ShowProperties();
    m_Selecting = false;
}

void CDiagnosisSettingsPage::ShowProperties()
{
    m_Properties->Clear();
    m_Description->SetLabel(wxString::FromUTF8(m_Model.ShownDescription()));
    m_Causes->SetLabel(wxString::FromUTF8(m_Model.ShownCauses()));
    const int wrap = m_Description->GetSize().x > 0 ? m_Description->GetSize().x : FromDIP(320);
    m_Description->Wrap(wrap);
    m_Causes->Wrap(wrap);
    if (m_Model.GetShownKind() < 0)
        return;
    m_Properties->Append(new wxPropertyCategory(wxString::FromUTF8(m_Model.ShownName())));
    if (m_Model.IsShownEvent()) {
        m_Properties->Append(new wxColourProperty(kColourProperty, kColourProperty, ToColour(m_Model.GetColour())));
        wxPGChoices severities;
        for (int severity = 0; severity < 4; ++severity)
            severities.Add(GetDiagnosisSeverityName(severity),
                           wxBitmapBundle(SeverityPictureBitmap(severity)), severity);
        m_Properties->Append(new wxEnumProperty(kSeverityProperty, kSeverityProperty, severities, m_Model.GetSeverity()));
        if (const DIAGNOSIS_THRESHOLD_PROPERTY* threshold = m_Model.ShownThreshold()) {
            wxPGProperty* property = nullptr;
            if (threshold->Form == DiagnosisThresholdForm::TrueFalse) {
                property = new wxBoolProperty(wxString::FromUTF8(threshold->Label), kThresholdProperty,
                                              m_Model.GetThresholdFlag());
                property->SetAttribute(wxPG_BOOL_USE_CHECKBOX, true);
            } else {
                property = new wxIntProperty(wxString::FromUTF8(threshold->Label), kThresholdProperty,
                                             m_Model.GetThreshold());
            }
            m_Properties->Append(property);
        }
    }
    m_Properties->Refresh();
    Layout();
}

void CDiagnosisSettingsPage::ModelFromControls()
{
    if (!m_Model.IsShownEvent())
        return;
    m_Properties->CommitChangesFromEditor();
    if (wxPGProperty* colour = m_Properties->GetPropertyByName(kColourProperty)) {
        wxColour value;
        value << colour->GetValue();
        if (value.IsOk())
            m_Model.SetColour(ToColorref(value));
    }
    if (wxPGProperty* severity = m_Properties->GetPropertyByName(kSeverityProperty))
        m_Model.SetSeverity(static_cast<int>(severity->GetValue().GetLong()));
    if (wxPGProperty* threshold = m_Properties->GetPropertyByName(kThresholdProperty)) {
        if (m_Model.ShownThreshold()->Form == DiagnosisThresholdForm::TrueFalse) {
            m_Model.SetThresholdFlag(threshold->GetValue().GetBool());
        } else {
            const int clamped = m_Model.SetThreshold(static_cast<int>(threshold->GetValue().GetLong()));
            threshold->SetValue(static_cast<long>(clamped));
        }
    }
}
