#include "PercentBar.h"

#include <cmath>
#include <utility>

int WholePercent(double percent)
{
    if (!(percent > 0.0))  // also NaN
        return 0;
    if (percent >= 100.0)
        return 100;
    return static_cast<int>(percent);  // truncated toward zero
}

int PercentOfTotal(double value, double total)
{
    if (!(total > 0.0) || !std::isfinite(total))
        return 0;
    return WholePercent(value / total * 100.0);
}

PERCENT_BAR_LAYOUT LayoutPercentBar(const RECT& cell, int percent, int textWidth, bool hasText)
{
    if (percent < 0)
        percent = 0;
    if (percent > 100)
        percent = 100;
    PERCENT_BAR_LAYOUT layout;
    const LONG width = cell.right - cell.left;
    layout.Bar.left = cell.left;
    layout.Bar.top = cell.top + 1;
    layout.Bar.bottom = cell.bottom - 1;
    layout.Bar.right = cell.left + width * percent / 100;
    if (layout.Bar.right <= layout.Bar.left)
        layout.Bar.right = layout.Bar.left + 1;
    layout.Framed = hasText;
    layout.TextLeft = cell.right - textWidth - 2;
    layout.TextTop = cell.top + 1;
    layout.DrawRest = percent < 100;
    if (layout.DrawRest)
        layout.Rest = RECT{layout.Bar.right, cell.top, cell.right, cell.bottom};
    return layout;
}

void CPercentBar::SetValue(double value, double total, std::string text)
{
    m_Text = std::move(text);
    m_Percent = PercentOfTotal(value, total);
}

void CPercentBar::Clear()
{
    m_Text.clear();
    m_Percent = 0;
}
