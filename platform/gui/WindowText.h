#pragma once
// The one way text from the core becomes a window's text. The core's texts are UTF-8, but names,
// requests, messages and decoded fields carry what came off the wire, which may be any bytes;
// wxString::FromUTF8 turns a text that holds one bad byte into an empty string. Here each bad
// sequence becomes U+FFFD and the rest of the text stays.
#include <wx/string.h>

#include <string_view>

wxString WindowText(std::string_view text);
