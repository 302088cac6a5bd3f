#pragma once
// What a chart shows, without a window: its series (legend, colour, how each is drawn), its points
// (a label on the category axis and one value per series, or none), the axis titles and number
// formats, and the display options. The points sit in a ring of a fixed capacity (720 by default):
// appending beyond it drops the oldest point, so a chart's memory never grows with the run time.
// The chart control draws it; the exports read it; a test fills and reads it directly.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "NumberPicture.h"

// How a series (or the whole chart, as its default) is drawn.
enum class ChartGallery : int {
    Lines = 1,
    Bars = 2,
    HorizontalBars = 3,
    // The first series' points as the slices of one circle, labelled from the category labels.
    Pie = 4,
};

// The colour as red, green, blue.
struct CHART_COLOUR {
    uint8_t Red = 0;
    uint8_t Green = 0;
    uint8_t Blue = 0;
    bool operator==(const CHART_COLOUR&) const = default;
};

struct CHART_SERIES {
    std::string Legend;
    CHART_COLOUR Colour;
    ChartGallery Gallery = ChartGallery::Bars;
    int LineWidth = 1;
};

struct CHART_AXIS {
    std::string Title;
    NUMBER_PICTURE Format;
    bool Shown = true;
    // A value axis from 0 to FixedMaximum (labels every FixedStep, or at round steps when 0) in place
    // of the round range the control chooses itself; a FixedMaximum of 0 or less leaves it the choice.
    double FixedMaximum = 0;
    double FixedStep = 0;
};

constexpr int CHART_DEFAULT_CAPACITY = 720;

class CChartData {
public:
    explicit CChartData(int capacity = CHART_DEFAULT_CAPACITY);

    // Series, points and labels gone; titles, formats and options stay.
    void Clear();
    // count series of count points, every label empty and no value; the points beyond the capacity
    // are not kept. Series keep their settings where they existed.
    void OpenValues(int seriesCount, int pointCount);
    // One point after the last: its label and one value per series (null for a point without
    // values). When the chart holds its capacity, the oldest point goes.
    void AppendPoint(std::string_view label, const double* values);
    void SetLabel(int point, std::string_view label);
    void SetValue(int series, int point, double value);

    int GetCapacity() const { return m_Capacity; }
    int GetPointCount() const { return m_Count; }
    int GetSeriesCount() const { return static_cast<int>(m_Series.size()); }
    const std::string& GetLabel(int point) const;
    // The point's number counted from the first point since OpenValues, the dropped ones included:
    // it stays the same while older points drop off, so labels shown on every n-th point stay put.
    long long GetPointSerial(int point) const { return m_Dropped + point; }
    // False for a point the chart holds no value for (a blank or lead-in point).
    bool HasValue(int series, int point) const;
    // The value, 0 where the point has none.
    double GetValue(int series, int point) const;

    CHART_SERIES& Series(int series) { return m_Series[static_cast<size_t>(series)]; }
    const CHART_SERIES& Series(int series) const { return m_Series[static_cast<size_t>(series)]; }

    ChartGallery GetGallery() const { return m_Gallery; }
    void SetGallery(ChartGallery gallery) { m_Gallery = gallery; Touch(); }
    CHART_AXIS& ValueAxis() { return m_ValueAxis; }
    const CHART_AXIS& ValueAxis() const { return m_ValueAxis; }
    // The second value axis, on the right; not shown unless a chart asks for it.
    CHART_AXIS& SecondaryAxis() { return m_SecondaryAxis; }
    const CHART_AXIS& SecondaryAxis() const { return m_SecondaryAxis; }
    CHART_AXIS& CategoryAxis() { return m_CategoryAxis; }
    const CHART_AXIS& CategoryAxis() const { return m_CategoryAxis; }
    // A category label on every step-th point, and the points' width in pixels.
    int GetLabelStep() const { return m_LabelStep; }
    void SetLabelStep(int step) { m_LabelStep = step < 1 ? 1 : step; Touch(); }
    int GetPointSpacing() const { return m_PointSpacing; }
    // The points share the plot area whatever its size, in place of the fixed spacing (a chart of a
    // few categories that never scrolls).
    bool GetFitPoints() const { return m_bFitPoints; }
    void SetFitPoints(bool fit) { m_bFitPoints = fit; Touch(); }
    void SetPointSpacing(int pixels) { m_PointSpacing = pixels < 2 ? 2 : pixels; Touch(); }

    bool IsDataViewerShown() const { return m_bDataViewer; }
    void ShowDataViewer(bool shown) { m_bDataViewer = shown; Touch(); }
    bool IsValueAxisInterlaced() const { return m_bInterlaced; }
    void SetValueAxisInterlaced(bool interlaced) { m_bInterlaced = interlaced; Touch(); }

    // Counts every change, so that a window repaints only when something changed.
    uint64_t GetRevision() const { return m_Revision; }
    void Touch() { ++m_Revision; }

private:
    size_t Slot(int point) const { return static_cast<size_t>((m_Start + point) % m_Capacity); }

    int m_Capacity;
    int m_Start = 0;
    int m_Count = 0;
    long long m_Dropped = 0;
    std::vector<CHART_SERIES> m_Series;
    std::vector<std::string> m_Labels;
    // m_Capacity values per series, series after series; NaN stands for no value.
    std::vector<double> m_Values;
    ChartGallery m_Gallery = ChartGallery::Bars;
    CHART_AXIS m_ValueAxis;
    CHART_AXIS m_SecondaryAxis{std::string(), NUMBER_PICTURE{}, false};
    CHART_AXIS m_CategoryAxis;
    int m_LabelStep = 1;
    int m_PointSpacing = 10;
    bool m_bFitPoints = false;
    bool m_bDataViewer = false;
    bool m_bInterlaced = false;
    uint64_t m_Revision = 0;
};

// The value axis as the chart control draws it: from 0 to Top, labelled every Step, Ticks labels
// above 0.
struct CHART_VALUE_SCALE {
    double Top = 1.0;
    double Step = 0.2;
    int Ticks = 5;
};

// The axis of a chart's values: its fixed range when it has one (at its fixed step, if any); else
// from 0 to a round value at or above the largest value (at least to 1, so that a chart of zeros or
// of no values still has an axis). Without a fixed step, about five round steps that the axis's
// number format shows exactly.
CHART_VALUE_SCALE ChartValueScale(const CChartData& data);
