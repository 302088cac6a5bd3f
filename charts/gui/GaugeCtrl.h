#pragma once
// One dial of the dashboard: a black round scale with its colour sections, major and minor ticks,
// tick texts and caption, and a white needle on a silver hub. The dial's face (everything but the
// needle) is drawn once into a bitmap and redrawn only when the face or the size changes, so the
// once-a-second move of the needle costs one bitmap copy and the needle.
#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/window.h>

#include "DashboardModel.h"

class wxGraphicsContext;

class CGaugeCtrl : public wxWindow {
public:
    CGaugeCtrl(wxWindow* parent, wxWindowID id);

    // Takes what the model shows; repaints what changed.
    void SetFace(const GAUGE_FACE& face);
    const GAUGE_FACE& GetFace() const { return m_Face; }

    // The dial without its needle, and the needle, into gc over size: the window's own drawing,
    // for a bitmap or a benchmark as well.
    static void RenderFace(wxGraphicsContext& gc, const GAUGE_FACE& face, const wxSize& size);
    static void RenderNeedle(wxGraphicsContext& gc, const GAUGE_FACE& face, const wxSize& size);
    // The angle of a dial position, radians counter-clockwise from 3 o'clock: the scale runs
    // clockwise over 240 degrees from 7 to 5 o'clock; positions beyond the scale stay at its ends.
    static double PositionAngle(const GAUGE_FACE& face, double position);
    // What a paint does: the dial's face once into a bitmap, then on each paint that bitmap and the
    // needle over it.
    static wxBitmap RenderFaceBitmap(const GAUGE_FACE& face, const wxSize& size);
    static void PaintOver(wxDC& dc, const wxBitmap& faceBitmap, const GAUGE_FACE& face);

    wxSize DoGetBestSize() const override;

private:
    void OnPaint(wxPaintEvent& event);
    static bool SameDial(const GAUGE_FACE& a, const GAUGE_FACE& b);

    GAUGE_FACE m_Face;
    wxBitmap m_Background;
    bool m_bFaceChanged = true;
};
