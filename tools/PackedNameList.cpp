#include "PackedNameList.h"

#include <algorithm>

void CPackedNameList::Add(uint32_t key, std::string_view name)
{
    m_Entries.push_back({key, static_cast<uint32_t>(m_Texts.size())});
    m_Texts.append(name);
    m_Texts.push_back('\0');
}

void CPackedNameList::Seal()
{
    // Stable, so that of the names of one key the first added comes first and is the one kept.
    std::stable_sort(m_Entries.begin(), m_Entries.end(),
                     [](const ENTRY& a, const ENTRY& b) { return a.Key < b.Key; });
    m_Entries.erase(std::unique(m_Entries.begin(), m_Entries.end(),
                                [](const ENTRY& a, const ENTRY& b) { return a.Key == b.Key; }),
                    m_Entries.end());
    m_Entries.shrink_to_fit();
    m_Texts.shrink_to_fit();
}

const char* CPackedNameList::Find(uint32_t key) const
{
    const auto found = std::lower_bound(m_Entries.begin(), m_Entries.end(), key,
                                        [](const ENTRY& entry, uint32_t wanted) { return entry.Key < wanted; });
    if (found == m_Entries.end() || found->Key != key)
        return nullptr;
    return m_Texts.c_str() + found->Text;
}
