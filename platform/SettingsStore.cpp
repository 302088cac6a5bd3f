#include "SettingsStore.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unordered_map>
#include <utility>

#include "UserFolders.h"

namespace {
char FoldCase(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string Folded(std::string_view text)
{
    std::string folded(text);
    for (char& c : folded)
        c = FoldCase(c);
    return folded;
}

bool SameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return FoldCase(x) == FoldCase(y);
           });
}

// The step of the path right below the parent, when the path lies below it.
bool StepBelow(std::string_view path, std::string_view parent, std::string_view* step)
{
    if (path.size() <= parent.size() + 1 || path[parent.size()] != '\\' ||
        !SameName(path.substr(0, parent.size()), parent))
        return false;
    const std::string_view rest = path.substr(parent.size() + 1);
    *step = rest.substr(0, rest.find('\\'));
    return true;
}

bool IsControl(unsigned char c)
{
    return c < 0x20 || c == 0x7F;
}

bool ValidName(std::string_view name)
{
    return !name.empty() && name.size() <= CSettingsStore::MAX_NAME_CHARS;
}

// Section headers are written unescaped, so a key path may hold no control character.
bool ValidKeyPath(std::string_view path)
{
    if (path.empty() || path.size() > CSettingsStore::MAX_KEY_PATH_CHARS)
        return false;
    size_t start = 0;
    while (true) {
        const size_t end = std::min(path.find('\\', start), path.size());
        if (!ValidName(path.substr(start, end - start)))
            return false;
        if (end == path.size())
            break;
        start = end + 1;
    }
    return std::none_of(path.begin(), path.end(), [](char c) { return IsControl(static_cast<unsigned char>(c)); });
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = FoldCase(c);
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

void AppendHexByte(std::string& out, unsigned value)
{
    static constexpr char DIGITS[] = "0123456789abcdef";
    out += DIGITS[(value >> 4) & 15];
    out += DIGITS[value & 15];
}

void AppendQuoted(std::string& out, std::string_view text)
{
    out += '"';
    for (const char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (IsControl(static_cast<unsigned char>(c))) {
                out += "\\x";
                AppendHexByte(out, static_cast<unsigned char>(c));
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

// Reads a quoted, escaped text at pos up to its closing quote; false on anything malformed.
bool ParseQuoted(std::string_view line, size_t* pos, std::string* out, size_t limit)
{
    size_t i = *pos;
    if (i >= line.size() || line[i] != '"')
        return false;
    ++i;
    out->clear();
    while (i < line.size() && line[i] != '"') {
        char c = line[i++];
        if (c == '\\') {
            if (i >= line.size())
                return false;
            const char kind = line[i++];
            switch (kind) {
            case '\\': c = '\\'; break;
            case '"': c = '"'; break;
            case 'n': c = '\n'; break;
            case 'r': c = '\r'; break;
            case 't': c = '\t'; break;
            case 'x': {
                const int high = i + 1 < line.size() ? HexDigit(line[i]) : -1;
                const int low = high >= 0 ? HexDigit(line[i + 1]) : -1;
                if (low < 0)
                    return false;
                c = static_cast<char>(high * 16 + low);
                i += 2;
                break;
            }
            default: return false;
            }
        } else if (IsControl(static_cast<unsigned char>(c))) {
            return false;
        }
        if (out->size() >= limit)
            return false;
        *out += c;
    }
    if (i >= line.size())
        return false;
    *pos = i + 1;
    return true;
}

bool ParseDword(std::string_view text, DWORD* value)
{
    if (text.empty() || text.size() > 8)
        return false;
    DWORD result = 0;
    for (const char c : text) {
        const int digit = HexDigit(c);
        if (digit < 0)
            return false;
        result = (result << 4) | static_cast<DWORD>(digit);
    }
    *value = result;
    return true;
}

bool ParseHexBytes(std::string_view text, std::vector<BYTE>* bytes)
{
    bytes->clear();
    if (text.empty())
        return true;
    // "xx" and then ",xx" for every further byte.
    if ((text.size() + 1) % 3 != 0 || (text.size() + 1) / 3 > CSettingsStore::MAX_BINARY_BYTES)
        return false;
    for (size_t i = 0; i < text.size(); i += 3) {
        const int high = HexDigit(text[i]);
        const int low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0 || (i + 2 < text.size() && text[i + 2] != ','))
            return false;
        bytes->push_back(static_cast<BYTE>(high * 16 + low));
    }
    return true;
}

std::string_view WithoutCarriageReturn(std::string_view line)
{
    return !line.empty() && line.back() == '\r' ? line.substr(0, line.size() - 1) : line;
}

bool IsBlank(std::string_view line)
{
    return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

constexpr std::string_view DWORD_PREFIX = "dword:";
constexpr std::string_view HEX_PREFIX = "hex:";
}  // namespace

CSettingsStore::CSettingsStore() : m_Path(DefaultPath()) {}

CSettingsStore::CSettingsStore(std::string path) : m_Path(std::move(path)) {}

std::string CSettingsStore::DefaultPath()
{
    return GetUserConfigFolder() + "/zelna.settings";
}

bool CSettingsStore::Load()
{
    std::lock_guard lock(m_Mutex);
    m_Keys.clear();
    struct stat info {};
    if (stat(m_Path.c_str(), &info) != 0 && errno == ENOENT)
        return true;
    std::vector<unsigned char> bytes;
    if (!ReadWholeFile(m_Path, &bytes, MAX_FILE_BYTES))
        return false;
    Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    return true;
}

bool CSettingsStore::Save()
{
    std::lock_guard lock(m_Mutex);
    const std::string text = FormatLocked();
    const size_t slash = m_Path.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !EnsureFolder(m_Path.substr(0, slash), 0700))
        return false;
    return WriteFileAtomically(m_Path, text.data(), text.size(), 0600);
}

std::string CSettingsStore::Format() const
{
    std::lock_guard lock(m_Mutex);
    return FormatLocked();
}

std::string CSettingsStore::FormatLocked() const
{
    std::string text;
    for (const Key& key : m_Keys) {
        if (!text.empty())
            text += '\n';
        if (!key.Opaque)
            text += "[" + key.Path + "]\n";
        else if (!key.HeaderLine.empty())
            text += key.HeaderLine + "\n";
        for (const Entry& entry : key.Entries) {
            if (!entry.IsValue) {
                text += entry.Line;
                text += '\n';
                continue;
            }
            AppendQuoted(text, entry.Name);
            text += '=';
            switch (entry.Data.Type) {
            case ValueType::Dword: {
                char digits[9];
                std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(entry.Data.Dword));
                text += DWORD_PREFIX;
                text += digits;
                break;
            }
            case ValueType::String: AppendQuoted(text, entry.Data.Text); break;
            case ValueType::Binary:
                text += HEX_PREFIX;
                for (size_t i = 0; i < entry.Data.Bytes.size(); ++i) {
                    if (i > 0)
                        text += ',';
                    AppendHexByte(text, entry.Data.Bytes[i]);
                }
                break;
            }
            text += '\n';
        }
    }
    return text;
}

// A line is a section header, a value of the section above it, blank (dropped: the rewrite puts its
// own blank line between sections) or text kept as it was. Keys and values are found through maps
// while reading, so that a file of a hundred thousand names costs no more than its length.
void CSettingsStore::Parse(std::string_view text)
{
    constexpr size_t NONE = static_cast<size_t>(-1);
    std::unordered_map<std::string, size_t> keyIndex;
    std::vector<std::unordered_map<std::string, size_t>> valueIndex;
    size_t current = NONE;
    auto addKey = [&](Key key) {
        m_Keys.push_back(std::move(key));
        valueIndex.emplace_back();
        current = m_Keys.size() - 1;
    };
    auto keepLine = [&](std::string_view line) {
        if (current == NONE)
            addKey(Key{.Path = {}, .Opaque = true, .HeaderLine = {}, .Entries = {}});
        m_Keys[current].Entries.push_back(Entry{.IsValue = false, .Name = {}, .Data = {}, .Line = std::string(line)});
    };
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view raw = text.substr(start, end - start);
        start = end + 1;
        if (raw.size() > MAX_LINE_CHARS) {
            keepLine(raw);
            continue;
        }
        const std::string_view line = WithoutCarriageReturn(raw);
        if (IsBlank(line))
            continue;
        if (line.front() == '[') {
            const std::string_view path = line.size() >= 2 && line.back() == ']' ? line.substr(1, line.size() - 2) : "";
            if (!ValidKeyPath(path)) {
                addKey(Key{.Path = {}, .Opaque = true, .HeaderLine = std::string(raw), .Entries = {}});
                continue;
            }
            const auto [found, added] = keyIndex.try_emplace(Folded(path), m_Keys.size());
            if (added)
                addKey(Key{.Path = std::string(path), .Opaque = false, .HeaderLine = {}, .Entries = {}});
            else
                current = found->second;
            continue;
        }
        std::string name;
        Value value;
        if (current == NONE || m_Keys[current].Opaque || !ParseValueLine(line, &name, &value)) {
            keepLine(raw);
            continue;
        }
        std::vector<Entry>& entries = m_Keys[current].Entries;
        const auto [found, added] = valueIndex[current].try_emplace(Folded(name), entries.size());
        if (added)
            entries.push_back(Entry{.IsValue = true, .Name = std::move(name), .Data = std::move(value), .Line = {}});
        else
            entries[found->second].Data = std::move(value);
    }
}

bool CSettingsStore::ParseValueLine(std::string_view line, std::string* name, Value* value)
{
    size_t pos = 0;
    if (!ParseQuoted(line, &pos, name, MAX_NAME_CHARS) || name->empty() || pos >= line.size() || line[pos] != '=')
        return false;
    const std::string_view data = line.substr(pos + 1);
    if (data.starts_with(DWORD_PREFIX)) {
        value->Type = ValueType::Dword;
        return ParseDword(data.substr(DWORD_PREFIX.size()), &value->Dword);
    }
    if (data.starts_with(HEX_PREFIX)) {
        value->Type = ValueType::Binary;
        return ParseHexBytes(data.substr(HEX_PREFIX.size()), &value->Bytes);
    }
    value->Type = ValueType::String;
    size_t textPos = 0;
    return ParseQuoted(data, &textPos, &value->Text, MAX_STRING_BYTES) && textPos == data.size();
}

CSettingsStore::Key* CSettingsStore::FindKey(std::string_view key)
{
    for (Key& candidate : m_Keys)
        if (!candidate.Opaque && SameName(candidate.Path, key))
            return &candidate;
    return nullptr;
}

const CSettingsStore::Key* CSettingsStore::FindKey(std::string_view key) const
{
    return const_cast<CSettingsStore*>(this)->FindKey(key);
}

CSettingsStore::Key* CSettingsStore::CreateKeyLocked(std::string_view key)
{
    if (Key* found = FindKey(key))
        return found;
    m_Keys.push_back(Key{.Path = std::string(key), .Opaque = false, .HeaderLine = {}, .Entries = {}});
    return &m_Keys.back();
}

void CSettingsStore::SetValueIn(Key& key, std::string_view name, Value value)
{
    for (Entry& entry : key.Entries) {
        if (entry.IsValue && SameName(entry.Name, name)) {
            entry.Data = std::move(value);
            return;
        }
    }
    key.Entries.push_back(Entry{.IsValue = true, .Name = std::string(name), .Data = std::move(value), .Line = {}});
}

const CSettingsStore::Value* CSettingsStore::FindValue(std::string_view key, std::string_view name,
                                                       ValueType type) const
{
    const Key* found = FindKey(key);
    if (found == nullptr)
        return nullptr;
    for (const Entry& entry : found->Entries)
        if (entry.IsValue && SameName(entry.Name, name))
            return entry.Data.Type == type ? &entry.Data : nullptr;
    return nullptr;
}

bool CSettingsStore::SetValue(std::string_view key, std::string_view name, Value value)
{
    if (!ValidKeyPath(key) || !ValidName(name))
        return false;
    std::lock_guard lock(m_Mutex);
    SetValueIn(*CreateKeyLocked(key), name, std::move(value));
    return true;
}

bool CSettingsStore::CreateKey(std::string_view key)
{
    if (!ValidKeyPath(key))
        return false;
    std::lock_guard lock(m_Mutex);
    CreateKeyLocked(key);
    return true;
}

bool CSettingsStore::KeyExists(std::string_view key) const
{
    std::lock_guard lock(m_Mutex);
    std::string_view step;
    return std::any_of(m_Keys.begin(), m_Keys.end(), [&](const Key& candidate) {
        return !candidate.Opaque && (SameName(candidate.Path, key) || StepBelow(candidate.Path, key, &step));
    });
}

std::vector<std::string> CSettingsStore::EnumSubKeys(std::string_view key) const
{
    std::lock_guard lock(m_Mutex);
    std::vector<std::string> names;
    for (const Key& candidate : m_Keys) {
        std::string_view step;
        if (candidate.Opaque || !StepBelow(candidate.Path, key, &step))
            continue;
        if (std::none_of(names.begin(), names.end(), [&](const std::string& n) { return SameName(n, step); }))
            names.emplace_back(step);
    }
    return names;
}

bool CSettingsStore::DeleteSubKey(std::string_view key, std::string_view subKey)
{
    if (!ValidName(subKey) || subKey.find('\\') != std::string_view::npos)
        return false;
    std::lock_guard lock(m_Mutex);
    const size_t before = m_Keys.size();
    std::erase_if(m_Keys, [&](const Key& candidate) {
        std::string_view step;
        return !candidate.Opaque && StepBelow(candidate.Path, key, &step) && SameName(step, subKey);
    });
    return m_Keys.size() != before;
}

bool CSettingsStore::QueryDword(std::string_view key, std::string_view name, DWORD* value) const
{
    std::lock_guard lock(m_Mutex);
    const Value* found = FindValue(key, name, ValueType::Dword);
    if (found != nullptr)
        *value = found->Dword;
    return found != nullptr;
}

bool CSettingsStore::QueryString(std::string_view key, std::string_view name, std::string* value) const
{
    std::lock_guard lock(m_Mutex);
    const Value* found = FindValue(key, name, ValueType::String);
    if (found != nullptr)
        *value = found->Text;
    return found != nullptr;
}

bool CSettingsStore::QueryBinary(std::string_view key, std::string_view name, std::vector<BYTE>* value) const
{
    std::lock_guard lock(m_Mutex);
    const Value* found = FindValue(key, name, ValueType::Binary);
    if (found != nullptr)
        *value = found->Bytes;
    return found != nullptr;
}

bool CSettingsStore::SetDword(std::string_view key, std::string_view name, DWORD value)
{
    Value data;
    data.Type = ValueType::Dword;
    data.Dword = value;
    return SetValue(key, name, std::move(data));
}

bool CSettingsStore::SetString(std::string_view key, std::string_view name, std::string_view value)
{
    if (value.size() > MAX_STRING_BYTES)
        return false;
    Value data;
    data.Type = ValueType::String;
    data.Text = value;
    return SetValue(key, name, std::move(data));
}

bool CSettingsStore::SetBinary(std::string_view key, std::string_view name, const void* bytes, size_t length)
{
    if (length > MAX_BINARY_BYTES || (bytes == nullptr && length != 0))
        return false;
    Value data;
    data.Type = ValueType::Binary;
    const auto* first = static_cast<const BYTE*>(bytes);
    data.Bytes.assign(first, first + length);
    return SetValue(key, name, std::move(data));
}

bool CSettingsStore::DeleteValue(std::string_view key, std::string_view name)
{
    std::lock_guard lock(m_Mutex);
    Key* found = FindKey(key);
    if (found == nullptr)
        return false;
    const size_t before = found->Entries.size();
    std::erase_if(found->Entries, [&](const Entry& entry) { return entry.IsValue && SameName(entry.Name, name); });
    return found->Entries.size() != before;
}

CSettingsKey::CSettingsKey(CSettingsStore& store, std::string path, bool create)
    : m_Store(store), m_Path(std::move(path))
{
    m_Open = create ? m_Store.CreateKey(m_Path) : m_Store.KeyExists(m_Path);
}
