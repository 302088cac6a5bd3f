#pragma once
// The address history that the look-up tool and the ping tool share ("IPQuilletAddresses"): the
// newest first, at most 16 entries of at most 259 characters, kept in the settings store.
#include <string>
#include <vector>

class CSettingsStore;

constexpr size_t ADDRESS_HISTORY_LIMIT = 16;
constexpr size_t ADDRESS_HISTORY_TEXT_LIMIT = 259;
inline constexpr const char* ADDRESS_HISTORY_KEY = "Settings\\IPQuilletAddresses";

class CAddressHistory {
public:
    void Load(const CSettingsStore& store);
    void Save(CSettingsStore& store) const;
    // Puts the text first (trimmed, without control characters); an equal entry moves up.
    void Add(const std::string& text);
    const std::vector<std::string>& Items() const { return m_Items; }

private:
    std::vector<std::string> m_Items;
};
