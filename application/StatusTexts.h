#pragma once
// What the application's services write into the panes of the main frame's status bar. The window
// only puts these texts in place.
#include <cstdint>
#include <string>

#include "LocaleFormatter.h"
#include "WinTypes.h"

enum STATUS_PANE : int {
    STATUS_PANE_TEXT = 0,           // general text, or the progress bar
    STATUS_PANE_CAPTURE_STATE = 1,  // owned by the main frame
    STATUS_PANE_COUNTS = 2,
    STATUS_PANE_WIRE_SPEED = 3,
    STATUS_PANE_COUNT = 4,
};

// The count pane when nothing is counted.
constexpr const char* NO_INFORMATION_TEXT = "(no information)";
// The count pane while a capture window is active: the frames it holds.
constexpr const char* FRAME_COUNT_FORMAT = "Packets: %s";
constexpr const char* CAPTURE_ON_TEXT = "Capture is ON";
constexpr const char* CAPTURE_OFF_TEXT = "Capture is OFF";

// The count pane: `format` (a caller's text with one "%s", such as "%s protocol(s)") with the number
// as the locale formatter shows it: grouped, and from 1,000,000 on abbreviated to millions
// ("1.000M"). "%%" stands for a percent sign; a null format gives the number alone.
std::string FormatStatusCount(const char* format, int32_t count, const CLocaleFormatter& formatter);
std::string FormatStatusCountUnsigned(const char* format, uint32_t count, const CLocaleFormatter& formatter);

// The wire speed pane, "Wire speed: 100 Mbit/s", from the adapter's link speed in bits per second:
// whole megabits, rounded down.
std::string FormatLinkSpeed(ULONGLONG bitsPerSecond);

// The capture state pane: "Capture is OFF" when the engine is idle, "Capture is ON" while it
// captures, waits for its trigger or is paused. IsCaptureOn chooses the pane's icon the same way.
bool IsCaptureOn(int captureState);
const char* GetCaptureStateText(int captureState);
