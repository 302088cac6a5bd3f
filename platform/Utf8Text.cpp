#include "Utf8Text.h"

#include <cstdint>

std::string MakeValidUtf8(const std::string& text)
{
    static const char kReplacement[] = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(text.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const size_t size = text.size();
    size_t i = 0;
    while (i < size) {
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            out += static_cast<char>(lead);
            i++;
            continue;
        }
        const size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                              : lead >= 0xF0 && lead <= 0xF4                               ? 4
                                                                                           : 0;
        uint32_t codePoint = length == 2 ? lead & 0x1Fu : length == 3 ? lead & 0x0Fu : lead & 0x07u;
        size_t taken = 1;
        while (length != 0 && taken < length && i + taken < size && (bytes[i + taken] & 0xC0) == 0x80) {
            codePoint = (codePoint << 6) | (bytes[i + taken] & 0x3Fu);
            taken++;
        }
        static const uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        const bool wellFormed = length != 0 && taken == length && codePoint >= kSmallest[length] &&
                                codePoint <= 0x10FFFF && !(codePoint >= 0xD800 && codePoint <= 0xDFFF);
        if (wellFormed && (codePoint == 0xFFFE || codePoint == 0xFFFF)) {
            out += kReplacement;
            i += length;
        } else if (wellFormed) {
            out.append(text, i, length);
            i += length;
        } else {
            // One replacement for the lead byte; what follows is read again as a new start.
            out += kReplacement;
            i++;
        }
    }
    return out;
}
