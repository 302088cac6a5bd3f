#include "DashboardSettingsDlg.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "ComboTree.h"
#include "ProtocolTree.h"

namespace {
DASHBOARD_SETTINGS_SERVICES g_Services;

constexpr const char* PREDEFINED_LABELS[DASHBOARD_PREDEFINED_GAUGES] = {
    "Packets/Second", "Bits/Second", "Utilization", "Broadcast/Second", "Multicast/Second"};
}  // namespace

void SetDashboardSettingsServices(DASHBOARD_SETTINGS_SERVICES services)
{
    g_Services = std::move(services);
}

CDashboardSettingsDlg::CDashboardSettingsDlg(wxWindow* parent, const DASHBOARD_SETTINGS& settings, ULONGLONG linkSpeed)
    : wxDialog(parent, wxID_ANY, "Dashboard Settings")
{
    m_Model.Load(settings);
    wxArrayString rangeTexts;
    for (const std::string& text : CDashboardSettingsModel::RangeTexts())
        rangeTexts.Add(text);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, SPEED_TEXT_ID, CDashboardSettingsModel::SpeedText(linkSpeed)),
             wxSizerFlags().Border(wxLEFT | wxRIGHT | wxTOP, 10));

    auto* predefined = new wxStaticBoxSizer(wxVERTICAL, this, "Predefined Gauge ranges");
    auto* predefinedGrid = new wxFlexGridSizer(2, 4, 12);
    predefinedGrid->AddGrowableCol(0);
    for (int range = 0; range < DASHBOARD_PREDEFINED_GAUGES; ++range) {
        predefinedGrid->Add(new wxStaticText(predefined->GetStaticBox(), wxID_ANY, PREDEFINED_LABELS[range]),
                            wxSizerFlags().CenterVertical());
        m_Ranges[static_cast<size_t>(range)] =
            new wxChoice(predefined->GetStaticBox(), RANGE_LIST_IDS[range], wxDefaultPosition, wxDefaultSize, rangeTexts);
        predefinedGrid->Add(m_Ranges[static_cast<size_t>(range)]);
    }
    predefined->Add(predefinedGrid, wxSizerFlags().Expand().Border(wxALL, 6));
    top->Add(predefined, wxSizerFlags().Expand().Border(wxALL, 10));

    auto* custom = new wxStaticBoxSizer(wxVERTICAL, this, "Custom Gauge assignments");
    wxWindow* box = custom->GetStaticBox();
    auto* customGrid = new wxFlexGridSizer(2, 4, 12);
    customGrid->AddGrowableCol(0);
    customGrid->Add(new wxStaticText(box, wxID_ANY, "Protocol"));
    customGrid->Add(new wxStaticText(box, wxID_ANY, "Range"));
    for (int gauge = 0; gauge < DASHBOARD_CUSTOM_GAUGES; ++gauge) {
        auto* tree = new CComboTree(box, PROTOCOL_TREE_IDS[gauge], wxDefaultPosition, wxSize(260, -1), 300, 320);
        tree->SetPathSeparator(CDashboardSettingsModel::PATH_SEPARATOR);
        for (int row = 0; row < GetProtocolCount(); ++row)
            tree->SetItemData(tree->AddPath(CDashboardSettingsModel::ProtocolPath(row, tree->GetPathSeparator())),
                              static_cast<DWORD>(row));
        tree->ExpandAll(CComboTree::NO_ITEM);
        m_Trees[static_cast<size_t>(gauge)] = tree;
        customGrid->Add(tree, wxSizerFlags().Expand());
        const int range = DASHBOARD_PREDEFINED_GAUGES + gauge;
        m_Ranges[static_cast<size_t>(range)] =
            new wxChoice(box, RANGE_LIST_IDS[range], wxDefaultPosition, wxDefaultSize, rangeTexts);
        customGrid->Add(m_Ranges[static_cast<size_t>(range)]);
    }
    custom->Add(customGrid, wxSizerFlags().Expand().Border(wxALL, 6));
    top->Add(custom, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT | wxBOTTOM, 10));
    top->Add(new wxStaticText(this, wxID_ANY, "Ranges are expressed as a percentage of the network adapter speed."),
             wxSizerFlags().Border(wxLEFT | wxRIGHT | wxBOTTOM, 10));

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* reset = new wxButton(this, RESET_ID, "&Reset");
    reset->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Reset(); });
    buttons->Add(reset);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_OK, "OK"));
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), wxSizerFlags().Border(wxLEFT, 6));
    top->Add(buttons, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT | wxBOTTOM, 10));

    ShowChoices();
    SetSizerAndFit(top);
    CentreOnParent();
}

void CDashboardSettingsDlg::ShowChoices()
{
    for (int range = 0; range < DASHBOARD_RANGE_CODES; ++range)
        m_Ranges[static_cast<size_t>(range)]->SetSelection(m_Model.GetRange(range));
    for (int gauge = 0; gauge < DASHBOARD_CUSTOM_GAUGES; ++gauge) {
        CComboTree* tree = m_Trees[static_cast<size_t>(gauge)];
        tree->SelectPath(CDashboardSettingsModel::ProtocolPath(static_cast<int>(m_Model.GetProtocol(gauge)),
                                                               tree->GetPathSeparator()));
    }
}

void CDashboardSettingsDlg::Reset()
{
    m_Model.Reset();
    ShowChoices();
}

void CDashboardSettingsDlg::ReadChoices()
{
    for (int range = 0; range < DASHBOARD_RANGE_CODES; ++range)
        m_Model.SetRange(range, m_Ranges[static_cast<size_t>(range)]->GetSelection());
    for (int gauge = 0; gauge < DASHBOARD_CUSTOM_GAUGES; ++gauge) {
        CComboTree* tree = m_Trees[static_cast<size_t>(gauge)];
        if (tree->GetSelectedItem() != CComboTree::NO_ITEM)
            m_Model.SetProtocol(gauge, tree->GetItemData(tree->GetSelectedItem()));
    }
}

bool ShowDashboardSettingsDialog(wxWindow* parent)
{
    if (g_Services.Settings == nullptr)
        return false;
    CDashboardSettingsDlg dialog(parent, *g_Services.Settings, g_Services.LinkSpeed ? g_Services.LinkSpeed() : 0);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    dialog.ReadChoices();
    const bool changed = dialog.Model().Store(g_Services.Settings);
    if (g_Services.Apply)
        g_Services.Apply(*g_Services.Settings);
    return changed;
}
