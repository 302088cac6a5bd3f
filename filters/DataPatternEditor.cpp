#include "DataPatternEditor.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "AddressText.h"
#include "FieldValidators.h"

namespace {

std::string FieldText(const char* field, size_t size)
{
    return std::string(field, strnlen(field, size));
}

uint32_t Clamp32(DWORD length)
{
    return std::min<DWORD>(length, MAX_PATTERN_BYTES);
}

}  // namespace

CDataPatternEditor::CDataPatternEditor()
{
    m_Pattern.Length = 16;
    m_Pattern.NetworkOrder = 1;
    Begin(m_Pattern);
}

int CDataPatternEditor::ValueBytes(DWORD valueType)
{
    switch (valueType) {
    case PATTERN_NUMERIC_16:
    case PATTERN_HEX_16:
        return 2;
    case PATTERN_NUMERIC_32:
    case PATTERN_HEX_32:
        return 4;
    default:
        return 1;
    }
}

uint32_t CDataPatternEditor::ReadValue(const BYTE* data, int bytes, bool networkOrder)
{
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value = (value << 8) | data[networkOrder ? i : bytes - 1 - i];
    return value;
}

void CDataPatternEditor::WriteValue(uint32_t value, int bytes, bool networkOrder, BYTE* data)
{
    for (int i = 0; i < bytes; ++i) {
        const BYTE b = static_cast<BYTE>(value >> (8 * (bytes - 1 - i)));
        data[networkOrder ? i : bytes - 1 - i] = b;
    }
}

void CDataPatternEditor::Begin(const DATA_PATTERN& pattern)
{
    m_Pattern = pattern;
    m_Description = FieldText(pattern.Description, sizeof(pattern.Description)).substr(0, PATTERN_DESCRIPTION_MAX);
    m_Kind = pattern.Kind;
    m_StartFrom = pattern.StartFrom;
    m_OffsetText = std::to_string(pattern.Offset);
    const uint32_t length = Clamp32(pattern.Length);
    m_HexSizeText = std::to_string(pattern.Length);
    m_StringText.clear();
    if (m_Kind == PATTERN_HEX) {
        m_HexBytes.assign(pattern.Data, pattern.Data + length);
    } else {
        m_HexBytes.assign(length, 0);
        if (m_Kind == PATTERN_STRING)
            m_StringText = FieldText(reinterpret_cast<const char*>(pattern.Data), length);
    }
    m_ByteLogic = pattern.ByteLogic;
    m_ValueType = pattern.ValueType;
    m_ValueLogic = pattern.ValueLogic;
    m_NetworkOrder = pattern.NetworkOrder != 0;
    const uint32_t value = ReadValue(pattern.Data, ValueBytes(m_ValueType), m_NetworkOrder);
    char text[16];
    std::snprintf(text, sizeof(text), m_ValueType >= PATTERN_HEX_8 ? "%X" : "%u", value);
    m_ValueText = text;
}

void CDataPatternEditor::SetHexSizeText(const std::string& text)
{
    m_HexSizeText = text;
    if (m_Kind != PATTERN_HEX)
        return;
    char* end = nullptr;
    const long size = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || size < 1 || size > MAX_PATTERN_BYTES)
        return;
    std::copy_n(m_HexBytes.begin(), std::min<size_t>(m_HexBytes.size(), MAX_PATTERN_BYTES), m_Pattern.Data);
    m_HexBytes.assign(m_Pattern.Data, m_Pattern.Data + size);
}

void CDataPatternEditor::SetHexBytes(std::vector<BYTE> bytes)
{
    if (bytes.size() > MAX_PATTERN_BYTES)
        bytes.resize(MAX_PATTERN_BYTES);
    m_HexBytes = std::move(bytes);
}

BOOL CDataPatternEditor::Accept(PAGE_MESSAGE* message)
{
    std::string why;
    std::string trimmed;
    if (!ValidateRequiredField(m_Description, &why)) {
        *message = {IDS_VALUE_REQUIRED, why, IDC_PATTERN_DESCRIPTION};
        return FALSE;
    }
    if (!ValidateRequiredField(m_OffsetText, &why)) {
        *message = {IDS_VALUE_REQUIRED, why, IDC_PATTERN_OFFSET};
        return FALSE;
    }
    // The spin keeps the offset in 0..1513, but the edit takes any digits.
    if (!ValidateIntRangeTrimmed(m_OffsetText.c_str(), 0, PATTERN_OFFSET_MAX, &trimmed, &why)) {
        *message = {IDS_INT_RANGE, why, IDC_PATTERN_OFFSET};
        return FALSE;
    }
    const DWORD offset = static_cast<DWORD>(std::atoi(trimmed.c_str()));

    DATA_PATTERN pattern = m_Pattern;
    DWORD length = pattern.Length;
    if (m_Kind == PATTERN_HEX) {
        if (!ValidateRequiredField(m_HexSizeText, &why)) {
            *message = {IDS_VALUE_REQUIRED, why, IDC_PATTERN_HEX_SIZE};
            return FALSE;
        }
        if (!ValidateIntRangeTrimmed(m_HexSizeText.c_str(), 1, MAX_PATTERN_BYTES, &trimmed, &why)) {
            *message = {IDS_INT_RANGE, why, IDC_PATTERN_HEX_SIZE};
            return FALSE;
        }
        length = static_cast<DWORD>(std::atoi(trimmed.c_str()));
        for (DWORD i = 0; i < length; ++i)
            pattern.Data[i] = i < m_HexBytes.size() ? m_HexBytes[i] : 0;
        pattern.ByteLogic = m_ByteLogic;
    } else if (m_Kind == PATTERN_STRING) {
        if (!ValidateRequiredField(m_StringText, &why)) {
            *message = {IDS_VALUE_REQUIRED, why, IDC_PATTERN_STRING};
            return FALSE;
        }
        length = static_cast<DWORD>(std::min<size_t>(m_StringText.size(), MAX_PATTERN_BYTES));
        std::memcpy(pattern.Data, m_StringText.data(), length);
        pattern.ByteLogic = m_ByteLogic;
    } else if (m_Kind == PATTERN_VALUE) {
        if (!ValidateRequiredField(m_ValueText, &why)) {
            *message = {IDS_VALUE_REQUIRED, why, IDC_PATTERN_VALUE};
            return FALSE;
        }
        const char* text = m_ValueText.c_str();
        uint32_t value = 0;
        BOOL valid = TRUE;
        UINT id = 0;
        switch (m_ValueType) {
        case PATTERN_NUMERIC_8:
            valid = ValidateLongRange(text, 0, 255, &why);
            id = IDS_LONG_RANGE;
            break;
        case PATTERN_NUMERIC_16:
            valid = ValidateUIntRange(text, 0, 65535, &why);
            id = IDS_UINT_RANGE;
            break;
        case PATTERN_NUMERIC_32:
            valid = ValidateULongRange(text, 0, 4294967295u, &why);
            id = IDS_ULONG_RANGE;
            break;
        default:
            valid = ValidateHexField(text, ValueBytes(m_ValueType));
            why.clear();
            break;
        }
        if (valid && m_ValueType < PATTERN_HEX_8) {
            // The range checks saturate what lies beyond 32 bits and wrap a negative text: neither
            // may reach the data as another value.
            const long long typed = std::strtoll(text, nullptr, 10);
            const long long highest = m_ValueType == PATTERN_NUMERIC_8    ? 255
                                      : m_ValueType == PATTERN_NUMERIC_16 ? 65535
                                                                          : 4294967295LL;
            if (typed < 0 || typed > highest) {
                char range[96];
                std::snprintf(range, sizeof(range), "The value specified must be between 0 and %lld.", highest);
                why = range;
                valid = FALSE;
            }
            value = static_cast<uint32_t>(typed);
        } else if (valid) {
            value = HexTextToInt(text);
        }
        if (!valid) {
            *message = {id, why, IDC_PATTERN_VALUE};
            return FALSE;
        }
        length = static_cast<DWORD>(ValueBytes(m_ValueType));
        WriteValue(value, static_cast<int>(length), m_NetworkOrder, pattern.Data);
    }
    std::memset(pattern.Description, 0, sizeof(pattern.Description));
    std::memcpy(pattern.Description, m_Description.data(), m_Description.size());
    pattern.StartFrom = m_StartFrom;
    pattern.Offset = offset;
    pattern.Kind = m_Kind;
    pattern.ValueType = m_ValueType;
    pattern.NetworkOrder = m_NetworkOrder ? 1 : 0;
    pattern.ValueLogic = m_ValueLogic;
    pattern.Length = length;
    m_Pattern = pattern;
    return TRUE;
}
