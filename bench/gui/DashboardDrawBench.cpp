// The dashboard's five gauges at their refresh rate, once a second: a second's sample applied to
// the model (needles and readout texts) and the five dials painted as their windows paint them
// (the cached face and the needle over it), at the dials' size. Target: under 1 % of one core, that
// is under 10 ms for one refresh of all five. The face itself is drawn again only when the gauge set
// changes; its cost is measured too. Needs a display: run it under Xvfb.
#include <array>
#include <cstdio>
#include <vector>

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/init.h>

#include "AppSettings.h"
#include "DashboardModel.h"
#include "GaugeCtrl.h"
#include "LocaleFormatter.h"

wxIMPLEMENT_APP_NO_MAIN(wxApp);

namespace {

const wxSize kDialSize(129, 111);

DASHBOARD_SETTINGS FullRanges()
{
    DASHBOARD_SETTINGS settings{};
    for (int range = 0; range < DASHBOARD_RANGE_COUNT; ++range)
        SetDashboardRange(settings, range, GAUGE_FULL_RANGE);
    const DWORD rows[DASHBOARD_CUSTOM_GAUGES] = {60, 84, 18, 52, 95};
    for (int gauge = 0; gauge < DASHBOARD_CUSTOM_GAUGES; ++gauge)
        settings.GaugeProtocol[gauge] = rows[gauge];
    return settings;
}

double g_RefreshSeconds = 0;

void BM_DashboardRefresh(benchmark::State& state)
{
    CLocaleFormatter formatter("C");
    CDashboardModel model(formatter);
    model.ApplyGaugeSet(GAUGE_SET_PREDEFINED, FullRanges(), 1000000000);
    std::array<wxBitmap, DASHBOARD_GAUGE_COUNT> faces;
    for (int gauge = 0; gauge < DASHBOARD_GAUGE_COUNT; ++gauge)
        faces[gauge] = CGaugeCtrl::RenderFaceBitmap(model.Face(gauge), kDialSize);
    wxBitmap window(kDialSize.GetWidth(), kDialSize.GetHeight(), 24);
    DWORD second = 0;
    for (auto _ : state) {
        DASHBOARD_STATISTICS sample{};
        ++second;
        sample.Packets = 1000 + second % 5000;
        sample.Bytes = 1250000 + 977 * (second % 100);
        sample.Utilisation = static_cast<double>(second % 100);
        sample.BroadcastPackets = second % 300;
        sample.MulticastPackets = second % 700;
        model.ApplySample(sample);
        for (int gauge = 0; gauge < DASHBOARD_GAUGE_COUNT; ++gauge) {
            wxMemoryDC dc(window);
            CGaugeCtrl::PaintOver(dc, faces[gauge], model.Face(gauge));
            dc.SelectObject(wxNullBitmap);
        }
    }
}
BENCHMARK(BM_DashboardRefresh)->Unit(benchmark::kMicrosecond);

void BM_DashboardGaugeSetRedraw(benchmark::State& state)
{
    CLocaleFormatter formatter("C");
    CDashboardModel model(formatter);
    DWORD set = GAUGE_SET_PREDEFINED;
    for (auto _ : state) {
        set = set == GAUGE_SET_PREDEFINED ? GAUGE_SET_CUSTOM : GAUGE_SET_PREDEFINED;
        model.ApplyGaugeSet(set, FullRanges(), 100000000);
        for (int gauge = 0; gauge < DASHBOARD_GAUGE_COUNT; ++gauge)
            benchmark::DoNotOptimize(CGaugeCtrl::RenderFaceBitmap(model.Face(gauge), kDialSize));
    }
}
BENCHMARK(BM_DashboardGaugeSetRedraw)->Unit(benchmark::kMicrosecond);

// Prints the share of one core that a refresh a second takes, from the refresh's CPU time.
class CoreShareReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.benchmark_name() == "BM_DashboardRefresh" && run.iterations > 0)
                g_RefreshSeconds = run.GetAdjustedCPUTime() / 1e6;  // microseconds
    }
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "The window benchmarks need a display (Xvfb).\n");
        return 1;
    }
    CoreShareReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (g_RefreshSeconds > 0)
        std::printf("Dashboard: five gauges refreshed once a second take %.3f %% of one core (target < 1 %%)\n",
                    g_RefreshSeconds * 100.0);
    benchmark::Shutdown();
    wxEntryCleanup();
    return 0;
}
