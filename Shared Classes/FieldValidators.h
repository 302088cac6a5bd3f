#pragma once
// Checks of what the user typed into a dialog field. Each returns TRUE, or FALSE with the text of
// the warning to show (empty where the field only beeps); the dialog then moves the focus to the
// control, shows the text and stays open with the user's text.
#include <string>

#include "WinTypes.h"

constexpr UINT IDS_VALUE_REQUIRED = 1170;
constexpr UINT IDS_INT_RANGE = 1171;
constexpr UINT IDS_LONG_RANGE = 1172;
constexpr UINT IDS_UINT_RANGE = 1176;
constexpr UINT IDS_ULONG_RANGE = 1177;

// The string-table text of a validation message, with its printf conversions.
const char* ValidationMessageText(UINT id);

BOOL ValidateRequiredField(const std::string& text, std::string* message);
BOOL ValidateRequiredText(const char* text, std::string* message);
// The value is read like atoi (leading digits; none gives 0) and limited to 32 bits.
BOOL ValidateIntRange(const char* text, int32_t minimum, int32_t maximum, std::string* message);
BOOL ValidateUIntRange(const char* text, uint32_t minimum, uint32_t maximum, std::string* message);
BOOL ValidateLongRange(const char* text, int32_t minimum, int32_t maximum, std::string* message);
BOOL ValidateULongRange(const char* text, uint32_t minimum, uint32_t maximum, std::string* message);
// At most 2 x maxBytes hexadecimal digits; an empty text passes. Fails with a beep only (no text).
BOOL ValidateHexField(const char* text, int maxBytes);

// out = text without trailing white space; TRUE when that is empty.
BOOL GetTrimmedText(const char* text, std::string* out);
BOOL ValidateRequiredTrimmed(const char* text, std::string* out, std::string* message);
BOOL ValidateIntRangeTrimmed(const char* text, int32_t minimum, int32_t maximum, std::string* out,
                             std::string* message);
