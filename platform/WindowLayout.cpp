#include "WindowLayout.h"

double ColumnsForWidth(int width, int frameWidth)
{
    const int total = width + 1 + frameWidth;
    if (total >= 1200)
        return 11;
    if (total >= 1000)
        return 9;
    if (total >= 800)
        return 7;
    if (total >= 600)
        return 5;
    if (total >= 400)
        return 3;
    return 1;
}

int SplitterAvailableHeight(int splitterHeight, int secondRowHeight)
{
    const int available = splitterHeight - 11;
    return available < 100 ? secondRowHeight : available;
}

int WidenedControlShift(int fullScreenWidth, int divisor)
{
    if (fullScreenWidth <= 800 || divisor == 0)
        return 0;
    return (fullScreenWidth - 800) / divisor;
}
