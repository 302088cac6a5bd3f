#include "StringFunctions.h"

#include <cstring>
#include <strings.h>

char* CopyText(char* out, size_t size, const std::string& text)
{
    if (out == nullptr || size == 0)
        return out;
    size_t length = text.size();
    if (length >= size) {
        length = size - 1;
        // Step back over UTF-8 continuation bytes so a cut never splits a character.
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
            length--;
    }
    std::memcpy(out, text.data(), length);
    out[length] = '\0';
    return out;
}

const char* FindSubstring(int caseMode, const char* text, const char* pattern)
{
    if (text == nullptr || pattern == nullptr)
        return nullptr;
    const size_t patternLength = std::strlen(pattern);
    for (const char* p = text;; p++) {
        const int difference =
            caseMode == 1 ? std::strncmp(p, pattern, patternLength) : strncasecmp(p, pattern, patternLength);
        if (difference == 0)
            return p;
        if (*p == '\0')
            return nullptr;
    }
}

const char* FindLineInText(const char* line, const char* text)
{
    if (line == nullptr || text == nullptr)
        return nullptr;
    const size_t lineLength = std::strlen(line);
    const char* start = text;
    while (true) {
        const char* cr = std::strchr(start, '\r');
        if (cr == nullptr)
            return nullptr;
        // The line ends with the carriage return and the character after it, unless the text ends there.
        const char* end = cr[1] != '\0' ? cr + 2 : cr + 1;
        if (static_cast<size_t>(end - start) == lineLength && std::memcmp(start, line, lineLength) == 0)
            return end;
        if (*end == '\0')
            return nullptr;
        start = end;
    }
}

namespace {
size_t Utf8Length(uint32_t codePoint)
{
    return codePoint < 0x80 ? 1 : codePoint < 0x800 ? 2 : codePoint < 0x10000 ? 3 : 4;
}

void PutUtf8(uint32_t codePoint, char* out)
{
    const size_t length = Utf8Length(codePoint);
    if (length == 1) {
        out[0] = static_cast<char>(codePoint);
        return;
    }
    static const unsigned char kLead[] = {0, 0, 0xC0, 0xE0, 0xF0};
    for (size_t i = length - 1; i > 0; i--) {
        out[i] = static_cast<char>(0x80 | (codePoint & 0x3F));
        codePoint >>= 6;
    }
    out[0] = static_cast<char>(kLead[length] | codePoint);
}
}  // namespace

int WideToAnsi(char* out, const char16_t* wide, size_t size)
{
    if (out == nullptr || size == 0)
        return 0;
    size_t written = 0;
    for (size_t i = 0; wide != nullptr && wide[i] != 0; i++) {
        uint32_t codePoint = wide[i];
        if (codePoint >= 0xD800 && codePoint <= 0xDBFF && wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF) {
            codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (wide[i + 1] - 0xDC00);
            i++;
        } else if (codePoint >= 0xD800 && codePoint <= 0xDFFF) {
            codePoint = '?';
        }
        const size_t length = Utf8Length(codePoint);
        if (written + length >= size)
            break;
        PutUtf8(codePoint, out + written);
        written += length;
    }
    out[written] = '\0';
    return 0;
}

size_t EscapedXmlLength(const char* text)
{
    size_t length = 0;
    for (const char* p = text; p != nullptr && *p != '\0'; p++) {
        switch (*p) {
        case '"': length += 6; break;
        case '<':
        case '>': length += 4; break;
        case '&': length += 5; break;
        default: length += 1; break;
        }
    }
    return length;
}

char* EscapeXmlChar(char character, char* out)
{
    const char* entity = nullptr;
    switch (character) {
    case '"': entity = "&quot;"; break;
    case '<': entity = "&lt;"; break;
    case '>': entity = "&gt;"; break;
    case '&': entity = "&amp;"; break;
    default: *out = character; return out + 1;
    }
    const size_t length = std::strlen(entity);
    std::memcpy(out, entity, length);
    return out + length;
}

BOOL EscapeXmlText(std::string* out, int mode, const char* text)
{
    if (text == nullptr)
        return FALSE;
    std::string copy;
    copy.reserve(EscapedXmlLength(text));
    char entity[8];
    for (const char* p = text; *p != '\0'; p++) {
        if (mode == 1)
            copy.append(entity, EscapeXmlChar(*p, entity));
        else
            copy.push_back(*p);
    }
    *out = std::move(copy);
    return TRUE;
}

void EscapeXmlString(std::string* text)
{
    // The ampersands go first, so that those of the entities added after are not escaped again.
    static const struct {
        char character;
        const char* entity;
    } kEntities[] = {{'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}, {'"', "&quot;"}};
    for (const auto& e : kEntities) {
        const size_t entityLength = std::strlen(e.entity);
        for (size_t at = text->find(e.character); at != std::string::npos; at = text->find(e.character, at + entityLength))
            text->replace(at, 1, e.entity);
    }
}
