#pragma once
// How the two-pane splitter shares its client area when it changes shape: stacked, each row gets
// half the height; side by side, the first column a third of the width and the second column twice
// that, so that the view moved to the right gets the larger share. Integer division throughout, as
// the saved layouts of the packet window expect.

struct PANE_SIZES {
    int First;   // top row or left column
    int Second;  // bottom row or right column
};

constexpr PANE_SIZES SplitPaneSizes(bool sideBySide, int width, int height)
{
    if (sideBySide)
        return {width / 3, 2 * (width / 3)};
    return {height / 2, height / 2};
}
