#pragma once
// The dashboard's dial arithmetic: the full scale that follows the adapter's link speed, the range
// fractions, the decade dials' band tops and needle positions, and the tick texts.
//
// A decade dial runs 0-500 in five bands of 100 units; band n ends at its top value Tn = f x Dn /
// scale, where f is the gauge's range fraction and Dn the dial's decade for a 100 Mbit/s link. The
// needle is linear inside a band, so each band covers its top value from 0: a rate just above a
// band top jumps forward by the ratio of the two tops (x 100). The percentage dial runs 0-100.
#include <string>

#include "WinTypes.h"

enum class GaugeDial { PacketRate, BitRate, Utilisation };

constexpr int GAUGE_BANDS = 5;
constexpr int GAUGE_RANGE_INDEXES = 10;
// The highest range index, 100 % of the full scale; the initial range of every gauge.
constexpr DWORD GAUGE_FULL_RANGE = 9;
constexpr double DECADE_DIAL_MAXIMUM = 500.0;
constexpr double PERCENT_DIAL_MAXIMUM = 100.0;

// 0.1 from 1 Gbit/s, 1 from 100 Mbit/s, else 10 (an unknown speed, 0, too).
double GaugeScaleFactor(ULONGLONG linkSpeed);
// (k + 1) / 10 for a range index k of 0-9. An index from elsewhere (a settings file written by
// hand, a list without a selection) stands for the full range instead of a zero range, which
// would divide by zero.
double GaugeRangeFraction(DWORD rangeIndex);

// Top value of band 0-4 of a decade dial.
double GaugeBandTop(GaugeDial dial, int band, double fraction, double scale);
// The needle of a decade dial for a rate: 100 x n + 100 x rate / Tn in the first band n whose top
// holds the rate, the last band unbounded (above T4 the position passes 500).
double DecadeDialPosition(GaugeDial dial, double rate, double fraction, double scale);
// The needle of the percentage dial: the utilisation in the units of its labels.
double PercentDialPosition(double utilisation, double fraction);

// A tick value in three significant characters at most: 100, 1K, 2.5M, 1.2K for 1,250 (the second
// decimal dropped, not rounded).
std::string MakeTickText(double value);
// The text of major tick `tick` of a dial: "0" for tick 0, then the band tops (decade dials, ticks
// 1-5) or 25 % steps of the range (percentage dial, ticks 1-4). Empty for a tick the dial has not.
std::string GaugeTickText(GaugeDial dial, int tick, double fraction, double scale);
