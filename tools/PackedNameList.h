#pragma once
// A read-only list of names by a 32-bit key (the vendor of each registered MAC prefix, the short
// names of the MAC prefixes, the multicast addresses), as the name files beside the program give
// them: tens of thousands of short texts that are read once at the start and looked up for every
// address shown. One sorted array of keys and one pool of texts hold them at about a third of what a
// hash map of strings takes (a node, a string and often a heap block of its own for each name).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CPackedNameList {
public:
    // Adds a name while the list is read; a later name for a key already added is ignored.
    void Add(uint32_t key, std::string_view name);
    // Ends the reading: the keys are sorted, the first name of each key kept, the room trimmed.
    void Seal();
    // The name of a key, or nullptr; only after Seal.
    const char* Find(uint32_t key) const;
    size_t Size() const { return m_Entries.size(); }

private:
    struct ENTRY {
        uint32_t Key;
        uint32_t Text;  // where the name starts in m_Texts, ended by a zero byte
    };
    std::vector<ENTRY> m_Entries;
    std::string m_Texts;
};
