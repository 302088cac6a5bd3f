#include "DataFiltersPageModel.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "AddressText.h"
#include "DataPatternEditor.h"

namespace {

const char* const kKindTexts[] = {"Hex", "String", "Value"};
const char* const kStartTexts[] = {"(start of packet)", "IP header",  "IPX header", "LLC header", "NetBIOS header",
                                   "SMB header",        "TCP header", "UDP header", "User data"};
const char* const kByteLogicTexts[] = {"Equal", "Not equal"};
const char* const kValueLogicTexts[] = {"Equal",     "Not equal",     "Greater than",
                                        "Less than", "Equal (mask)", "Not equal (mask)"};
const char* const kValueSizeTexts[] = {"8 bits", "16 bits", "32 bits"};
// Hex data shows at most this many bytes before "...".
constexpr size_t kHexTextBytes = 20;

template <size_t N>
const char* Pick(const char* const (&texts)[N], DWORD index)
{
    return index < N ? texts[index] : "";
}

}  // namespace

int CDataFiltersPageModel::GetCount() const
{
    return static_cast<int>(std::min<DWORD>(m_Copy.DataPatternCount, MAX_FILTER_RULES));
}

std::vector<POPUP_ITEM> CDataFiltersPageModel::PopupItems(int selected) const
{
    std::vector<POPUP_ITEM> items;
    if (CanAdd())
        items.push_back({ID_ADD_DATA_PATTERN, "&Add Data Pattern"});
    if (CanEdit(selected)) {
        items.push_back({ID_EDIT_DATA_PATTERN, "&Edit Data Pattern"});
        items.push_back({ID_REMOVE_DATA_PATTERN, "&Remove Data Pattern"});
    }
    return items;
}

int CDataFiltersPageModel::Add(const DATA_PATTERN& pattern)
{
    if (!CanAdd())
        return -1;
    const int index = GetCount();
    m_Copy.DataPatterns[index] = pattern;
    m_Copy.DataPatternCount = static_cast<DWORD>(index + 1);
    return index;
}

bool CDataFiltersPageModel::Edit(int index, const DATA_PATTERN& pattern)
{
    if (!CanEdit(index))
        return false;
    m_Copy.DataPatterns[index] = pattern;
    return true;
}

bool CDataFiltersPageModel::Remove(int index)
{
    if (!CanEdit(index))
        return false;
    std::copy(m_Copy.DataPatterns + index + 1, m_Copy.DataPatterns + MAX_FILTER_RULES, m_Copy.DataPatterns + index);
    std::memset(static_cast<void*>(&m_Copy.DataPatterns[MAX_FILTER_RULES - 1]), 0, sizeof(DATA_PATTERN));
    m_Copy.DataPatternCount = static_cast<DWORD>(GetCount() - 1);
    return true;
}

void CDataFiltersPageModel::Reset()
{
    std::memset(static_cast<void*>(m_Copy.DataPatterns), 0, sizeof(m_Copy.DataPatterns));
    m_Copy.DataPatternCount = 0;
}

std::string CDataFiltersPageModel::ValueText(const DATA_PATTERN& pattern)
{
    const size_t length = std::min<size_t>(pattern.Length, MAX_PATTERN_BYTES);
    switch (pattern.Kind) {
    case PATTERN_HEX:
        return BytesToHexText(pattern.Data, length, kHexTextBytes);
    case PATTERN_STRING:
        return std::string(reinterpret_cast<const char*>(pattern.Data), length);
    case PATTERN_VALUE: {
        const bool network = pattern.NetworkOrder != 0;
        const int bytes = CDataPatternEditor::ValueBytes(pattern.ValueType);
        const uint32_t value = CDataPatternEditor::ReadValue(pattern.Data, bytes, network);
        char text[32] = "";
        if (pattern.ValueType <= PATTERN_HEX_32)
            std::snprintf(text, sizeof(text), pattern.ValueType >= PATTERN_HEX_8 ? "0x%X" : "%u", value);
        std::string shown = text;
        if (network)
            shown += " (network order)";
        return shown;
    }
    default:
        return {};
    }
}

std::string CDataFiltersPageModel::CellText(int index, int column) const
{
    if (index < 0 || index >= GetCount())
        return {};
    const DATA_PATTERN& pattern = GetPattern(index);
    const bool value = pattern.Kind == PATTERN_VALUE;
    switch (column) {
    case 0:
        return Pick(kKindTexts, pattern.Kind);
    case 1:
        return std::string(pattern.Description, strnlen(pattern.Description, sizeof(pattern.Description)));
    case 2:
        return Pick(kStartTexts, pattern.StartFrom);
    case 3:
        return std::to_string(pattern.Offset);
    case 4:
        return value ? Pick(kValueLogicTexts, pattern.ValueLogic) : Pick(kByteLogicTexts, pattern.ByteLogic);
    case 5:
        if (value)
            return pattern.ValueType <= PATTERN_HEX_32 ? kValueSizeTexts[pattern.ValueType % 3] : "";
        return std::to_string(pattern.Length);
    case 6:
        return ValueText(pattern);
    default:
        return {};
    }
}
