#pragma once
// What the window tests share: the event loop that their main keeps active, and a way to let the
// windows handle what was queued for them.
#include <chrono>
#include <functional>

// Handles every queued event and pending idle work, then returns.
void PumpEvents();
// Pumps until the condition holds or the time is up; the condition's last answer.
bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds(5));
// GTK's criticals so far in this test program (the toolkit's structured log passes by the log
// handlers that fail a test): a test compares the count before and after a window opens.
int ToolkitCriticals();
// GTK's warnings and criticals so far, counted the same way.
int ToolkitWarnings();

#include <string>

// A file under the tests' data folder. Built by appending: GCC 12 at -O1 takes the inlined copy of
// `std::string(literal) + literal` for an out-of-bounds read (-Warray-bounds) where there is none.
inline std::string TestDataPath(const char* relative)
{
    std::string path = ZELNA_TEST_DATA_DIR;
    path += relative;
    return path;
}
