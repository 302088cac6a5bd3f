// The "Dashboard" pane of the running program: its five gauges in both sets at the pane's own size,
// moved by the seconds of replayed captures through the engine's sample queue, and its Hide button.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include "AppSettings.h"
#include "CommandIdMap.h"
#include "CommandIds.h"
#include "GaugeCtrl.h"
#include "GaugeView.h"
#include "CorpusReplay.h"
#include "GuiTestSupport.h"
#include "LocaleFormatter.h"
#include "NetworkIntake.h"
#include "ReplayPacketSource.h"
#include "RunningProgram.h"
#include "ZelnaApp.h"
#include "statistics/StatisticsTestSupport.h"

namespace {

using namespace std::chrono_literals;

// One second of each capture as the engine would count it.
std::vector<DASHBOARD_STATISTICS> ReplayedSeconds()
{
    statistics_test::ScopedPorts ports;
    CCriticalSection lock;
    NETWORK_STATISTICS network{};
    CDashboardCounters dashboard;
    CMinuteSamples minutes;
    CStatisticsFilterRules filter;
    statistics_test::TableSet tables;
    CNetworkIntake intake(lock);
    intake.SetPortDefinitions(&ports.Ports());
    intake.SetTargets({&network, &dashboard, &minutes, &filter, tables.Set});
    const DWORD rows[DASHBOARD_GAUGES] = {60, 84, 18, 52, 95};
    dashboard.SetGaugeRows(rows);
    std::vector<DASHBOARD_STATISTICS> seconds;
    for (const char* name : {"ppa_http.cap", "ppa_icmp.pcap", "ppa_arp.pcap", "zeek_pop3.pcap"}) {
        gui_test::CountCorpusCapture(intake, name);
        DASHBOARD_STATISTICS closed{};
        dashboard.CloseSecond(10000000, &closed);
        seconds.push_back(closed);
    }
    return seconds;
}

class DashboardTest : public test_support::RunningProgramTest {
protected:
    CGaugeView* StartProgram()
    {
        CancelAdapterDialogs();
        EXPECT_TRUE(theApp().InitInstance());
        wxCommandEvent show(wxEVT_MENU, ToWxId(ID_VIEW_DASHBOARD));
        theApp().MainFrame()->ProcessWindowEvent(show);
        auto* view = dynamic_cast<CGaugeView*>(theApp().MainFrame()->DashboardHost());
        EXPECT_NE(view, nullptr);
        if (view != nullptr) {
            EXPECT_TRUE(PumpUntil([view] { return view->Model().GetSetRevision() > 0 && view->IsShownOnScreen(); }));
        }
        PumpUntil([] { return false; }, 300ms);
        return view;
    }

    static void Screenshot(const char* name)
    {
        if (const char* shots = std::getenv("ZELNA_SCREENSHOT_DIR")) {
            const std::string command = "import -window root '" + std::string(shots) + "/" + name + ".png'";
            EXPECT_EQ(std::system(command.c_str()), 0) << command;
        }
    }

    static std::string Whole(double value)
    {
        char text[LOCALE_TEXT_SIZE];
        return theApp().ViewServices().Formatter->FormatDouble(value, sizeof text, text, NUMBER_STYLE_WHOLE);
    }

    static void ChooseSet(CGaugeView* view, int set)
    {
        view->GaugeTypes()->SetSelection(set);
        wxCommandEvent changed(wxEVT_CHOICE, view->GaugeTypes()->GetId());
        changed.SetInt(set);
        changed.SetEventObject(view->GaugeTypes());
        view->GaugeTypes()->ProcessWindowEvent(changed);
        PumpUntil([] { return false; }, 200ms);
    }

    // Every gauge shows the model's face, at the dial's full size, with its texts whole.
    static void ExpectGaugesShowTheModel(CGaugeView* view)
    {
        for (int gauge = 0; gauge < DASHBOARD_GAUGE_COUNT; ++gauge) {
            SCOPED_TRACE(gauge);
            const GAUGE_FACE& face = view->Model().Face(gauge);
            CGaugeCtrl* control = view->Gauge(gauge);
            EXPECT_EQ(control->GetFace().Caption, face.Caption);
            EXPECT_EQ(control->GetFace().Position, face.Position);
            EXPECT_GE(control->GetClientSize().x, control->FromDIP(120));
            EXPECT_GE(control->GetClientSize().y, control->FromDIP(100));
            EXPECT_EQ(view->Readout(gauge)->GetLabel().utf8_string(), face.Readout);
            EXPECT_GE(view->Readout(gauge)->GetSize().x, view->Readout(gauge)->GetTextExtent("100,000,000").x);
            EXPECT_EQ(view->GaugeName(gauge)->GetLabel().utf8_string(), face.Name);
        }
    }
};

}  // namespace

TEST_F(DashboardTest, TheGaugesFollowTheSecondsOfAReplayedCaptureInBothSets)
{
    const std::vector<DASHBOARD_STATISTICS> seconds = ReplayedSeconds();
    ASSERT_EQ(seconds.size(), 4u);
    ASSERT_GT(seconds[0].GaugeBytes[0], 0u);  // the web capture reaches the HTTP gauge
    CGaugeView* view = StartProgram();
    ASSERT_NE(view, nullptr);
    APP_SETTINGS& settings = *theApp().ViewServices().Settings;
    EXPECT_EQ(view->GaugeTypes()->GetSelection(), 0);
    EXPECT_EQ(view->Model().Face(0).Caption, "Packets/Sec");
    const double scale = GaugeScaleFactor(theApp().Engine().GetLinkSpeed());

    // The engine adds a second's sample each second; the dashboard's one-second refresh (the
    // engine's timer runs with an open adapter only: here the test calls it) applies every one
    // added since, and the last stays.
    CQueueArray& queue = theApp().Engine().GetDashboardSamples();
    for (const DASHBOARD_STATISTICS& second : seconds)
        queue.AddToRing(sizeof second, &second);
    view->OnRefresh();
    const DASHBOARD_STATISTICS& last = seconds.back();
    const std::string packets = Whole(last.Packets);
    ASSERT_TRUE(PumpUntil([view, &packets] { return view->Readout(0)->GetLabel().utf8_string() == packets; }, 4s));
    PumpUntil([] { return false; }, 300ms);
    EXPECT_DOUBLE_EQ(view->Model().Face(0).Position, DecadeDialPosition(GaugeDial::PacketRate, last.Packets, 1.0, scale));
    EXPECT_DOUBLE_EQ(view->Model().Face(1).Position,
                     DecadeDialPosition(GaugeDial::BitRate, last.Bytes * 8.0, 1.0, scale));
    EXPECT_DOUBLE_EQ(view->Model().Face(2).Position, last.Utilisation);
    ExpectGaugesShowTheModel(view);
    Screenshot("dashboard-predefined");

    // The custom set: five bit-rate dials named after their protocols, the middle one a decade dial.
    ChooseSet(view, 1);
    EXPECT_EQ(settings.GaugeType, 1u);
    EXPECT_EQ(view->Model().Face(2).Maximum, 500.0);
    EXPECT_EQ(view->GaugeName(0)->GetLabel(), "HTTP");
    queue.AddToRing(sizeof seconds[0], &seconds[0]);
    view->OnRefresh();
    const std::string bits = Whole(seconds[0].GaugeBytes[0] * 8.0);
    ASSERT_TRUE(PumpUntil([view, &bits] { return view->Readout(0)->GetLabel().utf8_string() == bits; }, 4s))
        << view->Readout(0)->GetLabel();
    EXPECT_DOUBLE_EQ(view->Model().Face(0).Position,
                     DecadeDialPosition(GaugeDial::BitRate, seconds[0].GaugeBytes[0] * 8.0, 1.0, scale));
    PumpUntil([] { return false; }, 300ms);
    ExpectGaugesShowTheModel(view);
    Screenshot("dashboard-custom");

    ChooseSet(view, 0);
    EXPECT_EQ(settings.GaugeType, 0u);
    EXPECT_EQ(view->Model().Face(2).Maximum, 100.0);
    EXPECT_EQ(view->GaugeName(0)->GetLabel(), "");
    CloseProgram();
}

TEST_F(DashboardTest, TheStoredSetIsShownAtStartAndHideHidesThePane)
{
    // GaugeType is kept with the settings: a start with the custom set stored shows it.
    {
        CSettingsStore store;
        ASSERT_TRUE(store.Load());
        ASSERT_TRUE(store.SetDword(SETTINGS_KEY, "VersionNumber", SETTINGS_FIRST_GAUGE_VERSION));
        ASSERT_TRUE(store.SetDword(SETTINGS_KEY, "GaugeType", GAUGE_SET_CUSTOM));
        ASSERT_TRUE(store.Save());
    }
    CGaugeView* view = StartProgram();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GaugeTypes()->GetSelection(), 1);
    EXPECT_EQ(view->Model().GetGaugeSet(), GAUGE_SET_CUSTOM);
    EXPECT_TRUE(theApp().MainFrame()->IsDashboardShown());
    wxCommandEvent click(wxEVT_BUTTON, view->HideButton()->GetId());
    click.SetEventObject(view->HideButton());
    view->HideButton()->ProcessWindowEvent(click);
    ASSERT_TRUE(PumpUntil([] { return !theApp().MainFrame()->IsDashboardShown(); }));
    CloseProgram();
}

// The adapter chosen at start is opened after the main window and its pane are made: the dials,
// scaled first for no adapter, take the adapter's full scale at the next refresh, and again when
// another adapter is chosen.
TEST_F(DashboardTest, TheDialsFollowTheLinkSpeedOfTheAdapterOpenedAfterThePane)
{
    CGaugeView* view = StartProgram();
    ASSERT_NE(view, nullptr);
    CCaptureEngine& engine = theApp().Engine();
    ASSERT_EQ(engine.GetLinkSpeed(), 0u);
    EXPECT_EQ(view->Model().Face(1).TickTexts[5], "10M");  // the bit dial without an adapter

    ULONGLONG speed = 1000000000ULL;
    engine.SetCapabilityReader([](ULONGLONG* effective) {
        *effective = ~0ULL;
        return TRUE;
    });
    engine.SetPacketSourceFactory([&speed] {
        auto source = std::make_unique<CReplayPacketSource>(std::vector<REPLAY_FRAME>{});
        source->SetLinkSpeed(speed);
        return std::unique_ptr<IPacketSource>(std::move(source));
    });
    struct {
        ULONGLONG Speed;
        const char* BitDialTop;
        const char* PacketDialTop;
    } const adapters[] = {{1000000000ULL, "1G", "10M"}, {100000000ULL, "100M", "1M"}};
    for (const auto& adapter : adapters) {
        SCOPED_TRACE(adapter.Speed);
        speed = adapter.Speed;
        engine.CloseAdapter();
        std::string error;
        ASSERT_TRUE(engine.OpenAdapter("replay", error, FALSE)) << error;
        ASSERT_EQ(engine.GetLinkSpeed(), adapter.Speed);
        view->OnRefresh();
        ASSERT_TRUE(PumpUntil([view, &adapter] { return view->Model().GetLinkSpeed() == adapter.Speed; }));
        EXPECT_EQ(view->Model().Face(1).TickTexts[5], adapter.BitDialTop);
        EXPECT_EQ(view->Model().Face(0).TickTexts[5], adapter.PacketDialTop);
        EXPECT_EQ(view->Gauge(1)->GetFace().TickTexts[5], adapter.BitDialTop);
    }
    engine.CloseAdapter();
    engine.SetPacketSourceFactory(&MakeLivePacketSource);
    CloseProgram();
}

// The banner runs down the pane's left side at the pane's height; the buttons carry their pictures.
TEST_F(DashboardTest, TheBannerAndTheButtonsHaveTheirPictures)
{
    CGaugeView* view = StartProgram();
    ASSERT_NE(view, nullptr);
    PumpUntil([] { return false; }, std::chrono::milliseconds(300));
    ASSERT_NE(view->Banner(), nullptr);
    const wxBitmap banner = view->Banner()->GetBitmap();
    ASSERT_TRUE(banner.IsOk());
    EXPECT_EQ(banner.GetHeight(), view->Banner()->GetSize().y);
    EXPECT_GE(view->Banner()->GetSize().y, view->GetClientSize().y * 3 / 4);
    EXPECT_LT(view->Banner()->GetPosition().x, view->Gauge(0)->GetPosition().x);
    EXPECT_TRUE(view->SettingsButton()->GetBitmap().IsOk());
    EXPECT_TRUE(view->HideButton()->GetBitmap().IsOk());
    CloseProgram();
}

// The dials go on moving while a modal window of the program is open over the main window: the
// capture wizard as the About box.
TEST_F(DashboardTest, TheGaugesGoOnUnderTheCaptureWizardAndTheAboutBox)
{
    const std::vector<DASHBOARD_STATISTICS> seconds = ReplayedSeconds();
    CGaugeView* view = StartProgram();
    ASSERT_NE(view, nullptr);
    CQueueArray& queue = theApp().Engine().GetDashboardSamples();
    for (const UINT command : {ID_CAPTURE_WIZARD, ID_APP_ABOUT}) {
        SCOPED_TRACE(command);
        // A second of its own count, which the readout shows only once the dials took it.
        DASHBOARD_STATISTICS second = seconds[0];
        second.Packets = command == ID_CAPTURE_WIZARD ? 4321 : 8765;
        const std::string packets = Whole(second.Packets);
        ASSERT_NE(view->Readout(0)->GetLabel().utf8_string(), packets);
        wxDialog* modal = nullptr;
        bool moved = false;
        auto started = std::chrono::steady_clock::now();
        wxTimer watch;
        watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if (modal == nullptr) {
                for (wxWindow* window : wxTopLevelWindows)
                    if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog != nullptr && dialog->IsModal())
                        modal = dialog;
                if (modal == nullptr)
                    return;
                // A second counted while the window is open, shown at the document's next tick.
                queue.AddToRing(sizeof second, &second);
                started = std::chrono::steady_clock::now();
                return;
            }
            moved = view->Readout(0)->GetLabel().utf8_string() == packets;
            if (moved || std::chrono::steady_clock::now() - started > 5s)
                modal->EndModal(wxID_CANCEL);
        });
        watch.Start(50);
        wxCommandEvent open(wxEVT_MENU, ToWxId(command));
        theApp().MainFrame()->ProcessWindowEvent(open);
        watch.Stop();
        ASSERT_NE(modal, nullptr);
        EXPECT_TRUE(moved) << view->Readout(0)->GetLabel();
        PumpUntil([] { return false; }, 200ms);
    }
    CloseProgram();
}

