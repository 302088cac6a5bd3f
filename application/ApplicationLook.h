#pragma once
// The visual styles of the "Application Look" submenu: each look is a set of colours for the bars,
// tabs, captions and panes the toolkit draws (given to it as a style sheet) and for what the program
// draws itself (the docking panes' captions, the window tabs, the toolbars, grid headings, summary
// groups and chart frames). Text on every ground the toolkit writes in its own dark text colour is
// kept dark; only the menu bar and the captions, whose text colour the look sets, may be dark.
#include <string>

#include "WinTypes.h"

struct LOOK_PALETTE {
    // The menu bar: its ground, its text and the line under it.
    COLORREF MenuBarFace;
    COLORREF MenuBarText;
    COLORREF BarBorder;
    // Toolbars, their ground from top to bottom; a button or menu entry under the pointer.
    COLORREF ToolBarTop;
    COLORREF ToolBarBottom;
    COLORREF Highlight;
    COLORREF HighlightText;
    // Docking panes' captions, their ground from left to right and their text.
    COLORREF CaptionFace;
    COLORREF CaptionEnd;
    COLORREF CaptionText;
    // Tabs: the strip behind them (and a tab in the back), the tab in front, their text.
    COLORREF TabStrip;
    COLORREF TabSelected;
    COLORREF TabText;
    // The ground of panes and dialogs, and the lines between panes (borders, splitter bars).
    COLORREF PaneFace;
    COLORREF PaneBorder;
    // Column headings of the lists and grids.
    COLORREF HeaderFace;
    COLORREF HeaderText;
    // The group rows of the summaries under the lists.
    COLORREF GroupFace;
    COLORREF GroupText;
    // The frame around a chart.
    COLORREF ChartFrame;
};

// The settings value `ApplicationLook`: 0 to 12 are the submenu's looks in its order; the base look
// and the plain office look are only read from stored settings.
constexpr int LOOK_BASE = 32934;
constexpr int LOOK_OFFICE_XP = 32935;
constexpr int LOOK_COMMAND_COUNT = 13;

// The colours of a look; nullptr for a value that names no look (such a value changes nothing).
// "Office 2007 Luna" (3) and "Office 2007 Silver" (5) share their colours.
const LOOK_PALETTE* FindLookPalette(int look);

// The toolkit's style sheet (GTK CSS) of a look: the menu bar, toolbars, notebook tabs, list
// headings, splitter bars and the ground of windows in the look's colours.
std::string BuildLookStyleSheet(const LOOK_PALETTE& palette);

// "#rrggbb" of a colour.
std::string LookColourText(COLORREF colour);
