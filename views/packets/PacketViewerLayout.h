#pragma once
// How a packet viewer window shares its height between the decoded pane above and the hex pane below.

// The decoded pane's height in a window `windowHeight` pixels high: two thirds less 40, or `current`
// when a third of the window is under 70 pixels (the hex pane would have no room left).
constexpr int ViewerDecodedPaneHeight(int windowHeight, int current)
{
    return windowHeight / 3 < 70 ? current : 2 * (windowHeight / 3) - 40;
}
