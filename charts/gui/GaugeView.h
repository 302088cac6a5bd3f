#pragma once
// The dashboard: five dials with a numeric readout under each, moved at every tick of the global
// summary document's clock (while shown) by the engine's one-second samples, in one of two sets chosen in "Gauge Types": "Predefined" (packets, bits,
// bandwidth utilisation, broadcasts and multicasts per second) or "Custom" (the bits per second of
// five protocols picked in the settings). "Settings" opens the dashboard settings, "Hide" hides
// the pane. The dials' ranges are tenths of a full scale that follows the adapter's link speed.
#include <array>

#include <wx/panel.h>

#include "DashboardModel.h"
#include "DocumentClock.h"
#include "ViewServices.h"

class CCaptureDocument;
class CCaptureEngine;
class CGaugeCtrl;
class wxButton;
class wxChoice;
class wxStaticBitmap;
class wxStaticText;

// The refresh period of the dashboard, in ticks of the document's clock (seconds).
constexpr int DASHBOARD_REFRESH_SECONDS = 1;

class CGaugeView : public wxPanel {
public:
    // engine may be null (no samples then); services give the settings record and the formatter.
    CGaugeView(wxWindow* parent, wxWindowID id, CCaptureEngine* engine, const VIEW_SERVICES& services);

    // The global summary document, whose clock moves the dials; null while there is none.
    void FollowClockOf(CCaptureDocument* global) { m_Clock.Follow(global); }

    // What the clock does: the first time, shows the stored gauge set; then rescales the set when
    // the adapter's link speed changed, or applies the samples added since the last refresh.
    void OnRefresh();
    // Shows the set chosen in "Gauge Types" (and stores it), rescaled to the present link speed.
    void ApplyGaugeSet();
    // The "Settings" button.
    void OnSettings();

    const CDashboardModel& Model() const { return m_Model; }
    CGaugeCtrl* Gauge(int gauge) const { return m_Gauges[static_cast<size_t>(gauge)]; }
    wxStaticText* Readout(int gauge) const { return m_Readouts[static_cast<size_t>(gauge)]; }
    wxStaticText* GaugeName(int gauge) const { return m_Names[static_cast<size_t>(gauge)]; }
    wxChoice* GaugeTypes() const { return m_GaugeTypes; }
    wxButton* SettingsButton() const { return m_Settings; }
    wxButton* HideButton() const { return m_Hide; }
    wxStaticBitmap* Banner() const { return m_Banner; }

private:
    void ShowModel();

    CCaptureEngine* m_Engine;
    VIEW_SERVICES m_Services;
    CDashboardModel m_Model;
    std::array<CGaugeCtrl*, DASHBOARD_GAUGE_COUNT> m_Gauges{};
    std::array<wxStaticText*, DASHBOARD_GAUGE_COUNT> m_Names{};
    std::array<wxStaticText*, DASHBOARD_GAUGE_COUNT> m_Readouts{};
    wxChoice* m_GaugeTypes = nullptr;
    wxButton* m_Settings = nullptr;
    wxButton* m_Hide = nullptr;
    wxStaticBitmap* m_Banner = nullptr;
    bool m_bFirstRefresh = true;
    CDocumentClock m_Clock{this, DASHBOARD_REFRESH_SECONDS, [this] { OnRefresh(); }};
};
