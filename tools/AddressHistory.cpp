#include "AddressHistory.h"

#include <algorithm>

#include "SettingsStore.h"

namespace {

std::string Clean(const std::string& text)
{
    std::string out;
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F)
            out += c;
    const size_t first = out.find_first_not_of(' ');
    if (first == std::string::npos)
        return "";
    out = out.substr(first, out.find_last_not_of(' ') - first + 1);
    return out.substr(0, ADDRESS_HISTORY_TEXT_LIMIT);
}

}  // namespace

void CAddressHistory::Load(const CSettingsStore& store)
{
    m_Items.clear();
    for (size_t i = 0; i < ADDRESS_HISTORY_LIMIT; ++i) {
        std::string text;
        if (!store.QueryString(ADDRESS_HISTORY_KEY, "Address" + std::to_string(i), &text))
            break;
        text = Clean(text);
        if (!text.empty() && std::find(m_Items.begin(), m_Items.end(), text) == m_Items.end())
            m_Items.push_back(text);
    }
}

void CAddressHistory::Save(CSettingsStore& store) const
{
    store.CreateKey(ADDRESS_HISTORY_KEY);
    for (size_t i = 0; i < ADDRESS_HISTORY_LIMIT; ++i) {
        const std::string name = "Address" + std::to_string(i);
        if (i < m_Items.size())
            store.SetString(ADDRESS_HISTORY_KEY, name, m_Items[i]);
        else
            store.DeleteValue(ADDRESS_HISTORY_KEY, name);
    }
}

void CAddressHistory::Add(const std::string& text)
{
    const std::string clean = Clean(text);
    if (clean.empty())
        return;
    std::erase(m_Items, clean);
    m_Items.insert(m_Items.begin(), clean);
    if (m_Items.size() > ADDRESS_HISTORY_LIMIT)
        m_Items.resize(ADDRESS_HISTORY_LIMIT);
}
