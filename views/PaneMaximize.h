#pragma once
// "Maximize Pane" and "Restore Panes" of a view in a two-pane splitter: the extent (width of
// columns side by side, height of stacked rows) that the view's pane gets.

// The splitter's extent less 11 pixels for the bar and borders; a splitter too small for that to
// reach 100 pixels keeps the second pane's current extent instead.
constexpr int GetMaximizedPaneExtent(int splitterExtent, int secondPaneExtent)
{
    return splitterExtent - 11 < 100 ? secondPaneExtent : splitterExtent - 11;
}

// Each pane's extent after a restore: half of what a maximised pane gets.
constexpr int GetRestoredPaneExtent(int splitterExtent, int secondPaneExtent)
{
    return GetMaximizedPaneExtent(splitterExtent, secondPaneExtent) / 2;
}
