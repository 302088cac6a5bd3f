#pragma once
// A bar of colour swatches with the colour in use shown first and an "Other..." button for a free
// choice. A click on a swatch or a colour chosen through "Other..." makes it the bar's colour and
// sends EVT_COLOUR_BAR_CHANGED (the int holds the COLORREF) to the parent.
#include <vector>

#include <wx/panel.h>

#include "WinTypes.h"

wxDECLARE_EVENT(EVT_COLOUR_BAR_CHANGED, wxCommandEvent);

class CColourBar : public wxPanel {
public:
    CColourBar(wxWindow* parent, wxWindowID id);

    COLORREF GetColour() const { return m_Colour; }
    // Shows the colour; sends nothing.
    void SetColour(COLORREF colour);
    // What a click on a swatch or a choice in the "Other..." dialog does.
    void ChooseColour(COLORREF colour);
    static const std::vector<COLORREF>& Swatches();

private:
    wxWindow* m_Current;
    COLORREF m_Colour = 0;
};
