#pragma once
// The containers' debug trace lines ("file (line): (class) ..."). The shipped program writes nothing;
// the format is still checked by the compiler so that a trace line never goes stale.
[[gnu::format(printf, 1, 2)]] inline void DebugTrace(const char* /*format*/, ...) {}
