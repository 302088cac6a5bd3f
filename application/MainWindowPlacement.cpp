#include "MainWindowPlacement.h"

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
