#pragma once
// Text for files that other programs read.
#include <string>

// The text as well-formed UTF-8, for files other programs read: every byte that does not start a
// well-formed sequence (a stray continuation byte, an overlong form, a surrogate, a value past
// U+10FFFF, a sequence cut short) becomes U+FFFD, and so do U+FFFE and U+FFFF, which XML refuses.
// Names and summaries come off the wire and may hold any bytes. Control characters are left to the
// caller, whose format decides what becomes of them.
std::string MakeValidUtf8(const std::string& text);
