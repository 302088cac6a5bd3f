#include "ColourBar.h"

#include <wx/button.h>
#include <wx/colordlg.h>
#include <wx/dcclient.h>
#include <wx/sizer.h>

wxDEFINE_EVENT(EVT_COLOUR_BAR_CHANGED, wxCommandEvent);

namespace {

constexpr COLORREF Rgb(int red, int green, int blue)
{
    return static_cast<COLORREF>(red) | (static_cast<COLORREF>(green) << 8) | (static_cast<COLORREF>(blue) << 16);
}

wxColour ToColour(COLORREF colour)
{
    return wxColour(static_cast<unsigned char>(colour & 0xFF), static_cast<unsigned char>((colour >> 8) & 0xFF),
                    static_cast<unsigned char>((colour >> 16) & 0xFF));
}

COLORREF FromColour(const wxColour& colour)
{
    return Rgb(colour.Red(), colour.Green(), colour.Blue());
}

// One painted square of a colour.
class CSwatch : public wxWindow {
public:
    CSwatch(wxWindow* parent, COLORREF colour, int size)
        : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxSize(size, size)), m_Colour(colour)
    {
        SetMinSize(wxSize(size, size));
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxPaintDC dc(this);
            dc.SetPen(*wxGREY_PEN);
            dc.SetBrush(wxBrush(ToColour(m_Colour)));
            dc.DrawRectangle(GetClientRect());
        });
    }
    COLORREF m_Colour;
};

}  // namespace

const std::vector<COLORREF>& CColourBar::Swatches()
{
    static const std::vector<COLORREF> swatches = {
        Rgb(0, 0, 0),       Rgb(128, 0, 0),   Rgb(0, 128, 0),   Rgb(128, 128, 0), Rgb(0, 0, 128),
        Rgb(128, 0, 128),   Rgb(0, 128, 128), Rgb(128, 128, 128), Rgb(192, 192, 192), Rgb(255, 0, 0),
        Rgb(0, 160, 0),     Rgb(200, 140, 0), Rgb(0, 0, 255),   Rgb(255, 0, 255), Rgb(0, 150, 200),
        Rgb(160, 80, 0),
    };
    return swatches;
}

CColourBar::CColourBar(wxWindow* parent, wxWindowID id) : wxPanel(parent, id)
{
    const int size = FromDIP(18);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    m_Current = new CSwatch(this, m_Colour, FromDIP(28));
    row->Add(m_Current, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(10));
    auto* grid = new wxGridSizer(2, static_cast<int>(Swatches().size() / 2), 2, 2);
    for (COLORREF colour : Swatches()) {
        auto* swatch = new CSwatch(this, colour, size);
        swatch->Bind(wxEVT_LEFT_DOWN, [this, colour](wxMouseEvent&) { ChooseColour(colour); });
        grid->Add(swatch);
    }
    row->Add(grid, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(10));
    auto* other = new wxButton(this, wxID_ANY, "Other...");
    other->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        wxColourData data;
        data.SetColour(ToColour(m_Colour));
        wxColourDialog dialog(this, &data);
        if (dialog.ShowModal() == wxID_OK)
            ChooseColour(FromColour(dialog.GetColourData().GetColour()));
    });
    row->Add(other, 0, wxALIGN_CENTER_VERTICAL);
    SetSizer(row);
}

void CColourBar::SetColour(COLORREF colour)
{
    m_Colour = colour;
    static_cast<CSwatch*>(m_Current)->m_Colour = colour;
    m_Current->Refresh();
}

void CColourBar::ChooseColour(COLORREF colour)
{
    SetColour(colour);
    wxCommandEvent event(EVT_COLOUR_BAR_CHANGED, GetId());
    event.SetEventObject(this);
    event.SetInt(static_cast<int>(colour));
    ProcessWindowEvent(event);
}
