#include "CustomChartSettingsDlg.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "ApplicationInfo.h"
#include "CheckOptionTreeCtrl.h"
#include "CustomChartSettingsModel.h"

CCustomChartSettingsDlg::CCustomChartSettingsDlg(wxWindow* parent, const CUSTOM_CHART_SETTINGS& selection)
    : wxDialog(parent, wxID_ANY, "Custom Chart Settings", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_Model(std::make_unique<CCustomChartSettingsModel>())
{
    m_Model->Load(selection);

    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(new wxStaticText(this, wxID_ANY, "Network Protocols"), 0, wxBOTTOM, FromDIP(3));
    m_Tree = new CCheckOptionTreeCtrl(this, IDC_CUSTOM_CHART_TREE, m_Model->Tree(),
                                      wxArtProvider::GetBitmap(wxART_FOLDER, wxART_OTHER, wxSize(16, 16)));
    m_Tree->SetMinSize(FromDIP(wxSize(280, 380)));
    left->Add(m_Tree, 1, wxEXPAND);

    auto* counters = new wxStaticBoxSizer(wxVERTICAL, this);
    auto* grid = new wxFlexGridSizer(2, FromDIP(4), FromDIP(12));
    grid->AddGrowableCol(0);
    grid->Add(new wxStaticText(counters->GetStaticBox(), wxID_ANY, "Total selected protocols:"), 0,
              wxALIGN_CENTER_VERTICAL);
    m_Total = MakeCounter(counters->GetStaticBox(), IDC_CUSTOM_CHART_TOTAL);
    grid->Add(m_Total, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxStaticText(counters->GetStaticBox(), wxID_ANY, "Maximum selected protocols:"), 0,
              wxALIGN_CENTER_VERTICAL);
    m_Maximum = MakeCounter(counters->GetStaticBox(), IDC_CUSTOM_CHART_MAXIMUM);
    grid->Add(m_Maximum, 0, wxALIGN_CENTER_VERTICAL);
    counters->Add(grid, 0, wxEXPAND | wxALL, FromDIP(6));
    left->Add(counters, 0, wxEXPAND | wxTOP, FromDIP(4));

    auto* buttons = new wxBoxSizer(wxVERTICAL);
    auto* ok = new wxButton(this, wxID_OK, "OK");
    ok->SetDefault();
    buttons->Add(ok, 0, wxEXPAND);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxEXPAND | wxTOP, FromDIP(4));
    buttons->Add(new wxButton(this, IDC_CUSTOM_CHART_RESET, "&Reset"), 0, wxEXPAND | wxTOP, FromDIP(24));

    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(left, 1, wxEXPAND | wxALL, FromDIP(8));
    top->Add(buttons, 0, wxTOP | wxRIGHT | wxBOTTOM, FromDIP(8));
    SetSizerAndFit(top);

    const int first = m_Model->GetFirstCheckedRow();
    if (first >= 0) {
        const wxTreeItemId item = m_Tree->GetItemOf(m_Model->Tree().FindRow(first));
        if (item.IsOk()) {
            m_Tree->EnsureVisible(item);
            m_Tree->ScrollTo(item);
        }
    }
    UpdateCounters();
    m_Tree->SetFocus();

    Bind(EVT_CHECK_OPTION_CHANGED, [this](wxCommandEvent&) { UpdateCounters(); });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnReset(); }, IDC_CUSTOM_CHART_RESET);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
}

// The tree's window goes before the model it listens to.
CCustomChartSettingsDlg::~CCustomChartSettingsDlg()
{
    DestroyChildren();
}

const CUSTOM_CHART_SETTINGS& CCustomChartSettingsDlg::Selection() const
{
    return m_Model->Selection();
}

void CCustomChartSettingsDlg::ToggleRow(int row)
{
    m_Tree->ToggleItem(m_Model->Tree().FindRow(row));
}

wxStaticText* CCustomChartSettingsDlg::MakeCounter(wxWindow* parent, wxWindowID id)
{
    auto* counter = new wxStaticText(parent, id, "00", wxDefaultPosition, FromDIP(wxSize(52, -1)),
                                     wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE | wxBORDER_SUNKEN);
    counter->SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    counter->SetForegroundColour(wxColour(0, 255, 0));
    counter->SetBackgroundColour(wxColour(0, 0, 0));
    return counter;
}

void CCustomChartSettingsDlg::UpdateCounters()
{
    m_Total->SetLabel(wxString::FromUTF8(m_Model->TotalText()));
    m_Maximum->SetLabel(wxString::FromUTF8(m_Model->MaximumText()));
}

void CCustomChartSettingsDlg::OnReset()
{
    m_Model->Reset();
    UpdateCounters();
}

void CCustomChartSettingsDlg::OnOK()
{
    std::string refusal;
    if (!m_Model->Confirm(&refusal)) {
        wxMessageBox(wxString::FromUTF8(refusal), APPLICATION_TITLE, wxOK | wxICON_NONE, this);
        m_Tree->SetFocus();
        return;
    }
    EndModal(wxID_OK);
}
