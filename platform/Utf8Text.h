#pragma once
// Text for files that other programs read and for the windows.
#include <string>
#include <string_view>

// The text as well-formed UTF-8, for files other programs read and for the windows: each bad
// sequence becomes one U+FFFD (a byte that starts no sequence, such as a stray continuation byte, C0,
// C1 or F5 to FF, or the longest start of a sequence that is cut short or broken off: an overlong
// form, a surrogate or a value past U+10FFFF breaks at its second byte), and so do U+FFFE and U+FFFF,
// which XML refuses. Names, requests and summaries come off the wire and may hold any bytes. Control
// characters are left to the caller, whose format decides what becomes of them.
std::string MakeValidUtf8(std::string_view text);
