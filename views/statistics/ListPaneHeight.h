#pragma once
// How tall a statistics tab's list pane opens: two thirds of the tab's height (toolbar included),
// counted as (height / 3) x 2 in whole pixels; a tab too low for that to reach 100 pixels keeps the
// pane at the height it has. The summary pane below takes the rest.

// windowHeight: the tab's whole height; currentHeight: the list pane's height before.
int InitialListPaneHeight(int windowHeight, int currentHeight);
