#pragma once
// Three-way comparisons for the sort callbacks of the list views: 1 sorts after, -1 before, 0 equal.
#include "WinTypes.h"

int CompareInt(int32_t a, int32_t b);
int CompareUInt(uint32_t a, uint32_t b);
int CompareDouble(double a, double b);
int CompareInt64(uint32_t lowA, int32_t highA, uint32_t lowB, int32_t highB);
// Frame types in the fixed display order of the protocol columns; an unknown first type compares equal.
int CompareProtocolOrder(int typeA, int typeB);
