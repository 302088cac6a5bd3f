#include "GaugeView.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "AppSettings.h"
#include "CaptureEngine.h"
#include "CommandIdMap.h"
#include "CommandIds.h"
#include "DashboardSettingsDlg.h"
#include "GaugeCtrl.h"
#include "LocaleFormatter.h"
#include "ProgramPictures.h"
#include "WindowHelp.h"
#include "WindowMessages.h"

namespace {

// The gauge controls, their names and their readouts, by gauge.
constexpr int kGaugeIds[DASHBOARD_GAUGE_COUNT] = {1070, 1071, 1072, 1073, 1074};
constexpr int kNameIds[DASHBOARD_GAUGE_COUNT] = {1045, 1046, 1047, 1048, 1049};
constexpr int kReadoutIds[DASHBOARD_GAUGE_COUNT] = {1040, 1041, 1042, 1043, 1044};
constexpr int kGaugeTypesId = 1005;
constexpr int kSettingsId = 1006;
constexpr int kHideId = 1009;

const CLocaleFormatter& FormatterOf(const VIEW_SERVICES& services)
{
    static const CLocaleFormatter english("C");
    return services.Formatter != nullptr ? *services.Formatter : english;
}

}  // namespace

CGaugeView::CGaugeView(wxWindow* parent, wxWindowID id, CCaptureEngine* engine, const VIEW_SERVICES& services)
    : wxPanel(parent, id), m_Engine(engine), m_Services(services), m_Model(FormatterOf(services))
{
    SetWindowHelpContext(this, 50);
    const wxFont readoutFont = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    auto* gauges = new wxBoxSizer(wxHORIZONTAL);
    for (int gauge = 0; gauge < DASHBOARD_GAUGE_COUNT; ++gauge) {
        auto* column = new wxBoxSizer(wxVERTICAL);
        m_Gauges[gauge] = new CGaugeCtrl(this, kGaugeIds[gauge]);
        m_Names[gauge] = new wxStaticText(this, kNameIds[gauge], wxString(), wxDefaultPosition, wxDefaultSize,
                                          wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
        m_Readouts[gauge] = new wxStaticText(this, kReadoutIds[gauge], wxString(), wxDefaultPosition, wxDefaultSize,
                                             wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE | wxBORDER_SUNKEN);
        m_Readouts[gauge]->SetFont(readoutFont);
        // Empty until the first sample and in the predefined set: their lines are kept all the same.
        m_Names[gauge]->SetMinSize(wxSize(-1, GetCharHeight()));
        m_Readouts[gauge]->SetMinSize(wxSize(-1, m_Readouts[gauge]->GetCharHeight() + FromDIP(6)));
        column->Add(m_Gauges[gauge], 1, wxEXPAND);
        column->Add(m_Names[gauge], 0, wxEXPAND | wxTOP, FromDIP(2));
        column->Add(m_Readouts[gauge], 0, wxEXPAND | wxTOP, FromDIP(2));
        gauges->Add(column, 1, wxEXPAND | wxRIGHT, FromDIP(4));
    }

    auto* controls = new wxBoxSizer(wxVERTICAL);
    controls->Add(new wxStaticText(this, wxID_ANY, "Gauge Types"), 0, wxBOTTOM, FromDIP(2));
    m_GaugeTypes = new wxChoice(this, kGaugeTypesId);
    m_GaugeTypes->Append("Predefined");
    m_GaugeTypes->Append("Custom");
    m_GaugeTypes->SetSelection(0);
    controls->Add(m_GaugeTypes, 0, wxEXPAND | wxBOTTOM, FromDIP(8));
    m_Settings = new wxButton(this, kSettingsId, "Settings");
    m_Settings->SetBitmap(DashboardSettingsBitmap());
    m_Hide = new wxButton(this, kHideId, "Hide");
    m_Hide->SetBitmap(DashboardHideBitmap());
    controls->Add(m_Settings, 0, wxEXPAND | wxBOTTOM, FromDIP(4));
    controls->Add(m_Hide, 0, wxEXPAND);

    // The banner runs down the pane's left side, drawn again for each new height.
    m_Banner = new wxStaticBitmap(this, wxID_ANY, DashboardBannerBitmap(FromDIP(120)));
    m_Banner->SetMinSize(wxSize(m_Banner->GetBitmap().GetWidth(), FromDIP(40)));
    m_Banner->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        const int height = event.GetSize().y;
        if (height > 0 && height != m_Banner->GetBitmap().GetHeight())
            m_Banner->SetBitmap(DashboardBannerBitmap(height));
    });

    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(m_Banner, 0, wxEXPAND | wxTOP | wxBOTTOM | wxLEFT, FromDIP(4));
    sizer->Add(gauges, 1, wxEXPAND | wxALL, FromDIP(4));
    sizer->Add(controls, 0, wxTOP | wxBOTTOM | wxRIGHT, FromDIP(4));
    SetSizer(sizer);

    m_GaugeTypes->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { ApplyGaugeSet(); });
    m_Settings->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSettings(); });
    m_Hide->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // The main frame owns the pane.
        wxCommandEvent hide(wxEVT_MENU, ToWxId(ID_HIDE_DASHBOARD));
        if (wxWindow* frame = wxGetTopLevelParent(this))
            wxPostEvent(frame, hide);
    });

    // The first refresh shows the stored set, queued behind the window's making.
    CallAfter([this] { OnRefresh(); });
}

void CGaugeView::OnRefresh()
{
    if (m_bFirstRefresh) {
        m_bFirstRefresh = false;
        const DWORD stored = m_Services.Settings != nullptr ? m_Services.Settings->GaugeType : GAUGE_SET_PREDEFINED;
        m_GaugeTypes->SetSelection(stored == GAUGE_SET_PREDEFINED ? 0 : 1);
        ApplyGaugeSet();
        return;
    }
    // The full scale follows the adapter: the one opened after the pane was made (the adapter
    // chosen at start comes after the main window), or another one chosen since.
    if (m_Engine != nullptr && m_Engine->GetLinkSpeed() != m_Model.GetLinkSpeed()) {
        ApplyGaugeSet();
        return;
    }
    if (m_Engine != nullptr && m_Model.ReadSamples(m_Engine->GetDashboardSamples()) > 0)
        ShowModel();
}

void CGaugeView::ApplyGaugeSet()
{
    const DWORD set = m_GaugeTypes->GetSelection() == 1 ? GAUGE_SET_CUSTOM : GAUGE_SET_PREDEFINED;
    DASHBOARD_SETTINGS dashboard{};
    if (m_Services.Settings != nullptr) {
        m_Services.Settings->GaugeType = set;
        dashboard = m_Services.Settings->Dashboard;
    } else {
        for (int range = 0; range < DASHBOARD_RANGE_COUNT; ++range)
            SetDashboardRange(dashboard, range, GAUGE_FULL_RANGE);
    }
    m_Model.ApplyGaugeSet(set, dashboard, m_Engine != nullptr ? m_Engine->GetLinkSpeed() : 0);
    ShowModel();
    CallAfter([this] { OnRefresh(); });
}

void CGaugeView::OnSettings()
{
    if (ShowDashboardSettingsDialog(this))
        ApplyGaugeSet();
}

void CGaugeView::ShowModel()
{
    bool names = false;
    for (int gauge = 0; gauge < DASHBOARD_GAUGE_COUNT; ++gauge) {
        const GAUGE_FACE& face = m_Model.Face(gauge);
        m_Gauges[gauge]->SetFace(face);
        const wxString name = wxString::FromUTF8(face.Name);
        if (m_Names[gauge]->GetLabel() != name) {
            m_Names[gauge]->SetLabel(name);
            m_Names[gauge]->SetToolTip(name);
            names = true;
        }
        const wxString readout = wxString::FromUTF8(face.Readout);
        if (m_Readouts[gauge]->GetLabel() != readout)
            m_Readouts[gauge]->SetLabel(readout);
    }
    if (names)
        Layout();
}
