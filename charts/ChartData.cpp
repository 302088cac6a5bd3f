#include "ChartData.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();
const std::string kEmpty;

}  // namespace

CChartData::CChartData(int capacity) : m_Capacity(capacity < 1 ? 1 : capacity)
{
    m_Labels.resize(static_cast<size_t>(m_Capacity));
}

void CChartData::Clear()
{
    m_Series.clear();
    m_Values.clear();
    for (std::string& label : m_Labels)
        label.clear();
    m_Start = 0;
    m_Count = 0;
    m_Dropped = 0;
    Touch();
}

void CChartData::OpenValues(int seriesCount, int pointCount)
{
    m_Series.resize(static_cast<size_t>(seriesCount < 0 ? 0 : seriesCount));
    m_Values.assign(m_Series.size() * static_cast<size_t>(m_Capacity), kNoValue);
    for (std::string& label : m_Labels)
        label.clear();
    m_Start = 0;
    m_Dropped = 0;
    m_Count = pointCount < 0 ? 0 : (pointCount > m_Capacity ? m_Capacity : pointCount);
    Touch();
}

void CChartData::AppendPoint(std::string_view label, const double* values)
{
    if (m_Count == m_Capacity) {
        m_Start = (m_Start + 1) % m_Capacity;
        --m_Count;
        ++m_Dropped;
    }
    const size_t slot = Slot(m_Count);
    ++m_Count;
    m_Labels[slot].assign(label);
    for (size_t series = 0; series < m_Series.size(); ++series)
        m_Values[series * static_cast<size_t>(m_Capacity) + slot] = values != nullptr ? values[series] : kNoValue;
    Touch();
}

void CChartData::SetLabel(int point, std::string_view label)
{
    if (point < 0 || point >= m_Count)
        return;
    m_Labels[Slot(point)].assign(label);
    Touch();
}

void CChartData::SetValue(int series, int point, double value)
{
    if (series < 0 || series >= GetSeriesCount() || point < 0 || point >= m_Count)
        return;
    m_Values[static_cast<size_t>(series) * static_cast<size_t>(m_Capacity) + Slot(point)] = value;
    Touch();
}

const std::string& CChartData::GetLabel(int point) const
{
    if (point < 0 || point >= m_Count)
        return kEmpty;
    return m_Labels[Slot(point)];
}

bool CChartData::HasValue(int series, int point) const
{
    if (series < 0 || series >= GetSeriesCount() || point < 0 || point >= m_Count)
        return false;
    return std::isfinite(m_Values[static_cast<size_t>(series) * static_cast<size_t>(m_Capacity) + Slot(point)]);
}

double CChartData::GetValue(int series, int point) const
{
    if (!HasValue(series, point))
        return 0.0;
    return m_Values[static_cast<size_t>(series) * static_cast<size_t>(m_Capacity) + Slot(point)];
}

namespace {

constexpr int kValueTicks = 5;

// A round step (1, 2, 2.5 or 5 times a power of ten) for about kValueTicks intervals up to top.
double NiceStep(double top)
{
    const double rough = top / kValueTicks;
    const double magnitude = std::pow(10.0, std::floor(std::log10(rough)));
    const double fraction = rough / magnitude;
    const double nice = fraction <= 1.0 ? 1.0 : fraction <= 2.0 ? 2.0 : fraction <= 2.5 ? 2.5 : fraction <= 5.0 ? 5.0 : 10.0;
    return nice * magnitude;
}

// The round step for an axis up to top whose labels show `decimals` decimals, one they show
// exactly: never finer than one unit of the last decimal (the labels would repeat), and 2 units in
// place of 2.5 (0 to 12.5 would read 0, 2, 5, 8, 10, 12, the halves rounded).
double LabelledStep(double top, int decimals)
{
    double step = NiceStep(top);
    const double smallest = std::pow(10.0, -decimals);
    if (step < smallest)
        step = smallest;
    const double units = step / smallest;
    if (std::fabs(units - std::round(units)) > 1e-6)
        step = step / 2.5 * 2.0;
    return step;
}

}  // namespace

CHART_VALUE_SCALE ChartValueScale(const CChartData& data)
{
    CHART_VALUE_SCALE scale;
    const CHART_AXIS& axis = data.ValueAxis();
    if (axis.FixedMaximum > 0.0 && std::isfinite(axis.FixedMaximum)) {
        scale.Top = axis.FixedMaximum;
        scale.Step = axis.FixedStep > 0.0 && axis.FixedStep <= scale.Top ? axis.FixedStep
                                                                          : LabelledStep(scale.Top, axis.Format.Decimals);
        scale.Ticks = std::max(1, static_cast<int>(std::floor(scale.Top / scale.Step + 1e-9)));
        return scale;
    }
    double largest = 0.0;
    for (int series = 0; series < data.GetSeriesCount(); ++series)
        for (int point = 0; point < data.GetPointCount(); ++point)
            if (data.HasValue(series, point))
                largest = std::max(largest, data.GetValue(series, point));
    const double top = largest > 0.0 ? largest : 1.0;
    scale.Step = LabelledStep(top, axis.Format.Decimals);
    scale.Top = std::ceil(top / scale.Step - 1e-9) * scale.Step;
    if (scale.Top <= 0.0)
        scale.Top = scale.Step;
    scale.Ticks = static_cast<int>(std::lround(scale.Top / scale.Step));
    return scale;
}
