#include "ChartData.h"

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
