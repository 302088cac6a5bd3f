#include "TimeChartModel.h"

#include <cstdio>
#include <cstring>

#include "ChartData.h"
#include "FileTime.h"
#include "ProtocolTree.h"

namespace {

constexpr ULONGLONG kMinute = MINUTE_LENGTH;
static_assert(MINUTE_PROTOCOL_ROWS == PROTOCOL_TREE_ROWS);
// Points a category label is shown on, and their width in pixels.
constexpr int kLabelStep = 5;
constexpr int kPointSpacing = 10;

}  // namespace

void FormatTimeLabel(ULONGLONG ticks, char (&label)[16])
{
    const ULONGLONG seconds = ticks / FILETIME_TICKS_PER_SECOND;
    const unsigned daySeconds = static_cast<unsigned>(seconds % 86400);
    std::snprintf(label, sizeof label, "%2.2u:%2.2u:%2.2u", daySeconds / 3600, daySeconds / 60 % 60, daySeconds % 60);
}

CTimeChartModel::CTimeChartModel(const TIME_CHART_DEFINITION& definition, CChartData& chart)
    : m_Definition(definition),
      m_Chart(chart),
      m_HistoryLinkSpeed(TIME_CHART_HISTORY),
      m_HistoryBlank(TIME_CHART_HISTORY)
{
}

int CTimeChartModel::GetSeriesCount() const
{
    return m_Definition.ProtocolSelection >= 0 ? m_Rows.Count : static_cast<int>(m_Definition.Series.size());
}

void CTimeChartModel::SetupChart(const CHART_SETTINGS& settings, const CUSTOM_CHART_SETTINGS* selection)
{
    if (m_Definition.ProtocolSelection >= 0)
        m_Rows = selection != nullptr ? ChartedProtocolRows(*selection) : CUSTOM_CHART_ROWS{};
    m_Chart.Clear();
    m_Chart.ValueAxis().Title = m_Definition.ValueTitle;
    m_Chart.ValueAxis().Format = MakeNumberPicture(m_Definition.ValuePicture, m_Definition.ValueDecimals);
    if (m_Definition.SecondaryAxisFormat)
        m_Chart.SecondaryAxis().Format = m_Chart.ValueAxis().Format;
    m_Chart.CategoryAxis().Title = TIME_CHART_CATEGORY_TITLE;
    const int series = GetSeriesCount();
    m_Chart.OpenValues(series, TIME_CHART_HISTORY);
    m_Chart.SetGallery(m_Definition.Gallery);
    for (int index = 0; index < series; ++index) {
        CHART_SERIES& chartSeries = m_Chart.Series(index);
        if (m_Definition.ProtocolSelection >= 0) {
            chartSeries.Legend = GetProtocolName(m_Rows.Rows[index]);
            chartSeries.Colour = CustomChartColour(index);
        } else {
            chartSeries.Legend = m_Definition.Series[static_cast<size_t>(index)].Legend;
            chartSeries.Colour = m_Definition.Series[static_cast<size_t>(index)].Colour;
        }
        chartSeries.Gallery = m_Definition.Gallery;
        chartSeries.LineWidth = m_Definition.LineWidth;
    }
    m_Chart.SetLabelStep(kLabelStep);
    m_Chart.SetPointSpacing(kPointSpacing);
    m_Chart.ShowDataViewer(settings.DataViewer != 0);
    m_Chart.SetValueAxisInterlaced(settings.InterlacedValueAxis != 0);
}

ULONGLONG CTimeChartModel::LabelBase(ULONGLONG utcBase) const
{
    if (!m_Definition.LocalLabels)
        return utcBase;
    FILETIME utc{static_cast<DWORD>(utcBase), static_cast<DWORD>(utcBase >> 32)};
    FILETIME local{};
    if (!FileTimeToLocalFileTime(&utc, &local))
        return utcBase;
    return (static_cast<ULONGLONG>(local.dwHighDateTime) << 32) | local.dwLowDateTime;
}

void CTimeChartModel::OnSamples(CHART_SAMPLES& block, double linkSpeed)
{
    // A batch without a time (a take that failed) cannot place any point.
    if (block.BaseTime == 0)
        return;
    const DWORD count = block.Count < MINUTE_SAMPLE_COUNT ? block.Count : MINUTE_SAMPLE_COUNT - 1;
    const ULONGLONG base = LabelBase(block.BaseTime);
    block.BaseTime = base;
    if (m_NextPointTime == 0) {
        // The first batch: move the start back so that the first point's minute leaves 1 by 5.
        m_NextPointTime = base;
        const int minute = static_cast<int>(base / kMinute % 60);
        m_PadPoints = minute % 5 == 0 ? 5 : minute % 5;
        m_NextPointTime -= static_cast<ULONGLONG>(m_PadPoints) * kMinute;
    }
    if (m_PadPoints > 0 && count > 0) {
        while (m_PadPoints > 1) {
            m_NextPointTime += kMinute;
            char label[16];
            FormatTimeLabel(m_NextPointTime, label);
            m_Chart.AppendPoint(label, nullptr);
            --m_PadPoints;
        }
        m_PadPoints = 0;
        m_NextPointTime += kMinute;
    }
    if (count > 0 && base > m_NextPointTime)
        FillGap(base);
    for (DWORD index = 0; index < count; ++index)
        AppendSample(block.Samples[index], linkSpeed);
}

void CTimeChartModel::FillGap(ULONGLONG until)
{
    ULONGLONG missing = (until - m_NextPointTime) / kMinute;
    // More than the history holds is as good as the history: skip the rest.
    if (missing > TIME_CHART_HISTORY) {
        m_NextPointTime += (missing - TIME_CHART_HISTORY) * kMinute;
        missing = TIME_CHART_HISTORY;
    }
    for (ULONGLONG minute = 0; minute < missing; ++minute)
        AppendBlank();
    m_NextPointTime = until;
}

void CTimeChartModel::AppendSample(ACTIVITY_STATISTICS& sample, double linkSpeed)
{
    BYTE* group = reinterpret_cast<BYTE*>(&sample) + m_Definition.GroupOffset;
    std::memcpy(group, &m_NextPointTime, sizeof m_NextPointTime);
    if (!m_bPaused)
        AppendPoint(m_NextPointTime, group, linkSpeed, false);
    m_NextPointTime += kMinute;
    KeepHistory(group, linkSpeed, false);
}

void CTimeChartModel::AppendBlank()
{
    BYTE group[ACTIVITY_PROTOCOL_GROUP_SIZE] = {};
    std::memcpy(group, &m_NextPointTime, sizeof m_NextPointTime);
    if (!m_bPaused)
        AppendPoint(m_NextPointTime, group, 0.0, true);
    m_NextPointTime += kMinute;
    KeepHistory(group, 0.0, true);
}

void CTimeChartModel::AppendPoint(ULONGLONG time, const BYTE* group, double linkSpeed, bool blank)
{
    char label[16];
    FormatTimeLabel(time, label);
    double values[TIME_CHART_MAX_SERIES] = {};
    if (blank) {
        m_Chart.AppendPoint(label, nullptr);
        return;
    }
    if (m_Definition.ProtocolSelection >= 0) {
        ProtocolValues(group, values);
        m_Chart.AppendPoint(label, values);
        return;
    }
    // The values are computed from a whole sample of which only the chart's group is filled, the
    // same way for a fresh sample and for a history entry.
    ACTIVITY_STATISTICS sample{};
    std::memcpy(reinterpret_cast<BYTE*>(&sample) + m_Definition.GroupOffset, group, m_Definition.GroupSize);
    const bool valued = m_Definition.Values(sample, linkSpeed, values);
    m_Chart.AppendPoint(label, valued ? values : nullptr);
}

// The protocol group: the point time, then the bytes of the minute of every protocol tree row.
void CTimeChartModel::ProtocolValues(const BYTE* group, double* values) const
{
    for (int index = 0; index < m_Rows.Count; ++index) {
        DWORD bytes = 0;
        std::memcpy(&bytes, group + sizeof(ULONGLONG) + static_cast<size_t>(m_Rows.Rows[index]) * sizeof(DWORD),
                    sizeof bytes);
        values[index] = bytes * 8.0 / 60.0;
    }
}

void CTimeChartModel::KeepHistory(const BYTE* group, double linkSpeed, bool blank)
{
    const size_t size = m_Definition.GroupSize;
    if (m_HistoryCount == TIME_CHART_HISTORY) {
        std::memmove(m_History.data(), m_History.data() + size, (TIME_CHART_HISTORY - 1) * size);
        for (int index = 1; index < TIME_CHART_HISTORY; ++index) {
            m_HistoryLinkSpeed[static_cast<size_t>(index - 1)] = m_HistoryLinkSpeed[static_cast<size_t>(index)];
            m_HistoryBlank[static_cast<size_t>(index - 1)] = m_HistoryBlank[static_cast<size_t>(index)];
        }
        --m_HistoryCount;
    }
    // The history grows a minute's group at a time: a chart shown for an hour keeps an hour, not
    // the twelve hours it may come to hold.
    const size_t end = static_cast<size_t>(m_HistoryCount + 1) * size;
    if (m_History.size() < end)
        m_History.resize(end);
    std::memcpy(m_History.data() + static_cast<size_t>(m_HistoryCount) * size, group, size);
    m_HistoryLinkSpeed[static_cast<size_t>(m_HistoryCount)] = linkSpeed;
    m_HistoryBlank[static_cast<size_t>(m_HistoryCount)] = blank;
    ++m_HistoryCount;
}

ULONGLONG CTimeChartModel::GetHistoryTime(int index) const
{
    if (index < 0 || index >= m_HistoryCount)
        return 0;
    ULONGLONG time = 0;
    std::memcpy(&time, m_History.data() + static_cast<size_t>(index) * m_Definition.GroupSize, sizeof time);
    return time;
}

void CTimeChartModel::Reset()
{
    m_bRefillEmpty = true;
}

void CTimeChartModel::RefillChart()
{
    m_Chart.OpenValues(GetSeriesCount(), TIME_CHART_HISTORY);
    if (m_bRefillEmpty || m_HistoryCount == 0) {
        m_bRefillEmpty = false;
        return;
    }
    // The blank points before the history carry the minutes that lead up to it.
    ULONGLONG time = GetHistoryTime(0);
    for (int before = 0; before < TIME_CHART_HISTORY; ++before) {
        char label[16];
        FormatTimeLabel(time - static_cast<ULONGLONG>(before + 1) * kMinute, label);
        m_Chart.SetLabel(TIME_CHART_HISTORY - 1 - before, label);
    }
    const size_t size = m_Definition.GroupSize;
    for (int index = 0; index < m_HistoryCount; ++index) {
        time = GetHistoryTime(index);
        AppendPoint(time, m_History.data() + static_cast<size_t>(index) * size,
                    m_HistoryLinkSpeed[static_cast<size_t>(index)], m_HistoryBlank[static_cast<size_t>(index)]);
    }
}
