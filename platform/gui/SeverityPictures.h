#pragma once
// The pictures of the four severities of the diagnosis events, 16 x 16: 0 Information, 1 Notice,
// 2 Warning, 3 Critical. The diagnosis grid's severity cells, the diagnosis toolbar's buttons and
// the Diagnosis settings page all show these. Warning and Critical are the desktop theme's own;
// Information and Notice are drawn here, since the theme gives both one and the same picture.
#include <wx/bitmap.h>

constexpr int SEVERITY_PICTURE_COUNT = 4;

// The picture of a severity; one outside 0 to 3 gets Information's.
const wxBitmap& SeverityPictureBitmap(int severity);
