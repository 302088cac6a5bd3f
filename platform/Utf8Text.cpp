#include "Utf8Text.h"

#include <cstdint>

namespace {

// The bytes a well-formed sequence may continue with at its second byte, by its lead byte; the
// bytes after that are always 80 to BF.
bool SecondByteFits(unsigned char lead, unsigned char second)
{
    switch (lead) {
    case 0xE0: return second >= 0xA0 && second <= 0xBF;  // no overlong three-byte form
    case 0xED: return second >= 0x80 && second <= 0x9F;  // no surrogate
    case 0xF0: return second >= 0x90 && second <= 0xBF;  // no overlong four-byte form
    case 0xF4: return second >= 0x80 && second <= 0x8F;  // nothing past U+10FFFF
    default: return second >= 0x80 && second <= 0xBF;
    }
}

}  // namespace

std::string MakeValidUtf8(std::string_view text)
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
        // The longest start of a well-formed sequence: a sequence cut short or broken off is one
        // bad sequence and gives one replacement; the byte that broke it is read again.
        size_t taken = length != 0 ? 1 : 0;
        while (taken != 0 && taken < length && i + taken < size &&
               (taken == 1 ? SecondByteFits(lead, bytes[i + 1]) : (bytes[i + taken] & 0xC0) == 0x80))
            taken++;
        if (length != 0 && taken == length) {
            // U+FFFE and U+FFFF are well formed but refused by XML.
            const bool noncharacter = lead == 0xEF && bytes[i + 1] == 0xBF && bytes[i + 2] >= 0xBE;
            if (noncharacter)
                out += kReplacement;
            else
                out.append(text.substr(i, length));
            i += length;
        } else {
            out += kReplacement;
            i += taken != 0 ? taken : 1;
        }
    }
    return out;
}
