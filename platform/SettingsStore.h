#pragma once
// The program's registry: DWORD, string and binary values under key paths such as "Settings",
// "Network Adapter" or "Windows\Splitters\Packets", kept in one text file per user that a person can
// read and edit:
//
//   [Network Adapter]
//   "ServiceName"="eth0"
//   "PingSize"=dword:00000040
//   "CustomChartSettings1"=hex:01,00,00,00
//
// Key and value names match without regard to ASCII case, as the registry's do, and keep the
// spelling they were created with. Lines this store does not understand stay where they were and are
// written back unchanged, so a newer program's values or a person's notes survive an older program.
// Every call takes one lock: the engine reads "Network Adapter" from its own thread.
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "WinTypes.h"

class CSettingsStore {
public:
    // Bounds that keep a damaged or hostile file from costing more than a glance: a larger file is
    // not read, a longer line or value is kept as text the store does not understand.
    static constexpr size_t MAX_FILE_BYTES = 1u << 20;
    static constexpr size_t MAX_LINE_CHARS = 64u * 1024;
    static constexpr size_t MAX_NAME_CHARS = 255;
    static constexpr size_t MAX_KEY_PATH_CHARS = 1024;
    static constexpr size_t MAX_STRING_BYTES = 4096;
    static constexpr size_t MAX_BINARY_BYTES = 16u * 1024;

    // The user's store: GetUserConfigFolder() + "/zelna.settings".
    CSettingsStore();
    explicit CSettingsStore(std::string path);
    CSettingsStore(const CSettingsStore&) = delete;
    CSettingsStore& operator=(const CSettingsStore&) = delete;

    static std::string DefaultPath();
    const std::string& GetPath() const { return m_Path; }
    // The file that Load and Save use from now on; set before the first Load (the user's folders
    // are known only once the program runs).
    void SetPath(std::string path) { m_Path = std::move(path); }

    // Replaces what is held with the file's contents. A missing file is an empty store (true); a file
    // that cannot be read or exceeds MAX_FILE_BYTES leaves the store empty and gives false.
    bool Load();
    // Writes the whole store to a temporary file renamed over the old one (mode 0600, folder 0700);
    // false leaves the previous file as it was.
    bool Save();
    // The text Save writes.
    std::string Format() const;

    // Creates the key and its parents when missing; false for a path that is not a valid key path
    // (empty, an empty step, a step or path too long, a control character).
    bool CreateKey(std::string_view key);
    bool KeyExists(std::string_view key) const;
    // The names of the keys directly below the key, in the order they were first created.
    std::vector<std::string> EnumSubKeys(std::string_view key) const;
    // Deletes the named key below the key together with everything below it; false when absent.
    bool DeleteSubKey(std::string_view key, std::string_view subKey);

    // A query is true only when the value exists with that type; the output is left alone otherwise,
    // so that a missing value can be told from a stored 0.
    bool QueryDword(std::string_view key, std::string_view name, DWORD* value) const;
    bool QueryString(std::string_view key, std::string_view name, std::string* value) const;
    bool QueryBinary(std::string_view key, std::string_view name, std::vector<BYTE>* value) const;
    // A set creates the key when needed and replaces a value of the same name whatever its type;
    // false for an invalid key path or name, or a value above its size bound.
    bool SetDword(std::string_view key, std::string_view name, DWORD value);
    bool SetString(std::string_view key, std::string_view name, std::string_view value);
    bool SetBinary(std::string_view key, std::string_view name, const void* data, size_t length);
    bool DeleteValue(std::string_view key, std::string_view name);

    enum class ValueType { Dword, String, Binary };

private:
    struct Value {
        ValueType Type = ValueType::Dword;
        DWORD Dword = 0;
        std::string Text;
        std::vector<BYTE> Bytes;
    };
    // One line of a section: a value, or text kept as it was read.
    struct Entry {
        bool IsValue = false;
        std::string Name;
        Value Data;
        std::string Line;
    };
    // A section. An opaque one holds lines that belong to no key: those ahead of the first header,
    // or a header that is not a valid key path and the lines under it, which must not slip into the
    // key above them. Lookups never see opaque sections.
    struct Key {
        std::string Path;
        bool Opaque = false;
        std::string HeaderLine;
        std::vector<Entry> Entries;
    };

    std::string FormatLocked() const;
    void Parse(std::string_view text);
    static bool ParseValueLine(std::string_view line, std::string* name, Value* value);
    static void SetValueIn(Key& key, std::string_view name, Value value);
    Key* FindKey(std::string_view key);
    const Key* FindKey(std::string_view key) const;
    Key* CreateKeyLocked(std::string_view key);
    const Value* FindValue(std::string_view key, std::string_view name, ValueType type) const;
    bool SetValue(std::string_view key, std::string_view name, Value value);

    std::string m_Path;
    mutable std::mutex m_Mutex;
    std::vector<Key> m_Keys;
};

// An open key: the store and a key path, so that a series of values reads as the registry calls it
// stands for. The key is created on construction when asked to; IsOpen says whether it exists.
class CSettingsKey {
public:
    CSettingsKey(CSettingsStore& store, std::string path, bool create);

    bool IsOpen() const { return m_Open; }
    const std::string& GetPath() const { return m_Path; }

    bool QueryDword(std::string_view name, DWORD* value) const { return m_Store.QueryDword(m_Path, name, value); }
    bool QueryString(std::string_view name, std::string* value) const
    {
        return m_Store.QueryString(m_Path, name, value);
    }
    bool QueryBinary(std::string_view name, std::vector<BYTE>* value) const
    {
        return m_Store.QueryBinary(m_Path, name, value);
    }
    bool SetDword(std::string_view name, DWORD value) { return m_Store.SetDword(m_Path, name, value); }
    bool SetString(std::string_view name, std::string_view value) { return m_Store.SetString(m_Path, name, value); }
    bool SetBinary(std::string_view name, const void* data, size_t length)
    {
        return m_Store.SetBinary(m_Path, name, data, length);
    }
    bool DeleteValue(std::string_view name) { return m_Store.DeleteValue(m_Path, name); }
    std::vector<std::string> EnumSubKeys() const { return m_Store.EnumSubKeys(m_Path); }
    bool DeleteSubKey(std::string_view subKey) { return m_Store.DeleteSubKey(m_Path, subKey); }

private:
    CSettingsStore& m_Store;
    std::string m_Path;
    bool m_Open = false;
};
