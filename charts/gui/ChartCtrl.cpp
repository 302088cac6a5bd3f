#include "ChartCtrl.h"

#include <algorithm>
#include <iterator>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <wx/clipbrd.h>
#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/settings.h>

#include "LookColours.h"
#include "NumberPicture.h"
#include "UserFolders.h"
#include "WindowText.h"

namespace {

constexpr double kGap = 6.0;
constexpr double kSwatch = 10.0;

wxColour Blend(const wxColour& a, const wxColour& b, double share)
{
    auto mix = [share](unsigned char x, unsigned char y) {
        return static_cast<unsigned char>(std::lround(x + (y - x) * share));
    };
    return wxColour(mix(a.Red(), b.Red()), mix(a.Green(), b.Green()), mix(a.Blue(), b.Blue()));
}

wxColour ColourOf(const CHART_COLOUR& colour)
{
    return wxColour(colour.Red, colour.Green, colour.Blue);
}

struct TEXT_SIZE {
    double Width = 0;
    double Height = 0;
};

TEXT_SIZE Measure(wxGraphicsContext& gc, const wxString& text)
{
    TEXT_SIZE size;
    gc.GetTextExtent(text, &size.Width, &size.Height);
    return size;
}

class CChartPainter {
public:
    CChartPainter(wxGraphicsContext& gc, const CChartData& data, const wxSize& size, int first,
                  bool layoutOnly = false)
        : m_Gc(gc), m_Data(data), m_Size(size), m_First(first), m_bLayoutOnly(layoutOnly)
    {
        m_Background = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
        m_Text = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
        m_Grid = Blend(m_Background, m_Text, 0.18);
        m_Band = Blend(m_Background, m_Text, 0.07);
        m_Font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
        m_TitleFont = m_Font.Bold();
    }

    void Paint()
    {
        m_Gc.SetBrush(wxBrush(m_Background));
        m_Gc.SetPen(*wxTRANSPARENT_PEN);
        m_Gc.DrawRectangle(0, 0, m_Size.GetWidth(), m_Size.GetHeight());
        m_Gc.SetFont(m_Font, m_Text);
        m_LineHeight = Measure(m_Gc, "Hg").Height;
        if (m_Data.GetGallery() == ChartGallery::Pie) {
            m_Visible = std::max(1, m_Data.GetPointCount());
            if (!m_bLayoutOnly)
                PaintPie();
            return;
        }
        m_Scale = ChartValueScale(m_Data);
        const double legendBottom = PaintLegend();
        Layout(legendBottom);
        if (m_bLayoutOnly || m_PlotWidth < 10 || m_PlotHeight < 10)
            return;
        const bool horizontal = m_Data.GetGallery() == ChartGallery::HorizontalBars;
        PaintValueGrid(horizontal);
        if (horizontal)
            PaintHorizontalBars();
        else
            PaintSeries();
        PaintAxes(horizontal);
        if (m_Data.IsDataViewerShown() && !horizontal)
            PaintDataGrid();
        else if (m_Data.IsDataViewerShown())
            PaintBarValues();
    }

    int VisibleCount() const { return m_Visible; }

private:
    // The width of a number or time text from the widths of its characters, measured once per
    // paint: asking the toolkit for each of hundreds of texts would cost more than the drawing.
    double TextWidth(const std::string& text)
    {
        if (m_DigitWidth == 0) {
            m_DigitWidth = Measure(m_Gc, "0000000000").Width / 10;
            m_PunctuationWidth = Measure(m_Gc, ",.:,.:,.:-").Width / 10;
        }
        double width = 0;
        for (char c : text)
            width += (c >= '0' && c <= '9') ? m_DigitWidth : m_PunctuationWidth;
        return width;
    }

    double PaintLegend()
    {
        double x = kGap;
        double y = kGap;
        bool any = false;
        for (int series = 0; series < m_Data.GetSeriesCount(); ++series) {
            // A chart of one unnamed series has no legend.
            if (m_Data.Series(series).Legend.empty())
                continue;
            any = true;
            const wxString legend = WindowText(m_Data.Series(series).Legend);
            const double width = kSwatch + 4 + Measure(m_Gc, legend).Width;
            if (x > kGap && x + width > m_Size.GetWidth() - kGap) {
                x = kGap;
                y += m_LineHeight + 2;
            }
            m_Gc.SetBrush(wxBrush(ColourOf(m_Data.Series(series).Colour)));
            m_Gc.SetPen(wxPen(m_Grid));
            m_Gc.DrawRectangle(x, y + (m_LineHeight - kSwatch) / 2, kSwatch, kSwatch);
            m_Gc.DrawText(legend, x + kSwatch + 4, y);
            x += width + 2 * kGap;
        }
        return any ? y + m_LineHeight + kGap : kGap;
    }

    wxString ValueText(double value) const
    {
        return wxString::FromUTF8(FormatChartNumber(value, m_Data.ValueAxis().Format));
    }

    void Layout(double top)
    {
        double labelWidth = 0;
        for (int tick = 0; tick <= m_Scale.Ticks; ++tick)
            labelWidth = std::max(labelWidth, Measure(m_Gc, ValueText(tick * m_Scale.Step)).Width);
        m_ValueLabelWidth = labelWidth;
        const bool hasValueTitle = !m_Data.ValueAxis().Title.empty();
        double left = kGap + (hasValueTitle ? m_LineHeight + kGap : 0) + labelWidth + kGap;
        const bool horizontal = m_Data.GetGallery() == ChartGallery::HorizontalBars;
        if (horizontal) {
            // The categories stand left of their bars, the values below.
            double categoryWidth = 0;
            for (int point = 0; point < m_Data.GetPointCount(); ++point)
                categoryWidth = std::max(categoryWidth, Measure(m_Gc, WindowText(m_Data.GetLabel(point))).Width);
            left = kGap + (hasValueTitle ? m_LineHeight + kGap : 0) + categoryWidth + kGap;
        }
        if (m_Data.IsDataViewerShown() && !horizontal) {
            double legendWidth = 0;
            for (int series = 0; series < m_Data.GetSeriesCount(); ++series)
                legendWidth = std::max(legendWidth,
                                       Measure(m_Gc, WindowText(m_Data.Series(series).Legend)).Width);
            left = std::max(left, kGap + kSwatch + 4 + legendWidth + kGap);
        }
        double right = m_Data.SecondaryAxis().Shown ? kGap + labelWidth + kGap : 2 * kGap;
        // Under horizontal bars the values stand centred under their grid lines, the last under
        // the plot's right end: half of it lies right of the plot.
        if (horizontal)
            right = std::max(right, labelWidth / 2 + kGap);
        // Over columns the category labels, and the data viewer's values, stand centred under
        // their points, the newest next to the plot's right end: half of them lies right of it.
        if (!horizontal && !m_Data.GetFitPoints()) {
            double widest = 0;
            for (int point = 0; point < m_Data.GetPointCount(); ++point)
                widest = std::max(widest, TextWidth(m_Data.GetLabel(point)));
            if (m_Data.IsDataViewerShown())
                widest = std::max(widest, labelWidth);
            right = std::max(right, widest / 2 + kGap);
        }
        double bottom = kGap + m_LineHeight + kGap;  // category labels (or value labels)
        const bool hasCategoryTitle = !m_Data.CategoryAxis().Title.empty();
        if (hasCategoryTitle)
            bottom += m_LineHeight + kGap;
        if (m_Data.IsDataViewerShown() && !horizontal)
            bottom += (m_Data.GetSeriesCount() + 1) * (m_LineHeight + 2) + kGap;
        // The plot area on whole pixels: its fills and clips stay on the toolkit's fast path.
        m_PlotX = std::round(left);
        m_PlotY = std::round(top + m_LineHeight / 2);
        m_PlotWidth = std::floor(m_Size.GetWidth() - m_PlotX - right);
        m_PlotHeight = std::floor(m_Size.GetHeight() - m_PlotY - bottom);
        // A chart of a few categories spreads them over the whole plot area.
        const double extent = horizontal ? m_PlotHeight : m_PlotWidth;
        m_Spacing = m_Data.GetPointSpacing();
        if (m_Data.GetFitPoints() && m_Data.GetPointCount() > 0)
            m_Spacing = std::max(2.0, std::floor(extent / m_Data.GetPointCount()));
        const double spacing = m_Spacing;
        m_Visible = static_cast<int>(std::max(1.0, std::floor(extent / spacing)));
        m_First = std::clamp(m_First, 0, std::max(0, m_Data.GetPointCount() - m_Visible));
        m_Last = std::min(m_Data.GetPointCount(), m_First + m_Visible);
        ChooseLabelStep(horizontal);
    }

    // Labels every LabelStep points, or every multiple of it that leaves room between them.
    void ChooseLabelStep(bool horizontal)
    {
        const double spacing = m_Spacing;
        if (horizontal) {
            m_LabelStep = std::max(1, static_cast<int>(std::ceil(m_LineHeight / spacing)));
            return;
        }
        double widest = 0;
        const int base = m_Data.GetLabelStep();
        for (int point = m_First; point < m_Last; ++point)
            if (m_Data.GetPointSerial(point) % base == 0 && !m_Data.GetLabel(point).empty())
                widest = std::max(widest, TextWidth(m_Data.GetLabel(point)));
        if (m_Data.IsDataViewerShown())
            widest = std::max(widest, m_ValueLabelWidth);
        m_LabelStep = base;
        while (m_LabelStep * spacing < widest + kGap && m_LabelStep < 100000)
            m_LabelStep += base;
    }

    bool IsLabelledPoint(int point) const { return m_Data.GetPointSerial(point) % m_LabelStep == 0; }
    // The data grid's columns count back from the newest point, so that its values are always shown.
    bool IsGridPoint(int point) const { return (m_Data.GetPointCount() - 1 - point) % m_LabelStep == 0; }
    double PointCentre(int point) const
    {
        return m_PlotX + (point - m_First + 0.5) * m_Spacing;
    }
    double ValueY(double value) const { return m_PlotY + m_PlotHeight - value / m_Scale.Top * m_PlotHeight; }
    double ValueX(double value) const { return m_PlotX + value / m_Scale.Top * m_PlotWidth; }

    void PaintValueGrid(bool horizontal)
    {
        const int ticks = m_Scale.Ticks;
        if (m_Data.IsValueAxisInterlaced()) {
            m_Gc.SetBrush(wxBrush(m_Band));
            m_Gc.SetPen(*wxTRANSPARENT_PEN);
            for (int tick = 0; tick < ticks; tick += 2) {
                if (horizontal) {
                    const double x0 = ValueX(tick * m_Scale.Step);
                    m_Gc.DrawRectangle(x0, m_PlotY, ValueX((tick + 1) * m_Scale.Step) - x0, m_PlotHeight);
                } else {
                    const double y1 = ValueY((tick + 1) * m_Scale.Step);
                    m_Gc.DrawRectangle(m_PlotX, y1, m_PlotWidth, ValueY(tick * m_Scale.Step) - y1);
                }
            }
        }
        m_Gc.SetPen(wxPen(m_Grid, 1, wxPENSTYLE_DOT));
        for (int tick = 1; tick <= ticks; ++tick)
            if (horizontal)
                m_Gc.StrokeLine(ValueX(tick * m_Scale.Step), m_PlotY, ValueX(tick * m_Scale.Step), m_PlotY + m_PlotHeight);
            else
                m_Gc.StrokeLine(m_PlotX, ValueY(tick * m_Scale.Step), m_PlotX + m_PlotWidth, ValueY(tick * m_Scale.Step));
    }

    void PaintSeries()
    {
        const int seriesCount = m_Data.GetSeriesCount();
        const double spacing = m_Spacing;
        int barSeries = 0;
        for (int series = 0; series < seriesCount; ++series)
            if (m_Data.Series(series).Gallery != ChartGallery::Lines)
                ++barSeries;
        const double groupWidth = spacing * 0.8;
        const double barWidth = barSeries > 0 ? std::max(1.0, groupWidth / barSeries) : 0;
        // A clip on whole pixels keeps the fill on the toolkit's fast path.
        m_Gc.Clip(std::floor(m_PlotX), std::floor(m_PlotY), std::ceil(m_PlotWidth), std::ceil(m_PlotHeight) + 1);
        // Bars of a few pixels look the same without antialiasing, at a fraction of the cost.
        const bool thin = barWidth < 3;
        if (thin)
            m_Gc.SetAntialiasMode(wxANTIALIAS_NONE);
        int barIndex = 0;
        for (int series = 0; series < seriesCount; ++series) {
            const CHART_SERIES& look = m_Data.Series(series);
            wxGraphicsPath path = m_Gc.CreatePath();
            if (look.Gallery == ChartGallery::Lines) {
                // A point without a valued neighbour has no line to show it: it gets a dot.
                wxGraphicsPath dots = m_Gc.CreatePath();
                const double radius = std::max(1, look.LineWidth) + 1.0;
                bool open = false;
                for (int point = m_First; point < m_Last; ++point) {
                    if (!m_Data.HasValue(series, point)) {
                        open = false;
                        continue;
                    }
                    const double x = PointCentre(point);
                    const double y = ValueY(m_Data.GetValue(series, point));
                    if (open)
                        path.AddLineToPoint(x, y);
                    else
                        path.MoveToPoint(x, y);
                    if (!open && (point + 1 >= m_Last || !m_Data.HasValue(series, point + 1)))
                        dots.AddCircle(x, y, radius);
                    open = true;
                }
                m_Gc.SetPen(wxPen(ColourOf(look.Colour), std::max(1, look.LineWidth)));
                m_Gc.StrokePath(path);
                m_Gc.SetPen(*wxTRANSPARENT_PEN);
                m_Gc.SetBrush(wxBrush(ColourOf(look.Colour)));
                m_Gc.FillPath(dots);
                continue;
            }
            for (int point = m_First; point < m_Last; ++point) {
                if (!m_Data.HasValue(series, point))
                    continue;
                const double value = m_Data.GetValue(series, point);
                if (value <= 0)
                    continue;
                const double x = m_PlotX + (point - m_First) * spacing + (spacing - groupWidth) / 2 + barIndex * barWidth;
                const double y = ValueY(value);
                if (thin) {
                    // Whole pixels keep the toolkit on its fast path for rectangles.
                    const double left = std::floor(x);
                    const double top = std::floor(y);
                    path.AddRectangle(left, top, std::max(1.0, std::round(barWidth)),
                                      std::floor(m_PlotY + m_PlotHeight) - top);
                } else {
                    path.AddRectangle(x, y, barWidth, m_PlotY + m_PlotHeight - y);
                }
            }
            m_Gc.SetPen(*wxTRANSPARENT_PEN);
            m_Gc.SetBrush(wxBrush(ColourOf(look.Colour)));
            m_Gc.FillPath(path);
            ++barIndex;
        }
        if (thin)
            m_Gc.SetAntialiasMode(wxANTIALIAS_DEFAULT);
        m_Gc.ResetClip();
    }

    void PaintHorizontalBars()
    {
        const int seriesCount = std::max(1, m_Data.GetSeriesCount());
        const double spacing = m_Spacing;
        const double barHeight = spacing * 0.8 / seriesCount;
        m_Gc.Clip(m_PlotX, m_PlotY, m_PlotWidth + 1, m_PlotHeight);
        for (int series = 0; series < m_Data.GetSeriesCount(); ++series) {
            wxGraphicsPath path = m_Gc.CreatePath();
            for (int point = m_First; point < m_Last; ++point)
                if (m_Data.HasValue(series, point) && m_Data.GetValue(series, point) > 0) {
                    const double y = m_PlotY + (point - m_First) * spacing + spacing * 0.1 + series * barHeight;
                    path.AddRectangle(m_PlotX, y, ValueX(m_Data.GetValue(series, point)) - m_PlotX, barHeight);
                }
            m_Gc.SetPen(*wxTRANSPARENT_PEN);
            m_Gc.SetBrush(wxBrush(ColourOf(m_Data.Series(series).Colour)));
            m_Gc.FillPath(path);
        }
        m_Gc.ResetClip();
    }

    // The values at the ends of horizontal bars, as their data viewer.
    void PaintBarValues()
    {
        const int seriesCount = std::max(1, m_Data.GetSeriesCount());
        const double spacing = m_Spacing;
        const double barHeight = spacing * 0.8 / seriesCount;
        for (int series = 0; series < m_Data.GetSeriesCount(); ++series)
            for (int point = m_First; point < m_Last; ++point) {
                if (!m_Data.HasValue(series, point))
                    continue;
                const std::string value = FormatChartNumber(m_Data.GetValue(series, point), m_Data.ValueAxis().Format);
                const double width = TextWidth(value);
                const double y = m_PlotY + (point - m_First) * spacing + spacing * 0.1 + series * barHeight +
                                 (barHeight - m_LineHeight) / 2;
                const double end = ValueX(std::max(0.0, m_Data.GetValue(series, point)));
                // After the bar where there is room, else inside its end in the background's colour.
                if (end + 3 + width <= m_PlotX + m_PlotWidth) {
                    m_Gc.DrawText(wxString::FromUTF8(value), end + 3, y);
                } else {
                    m_Gc.SetFont(m_Font, m_Background);
                    m_Gc.DrawText(wxString::FromUTF8(value), std::max(m_PlotX + 2, end - 3 - width), y);
                    m_Gc.SetFont(m_Font, m_Text);
                }
            }
    }

    // The first series as slices of a circle from the top, clockwise, with a legend of the points
    // (their values beside them while the data viewer is shown).
    void PaintPie()
    {
        static const CHART_COLOUR kSlices[] = {
            {0, 102, 204}, {255, 153, 0}, {0, 153, 51}, {204, 0, 0}, {153, 51, 204},
            {0, 170, 170}, {153, 102, 51}, {255, 102, 153}, {102, 102, 102}, {170, 170, 0},
        };
        const int count = m_Data.GetPointCount();
        auto value = [this](int point) {
            return m_Data.GetSeriesCount() > 0 && m_Data.HasValue(0, point) ? std::max(0.0, m_Data.GetValue(0, point)) : 0.0;
        };
        auto legendText = [&](int point) {
            std::string text = m_Data.GetLabel(point);
            if (m_Data.IsDataViewerShown())
                text += ": " + FormatChartNumber(value(point), m_Data.ValueAxis().Format);
            return WindowText(text);
        };
        double legendWidth = 0;
        double total = 0;
        for (int point = 0; point < count; ++point) {
            legendWidth = std::max(legendWidth, Measure(m_Gc, legendText(point)).Width);
            total += value(point);
        }
        const double rowHeight = m_LineHeight + 4;
        const double legendX = m_Size.GetWidth() - kGap - (kSwatch + 4 + legendWidth);
        double y = std::max(kGap, (m_Size.GetHeight() - count * rowHeight) / 2);
        for (int point = 0; point < count; ++point, y += rowHeight) {
            m_Gc.SetBrush(wxBrush(ColourOf(kSlices[point % std::size(kSlices)])));
            m_Gc.SetPen(wxPen(m_Grid));
            m_Gc.DrawRectangle(legendX, y + (m_LineHeight - kSwatch) / 2, kSwatch, kSwatch);
            m_Gc.DrawText(legendText(point), legendX + kSwatch + 4, y);
        }
        const double width = legendX - 3 * kGap;
        const double height = m_Size.GetHeight() - 2 * kGap;
        const double radius = std::min(width, height) / 2;
        if (radius < 5)
            return;
        const double cx = kGap + width / 2;
        const double cy = kGap + height / 2;
        double angle = -M_PI / 2;
        for (int point = 0; point < count && total > 0; ++point) {
            const double sweep = value(point) / total * 2 * M_PI;
            if (sweep <= 0)
                continue;
            wxGraphicsPath slice = m_Gc.CreatePath();
            slice.MoveToPoint(cx, cy);
            slice.AddArc(cx, cy, radius, angle, angle + sweep, true);
            slice.CloseSubpath();
            m_Gc.SetBrush(wxBrush(ColourOf(kSlices[point % std::size(kSlices)])));
            m_Gc.SetPen(wxPen(m_Background));
            m_Gc.DrawPath(slice);
            angle += sweep;
        }
        m_Gc.SetBrush(*wxTRANSPARENT_BRUSH);
        m_Gc.SetPen(wxPen(m_Grid));
        m_Gc.StrokePath([&] {
            wxGraphicsPath circle = m_Gc.CreatePath();
            circle.AddCircle(cx, cy, radius);
            return circle;
        }());
    }

    void PaintAxes(bool horizontal)
    {
        m_Gc.SetPen(wxPen(m_Text));
        m_Gc.StrokeLine(m_PlotX, m_PlotY, m_PlotX, m_PlotY + m_PlotHeight);
        m_Gc.StrokeLine(m_PlotX, m_PlotY + m_PlotHeight, m_PlotX + m_PlotWidth, m_PlotY + m_PlotHeight);
        const int ticks = m_Scale.Ticks;
        m_Gc.SetFont(m_Font, m_Text);
        const double below = m_PlotY + m_PlotHeight + kGap / 2;
        // Values side by side under horizontal bars: every n-th one, so that none overlaps.
        const int every = horizontal && ticks > 0
                              ? std::max(1, static_cast<int>(std::ceil((m_ValueLabelWidth + 2 * kGap) / (m_PlotWidth / ticks))))
                              : 1;
        for (int tick = 0; tick <= ticks; ++tick) {
            if (tick % every != 0)
                continue;
            const wxString text = ValueText(tick * m_Scale.Step);
            const TEXT_SIZE size = Measure(m_Gc, text);
            if (horizontal) {
                m_Gc.DrawText(text, std::clamp(ValueX(tick * m_Scale.Step) - size.Width / 2, 0.0, m_Size.GetWidth() - size.Width),
                              below);
                continue;
            }
            const double y = ValueY(tick * m_Scale.Step) - size.Height / 2;
            m_Gc.DrawText(text, m_PlotX - kGap - size.Width, y);
            if (m_Data.SecondaryAxis().Shown)
                m_Gc.DrawText(wxString::FromUTF8(FormatChartNumber(tick * m_Scale.Step, m_Data.SecondaryAxis().Format)),
                              m_PlotX + m_PlotWidth + kGap, y);
        }
        if (m_Data.SecondaryAxis().Shown)
            m_Gc.StrokeLine(m_PlotX + m_PlotWidth, m_PlotY, m_PlotX + m_PlotWidth, m_PlotY + m_PlotHeight);
        // The categories: a label on the chosen points, a short mark under every labelled one.
        for (int point = m_First; point < m_Last; ++point) {
            const std::string& label = m_Data.GetLabel(point);
            if (label.empty() || !IsLabelledPoint(point))
                continue;
            const wxString text = WindowText(label);
            TEXT_SIZE size;
            // Time labels are estimated from their characters; category names beside bars are measured.
            size.Width = horizontal ? Measure(m_Gc, text).Width : TextWidth(label);
            size.Height = m_LineHeight;
            if (horizontal) {
                const double y = m_PlotY + (point - m_First + 0.5) * m_Spacing - size.Height / 2;
                m_Gc.DrawText(text, m_PlotX - kGap - size.Width, y);
                continue;
            }
            const double x = PointCentre(point);
            m_Gc.StrokeLine(x, m_PlotY + m_PlotHeight, x, m_PlotY + m_PlotHeight + 3);
            m_Gc.DrawText(text, std::clamp(x - size.Width / 2, 0.0, m_Size.GetWidth() - size.Width), below);
        }
        double titleY = below + m_LineHeight + kGap;
        m_Gc.SetFont(m_TitleFont, m_Text);
        if (!m_Data.CategoryAxis().Title.empty()) {
            const wxString title = wxString::FromUTF8(m_Data.CategoryAxis().Title);
            const TEXT_SIZE size = Measure(m_Gc, title);
            m_Gc.DrawText(title, m_PlotX + std::max(0.0, (m_PlotWidth - size.Width) / 2), titleY);
            titleY += m_LineHeight + kGap;
        }
        m_GridTop = titleY;
        // Horizontal bars keep the control's axes: the value axis's title stands beside the categories.
        if (!m_Data.ValueAxis().Title.empty()) {
            const wxString title = wxString::FromUTF8(m_Data.ValueAxis().Title);
            const TEXT_SIZE size = Measure(m_Gc, title);
            m_Gc.DrawText(title, kGap, m_PlotY + (m_PlotHeight + size.Width) / 2, M_PI / 2);
        }
        m_Gc.SetFont(m_Font, m_Text);
    }

    // The values of the labelled points in a table under the chart: one row per series.
    void PaintDataGrid()
    {
        const double rowHeight = m_LineHeight + 2;
        double y = m_GridTop;
        m_Gc.SetPen(wxPen(m_Grid));
        m_Gc.StrokeLine(kGap, y, m_PlotX + m_PlotWidth, y);
        for (int point = m_First; point < m_Last; ++point) {
            if (!IsGridPoint(point) || m_Data.GetLabel(point).empty())
                continue;
            const wxString text = WindowText(m_Data.GetLabel(point));
            const double width = TextWidth(m_Data.GetLabel(point));
            m_Gc.DrawText(text, std::clamp(PointCentre(point) - width / 2, 0.0, m_Size.GetWidth() - width), y + 1);
        }
        for (int series = 0; series < m_Data.GetSeriesCount(); ++series) {
            y += rowHeight;
            m_Gc.SetPen(wxPen(m_Grid));
            m_Gc.StrokeLine(kGap, y, m_PlotX + m_PlotWidth, y);
            m_Gc.SetBrush(wxBrush(ColourOf(m_Data.Series(series).Colour)));
            m_Gc.DrawRectangle(kGap, y + (rowHeight - kSwatch) / 2, kSwatch, kSwatch);
            m_Gc.DrawText(WindowText(m_Data.Series(series).Legend), kGap + kSwatch + 4, y + 1);
            for (int point = m_First; point < m_Last; ++point) {
                if (!IsGridPoint(point) || !m_Data.HasValue(series, point))
                    continue;
                const std::string value = FormatChartNumber(m_Data.GetValue(series, point), m_Data.ValueAxis().Format);
                const wxString text = wxString::FromUTF8(value);
                const double width = TextWidth(value);
                m_Gc.DrawText(text, std::clamp(PointCentre(point) - width / 2, 0.0, m_Size.GetWidth() - width), y + 1);
            }
        }
    }

    wxGraphicsContext& m_Gc;
    const CChartData& m_Data;
    wxSize m_Size;
    int m_First;
    bool m_bLayoutOnly;
    int m_Last = 0;
    int m_Visible = 1;
    int m_LabelStep = 1;
    CHART_VALUE_SCALE m_Scale;
    double m_LineHeight = 12;
    double m_ValueLabelWidth = 0;
    double m_Spacing = 10;
    double m_PlotX = 0;
    double m_PlotY = 0;
    double m_PlotWidth = 0;
    double m_PlotHeight = 0;
    double m_GridTop = 0;
    double m_DigitWidth = 0;
    double m_PunctuationWidth = 0;
    wxColour m_Background;
    wxColour m_Text;
    wxColour m_Grid;
    wxColour m_Band;
    wxFont m_Font;
    wxFont m_TitleFont;
};

void EnsurePngHandler()
{
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
        wxImage::AddHandler(new wxPNGHandler);
}

}  // namespace

CChartCtrl::CChartCtrl(wxWindow* parent, wxWindowID id, const CChartData& data)
    : wxWindow(parent, id, wxDefaultPosition, wxSize(100, 100), wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE),
      m_Data(data)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CChartCtrl::OnPaint, this);
    Bind(wxEVT_KEY_DOWN, &CChartCtrl::OnKey, this);
    Bind(wxEVT_MOUSEWHEEL, &CChartCtrl::OnWheel, this);
    Bind(wxEVT_CONTEXT_MENU, &CChartCtrl::OnContextMenu, this);
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
        SetFocus();
        event.Skip();
    });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        if (m_bAtEnd)
            m_First = LastFirst();
        Refresh();
        event.Skip();
    });
}

void CChartCtrl::Render(wxGraphicsContext& gc, const CChartData& data, const wxSize& size, int first)
{
    CChartPainter painter(gc, data, size, first);
    painter.Paint();
}

int CChartCtrl::GetVisiblePointCount() const
{
    const wxSize size = GetClientSize();
    if (size.GetWidth() <= 0 || size.GetHeight() <= 0)
        return 1;
    wxBitmap scratch(1, 1);
    wxMemoryDC dc(scratch);
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
    CChartPainter painter(*gc, m_Data, size, 0, true);
    painter.Paint();
    return painter.VisibleCount();
}

int CChartCtrl::LastFirst() const
{
    return std::max(0, m_Data.GetPointCount() - GetVisiblePointCount());
}

void CChartCtrl::ScrollTo(int first)
{
    const int last = LastFirst();
    m_First = std::clamp(first, 0, last);
    // Scrolled onto the newest points it follows them; a chart whose points all fit stays at its
    // start unless told to follow its end.
    m_bAtEnd = m_First == last && last > 0;
    Refresh();
}

void CChartCtrl::ScrollToStart()
{
    ScrollTo(0);
}

void CChartCtrl::ScrollToEnd()
{
    ScrollTo(LastFirst());
    m_bAtEnd = true;
}

void CChartCtrl::PageBack()
{
    ScrollTo(m_First - GetVisiblePointCount());
}

void CChartCtrl::PageForward()
{
    ScrollTo(m_First + GetVisiblePointCount());
}

void CChartCtrl::DataChanged()
{
    if (m_Data.GetRevision() == m_Revision)
        return;
    m_Revision = m_Data.GetRevision();
    // A change can take room from the plot (the data grid's legend column, wider value labels): a
    // chart that shows its newest points goes on showing them, one scrolled back stays put.
    const int last = LastFirst();
    m_First = m_bAtEnd ? last : std::min(m_First, last);
    Refresh();
}

void CChartCtrl::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
    if (!gc)
        return;
    const wxSize size = GetClientSize();
    Render(*gc, m_Data, size, m_First);
    // On the screen the chart stands in a frame of the look's colour; its pictures and printouts
    // have none.
    if (const LOOK_PALETTE* look = InstalledLook(); look != nullptr && size.x > 1 && size.y > 1) {
        gc->SetPen(wxPen(ToLookColour(look->ChartFrame)));
        gc->SetBrush(*wxTRANSPARENT_BRUSH);
        gc->SetAntialiasMode(wxANTIALIAS_NONE);
        gc->DrawRectangle(0, 0, size.x - 1, size.y - 1);
    }
}

void CChartCtrl::OnKey(wxKeyEvent& event)
{
    switch (event.GetKeyCode()) {
    case WXK_HOME:
        ScrollToStart();
        break;
    case WXK_END:
        ScrollToEnd();
        break;
    case WXK_PAGEUP:
        PageBack();
        break;
    case WXK_PAGEDOWN:
        PageForward();
        break;
    case WXK_LEFT:
        ScrollTo(m_First - 1);
        break;
    case WXK_RIGHT:
        ScrollTo(m_First + 1);
        break;
    default:
        event.Skip();
    }
}

void CChartCtrl::OnWheel(wxMouseEvent& event)
{
    const int steps = event.GetWheelRotation() / std::max(1, event.GetWheelDelta());
    ScrollTo(m_First - steps * m_Data.GetLabelStep());
}

void CChartCtrl::OnContextMenu(wxContextMenuEvent& event)
{
    if (!m_ContextMenu)
        return;
    wxPoint at = event.GetPosition();
    at = at == wxDefaultPosition ? wxPoint(GetClientSize().GetWidth() / 2, GetClientSize().GetHeight() / 2)
                                 : ScreenToClient(at);
    m_ContextMenu(at);
}

wxBitmap CChartCtrl::RenderBitmap(const wxSize& size) const
{
    wxBitmap bitmap(std::max(1, size.GetWidth()), std::max(1, size.GetHeight()), 24);
    wxMemoryDC dc(bitmap);
    {
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
        if (gc) {
            // The bitmap shows the same points as the window from its first shown point.
            Render(*gc, m_Data, size, m_First);
        }
    }
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

bool CChartCtrl::SaveImage(const wxString& path) const
{
    const wxSize size = GetClientSize().GetWidth() > 50 ? GetClientSize() : wxSize(800, 500);
    const wxImage image = RenderBitmap(size).ConvertToImage();
    const wxBitmapType type = path.Lower().EndsWith(".bmp") ? wxBITMAP_TYPE_BMP : wxBITMAP_TYPE_PNG;
    if (type == wxBITMAP_TYPE_PNG)
        EnsurePngHandler();
    wxLogNull quiet;
    // Written as every export of the program is: mode 0600, through a temporary file renamed over
    // the old one, so that a full disk keeps the previous picture.
    wxMemoryOutputStream picture;
    if (!image.SaveFile(picture, type))
        return false;
    std::vector<char> bytes(static_cast<size_t>(picture.GetLength()));
    picture.CopyTo(bytes.data(), bytes.size());
    return WriteFileAtomically(path.utf8_string(), bytes.data(), bytes.size());
}

bool CChartCtrl::CopyToClipboard() const
{
    const wxSize size = GetClientSize().GetWidth() > 50 ? GetClientSize() : wxSize(800, 500);
    // The toolkit's clipboard carries bitmaps as PNG.
    EnsurePngHandler();
    wxClipboardLocker locker;
    if (!locker)
        return false;
    return wxTheClipboard->SetData(new wxBitmapDataObject(RenderBitmap(size)));
}
