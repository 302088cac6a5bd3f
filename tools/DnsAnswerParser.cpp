#include "DnsAnswerParser.h"

#include <cstring>

#include "BoundedReader.h"

namespace {
constexpr uint16_t DNS_TYPE_A = 1;
constexpr uint16_t DNS_TYPE_PTR = 12;
constexpr uint16_t DNS_CLASS_IN = 1;
constexpr size_t DNS_HEADER_SIZE = 12;
constexpr size_t NAME_TEXT_LIMIT = NETWORK_NAME_MAX_CHARS;

// Expands the name at offset position into text (inside the buffer at textStart); *next receives
// the offset after the name. Reads go through the bounded reader, which throws past the end.
bool ExpandAt(const CBoundedReader& reader, size_t position, char* textStart, char* text, int depth, size_t* next)
{
    if (position >= reader.Length() || depth > MAX_DNS_NAME_DEPTH)
        return false;
    for (;;) {
        const BYTE length = reader.U8(position++);
        if (length == 0) {
            *text = '\0';
            *next = position;
            return true;
        }
        if ((length & 0xC0) == 0xC0) {
            const size_t target = (static_cast<size_t>(length & 0x3F) << 8) | reader.U8(position);
            if (target >= reader.Length() || (reader.U8(target) & 0xC0) == 0xC0)
                return false;
            size_t ignored = 0;
            if (!ExpandAt(reader, target, textStart, text, depth + 1, &ignored))
                return false;
            *next = position + 1;
            return true;
        }
        if (!reader.Has(position, length) || static_cast<size_t>(text - textStart) + length >= NAME_TEXT_LIMIT)
            return false;
        if (text != textStart)
            *text++ = '.';
        reader.Copy(position, text, length);
        text += length;
        *text = '\0';
        position += length;
    }
}

// The low 8 bits of a decimal label, as a C decimal parse reads it (leading digits, optional sign).
BYTE DecimalOctet(const char* label, size_t length)
{
    size_t i = 0;
    bool negative = false;
    if (i < length && (label[i] == '-' || label[i] == '+'))
        negative = label[i++] == '-';
    uint32_t value = 0;
    for (; i < length && label[i] >= '0' && label[i] <= '9'; ++i)
        value = value * 10 + static_cast<uint32_t>(label[i] - '0');
    return static_cast<BYTE>(negative ? 0u - value : value);
}

// 4.3.2.1.in-addr.arpa gives 1.2.3.4; false with fewer than four labels before ".in-addr".
bool ReverseNameAddress(const char* question, BYTE* address)
{
    const char* end = std::strstr(question, ".in-addr");
    const char* label = question;
    for (int octet = 3; octet >= 0; --octet) {
        if (label > end)
            return false;
        const char* dot = static_cast<const char*>(std::memchr(label, '.', static_cast<size_t>(end - label)));
        const char* labelEnd = dot != nullptr ? dot : end;
        address[octet] = DecimalOctet(label, static_cast<size_t>(labelEnd - label));
        label = labelEnd + 1;
    }
    return true;
}

bool Accept(const BYTE* address, const char* name, DNS_HARVEST* out)
{
    if (!IsAcceptableLearnedName(name))
        return false;
    std::memcpy(out->Address, address, 4);
    std::memset(out->Name, 0, sizeof(out->Name));
    std::memcpy(out->Name, name, strnlen(name, NAME_TEXT_LIMIT));
    return true;
}

bool ParseBounded(const CBoundedReader& reader, DNS_HARVEST* out)
{
    const uint16_t questions = reader.BE16(4);
    const uint16_t answers = reader.BE16(6);
    size_t position = DNS_HEADER_SIZE;

    char question[NETWORK_NAME_LENGTH] = {};
    BYTE questionAddress[4] = {};
    bool questionIsAddress = false;
    for (uint16_t q = 0; q < questions; ++q) {
        size_t next = 0;
        if (!ExpandAt(reader, position, question, question, 0, &next))
            return false;
        const uint16_t type = reader.BE16(next);
        const uint16_t cls = reader.BE16(next + 2);
        position = next + 4;
        if (type == DNS_TYPE_PTR && cls == DNS_CLASS_IN && std::strstr(question, ".in-addr") != nullptr) {
            if (!ReverseNameAddress(question, questionAddress))
                return false;
            questionIsAddress = true;
            break;
        }
    }

    for (uint16_t a = 0; a < answers; ++a) {
        char answer[NETWORK_NAME_LENGTH] = {};
        size_t next = 0;
        if (!ExpandAt(reader, position, answer, answer, 0, &next))
            return false;
        const uint16_t type = reader.BE16(next);
        const uint16_t cls = reader.BE16(next + 2);
        reader.BE32(next + 4);  // time to live: must be there, is not used
        const uint16_t dataLength = reader.BE16(next + 8);
        const size_t data = next + 10;
        if (type == DNS_TYPE_PTR && cls == DNS_CLASS_IN) {
            size_t ignored = 0;
            if (!ExpandAt(reader, data, answer, answer, 0, &ignored))
                return false;
            if (questionIsAddress)
                return Accept(questionAddress, answer, out);
        } else if (type == DNS_TYPE_A && cls == DNS_CLASS_IN && dataLength == 4) {
            return Accept(reader.Bytes(data, 4), answer, out);
        }
        position = data + dataLength;
    }
    return false;
}
}  // namespace

const BYTE* ExpandDnsName(const BYTE* message, size_t length, const BYTE* position, char* textStart, char* text,
                          int depth)
{
    if (message == nullptr || position < message)
        return nullptr;
    const CBoundedReader reader(message, length);
    size_t next = 0;
    try {
        if (!ExpandAt(reader, static_cast<size_t>(position - message), textStart, text, depth, &next))
            return nullptr;
    } catch (const CTruncatedInput&) {
        return nullptr;
    }
    return message + next;
}

bool ParseDnsAnswerMessage(const BYTE* message, size_t length, DNS_HARVEST* out)
{
    try {
        return ParseBounded(CBoundedReader(message, length), out);
    } catch (const CTruncatedInput&) {
        return false;
    }
}

bool IsAcceptableLearnedName(const char* name)
{
    const size_t length = strnlen(name, NETWORK_NAME_LENGTH);
    if (length == 0 || length > NAME_TEXT_LIMIT)
        return false;
    for (size_t i = 0; i < length; ++i) {
        const char c = name[i];
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                        c == '_' || c == '.';
        if (!ok)
            return false;
    }
    return true;
}
