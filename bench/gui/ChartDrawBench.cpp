// A full chart drawn off-screen: 720 points of 8 series into a bitmap through wxGraphicsContext, as
// bars and as lines, every point visible (2 pixels a point), with the data grid and interlaced
// axis on. Target: 16 ms, one frame at 60 Hz. Needs a display: run it under Xvfb.
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/app.h>
#include <wx/init.h>

#include "ChartCtrl.h"
#include "ChartData.h"

wxIMPLEMENT_APP_NO_MAIN(wxApp);

namespace {

void Fill(CChartData& chart, ChartGallery gallery)
{
    chart.OpenValues(8, 0);
    chart.SetGallery(gallery);
    chart.ValueAxis().Title = "Packets/Second";
    chart.ValueAxis().Format = MakeNumberPicture("#,##0.0", 1);
    chart.CategoryAxis().Title = "Time of Activity (updated every 60 seconds)";
    chart.SetLabelStep(5);
    chart.SetPointSpacing(2);
    chart.ShowDataViewer(true);
    chart.SetValueAxisInterlaced(true);
    for (int series = 0; series < 8; ++series) {
        chart.Series(series).Legend = "Series " + std::to_string(series);
        chart.Series(series).Colour = CHART_COLOUR{static_cast<uint8_t>(series * 30), 128, static_cast<uint8_t>(255 - series * 30)};
        chart.Series(series).Gallery = gallery;
        chart.Series(series).LineWidth = 2;
    }
    for (int point = 0; point < 720; ++point) {
        double values[8];
        for (int series = 0; series < 8; ++series)
            values[series] = 1000.0 + 800.0 * std::sin(point / 30.0 + series);
        char label[16];
        std::snprintf(label, sizeof label, "%02d:%02d:00", point / 60, point % 60);
        chart.AppendPoint(label, values);
    }
}

void BM_Draw720Points(benchmark::State& state)
{
    CChartData chart;
    Fill(chart, state.range(0) == 0 ? ChartGallery::Bars : ChartGallery::Lines);
    const wxSize size(1600, 700);
    wxBitmap bitmap(size.GetWidth(), size.GetHeight(), 24);
    for (auto _ : state) {
        wxMemoryDC dc(bitmap);
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
        CChartCtrl::Render(*gc, chart, size, 0);
        gc.reset();
        dc.SelectObject(wxNullBitmap);
    }
    state.SetLabel(state.range(0) == 0 ? "bars" : "lines");
}
BENCHMARK(BM_Draw720Points)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "The window benchmarks need a display (Xvfb).\n");
        return 1;
    }
    wxInitAllImageHandlers();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    wxEntryCleanup();
    return 0;
}
