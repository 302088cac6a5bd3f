#pragma once
// The chart tests' look at a chart's right edge: labels centred under the plot's last point must keep
// clear of the window's edge.
#include <wx/image.h>

#include "ChartCtrl.h"

namespace test_support {

// The pixels of the chart's last `columns` columns drawn in another colour than the background.
inline int PixelsDrawnAtTheRightEdge(CChartCtrl& chart, int columns = 3)
{
    const wxSize size = chart.GetClientSize();
    const wxImage image = chart.RenderBitmap(size).ConvertToImage();
    const wxColour background(image.GetRed(size.x - 1, 0), image.GetGreen(size.x - 1, 0),
                              image.GetBlue(size.x - 1, 0));
    int drawn = 0;
    for (int y = 0; y < size.y; ++y)
        for (int x = size.x - columns; x < size.x; ++x)
            if (wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)) != background)
                ++drawn;
    return drawn;
}

}  // namespace test_support
