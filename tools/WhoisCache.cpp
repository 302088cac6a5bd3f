#include "WhoisCache.h"

#include <dirent.h>
#include <strings.h>
#include <zip.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <utility>

#include "UserFolders.h"

namespace {

constexpr size_t kCacheFileLimit = 1u << 20;
constexpr zip_uint64_t kArchiveEntryLimit = 4u << 20;

void PutLittle32(std::vector<BYTE>* out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out->push_back(static_cast<BYTE>(value >> (8 * i)));
}

uint32_t GetLittle32(const BYTE* p)
{
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

uint32_t AddressValue(const BYTE* p)
{
    return static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}

void PutAddress(uint32_t value, BYTE* p)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<BYTE>(value >> (24 - 8 * i));
}

size_t FindNoCase(const std::string& text, const char* what)
{
    const size_t length = std::strlen(what);
    for (size_t i = 0; i + length <= text.size(); ++i)
        if (strncasecmp(text.c_str() + i, what, length) == 0)
            return i;
    return std::string::npos;
}

// A dotted address of four numbers of 0 to 255 at text[*at]; *at moves past it.
bool ReadDotted(const std::string& text, size_t* at, uint32_t* value)
{
    uint32_t result = 0;
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (*at >= text.size() || text[*at] != '.')
                return false;
            ++*at;
        }
        int digits = 0;
        uint32_t number = 0;
        while (*at < text.size() && std::isdigit(static_cast<unsigned char>(text[*at])) && digits < 4) {
            number = number * 10 + static_cast<uint32_t>(text[*at] - '0');
            ++*at;
            ++digits;
        }
        if (digits == 0 || digits > 3 || number > 255)
            return false;
        result = result << 8 | number;
    }
    *value = result;
    return true;
}

bool FolderHasDatFile(const std::string& folder)
{
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
        return false;
    bool found = false;
    while (const dirent* entry = readdir(dir)) {
        const size_t length = std::strlen(entry->d_name);
        if (length > 4 && strcasecmp(entry->d_name + length - 4, ".DAT") == 0) {
            found = true;
            break;
        }
    }
    closedir(dir);
    return found;
}

}  // namespace

bool ParseWhoisRange(const std::string& answer, uint32_t* first, uint32_t* last)
{
    size_t at = FindNoCase(answer, "NetRange:");
    if (at == std::string::npos)
        at = FindNoCase(answer, "inetnum:");
    if (at != std::string::npos) {
        at = answer.find(':', at);
    } else {
        at = answer.find('\n');
        if (at == std::string::npos)
            return false;
    }
    ++at;
    while (at < answer.size() && (answer[at] == ':' || answer[at] == ' ' || answer[at] == '\t'))
        ++at;
    uint32_t a = 0;
    uint32_t b = 0;
    if (!ReadDotted(answer, &at, &a))
        return false;
    while (at < answer.size() && (answer[at] == ' ' || answer[at] == '\t'))
        ++at;
    if (at >= answer.size() || answer[at] != '-')
        return false;
    while (at < answer.size() && (answer[at] == '-' || answer[at] == ' ' || answer[at] == '\t'))
        ++at;
    if (!ReadDotted(answer, &at, &b) || b < a)
        return false;
    *first = a;
    *last = b;
    return true;
}

CWhoisCache::CWhoisCache(std::string folder) : m_Folder(std::move(folder)) {}

std::string CWhoisCache::GetIndexPath() const
{
    return m_Folder + "/INDEX.DAT";
}

std::string CWhoisCache::GetFilePath(const WHOIS_CACHE_RECORD& record) const
{
    char name[32];
    std::snprintf(name, sizeof name, "%u_%u_%u_255.DAT", record.FirstAddress[0], record.FirstAddress[1],
                  record.FirstAddress[2]);
    return m_Folder + "/" + name;
}

bool CWhoisCache::LoadIndex()
{
    m_Records.clear();
    std::vector<unsigned char> bytes;
    if (!ReadWholeFile(GetIndexPath(), &bytes, WHOIS_INDEX_HEADER_SIZE + size_t{WHOIS_INDEX_LIMIT} * 73))
        return false;
    if (bytes.size() < WHOIS_INDEX_HEADER_SIZE)
        return false;
    const uint32_t count = GetLittle32(bytes.data() + 12);
    size_t at = WHOIS_INDEX_HEADER_SIZE;
    for (uint32_t i = 0; i < count && i < WHOIS_INDEX_LIMIT; ++i) {
        if (bytes.size() - at < sizeof(WHOIS_CACHE_RECORD))
            return false;
        WHOIS_CACHE_RECORD record;
        std::memcpy(&record, bytes.data() + at, sizeof record);
        record.FileName[sizeof record.FileName - 1] = '\0';
        m_Records.push_back(record);
        at += sizeof record;
    }
    return count <= WHOIS_INDEX_LIMIT;
}

std::vector<BYTE> CWhoisCache::IndexBytes() const
{
    std::vector<BYTE> out = {'Q', 'R', 'X', 0, 0, 0, 0, 0};
    PutLittle32(&out, WHOIS_INDEX_VERSION);
    PutLittle32(&out, static_cast<uint32_t>(m_Records.size()));
    PutLittle32(&out, sizeof(WHOIS_CACHE_RECORD));
    PutLittle32(&out, 0);
    for (const WHOIS_CACHE_RECORD& record : m_Records) {
        const auto* p = reinterpret_cast<const BYTE*>(&record);
        out.insert(out.end(), p, p + sizeof record);
    }
    return out;
}

bool CWhoisCache::SaveIndex() const
{
    if (!EnsureFolder(m_Folder))
        return false;
    const std::vector<BYTE> bytes = IndexBytes();
    return WriteFileAtomically(GetIndexPath(), bytes.data(), bytes.size());
}

bool CWhoisCache::Read(const char* addressText, std::string* text) const
{
    std::string address = addressText != nullptr ? addressText : "";
    size_t at = 0;
    uint32_t value = 0;
    if (!ReadDotted(address, &at, &value) || at != address.size())
        return false;
    for (const WHOIS_CACHE_RECORD& record : m_Records) {
        if (value < AddressValue(record.FirstAddress) || value > AddressValue(record.LastAddress))
            continue;
        std::vector<unsigned char> bytes;
        if (!ReadWholeFile(GetFilePath(record), &bytes, kCacheFileLimit))
            continue;
        text->assign(bytes.begin(), bytes.end());
        return true;
    }
    return false;
}

bool CWhoisCache::Write(const std::string& text)
{
    uint32_t first = 0;
    uint32_t last = 0;
    if (!ParseWhoisRange(text, &first, &last))
        return false;
    WHOIS_CACHE_RECORD record{};
    PutAddress(first, record.FirstAddress);
    PutAddress(last, record.LastAddress);
    std::snprintf(record.FileName, sizeof record.FileName, "NetInfo\\%u_%u_%u_255.DAT", record.FirstAddress[0],
                  record.FirstAddress[1], record.FirstAddress[2]);
    const std::string path = GetFilePath(record);
    std::erase_if(m_Records, [&](const WHOIS_CACHE_RECORD& old) { return GetFilePath(old) == path; });
    m_Records.push_back(record);
    if (EnsureFolder(m_Folder))
        WriteFileAtomically(path, text.data(), text.size());
    return true;
}

bool UnpackNetInfoArchive(const std::string& archivePath, const std::string& folder)
{
    if (FolderHasDatFile(folder))
        return false;
    int error = 0;
    zip_t* archive = zip_open(archivePath.c_str(), ZIP_RDONLY, &error);
    if (archive == nullptr)
        return false;
    bool unpacked = false;
    const zip_int64_t entries = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < entries; ++i) {
        zip_stat_t stat;
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat) != 0 || stat.name == nullptr)
            continue;
        std::string name = stat.name;
        if (const size_t slash = name.find_last_of("/\\"); slash != std::string::npos)
            name.erase(0, slash + 1);
        if (name.empty() || name == "." || name == ".." || (stat.valid & ZIP_STAT_SIZE) == 0 ||
            stat.size > kArchiveEntryLimit)
            continue;
        zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        if (file == nullptr)
            continue;
        std::vector<char> data(static_cast<size_t>(stat.size));
        const zip_int64_t read = data.empty() ? 0 : zip_fread(file, data.data(), data.size());
        zip_fclose(file);
        if (read != static_cast<zip_int64_t>(data.size()) || !EnsureFolder(folder))
            continue;
        if (WriteFileAtomically(folder + "/" + name, data.data(), data.size()))
            unpacked = true;
    }
    zip_close(archive);
    return unpacked;
}
