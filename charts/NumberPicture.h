#pragma once
// Numbers as the value axis and the data grid show them: a picture such as "#,##0.0" says whether
// thousands are grouped (a "," in it) and, with the decimals, how many digits follow the point.
#include <string>

struct NUMBER_PICTURE {
    bool Grouped = true;
    int Decimals = 0;
};

// "#,##0" is grouped with no decimals, "##0.000" ungrouped; decimals beyond 9 are cut to 9.
NUMBER_PICTURE MakeNumberPicture(const char* picture, int decimals);

// value in the picture: "1,234.5"; a value that is not finite gives an empty text.
std::string FormatChartNumber(double value, const NUMBER_PICTURE& picture);
