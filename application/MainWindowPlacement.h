#pragma once
// Where the main window first opens on the desktop: most of the work area, centred in it, so that
// the whole window with its frame is on the screen whatever the screen's size.

struct WINDOW_PLACE {
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
    bool operator==(const WINDOW_PLACE&) const = default;
};

// The share of the work area's width and height the window takes, in percent.
constexpr int MAIN_WINDOW_AREA_PERCENT = 85;

// The window's outer place on a work area (the screen less the desktop's panels): 85 % of it each
// way, centred. An empty area gives an empty place: the caller keeps the toolkit's default.
WINDOW_PLACE MainWindowPlace(const WINDOW_PLACE& workArea);
