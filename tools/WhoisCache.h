#pragma once
// The look-up tool's cache of WHOIS answers about networks: the folder NetInfo in the user's data
// folder, with an index (INDEX.DAT) of address ranges and one text file per range. An answer whose
// "NetRange:" or "inetnum:" line (else its second line) names a range answers every later address in
// that range from disk. Cache files are named from the range, never from what a file says, and are
// stored as plain text: the data is public.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "WinTypes.h"

#pragma pack(push, 1)
struct WHOIS_CACHE_RECORD {
    BYTE FirstAddress[4];
    BYTE Reserved1[12];
    BYTE LastAddress[4];
    BYTE Reserved2[12];
    char FileName[41];  // "NetInfo\a_b_c_255.DAT", with a backslash
};
#pragma pack(pop)
static_assert(sizeof(WHOIS_CACHE_RECORD) == 73);
static_assert(offsetof(WHOIS_CACHE_RECORD, LastAddress) == 16);
static_assert(offsetof(WHOIS_CACHE_RECORD, FileName) == 32);

constexpr size_t WHOIS_INDEX_HEADER_SIZE = 24;
constexpr DWORD WHOIS_INDEX_VERSION = 256;
// An index holds at most this many records; a larger count in a file is not believed.
constexpr DWORD WHOIS_INDEX_LIMIT = 100000;

// The network range an answer names: true with both ends when a "NetRange:" or "inetnum:" line (any
// case), else the second line, holds "a.b.c.d - e.f.g.h" with numbers of 0 to 255 and first <= last.
bool ParseWhoisRange(const std::string& answer, uint32_t* first, uint32_t* last);

class CWhoisCache {
public:
    // folder: the NetInfo folder (created 0700 when something is written).
    explicit CWhoisCache(std::string folder);

    const std::string& GetFolder() const { return m_Folder; }
    std::string GetIndexPath() const;
    // The file of a range, inside the folder: "a_b_c_255.DAT" of the first address's first three octets.
    std::string GetFilePath(const WHOIS_CACHE_RECORD& record) const;

    // INDEX.DAT: true when read whole; a short header reads nothing, a short record ends the reading
    // with the records before it kept.
    bool LoadIndex();
    bool SaveIndex() const;
    // The records as bytes, as SaveIndex writes them.
    std::vector<BYTE> IndexBytes() const;

    // The cached text of the network holding the dotted address; false when none can be read.
    bool Read(const char* addressText, std::string* text) const;
    // Caches an answer under the range it names; false (nothing cached) when it names none. A record
    // of an earlier range with the same file name is dropped, so no record points at another's text.
    bool Write(const std::string& text);

    size_t GetCount() const { return m_Records.size(); }
    const std::vector<WHOIS_CACHE_RECORD>& Records() const { return m_Records; }

private:
    std::string m_Folder;
    std::vector<WHOIS_CACHE_RECORD> m_Records;
};

// Fills an empty NetInfo folder (no *.DAT file) from the shipped archive: every entry is written by
// its base name into the folder, nothing else; entries whose base name is empty, "." or ".." are
// skipped. True when anything was unpacked.
bool UnpackNetInfoArchive(const std::string& archivePath, const std::string& folder);
