#include "MainWindowPlacement.h"

#include <algorithm>
#include <cstdint>

#include "SettingsStore.h"

namespace {

struct PLACE_VALUE {
    const char* Name;
    int WINDOW_PLACE::*Field;
};

constexpr PLACE_VALUE kPlaceValues[] = {
    {"Left", &WINDOW_PLACE::X},
    {"Top", &WINDOW_PLACE::Y},
    {"Width", &WINDOW_PLACE::Width},
    {"Height", &WINDOW_PLACE::Height},
};

constexpr const char* kMaximized = "Maximized";

// A position left of or above the screen's origin is kept as its 32-bit two's complement.
DWORD AsDword(int value)
{
    return static_cast<DWORD>(static_cast<int32_t>(value));
}

int FromDword(DWORD value)
{
    return static_cast<int32_t>(value);
}

// Moves [start, start + length) into [areaStart, areaStart + areaLength), which holds it.
int FitInto(int start, int length, int areaStart, int areaLength)
{
    return std::clamp(start, areaStart, areaStart + areaLength - length);
}

}  // namespace

WINDOW_PLACE MainWindowPlace(const WINDOW_PLACE& workArea)
{
    if (workArea.Width <= 0 || workArea.Height <= 0)
        return {};
    WINDOW_PLACE place;
    place.Width = workArea.Width * MAIN_WINDOW_AREA_PERCENT / 100;
    place.Height = workArea.Height * MAIN_WINDOW_AREA_PERCENT / 100;
    place.X = workArea.X + (workArea.Width - place.Width) / 2;
    place.Y = workArea.Y + (workArea.Height - place.Height) / 2;
    return place;
}

void SaveMainWindowState(CSettingsStore& store, const MAIN_WINDOW_STATE& state)
{
    for (const PLACE_VALUE& value : kPlaceValues)
        store.SetDword(MAIN_WINDOW_KEY, value.Name, AsDword(state.Place.*value.Field));
    store.SetDword(MAIN_WINDOW_KEY, kMaximized, state.Maximized ? 1 : 0);
}

bool LoadMainWindowState(const CSettingsStore& store, MAIN_WINDOW_STATE* state)
{
    MAIN_WINDOW_STATE read;
    for (const PLACE_VALUE& value : kPlaceValues) {
        DWORD stored = 0;
        if (!store.QueryDword(MAIN_WINDOW_KEY, value.Name, &stored))
            return false;
        read.Place.*value.Field = FromDword(stored);
    }
    DWORD maximized = 0;
    if (store.QueryDword(MAIN_WINDOW_KEY, kMaximized, &maximized))
        read.Maximized = maximized != 0;
    *state = read;
    return true;
}

WINDOW_PLACE StartingMainWindowPlace(const MAIN_WINDOW_STATE* kept, const WINDOW_PLACE& workArea)
{
    if (workArea.Width <= 0 || workArea.Height <= 0)
        return {};
    if (kept == nullptr || kept->Place.Width < MAIN_WINDOW_LEAST_WIDTH || kept->Place.Height < MAIN_WINDOW_LEAST_HEIGHT)
        return MainWindowPlace(workArea);
    WINDOW_PLACE place = kept->Place;
    place.Width = std::min(place.Width, workArea.Width);
    place.Height = std::min(place.Height, workArea.Height);
    place.X = FitInto(place.X, place.Width, workArea.X, workArea.Width);
    place.Y = FitInto(place.Y, place.Height, workArea.Y, workArea.Height);
    return place;
}
