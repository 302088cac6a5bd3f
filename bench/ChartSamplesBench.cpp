// One minute's samples taken from the engine's table and turned into a point and a history entry
// of every time chart (each chart its own copy of the batch, as the chart window hands them on),
// with full histories, so that each chart also moves its 720 entries down. Target: 1 ms.
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "ChartData.h"
#include "ChartSamples.h"
#include "MinuteSamples.h"
#include "TimeChartModel.h"

namespace {

constexpr ULONGLONG kStart = 134000000000000000ULL;

void BM_MinuteTakeAcrossEveryChart(benchmark::State& state)
{
    std::vector<std::unique_ptr<CChartData>> charts;
    std::vector<std::unique_ptr<CTimeChartModel>> models;
    for (const TIME_CHART_DEFINITION& definition : TimeChartDefinitions()) {
        charts.push_back(std::make_unique<CChartData>());
        models.push_back(std::make_unique<CTimeChartModel>(definition, *charts.back()));
        models.back()->SetupChart(CHART_SETTINGS{});
        models.back()->RefillChart();
    }
    CMinuteSamples minutes;
    minutes.Reset(kStart);
    auto block = std::make_unique<CHART_SAMPLES>();
    auto copy = std::make_unique<CHART_SAMPLES>();
    // Fill every history first.
    ULONGLONG time = kStart;
    for (int minute = 0; minute < 720; ++minute) {
        *block = CHART_SAMPLES{};
        block->BaseTime = time;
        block->Count = 1;
        block->Samples[0].UnicastBytes = 1e6;
        for (auto& model : models) {
            *copy = *block;
            model->OnSamples(*copy, 1e9);
        }
        time += MINUTE_LENGTH;
    }
    for (auto _ : state) {
        for (int second = 0; second < 60; ++second)
            minutes.OnSecond();
        int count = 0;
        minutes.Take(&block->BaseTime, &count, block->Samples);
        block->BaseTime = time;
        block->Count = static_cast<DWORD>(count);
        time += MINUTE_LENGTH;
        for (auto& model : models) {
            *copy = *block;
            model->OnSamples(*copy, 1e9);
        }
    }
    benchmark::DoNotOptimize(charts.front()->GetPointCount());
}
BENCHMARK(BM_MinuteTakeAcrossEveryChart)->Unit(benchmark::kMicrosecond);

}  // namespace
