#pragma once
// What the window tests share: the event loop that their main keeps active, and a way to let the
// windows handle what was queued for them.
#include <chrono>
#include <functional>

// Handles every queued event and pending idle work, then returns.
void PumpEvents();
// Pumps until the condition holds or the time is up; the condition's last answer.
bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds(5));
