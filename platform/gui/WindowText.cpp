#include "WindowText.h"

#include "Utf8Text.h"

wxString WindowText(std::string_view text)
{
    const std::string valid = MakeValidUtf8(text);
    return wxString::FromUTF8(valid.data(), valid.size());
}
