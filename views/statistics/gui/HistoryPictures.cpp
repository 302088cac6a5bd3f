#include "HistoryPictures.h"

#include <wx/graphics.h>

#include <array>
#include <cmath>

#include "PictureCellRenderer.h"
#include "ProgramPictures.h"

namespace {

using Painter = void (*)(wxGraphicsContext&);

void Fill(wxGraphicsContext& gc, const wxColour& colour)
{
    gc.SetBrush(wxBrush(colour));
}

void Cogwheel(wxGraphicsContext& gc)
{
    // Eight teeth round a wheel, and a light hub.
    gc.SetPen(*wxTRANSPARENT_PEN);
    Fill(gc, wxColour(96, 104, 118));
    for (int tooth = 0; tooth < 8; ++tooth) {
        const double angle = tooth * M_PI / 4;
        const double c = std::cos(angle);
        const double s = std::sin(angle);
        wxGraphicsPath path = gc.CreatePath();
        path.MoveToPoint(8 + 4 * c - 1.6 * s, 8 + 4 * s + 1.6 * c);
        path.AddLineToPoint(8 + 7.5 * c - 1.3 * s, 8 + 7.5 * s + 1.3 * c);
        path.AddLineToPoint(8 + 7.5 * c + 1.3 * s, 8 + 7.5 * s - 1.3 * c);
        path.AddLineToPoint(8 + 4 * c + 1.6 * s, 8 + 4 * s - 1.6 * c);
        path.CloseSubpath();
        gc.FillPath(path);
    }
    gc.DrawEllipse(2.5, 2.5, 11, 11);
    StrokeWith(gc, wxColour(60, 66, 78));
    Fill(gc, wxColour(214, 218, 226));
    gc.DrawEllipse(5.5, 5.5, 5, 5);
}

void SpeechBubbles(wxGraphicsContext& gc)
{
    // A green bubble behind, a yellow one in front with its tail and three dots.
    StrokeWith(gc, wxColour(50, 110, 40));
    Fill(gc, wxColour(120, 190, 90));
    gc.DrawRoundedRectangle(5.5, 0.5, 10, 7, 2.5);
    StrokeWith(gc, wxColour(150, 105, 0));
    Fill(gc, wxColour(255, 206, 60));
    wxGraphicsPath bubble = gc.CreatePath();
    bubble.AddRoundedRectangle(0.5, 4.5, 11, 7.5, 2.5);
    gc.DrawPath(bubble);
    wxGraphicsPath tail = gc.CreatePath();
    tail.MoveToPoint(3, 11.5);
    tail.AddLineToPoint(2, 15);
    tail.AddLineToPoint(6.5, 11.5);
    gc.DrawPath(tail);
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.DrawRectangle(3, 10.5, 3.5, 1.2);
    Fill(gc, wxColour(90, 60, 0));
    for (double x : {3.0, 5.5, 8.0})
        gc.DrawEllipse(x - 0.2, 7.3, 1.8, 1.8);
}

void GamePad(wxGraphicsContext& gc)
{
    // The body with its two grips, a cross of arrows on the left and two buttons on the right.
    gc.SetPen(*wxTRANSPARENT_PEN);
    Fill(gc, wxColour(64, 64, 76));
    gc.DrawRoundedRectangle(0.5, 4, 15, 7.5, 3.5);
    gc.DrawEllipse(0.5, 7, 5.5, 7);
    gc.DrawEllipse(10, 7, 5.5, 7);
    Fill(gc, wxColour(235, 235, 235));
    gc.DrawRectangle(2.5, 7, 4, 1.4);
    gc.DrawRectangle(3.8, 5.7, 1.4, 4);
    Fill(gc, wxColour(226, 50, 50));
    gc.DrawEllipse(10.3, 5.6, 2.4, 2.4);
    Fill(gc, wxColour(60, 170, 240));
    gc.DrawEllipse(12, 7.8, 2.4, 2.4);
}

void Arrow(wxGraphicsContext& gc, double x, double top, double bottom, bool up)
{
    gc.DrawRectangle(x - 0.8, up ? top + 2.5 : top, 1.6, bottom - top - 2.5);
    wxGraphicsPath head = gc.CreatePath();
    const double tip = up ? top : bottom;
    const double base = up ? top + 3 : bottom - 3;
    head.MoveToPoint(x - 2.5, base);
    head.AddLineToPoint(x + 2.5, base);
    head.AddLineToPoint(x, tip);
    head.CloseSubpath();
    gc.FillPath(head);
}

void FolderWithArrows(wxGraphicsContext& gc)
{
    // A folder, its tab behind, with an arrow going up and one coming down in front of it.
    StrokeWith(gc, wxColour(150, 105, 20));
    Fill(gc, wxColour(222, 170, 50));
    wxGraphicsPath back = gc.CreatePath();
    back.MoveToPoint(0.5, 2.5);
    back.AddLineToPoint(5.5, 2.5);
    back.AddLineToPoint(7, 4);
    back.AddLineToPoint(15.5, 4);
    back.AddLineToPoint(15.5, 14.5);
    back.AddLineToPoint(0.5, 14.5);
    back.CloseSubpath();
    gc.DrawPath(back);
    Fill(gc, wxColour(250, 208, 96));
    gc.DrawRectangle(0.5, 6, 15, 8.5);
    gc.SetPen(*wxTRANSPARENT_PEN);
    Fill(gc, wxColour(30, 90, 200));
    Arrow(gc, 5, 6.5, 13.5, true);
    Fill(gc, wxColour(30, 140, 50));
    Arrow(gc, 11, 6.5, 13.5, false);
}

void BrowserWindow(wxGraphicsContext& gc)
{
    // A window with a blue title bar, an address bar and two underlined links.
    StrokeWith(gc, wxColour(70, 70, 70));
    Fill(gc, *wxWHITE);
    gc.DrawRectangle(0.5, 1.5, 15, 13);
    gc.SetPen(*wxTRANSPARENT_PEN);
    Fill(gc, wxColour(50, 100, 190));
    gc.DrawRectangle(1, 2, 14, 2.5);
    StrokeWith(gc, wxColour(150, 150, 150));
    Fill(gc, wxColour(236, 236, 236));
    gc.DrawRectangle(2.5, 5.5, 11, 2);
    StrokeWith(gc, wxColour(20, 70, 220));
    StrokeLine(gc, 2.5, 10, 12.5, 10);
    StrokeLine(gc, 2.5, 12.5, 9.5, 12.5);
}

void Envelope(wxGraphicsContext& gc)
{
    StrokeWith(gc, wxColour(110, 90, 60));
    Fill(gc, wxColour(248, 240, 220));
    gc.DrawRectangle(0.5, 3.5, 15, 10);
    gc.SetBrush(*wxTRANSPARENT_BRUSH);
    wxGraphicsPath flap = gc.CreatePath();
    flap.MoveToPoint(0.5, 3.5);
    flap.AddLineToPoint(8, 9.5);
    flap.AddLineToPoint(15.5, 3.5);
    gc.StrokePath(flap);
    StrokeLine(gc, 0.5, 13.5, 6, 8.5);
    StrokeLine(gc, 15.5, 13.5, 10, 8.5);
    // A red stamp in the corner.
    gc.SetPen(*wxTRANSPARENT_PEN);
    Fill(gc, wxColour(210, 40, 40));
    gc.DrawRectangle(12, 4.5, 2.5, 2.5);
}

void Newspaper(wxGraphicsContext& gc)
{
    // A page with a black headline over two columns of grey lines.
    StrokeWith(gc, wxColour(90, 90, 90));
    Fill(gc, wxColour(244, 244, 238));
    gc.DrawRectangle(1.5, 1.5, 13, 13);
    gc.SetPen(*wxTRANSPARENT_PEN);
    Fill(gc, wxColour(20, 20, 20));
    gc.DrawRectangle(3, 3, 10, 2.5);
    StrokeWith(gc, wxColour(140, 140, 140));
    for (double y : {7.5, 9.5, 11.5, 13.0}) {
        StrokeLine(gc, 3, y, 7.5, y);
        StrokeLine(gc, 8.5, y, 13, y);
    }
}

void Screen(wxGraphicsContext& gc, double x, double y, double width, double height, const wxColour& glass)
{
    StrokeWith(gc, wxColour(50, 50, 50));
    Fill(gc, glass);
    gc.DrawRectangle(x, y, width, height);
    gc.SetPen(*wxTRANSPARENT_PEN);
    Fill(gc, wxColour(80, 80, 80));
    gc.DrawRectangle(x + width / 2 - 1, y + height, 2, 1.5);
}

void TwoScreens(wxGraphicsContext& gc)
{
    // A small screen at the top left reaching a larger one at the bottom right.
    Screen(gc, 0.5, 0.5, 7, 5, wxColour(90, 200, 120));
    Screen(gc, 6.5, 7.5, 9, 6, wxColour(80, 150, 230));
    StrokeWith(gc, wxColour(220, 40, 40), 1.5);
    gc.SetBrush(*wxTRANSPARENT_BRUSH);
    wxGraphicsPath arc = gc.CreatePath();
    arc.MoveToPoint(2.5, 8);
    arc.AddQuadCurveToPoint(2.5, 12, 5, 11.5);
    gc.StrokePath(arc);
    gc.SetPen(*wxTRANSPARENT_PEN);
    Fill(gc, wxColour(220, 40, 40));
    wxGraphicsPath head = gc.CreatePath();
    head.MoveToPoint(4.5, 9.5);
    head.AddLineToPoint(6.5, 11.5);
    head.AddLineToPoint(4.2, 13.2);
    head.CloseSubpath();
    gc.FillPath(head);
}

void Loudspeaker(wxGraphicsContext& gc)
{
    // The speaker's box and cone, and two waves leaving it.
    gc.SetPen(*wxTRANSPARENT_PEN);
    Fill(gc, wxColour(56, 56, 64));
    gc.DrawRectangle(1, 5.5, 3, 5);
    wxGraphicsPath cone = gc.CreatePath();
    cone.MoveToPoint(3.5, 5.5);
    cone.AddLineToPoint(8, 1.5);
    cone.AddLineToPoint(8, 14.5);
    cone.AddLineToPoint(3.5, 10.5);
    cone.CloseSubpath();
    gc.FillPath(cone);
    StrokeWith(gc, wxColour(30, 110, 220), 1.5);
    gc.SetBrush(*wxTRANSPARENT_BRUSH);
    for (double radius : {3.5, 6.5}) {
        wxGraphicsPath wave = gc.CreatePath();
        wave.AddArc(8, 8, radius, -M_PI / 4, M_PI / 4, true);
        gc.StrokePath(wave);
    }
}

void Console(wxGraphicsContext& gc)
{
    // A black window under a grey title bar, a green prompt and cursor.
    StrokeWith(gc, wxColour(100, 100, 100));
    Fill(gc, wxColour(24, 24, 24));
    gc.DrawRoundedRectangle(0.5, 1.5, 15, 13, 1.5);
    gc.SetPen(*wxTRANSPARENT_PEN);
    Fill(gc, wxColour(170, 170, 170));
    gc.DrawRectangle(1, 2, 14, 2.5);
    StrokeWith(gc, wxColour(90, 230, 90), 1.5);
    gc.SetBrush(*wxTRANSPARENT_BRUSH);
    wxGraphicsPath prompt = gc.CreatePath();
    prompt.MoveToPoint(3, 6.5);
    prompt.AddLineToPoint(5.5, 8.75);
    prompt.AddLineToPoint(3, 11);
    gc.StrokePath(prompt);
    StrokeLine(gc, 7, 11.5, 11.5, 11.5);
}

constexpr std::array<Painter, HISTORY_PICTURE_COUNT> kPainters = {
    Cogwheel, SpeechBubbles, GamePad, FolderWithArrows, BrowserWindow, Envelope, Newspaper, TwoScreens, Loudspeaker,
    Console,
};

size_t IndexOf(HISTORY_PICTURE picture)
{
    const auto index = static_cast<size_t>(picture);
    return index < kPainters.size() ? index : 0;
}

}  // namespace

const wxBitmap& HistoryPictureBitmap(HISTORY_PICTURE picture)
{
    static std::array<wxBitmap, HISTORY_PICTURE_COUNT> bitmaps;
    const size_t index = IndexOf(picture);
    if (!bitmaps[index].IsOk())
        bitmaps[index] = PaintProgramPicture(PROGRAM_PICTURE_SIZE, PROGRAM_PICTURE_SIZE, kPainters[index]);
    return bitmaps[index];
}

CPictureCellRenderer* HistoryPictureRenderer(HISTORY_PICTURE picture)
{
    // Kept for the program's life: the grid holds references of its own.
    static std::array<CPictureCellRenderer*, HISTORY_PICTURE_COUNT> renderers{};
    const size_t index = IndexOf(picture);
    if (renderers[index] == nullptr)
        renderers[index] = new CPictureCellRenderer(HistoryPictureBitmap(static_cast<HISTORY_PICTURE>(index)));
    return renderers[index];
}
