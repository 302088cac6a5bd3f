#include "GaugeCtrl.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kStartAngle = 210.0 * kPi / 180.0;
constexpr double kSweep = 240.0 * kPi / 180.0;
constexpr int kMinorTicks = 5;  // intervals between two major ticks

// The dial's size at 96 dots per inch.
constexpr int kDialWidth = 129;
constexpr int kDialHeight = 111;

const wxColour kSectionColours[3] = {wxColour(0, 176, 80), wxColour(255, 192, 0), wxColour(230, 40, 40)};

struct DIAL_GEOMETRY {
    double CentreX;
    double CentreY;
    double Radius;
};

// The arc's lowest points lie half a radius below the centre: the dial is 1.5 radii high.
DIAL_GEOMETRY Geometry(const wxSize& size)
{
    const double radius = std::max(10.0, std::min((size.GetWidth() - 4) / 2.0, (size.GetHeight() - 10) / 1.5));
    return {size.GetWidth() / 2.0, 3.0 + radius, radius};
}

wxPoint2DDouble At(const DIAL_GEOMETRY& dial, double angle, double radius)
{
    return {dial.CentreX + radius * std::cos(angle), dial.CentreY - radius * std::sin(angle)};
}

// Text heights follow the dial's size: 11 and 9 pixels at the standard 129 by 111.
wxFont DialFont(double radius, double pixelsAtStandard, bool bold)
{
    const int pixels = std::max(7, static_cast<int>(std::lround(pixelsAtStandard * radius / 62.0)));
    return wxFont(wxFontInfo(wxSize(0, pixels)).Family(wxFONTFAMILY_SWISS).Bold(bold));
}

void StrokeArc(wxGraphicsContext& gc, const DIAL_GEOMETRY& dial, double radius, double from, double to)
{
    wxGraphicsPath path = gc.CreatePath();
    // The path's angles run clockwise on the screen (y downwards).
    path.AddArc(dial.CentreX, dial.CentreY, radius, -from, -to, true);
    gc.StrokePath(path);
}

}  // namespace

CGaugeCtrl::CGaugeCtrl(wxWindow* parent, wxWindowID id)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN | wxFULL_REPAINT_ON_RESIZE)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetMinSize(FromDIP(wxSize(kDialWidth, kDialHeight)));
    Bind(wxEVT_PAINT, &CGaugeCtrl::OnPaint, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        m_bFaceChanged = true;
        Refresh(false);
        event.Skip();
    });
}

wxSize CGaugeCtrl::DoGetBestSize() const
{
    return FromDIP(wxSize(kDialWidth, kDialHeight));
}

bool CGaugeCtrl::SameDial(const GAUGE_FACE& a, const GAUGE_FACE& b)
{
    if (a.Caption != b.Caption || a.Maximum != b.Maximum || a.MajorTicks != b.MajorTicks)
        return false;
    for (int i = 0; i < 3; ++i)
        if (a.SectionEnds[i] != b.SectionEnds[i])
            return false;
    for (int i = 0; i < GAUGE_MAX_TICKS; ++i)
        if (a.TickTexts[i] != b.TickTexts[i])
            return false;
    return true;
}

void CGaugeCtrl::SetFace(const GAUGE_FACE& face)
{
    const bool dialChanged = !SameDial(face, m_Face);
    const bool needleMoved = face.Position != m_Face.Position;
    if (dialChanged)
        m_bFaceChanged = true;
    m_Face = face;
    if (dialChanged || needleMoved)
        Refresh(false);
}

double CGaugeCtrl::PositionAngle(const GAUGE_FACE& face, double position)
{
    const double maximum = face.Maximum > 0 ? face.Maximum : 1.0;
    const double share = std::clamp(std::isfinite(position) ? position / maximum : 0.0, 0.0, 1.0);
    return kStartAngle - kSweep * share;
}

void CGaugeCtrl::RenderFace(wxGraphicsContext& gc, const GAUGE_FACE& face, const wxSize& size)
{
    gc.SetAntialiasMode(wxANTIALIAS_DEFAULT);
    gc.SetBrush(*wxBLACK_BRUSH);
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.DrawRectangle(0, 0, size.GetWidth(), size.GetHeight());
    const DIAL_GEOMETRY dial = Geometry(size);
    const double r = dial.Radius;
    const double band = std::max(3.0, r / 12.0);

    // Colour sections between the inner and the outer arc; a section that ends at or below the one
    // before it runs to the end of the scale.
    double from = 0.0;
    for (int section = 0; section < 3 && from < face.Maximum; ++section) {
        double to = face.SectionEnds[section];
        if (to <= from || section == 2)
            to = std::max(to, face.Maximum);
        to = std::min(to, face.Maximum);
        gc.SetPen(wxPen(kSectionColours[section], static_cast<int>(std::lround(band))));
        StrokeArc(gc, dial, r - band / 2.0 - 1.0, PositionAngle(face, from), PositionAngle(face, to));
        from = to;
    }
    gc.SetPen(wxPen(wxColour(160, 160, 160), 1));
    StrokeArc(gc, dial, r - 1.0, kStartAngle, kStartAngle - kSweep);
    StrokeArc(gc, dial, r - band - 1.0, kStartAngle, kStartAngle - kSweep);

    // Ticks: major ones across the band, minor ones on its inner half.
    const int majors = std::max(2, face.MajorTicks);
    gc.SetPen(wxPen(*wxWHITE, 1));
    const int intervals = (majors - 1) * kMinorTicks;
    for (int tick = 0; tick <= intervals; ++tick) {
        const double angle = kStartAngle - kSweep * tick / intervals;
        const bool major = tick % kMinorTicks == 0;
        const double inner = r - band - 1.0 - (major ? band + 2.0 : band / 2.0 + 1.0);
        gc.StrokeLine(At(dial, angle, r - 1.0).m_x, At(dial, angle, r - 1.0).m_y, At(dial, angle, inner).m_x,
                      At(dial, angle, inner).m_y);
    }

    // Tick texts inside the ticks, each box's centre as far in as half its extent along the radius.
    gc.SetFont(DialFont(r, 11.0, false), *wxWHITE);
    const double labelRadius = r - 2.0 * band - 5.0;
    for (int tick = 0; tick < majors && tick < GAUGE_MAX_TICKS; ++tick) {
        const wxString text = wxString::FromUTF8(face.TickTexts[tick]);
        if (text.empty())
            continue;
        double width = 0, height = 0;
        gc.GetTextExtent(text, &width, &height);
        const double angle = kStartAngle - kSweep * tick / (majors - 1);
        const double reach = std::abs(std::cos(angle)) * width / 2.0 + std::abs(std::sin(angle)) * height / 2.0;
        const wxPoint2DDouble centre = At(dial, angle, labelRadius - reach);
        gc.DrawText(text, centre.m_x - width / 2.0, centre.m_y - height / 2.0);
    }

    // The caption between the arc's ends, under the hub.
    gc.SetFont(DialFont(r, 10.0, true), *wxWHITE);
    const wxString caption = wxString::FromUTF8(face.Caption);
    double width = 0, height = 0;
    gc.GetTextExtent(caption, &width, &height);
    gc.DrawText(caption, dial.CentreX - width / 2.0, dial.CentreY + r * 0.3);
}

void CGaugeCtrl::RenderNeedle(wxGraphicsContext& gc, const GAUGE_FACE& face, const wxSize& size)
{
    gc.SetAntialiasMode(wxANTIALIAS_DEFAULT);
    const DIAL_GEOMETRY dial = Geometry(size);
    const double angle = PositionAngle(face, face.Position);
    const double length = dial.Radius - std::max(3.0, dial.Radius / 12.0) - 3.0;
    const double half = std::max(1.5, dial.Radius / 30.0);
    const wxPoint2DDouble tip = At(dial, angle, length);
    const wxPoint2DDouble left = At(dial, angle + kPi / 2.0, half);
    const wxPoint2DDouble right = At(dial, angle - kPi / 2.0, half);
    wxGraphicsPath needle = gc.CreatePath();
    needle.MoveToPoint(left);
    needle.AddLineToPoint(tip);
    needle.AddLineToPoint(right);
    needle.CloseSubpath();
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.SetBrush(*wxWHITE_BRUSH);
    gc.FillPath(needle);
    const double hub = std::max(3.0, dial.Radius / 11.0);
    gc.SetBrush(wxBrush(wxColour(192, 192, 192)));
    gc.SetPen(wxPen(wxColour(96, 96, 96), 1));
    gc.DrawEllipse(dial.CentreX - hub, dial.CentreY - hub, 2.0 * hub, 2.0 * hub);
}

wxBitmap CGaugeCtrl::RenderFaceBitmap(const GAUGE_FACE& face, const wxSize& size)
{
    wxBitmap bitmap(std::max(1, size.GetWidth()), std::max(1, size.GetHeight()), 24);
    wxMemoryDC memory(bitmap);
    if (std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(memory)); gc)
        RenderFace(*gc, face, size);
    memory.SelectObject(wxNullBitmap);
    return bitmap;
}

void CGaugeCtrl::PaintOver(wxDC& dc, const wxBitmap& faceBitmap, const GAUGE_FACE& face)
{
    dc.DrawBitmap(faceBitmap, 0, 0);
    if (std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::CreateFromUnknownDC(dc)); gc)
        RenderNeedle(*gc, face, faceBitmap.GetSize());
}

void CGaugeCtrl::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    if (size.GetWidth() <= 0 || size.GetHeight() <= 0)
        return;
    if (m_bFaceChanged || !m_Background.IsOk() || m_Background.GetSize() != size) {
        m_Background = RenderFaceBitmap(m_Face, size);
        m_bFaceChanged = false;
    }
    PaintOver(dc, m_Background, m_Face);
}
