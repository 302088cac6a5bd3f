#include "FieldValidators.h"

#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

const char* ValidationMessageText(UINT id)
{
    switch (id) {
    case IDS_VALUE_REQUIRED: return "You must enter a value in this field.";
    case IDS_INT_RANGE: return "The value specified must be between %d and %d.";
    case IDS_LONG_RANGE: return "The value specified must be between %ld and %ld.";
    case IDS_UINT_RANGE: return "The value specified must be between %u and %u.";
    case IDS_ULONG_RANGE: return "The value specified must be between %lu and %lu.";
    default: return "";
    }
}

namespace {
// Like atoi, but a value beyond 32 bits saturates instead of being undefined.
int32_t IntValue(const char* text)
{
    if (text == nullptr)
        return 0;
    const long long value = std::strtoll(text, nullptr, 10);
    return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : static_cast<int32_t>(value);
}

// The unsigned fields take the full 32-bit range; a negative text wraps as atoi's value would.
uint32_t UIntValue(const char* text)
{
    if (text == nullptr)
        return 0;
    const long long value = std::strtoll(text, nullptr, 10);
    if (value > static_cast<long long>(UINT32_MAX))
        return UINT32_MAX;
    return value < 0 ? static_cast<uint32_t>(IntValue(text)) : static_cast<uint32_t>(value);
}

BOOL Fail(std::string* message, const std::string& text)
{
    if (message != nullptr)
        *message = text;
    return FALSE;
}

// The message texts use Windows' 32-bit %ld and %lu; they are filled in with 32-bit values here.
std::string SignedRange(int32_t minimum, int32_t maximum)
{
    char text[160];
    std::snprintf(text, sizeof(text), "The value specified must be between %" PRId32 " and %" PRId32 ".", minimum, maximum);
    return text;
}

std::string UnsignedRange(uint32_t minimum, uint32_t maximum)
{
    char text[160];
    std::snprintf(text, sizeof(text), "The value specified must be between %" PRIu32 " and %" PRIu32 ".", minimum, maximum);
    return text;
}
}  // namespace

BOOL ValidateRequiredField(const std::string& text, std::string* message)
{
    return text.empty() ? Fail(message, ValidationMessageText(IDS_VALUE_REQUIRED)) : TRUE;
}

BOOL ValidateRequiredText(const char* text, std::string* message)
{
    return text == nullptr || text[0] == '\0' ? Fail(message, ValidationMessageText(IDS_VALUE_REQUIRED)) : TRUE;
}

BOOL ValidateIntRange(const char* text, int32_t minimum, int32_t maximum, std::string* message)
{
    const int32_t value = IntValue(text);
    return value < minimum || value > maximum ? Fail(message, SignedRange(minimum, maximum)) : TRUE;
}

BOOL ValidateUIntRange(const char* text, uint32_t minimum, uint32_t maximum, std::string* message)
{
    const uint32_t value = UIntValue(text);
    return value < minimum || value > maximum ? Fail(message, UnsignedRange(minimum, maximum)) : TRUE;
}

BOOL ValidateLongRange(const char* text, int32_t minimum, int32_t maximum, std::string* message)
{
    return ValidateIntRange(text, minimum, maximum, message);
}

BOOL ValidateULongRange(const char* text, uint32_t minimum, uint32_t maximum, std::string* message)
{
    return ValidateUIntRange(text, minimum, maximum, message);
}

BOOL ValidateHexField(const char* text, int maxBytes)
{
    size_t length = 0;
    for (const char* p = text; p != nullptr && *p != '\0'; p++, length++)
        if (!std::isxdigit(static_cast<unsigned char>(*p)))
            return FALSE;
    return length <= static_cast<size_t>(maxBytes < 0 ? 0 : maxBytes) * 2 ? TRUE : FALSE;
}

BOOL GetTrimmedText(const char* text, std::string* out)
{
    *out = text == nullptr ? "" : text;
    while (!out->empty() && std::isspace(static_cast<unsigned char>(out->back())))
        out->pop_back();
    return out->empty() ? TRUE : FALSE;
}

BOOL ValidateRequiredTrimmed(const char* text, std::string* out, std::string* message)
{
    return GetTrimmedText(text, out) ? Fail(message, ValidationMessageText(IDS_VALUE_REQUIRED)) : TRUE;
}

BOOL ValidateIntRangeTrimmed(const char* text, int32_t minimum, int32_t maximum, std::string* out,
                             std::string* message)
{
    GetTrimmedText(text, out);
    return ValidateIntRange(out->c_str(), minimum, maximum, message);
}
