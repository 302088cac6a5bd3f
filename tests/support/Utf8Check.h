#pragma once
// Whether a file's text is UTF-8 that any reader accepts, checked by the C library's own converter
// rather than by the program's code; and whether it holds a DEL or a control character other than
// tab and line breaks, which HTML and XML readers refuse.
#include <iconv.h>

#include <string>
#include <vector>

inline bool IsValidUtf8(const std::string& text)
{
    iconv_t converter = iconv_open("UTF-32LE", "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1))
        return false;
    std::string in = text;
    std::vector<char> out(in.size() * 4 + 4);
    char* inPointer = in.data();
    size_t inLeft = in.size();
    char* outPointer = out.data();
    size_t outLeft = out.size();
    const size_t result = iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft);
    iconv_close(converter);
    return result != static_cast<size_t>(-1) && inLeft == 0;
}

inline bool HasForbiddenControl(const std::string& text)
{
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && c != '\t' && c != '\n' && c != '\r') || u == 0x7F)
            return true;
    }
    return false;
}

// A name as it may come off the wire: an overlong lead byte, a byte no UTF-8 holds, a DEL, a cut
// sequence, all between printable parts.
inline const std::string kHostileName = "evil\xC1\x81-\xFF-\x7F-host\xE2\x82";
