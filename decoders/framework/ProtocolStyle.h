#pragma once
// The display style of one protocol: kept per protocol row in PROTOCOL.STY and, in the same layout,
// inside every port definition.
#include <cstddef>

#include "WinTypes.h"

struct PROTOCOL_STYLE {
    COLORREF Colour;
    char FaceName[44];
    int32_t PointSize;
    int32_t Weight;
    BYTE Reserved[4];
};
static_assert(sizeof(PROTOCOL_STYLE) == 60);
static_assert(offsetof(PROTOCOL_STYLE, FaceName) == 4);
static_assert(offsetof(PROTOCOL_STYLE, PointSize) == 48);
static_assert(offsetof(PROTOCOL_STYLE, Weight) == 52);
static_assert(offsetof(PROTOCOL_STYLE, Reserved) == 56);
