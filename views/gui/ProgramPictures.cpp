#include "ProgramPictures.h"

#include <wx/artprov.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/settings.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

#include "CommandIds.h"

wxBitmap PaintProgramPicture(int width, int height, const std::function<void(wxGraphicsContext&)>& paint)
{
    // The image takes the painting when the context goes.
    wxImage image(width, height);
    image.InitAlpha();
    std::memset(image.GetAlpha(), 0, static_cast<size_t>(width) * static_cast<size_t>(height));
    {
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(image));
        if (gc) {
            gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
            paint(*gc);
        }
    }
    return wxBitmap(image);
}

void StrokeWith(wxGraphicsContext& gc, const wxColour& colour, double width)
{
    gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(colour).Width(width)));
}

void StrokeLine(wxGraphicsContext& gc, double x1, double y1, double x2, double y2)
{
    wxGraphicsPath path = gc.CreatePath();
    path.MoveToPoint(x1, y1);
    path.AddLineToPoint(x2, y2);
    gc.StrokePath(path);
}

namespace {

using Painter = std::function<void(wxGraphicsContext&)>;

wxBitmap PaintSquare(const Painter& paint)
{
    return PaintProgramPicture(PROGRAM_PICTURE_SIZE, PROGRAM_PICTURE_SIZE, paint);
}

void Globe(wxGraphicsContext& gc)
{
    StrokeWith(gc, wxColour(24, 60, 130));
    gc.SetBrush(wxBrush(wxColour(58, 120, 214)));
    gc.DrawEllipse(0.5, 0.5, 12, 12);
    StrokeWith(gc, wxColour(200, 225, 255));
    gc.SetBrush(*wxTRANSPARENT_BRUSH);
    gc.DrawEllipse(3.5, 0.5, 6, 12);
    StrokeLine(gc, 0.5, 6.5, 12.5, 6.5);
    StrokeLine(gc, 2, 3.5, 11, 3.5);
    StrokeLine(gc, 2, 9.5, 11, 9.5);
    // The cable leaves the globe at its lower right and ends in a plug.
    StrokeWith(gc, wxColour(70, 70, 70), 2);
    wxGraphicsPath cable = gc.CreatePath();
    cable.MoveToPoint(10.5, 11);
    cable.AddQuadCurveToPoint(11.5, 14.5, 14, 13);
    gc.StrokePath(cable);
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.SetBrush(wxBrush(wxColour(40, 40, 40)));
    gc.DrawRectangle(13, 11, 3, 4);
}

void LetterN(wxGraphicsContext& gc)
{
    gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(wxColour(204, 0, 0)).Width(3).Cap(wxCAP_PROJECTING).Join(wxJOIN_MITER)));
    wxGraphicsPath path = gc.CreatePath();
    path.MoveToPoint(3.5, 13.5);
    path.AddLineToPoint(3.5, 2.5);
    path.AddLineToPoint(12.5, 13.5);
    path.AddLineToPoint(12.5, 2.5);
    gc.StrokePath(path);
}

void NodesOverHand(wxGraphicsContext& gc)
{
    StrokeWith(gc, wxColour(60, 60, 60));
    StrokeLine(gc, 3.5, 2.5, 12.5, 2.5);
    StrokeLine(gc, 3.5, 2.5, 8, 7);
    StrokeLine(gc, 12.5, 2.5, 8, 7);
    gc.SetBrush(wxBrush(wxColour(240, 170, 30)));
    for (const auto& [x, y] : {std::array<double, 2>{3.5, 2.5}, {12.5, 2.5}, {8, 7}})
        gc.DrawEllipse(x - 2, y - 2, 4, 4);
    // The open hand under them: a palm with a raised thumb.
    StrokeWith(gc, wxColour(150, 95, 50));
    gc.SetBrush(wxBrush(wxColour(236, 188, 140)));
    wxGraphicsPath hand = gc.CreatePath();
    hand.MoveToPoint(1.5, 10.5);
    hand.AddLineToPoint(3.5, 12.5);
    hand.AddLineToPoint(5, 10);
    hand.AddLineToPoint(14.5, 10);
    hand.AddLineToPoint(14.5, 15);
    hand.AddLineToPoint(4, 15);
    hand.CloseSubpath();
    gc.DrawPath(hand);
}

void TwoToneFace(wxGraphicsContext& gc)
{
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.SetBrush(wxBrush(wxColour(196, 196, 196)));
    gc.DrawRoundedRectangle(1.5, 0.5, 13, 15, 3);
    gc.SetBrush(wxBrush(wxColour(120, 120, 120)));
    gc.DrawRectangle(8, 0.5, 4, 15);
    gc.DrawRoundedRectangle(8, 0.5, 6.5, 15, 3);
    StrokeWith(gc, wxColour(20, 20, 20), 1.5);
    StrokeLine(gc, 5.5, 4.5, 5.5, 7);
    StrokeLine(gc, 10.5, 4.5, 10.5, 7);
    gc.SetBrush(*wxTRANSPARENT_BRUSH);
    wxGraphicsPath smile = gc.CreatePath();
    smile.MoveToPoint(4.5, 10.5);
    smile.AddQuadCurveToPoint(8, 13.5, 11.5, 10.5);
    gc.StrokePath(smile);
}

void NetworkCard(wxGraphicsContext& gc)
{
    // The mounting bracket on the left, the board, two chips and the gold contacts along its edge.
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.SetBrush(wxBrush(wxColour(150, 150, 160)));
    gc.DrawRectangle(0, 1, 2, 13);
    StrokeWith(gc, wxColour(20, 90, 50));
    gc.SetBrush(wxBrush(wxColour(46, 139, 87)));
    gc.DrawRectangle(2.5, 2.5, 13, 8);
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.SetBrush(wxBrush(wxColour(30, 30, 30)));
    gc.DrawRectangle(5, 4, 3, 3);
    gc.DrawRectangle(10, 4, 4, 4);
    gc.SetBrush(wxBrush(wxColour(218, 165, 32)));
    for (int x = 4; x <= 14; x += 2)
        gc.DrawRectangle(x, 11, 1, 3);
}

const std::array<Painter, ADDRESS_PICTURE_COUNT> kAddressPainters = {Globe, LetterN, NodesOverHand, TwoToneFace,
                                                                      NetworkCard};

// A sheet of paper with its top right corner folded down.
void Sheet(wxGraphicsContext& gc, const wxColour& paper)
{
    StrokeWith(gc, wxColour(70, 70, 70));
    gc.SetBrush(wxBrush(paper));
    wxGraphicsPath sheet = gc.CreatePath();
    sheet.MoveToPoint(2.5, 0.5);
    sheet.AddLineToPoint(10.5, 0.5);
    sheet.AddLineToPoint(13.5, 3.5);
    sheet.AddLineToPoint(13.5, 15.5);
    sheet.AddLineToPoint(2.5, 15.5);
    sheet.CloseSubpath();
    gc.DrawPath(sheet);
    gc.SetBrush(wxBrush(wxColour(200, 200, 200)));
    wxGraphicsPath fold = gc.CreatePath();
    fold.MoveToPoint(10.5, 0.5);
    fold.AddLineToPoint(10.5, 3.5);
    fold.AddLineToPoint(13.5, 3.5);
    fold.CloseSubpath();
    gc.DrawPath(fold);
}

void HtmlPage(wxGraphicsContext& gc)
{
    Sheet(gc, wxColour(255, 255, 255));
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.SetBrush(wxBrush(wxColour(36, 104, 214)));
    gc.DrawRectangle(3, 2, 7.5, 3);
    gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(wxColour(232, 100, 10)).Width(1.5).Join(wxJOIN_MITER)));
    wxGraphicsPath brackets = gc.CreatePath();
    brackets.MoveToPoint(6.5, 7.5);
    brackets.AddLineToPoint(3.75, 10.25);
    brackets.AddLineToPoint(6.5, 13);
    brackets.MoveToPoint(9.5, 7.5);
    brackets.AddLineToPoint(12.25, 10.25);
    brackets.AddLineToPoint(9.5, 13);
    gc.StrokePath(brackets);
}

void XmlPage(wxGraphicsContext& gc)
{
    Sheet(gc, wxColour(255, 252, 236));
    // A root element and two children hanging from it.
    StrokeWith(gc, wxColour(40, 40, 40));
    StrokeLine(gc, 5.5, 5, 5.5, 12.5);
    StrokeLine(gc, 5.5, 8.5, 8, 8.5);
    StrokeLine(gc, 5.5, 12.5, 8, 12.5);
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.SetBrush(wxBrush(wxColour(24, 140, 58)));
    gc.DrawRectangle(4, 2, 4, 4);
    gc.SetBrush(wxBrush(wxColour(120, 190, 40)));
    gc.DrawRectangle(8, 7, 4, 3);
    gc.DrawRectangle(8, 11, 4, 3);
}

}  // namespace

const wxBitmap& SaveAsHtmlBitmap()
{
    static const wxBitmap bitmap = PaintProgramPicture(PROGRAM_PICTURE_SIZE, PROGRAM_PICTURE_SIZE, HtmlPage);
    return bitmap;
}

const wxBitmap& SaveAsXmlBitmap()
{
    static const wxBitmap bitmap = PaintProgramPicture(PROGRAM_PICTURE_SIZE, PROGRAM_PICTURE_SIZE, XmlPage);
    return bitmap;
}

wxBitmap OwnCommandPicture(UINT command)
{
    if (command == ID_SAVE_VIEW_AS_HTML)
        return SaveAsHtmlBitmap();
    if (command == ID_SAVE_VIEW_AS_XML)
        return SaveAsXmlBitmap();
    return wxNullBitmap;
}

wxBitmap ToolPicture(UINT command, const char* artId)
{
    const wxBitmap own = OwnCommandPicture(command);
    return own.IsOk() ? own : wxArtProvider::GetBitmap(artId, wxART_TOOLBAR, wxSize(PROGRAM_PICTURE_SIZE, PROGRAM_PICTURE_SIZE));
}

const wxBitmap& AddressPictureBitmap(ADDRESS_PICTURE picture)
{
    static std::array<wxBitmap, ADDRESS_PICTURE_COUNT> bitmaps;
    const auto index = static_cast<size_t>(picture);
    if (index >= bitmaps.size())
        return AddressPictureBitmap(ADDRESS_PICTURE::Adapter);
    if (!bitmaps[index].IsOk())
        bitmaps[index] = PaintSquare(kAddressPainters[index]);
    return bitmaps[index];
}

wxBitmap DashboardBannerBitmap(int height)
{
    constexpr int kWidth = 22;
    height = std::max(height, 40);
    return PaintProgramPicture(kWidth, height, [height](wxGraphicsContext& gc) {
        gc.SetPen(*wxTRANSPARENT_PEN);
        gc.SetBrush(gc.CreateLinearGradientBrush(0, 0, 0, height, wxColour(28, 52, 96), wxColour(6, 10, 20)));
        gc.DrawRectangle(0, 0, kWidth, height);
        // A small dial: its arc, its hub and a needle standing right of the middle.
        StrokeWith(gc, wxColour(230, 230, 230), 1.5);
        gc.SetBrush(*wxTRANSPARENT_BRUSH);
        wxGraphicsPath arc = gc.CreatePath();
        arc.AddArc(11, 13, 7, M_PI * 0.8, M_PI * 2.2, true);
        gc.StrokePath(arc);
        StrokeWith(gc, wxColour(230, 60, 40), 1.5);
        StrokeLine(gc, 11, 13, 15.5, 8);
        gc.SetPen(*wxTRANSPARENT_PEN);
        gc.SetBrush(wxBrush(wxColour(192, 192, 192)));
        gc.DrawEllipse(9.5, 11.5, 3, 3);
        // "Dashboard" upwards, from the foot of the strip.
        wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
        font.SetWeight(wxFONTWEIGHT_BOLD);
        gc.SetFont(font, wxColour(235, 235, 235));
        double textWidth = 0;
        double textHeight = 0;
        gc.GetTextExtent("Dashboard", &textWidth, &textHeight);
        if (textWidth + 30 <= height)
            gc.DrawText("Dashboard", (kWidth - textHeight) / 2, height - 6, M_PI / 2);
    });
}

const wxBitmap& DashboardSettingsBitmap()
{
    static const wxBitmap bitmap = PaintSquare([](wxGraphicsContext& gc) {
        // Three sliders, their knobs at different places.
        StrokeWith(gc, wxColour(90, 90, 90), 1.5);
        for (double y : {3.5, 8.0, 12.5})
            StrokeLine(gc, 1.5, y, 14.5, y);
        StrokeWith(gc, wxColour(30, 60, 120));
        gc.SetBrush(wxBrush(wxColour(80, 140, 230)));
        const double knobs[] = {4.0, 10.0, 6.5};
        const double rows[] = {3.5, 8.0, 12.5};
        for (size_t i = 0; i < 3; ++i)
            gc.DrawRectangle(knobs[i] - 1.5, rows[i] - 2.5, 3, 5);
    });
    return bitmap;
}

const wxBitmap& DashboardHideBitmap()
{
    static const wxBitmap bitmap = PaintSquare([](wxGraphicsContext& gc) {
        // A pane's frame and title bar, and an arrow taking it down.
        StrokeWith(gc, wxColour(80, 80, 80));
        gc.SetBrush(wxBrush(wxColour(245, 245, 245)));
        gc.DrawRectangle(1.5, 1.5, 13, 9);
        gc.SetPen(*wxTRANSPARENT_PEN);
        gc.SetBrush(wxBrush(wxColour(60, 100, 170)));
        gc.DrawRectangle(2, 2, 12, 2.5);
        gc.SetBrush(wxBrush(wxColour(200, 40, 40)));
        wxGraphicsPath arrow = gc.CreatePath();
        arrow.MoveToPoint(5, 9);
        arrow.AddLineToPoint(11, 9);
        arrow.AddLineToPoint(8, 15);
        arrow.CloseSubpath();
        gc.FillPath(arrow);
    });
    return bitmap;
}
