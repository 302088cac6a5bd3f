#pragma once
// The arithmetic of the window functions, without a window.

// The columns a window of that width shows: the width + 1 + the frame's width gives 11 from 1200
// pixels on, 9 from 1000, 7 from 800, 5 from 600, 3 from 400 and 1 below.
double ColumnsForWidth(int width, int frameWidth);

// The height a pane of a two-row splitter gets when it takes the whole splitter: the splitter's
// height less 11 pixels, or the second row's height when that leaves less than 100.
int SplitterAvailableHeight(int splitterHeight, int secondRowHeight);

// The shift of a control's right edge on a wide screen: (screen width - 800) / divisor above 800
// pixels, else 0.
int WidenedControlShift(int fullScreenWidth, int divisor);
