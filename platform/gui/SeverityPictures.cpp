#include "SeverityPictures.h"

#include <array>
#include <cstring>
#include <functional>
#include <memory>

#include <wx/artprov.h>
#include <wx/graphics.h>
#include <wx/image.h>

namespace {

constexpr int kSize = 16;

// A picture painted onto a transparent image.
wxBitmap Paint(const std::function<void(wxGraphicsContext&)>& paint)
{
    wxImage image(kSize, kSize);
    image.InitAlpha();
    std::memset(image.GetAlpha(), 0, static_cast<size_t>(kSize) * kSize);
    {
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(image));
        if (gc) {
            gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
            paint(*gc);
        }
    }
    return wxBitmap(image);
}

// A blue disc with a white letter i.
void Information(wxGraphicsContext& gc)
{
    gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(wxColour(32, 74, 135)).Width(1.0)));
    gc.SetBrush(wxBrush(wxColour(52, 101, 164)));
    gc.DrawEllipse(1.0, 1.0, 14.0, 14.0);
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.SetBrush(*wxWHITE_BRUSH);
    gc.DrawEllipse(6.9, 3.2, 2.2, 2.2);
    gc.DrawRectangle(7.0, 6.6, 2.0, 6.2);
}

// A lit bulb: a yellow glass over a grey screw base.
void Notice(wxGraphicsContext& gc)
{
    gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(wxColour(196, 160, 0)).Width(1.0)));
    gc.SetBrush(wxBrush(wxColour(252, 233, 79)));
    gc.DrawEllipse(3.0, 0.5, 10.0, 10.0);
    gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(wxColour(85, 87, 83)).Width(1.0)));
    gc.SetBrush(wxBrush(wxColour(186, 189, 182)));
    gc.DrawRectangle(5.5, 10.5, 5.0, 4.0);
    wxGraphicsPath thread = gc.CreatePath();
    thread.MoveToPoint(5.5, 12.5);
    thread.AddLineToPoint(10.5, 12.5);
    gc.StrokePath(thread);
}

}  // namespace

const wxBitmap& SeverityPictureBitmap(int severity)
{
    static std::array<wxBitmap, SEVERITY_PICTURE_COUNT> pictures;
    const auto index = static_cast<size_t>(severity >= 0 && severity < SEVERITY_PICTURE_COUNT ? severity : 0);
    if (!pictures[index].IsOk()) {
        switch (index) {
        case 0:
            pictures[index] = Paint(Information);
            break;
        case 1:
            pictures[index] = Paint(Notice);
            break;
        default:
            pictures[index] =
                wxArtProvider::GetBitmap(index == 2 ? wxART_WARNING : wxART_ERROR, wxART_MENU, wxSize(kSize, kSize));
            break;
        }
    }
    return pictures[index];
}
