#pragma once
// The percentage bar of a summary grid cell, without a window: the whole percentage a counter has of
// its total, and where the window draws the bar, its frame and the counter's text over it. The
// window draws exactly the rectangles and colours this gives.
#include <string>

#include "WinTypes.h"

// The bar's gradient, left to right, and its frame.
constexpr COLORREF PERCENT_BAR_START_COLOUR = 0x00FFC0A0;  // RGB(160, 192, 255)
constexpr COLORREF PERCENT_BAR_END_COLOUR = 0x00FFEBE1;    // RGB(225, 235, 255)
constexpr COLORREF PERCENT_BAR_FRAME_COLOUR = 0x00FA5300;  // RGB(0, 83, 250)

// The whole percentage value has of total, truncated toward zero and kept within 0 to 100: a total of
// 0 (nothing counted yet) and a value or total that is not a number give 0, and a value above its
// total fills the cell without running past it.
int PercentOfTotal(double value, double total);
// The same for a share already in percent, as the list grids' bar cells hold it.
int WholePercent(double percent);

// Where a bar cell's parts lie in a cell from left to right (exclusive) and top to bottom.
struct PERCENT_BAR_LAYOUT {
    RECT Bar{};            // the filled part, from the cell's left edge; at least one pixel wide
    bool Framed = false;   // the bar gets a one-pixel frame: only under a text
    int TextLeft = 0;      // the text is right-aligned, two pixels from the cell's right edge
    int TextTop = 0;
    // The text is drawn twice, clipped: over the bar in the item's colour, and over the rest of the
    // cell in the cell's colour. A full bar leaves no rest.
    bool DrawRest = false;
    RECT Rest{};
};

// The layout of a bar of percent (0 to 100) in cell for a text of textWidth pixels (empty: none).
PERCENT_BAR_LAYOUT LayoutPercentBar(const RECT& cell, int percent, int textWidth, bool hasText);

// A summary grid's bar item: the counter's text and the percentage of its total that the bar shows.
class CPercentBar {
public:
    // The text shown (the counter formatted by the caller) and the bar's share of total.
    void SetValue(double value, double total, std::string text);
    void Clear();

    int GetPercent() const { return m_Percent; }
    const std::string& GetText() const { return m_Text; }

private:
    std::string m_Text;
    int m_Percent = 0;
};
