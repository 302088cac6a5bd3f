#pragma once
// Where the main window opens on the desktop: where the user left it when the program last closed,
// kept in the settings store, or else most of the work area, centred, so that the whole window with
// its frame is on the screen whatever the screen's size.

class CSettingsStore;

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

// The window as it closed: its outer place while neither maximised nor minimised, and whether it
// was maximised. Kept under "Windows\MainFrame" as the values "Left", "Top", "Width", "Height" and
// "Maximized".
struct MAIN_WINDOW_STATE {
    WINDOW_PLACE Place;
    bool Maximized = false;
    bool operator==(const MAIN_WINDOW_STATE&) const = default;
};

inline constexpr const char* MAIN_WINDOW_KEY = "Windows\\MainFrame";

// A kept place smaller than this each way is not worth opening at.
constexpr int MAIN_WINDOW_LEAST_WIDTH = 400;
constexpr int MAIN_WINDOW_LEAST_HEIGHT = 300;

void SaveMainWindowState(CSettingsStore& store, const MAIN_WINDOW_STATE& state);
// False, with nothing read, when the store keeps no complete place.
bool LoadMainWindowState(const CSettingsStore& store, MAIN_WINDOW_STATE* state);

// The place the window opens at on a work area: the kept place, made to fit the area (no larger
// than it, and moved onto it when it lies partly or wholly outside, as after a change of screens),
// or the default place when nothing usable was kept.
WINDOW_PLACE StartingMainWindowPlace(const MAIN_WINDOW_STATE* kept, const WINDOW_PLACE& workArea);
