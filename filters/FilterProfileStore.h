#pragma once
// What the capture filter profiles and the statistics filter profiles share: 50 named records with
// profile 0 "(default)", the working record, its saved copy and a backup, and the profiles file in the
// user's config folder with the shipped read-only defaults file as fallback.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "SettingsFileHeader.h"
#include "WinTypes.h"

constexpr int MAX_FILTER_PROFILES = 50;
constexpr const char* DEFAULT_PROFILE_NAME = "(default)";

constexpr UINT MSG_VALUE_REQUIRED = 1170;
constexpr UINT MSG_TOO_MANY_PROFILES = 5013;
constexpr UINT MSG_DEFAULT_NOT_DELETABLE = 5014;
constexpr UINT MSG_OLD_FILTERS = 5082;
// Numbered apart from the message table's other texts: a profiles file that cannot be used or written.
constexpr UINT MSG_PROFILES_FILE_DAMAGED = 5900;
constexpr UINT MSG_PROFILES_FILE_NOT_WRITTEN = 5901;

// The stored index of the current profile (a DWORD under the user's "Settings"). The application
// binds it to its settings store; without one the current profile starts at 0 and is not remembered.
class IProfileIndexSetting {
public:
    virtual ~IProfileIndexSetting() = default;
    // False when the value cannot be read (no value stored yet).
    virtual bool Read(DWORD* value) = 0;
    virtual void Write(DWORD value) = 0;
};

struct PROFILE_NAME_ITEM {
    std::string Name;
    int Index;
};

// Copies at most MAX_PROFILE_NAME bytes of the name, cut at a character boundary, and zeroes the
// rest of the field so that equal names compare equal byte for byte.
void SetProfileNameField(char* field, size_t fieldSize, const char* name);
// Forces a NUL into the last byte of a text field read from a file.
inline void TerminateTextField(char* field, size_t fieldSize)
{
    field[fieldSize - 1] = '\0';
}
bool ProfileNamesEqual(const char* a, const char* b);

enum class ProfileFileRead { Read, Missing, Unreadable };
ProfileFileRead ReadProfileFile(const std::string& path, std::vector<BYTE>* bytes);

// TRAITS supplies: Record; kFileName, kShippedName, kVersion, kOldestVersion; SetDefaults(Record&);
// RecordBytes(version) (bytes stored per record by that version); Convert(version, bytes, Record&)
// (the record holds the defaults before); Check(Record&, std::string* why) (validates what a file gave
// and terminates its text fields); PrepareShipped(Record&) (what a record from the shipped file needs
// before use on this installation); StripForShipping(Record&) (the reverse, for making that file).
template <class TRAITS>
class CFilterProfileStore {
public:
    using Record = typename TRAITS::Record;

    CFilterProfileStore() { ResetToDefaults(); }

    void SetIndexSetting(IProfileIndexSetting* setting) { m_IndexSetting = setting; }

    // Every entry to the defaults and only "(default)" stored, as when the store is built.
    void ResetToDefaults()
    {
        m_Held.clear();
        TRAITS::SetDefaults(m_Repeated);
        m_RepeatedCount = MAX_FILTER_PROFILES;
        m_Count = 0;
        m_Current = 0;
        m_BackupIndex = 0;
        m_CurrentFile = 1;
        Record first = EntryAt(0);
        SaveAs(DEFAULT_PROFILE_NAME, first);
        m_Backup = m_Working;
    }

    // Reads the profiles file of the user, else the shipped defaults; FALSE when neither gives
    // profiles, and the store then keeps what it held. GetMessage tells why a file was refused.
    BOOL Load();
    // Writes the profiles file (a temporary file renamed over the old one) and the current index.
    // FALSE, with the old file untouched, when the file cannot be written.
    BOOL Save();

    // The whole profiles file as Save writes it.
    std::vector<BYTE> BuildFileImage() const
    {
        const size_t recordBytes = sizeof(Record) * MAX_FILTER_PROFILES;
        std::vector<BYTE> image(sizeof(SETTINGS_FILE_HEADER) + recordBytes);
        BYTE* records = image.data() + sizeof(SETTINGS_FILE_HEADER);
        for (int i = 0; i < MAX_FILTER_PROFILES; ++i)
            std::memcpy(records + static_cast<size_t>(i) * sizeof(Record), &EntryAt(i), sizeof(Record));
        const SETTINGS_FILE_HEADER header =
            MakeSettingsFileHeader(TRAITS::kVersion, MAX_FILTER_PROFILES, sizeof(Record), records);
        std::memcpy(image.data(), &header, sizeof(header));
        return image;
    }

    // The shipped defaults file: what a fresh store saves, without this installation's paths.
    static std::vector<BYTE> BuildShippedImage()
    {
        CFilterProfileStore fresh;
        for (int i = 0; i < MAX_FILTER_PROFILES; ++i)
            TRAITS::StripForShipping(fresh.HoldEntry(i));
        return fresh.BuildFileImage();
    }

    int GetCount() const { return m_Count; }
    int GetCurrent() const { return m_Current; }
    BOOL IsDefaultSelected() const { return m_Current == 0; }
    BOOL IsCurrentFile() const { return m_CurrentFile; }

    // Names of the stored profiles with their indexes, for a profile combo; the current one is
    // GetCurrent().
    std::vector<PROFILE_NAME_ITEM> GetProfileNames() const
    {
        std::vector<PROFILE_NAME_ITEM> names;
        for (int i = 0; i < m_Count; ++i)
            names.push_back({EntryAt(i).Name, i});
        return names;
    }
    // What a profile combo's selection does: current := n, working := saved := entry n.
    BOOL SelectProfile(int n)
    {
        if (n < 0 || n >= m_Count)
            return FALSE;
        m_Current = n;
        SetWorking(EntryAt(n));
        return TRUE;
    }

    void GetWorkingCopy(Record* out) const { *out = m_Working; }
    BOOL GetProfile(int n, Record* out) const
    {
        if (n < 0 || n >= MAX_FILTER_PROFILES)
            return FALSE;
        *out = EntryAt(n);
        return TRUE;
    }
    Record* GetWorking() { return &m_Working; }
    const Record* GetWorking() const { return &m_Working; }
    void SetWorking(const Record& record)
    {
        m_Working = record;
        m_Saved = record;
    }

    BOOL Append(const Record& record)
    {
        if (m_Count >= MAX_FILTER_PROFILES) {
            SetMessage(MSG_TOO_MANY_PROFILES, "You have defined the maximum of " +
                                                  std::to_string(MAX_FILTER_PROFILES) +
                                                  " profiles. You can delete unused profiles. ");
            return FALSE;
        }
        HoldEntry(m_Count) = record;
        m_Current = m_Count;
        ++m_Count;
        SetWorking(record);
        return TRUE;
    }

    // Stores the record under the name: the stored profile of that name in any letter case is
    // replaced (and takes the new letter case), otherwise the record is appended.
    BOOL SaveAs(const char* name, const Record& record)
    {
        if (name == nullptr || *name == '\0') {
            SetMessage(MSG_VALUE_REQUIRED, "You must enter a value in this field.");
            return FALSE;
        }
        Record named = record;
        SetProfileNameField(named.Name, sizeof(named.Name), name);
        for (int i = 0; i < m_Count; ++i) {
            if (ProfileNamesEqual(EntryAt(i).Name, named.Name)) {
                HoldEntry(i) = named;
                m_Current = i;
                SetWorking(named);
                return TRUE;
            }
        }
        return Append(named);
    }

    // Deletes stored profile n; its successor becomes current, or its predecessor when it was last.
    BOOL DeleteProfile(int n)
    {
        if (n == 0) {
            SetMessage(MSG_DEFAULT_NOT_DELETABLE, "The default filter settings cannot be deleted.");
            return FALSE;
        }
        if (n < 0 || n >= m_Count)
            return FALSE;
        // The entries after it move up one, and a cleared entry comes in at the end.
        m_Held.erase(m_Held.begin() + n);
        if (m_Current > n || (m_Current == n && n == m_Count - 1))
            --m_Current;
        --m_Count;
        LetGoOfUnnamedEntries();
        SetWorking(EntryAt(m_Current));
        return TRUE;
    }

    BOOL IsModified(const Record& record) const
    {
        return std::memcmp(&record, &m_Saved, sizeof(Record)) != 0;
    }
    void Backup()
    {
        m_BackupIndex = m_Current;
        m_Backup = m_Working;
    }
    void Restore()
    {
        m_Current = m_BackupIndex;
        m_Working = m_Backup;
    }

    UINT GetMessageId() const { return m_MessageId; }
    const std::string& GetMessage() const { return m_Message; }

protected:
    void SetMessage(UINT id, std::string text)
    {
        m_MessageId = id;
        m_Message = std::move(text);
    }

    // Entry i of the file's MAX_FILTER_PROFILES, as it is written.
    const Record& EntryAt(int i) const
    {
        const auto held = static_cast<int>(m_Held.size());
        if (i < held)
            return m_Held[static_cast<size_t>(i)];
        return i < held + m_RepeatedCount ? m_Repeated : Cleared();
    }
    // Entry i to be written: it and the entries before it are held.
    Record& HoldEntry(int i)
    {
        while (static_cast<int>(m_Held.size()) <= i) {
            if (m_RepeatedCount > 0) {
                m_Held.push_back(m_Repeated);
                --m_RepeatedCount;
            } else {
                m_Held.push_back(Cleared());
            }
        }
        return m_Held[static_cast<size_t>(i)];
    }
    // The unnamed entries after the profiles that repeat one record, or are cleared, are kept as a
    // count: a user's handful of profiles are held, not fifty records of up to 15 KB.
    void LetGoOfUnnamedEntries()
    {
        while (static_cast<int>(m_Held.size()) > std::max<LONG>(m_Count, 1)) {
            const Record& last = m_Held.back();
            if (m_RepeatedCount == 0 && std::memcmp(&last, &Cleared(), sizeof(Record)) == 0) {
                // Goes to the cleared entries at the end.
            } else if (m_RepeatedCount == 0) {
                m_Repeated = last;
                m_RepeatedCount = 1;
            } else if (std::memcmp(&last, &m_Repeated, sizeof(Record)) == 0) {
                ++m_RepeatedCount;
            } else {
                break;
            }
            m_Held.pop_back();
        }
        m_Held.shrink_to_fit();
    }
    static const Record& Cleared()
    {
        static const Record cleared = [] {
            Record record;
            std::memset(static_cast<void*>(&record), 0, sizeof(record));
            return record;
        }();
        return cleared;
    }

    // The entries: those held, then m_RepeatedCount entries equal to m_Repeated, then cleared ones
    // up to MAX_FILTER_PROFILES.
    std::vector<Record> m_Held;
    Record m_Repeated{};
    int m_RepeatedCount = 0;
    Record m_Working{};
    Record m_Saved{};
    Record m_Backup{};
    LONG m_Count = 0;
    LONG m_Current = 0;
    LONG m_BackupIndex = 0;
    LONG m_CurrentFile = 1;

private:
    enum class Parse { Ok, Old, Damaged };
    Parse ParseFile(const std::vector<BYTE>& bytes, std::vector<Record>* entries, std::string* why) const;
    bool LoadFrom(const std::string& folder, const char* fileName, bool shipped, std::vector<Record>* entries);
    void Adopt(std::vector<Record>& entries);

    IProfileIndexSetting* m_IndexSetting = nullptr;
    UINT m_MessageId = 0;
    std::string m_Message;
};

std::string ProfilesUserFolder();
std::string ProfilesShippedFolder();
bool WriteProfilesFile(const std::string& path, const std::vector<BYTE>& image);
// Renames a refused profiles file to the same name with ".damaged" appended.
bool SetAsideDamagedFile(const std::string& path);

template <class TRAITS>
typename CFilterProfileStore<TRAITS>::Parse CFilterProfileStore<TRAITS>::ParseFile(
    const std::vector<BYTE>& bytes, std::vector<Record>* entries, std::string* why) const
{
    SETTINGS_FILE_HEADER header{};
    if (bytes.size() < sizeof(header)) {
        *why = "shorter than its header";
        return Parse::Damaged;
    }
    std::memcpy(&header, bytes.data(), sizeof(header));
    if (!HasSettingsFileTag(header)) {
        *why = "not a profiles file";
        return Parse::Damaged;
    }
    if (header.Version < TRAITS::kOldestVersion)
        return Parse::Old;
    const size_t recordBytes = TRAITS::RecordBytes(header.Version);
    if (header.RecordSize != recordBytes) {
        *why = "record size " + std::to_string(header.RecordSize) + " where " + std::to_string(recordBytes) +
               " was expected";
        return Parse::Damaged;
    }
    if (header.RecordCount == 0 || header.RecordCount > MAX_FILTER_PROFILES) {
        *why = "record count " + std::to_string(header.RecordCount) + " outside 1.." +
               std::to_string(MAX_FILTER_PROFILES);
        return Parse::Damaged;
    }
    if (bytes.size() != sizeof(header) + header.RecordCount * recordBytes) {
        *why = "file length " + std::to_string(bytes.size()) + " does not match its header";
        return Parse::Damaged;
    }
    entries->assign(header.RecordCount, Record{});
    for (DWORD i = 0; i < header.RecordCount; ++i) {
        Record& entry = (*entries)[i];
        TRAITS::SetDefaults(entry);
        TRAITS::Convert(header.Version, bytes.data() + sizeof(header) + i * recordBytes, entry);
        std::string problem;
        if (!TRAITS::Check(entry, &problem)) {
            *why = "profile " + std::to_string(i) + ": " + problem;
            return Parse::Damaged;
        }
    }
    return Parse::Ok;
}

template <class TRAITS>
bool CFilterProfileStore<TRAITS>::LoadFrom(const std::string& folder, const char* fileName, bool shipped,
                                           std::vector<Record>* entries)
{
    const std::string path = folder + "/" + fileName;
    std::vector<BYTE> bytes;
    const ProfileFileRead read = ReadProfileFile(path, &bytes);
    if (read == ProfileFileRead::Missing)
        return false;
    std::string why = "it cannot be read";
    Parse parsed = read == ProfileFileRead::Read ? ParseFile(bytes, entries, &why) : Parse::Damaged;
    if (parsed == Parse::Old) {
        // A profiles file of an older product: its filters cannot be imported.
        m_CurrentFile = 0;
        SetMessage(MSG_OLD_FILTERS, "Due to the enhancements to the filtering mechanism, filters created in "
                                    "previous versions of the product cannot be imported.");
        return false;
    }
    if (parsed == Parse::Damaged) {
        std::string text = "The filter profiles file " + path + " is damaged (" + why + ").";
        // The next Save would overwrite it: keep the user's file aside for inspection or repair.
        if (!shipped && SetAsideDamagedFile(path))
            text += " It was renamed to " + path + ".damaged.";
        SetMessage(MSG_PROFILES_FILE_DAMAGED, text);
        return false;
    }
    return true;
}

template <class TRAITS>
BOOL CFilterProfileStore<TRAITS>::Load()
{
    m_MessageId = 0;
    m_Message.clear();
    std::vector<Record> entries;
    if (!LoadFrom(ProfilesUserFolder(), TRAITS::kFileName, false, &entries)) {
        if (!LoadFrom(ProfilesShippedFolder(), TRAITS::kShippedName, true, &entries))
            return FALSE;
        if (m_MessageId == MSG_PROFILES_FILE_DAMAGED)
            m_Message += " The shipped defaults are used instead.";
        for (Record& entry : entries)
            TRAITS::PrepareShipped(entry);
    }
    Adopt(entries);
    return TRUE;
}

// Takes the loaded entries: the named ones move to the front in their order (a file with gaps would
// otherwise hide profiles behind the count), the default profile is rebuilt, the index restored.
template <class TRAITS>
void CFilterProfileStore<TRAITS>::Adopt(std::vector<Record>& entries)
{
    std::stable_partition(entries.begin() + 1, entries.end(),
                          [](const Record& r) { return r.Name[0] != '\0'; });
    const size_t taken = std::min<size_t>(entries.size(), MAX_FILTER_PROFILES);
    m_Held.assign(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(taken));
    TRAITS::SetDefaults(m_Repeated);
    m_RepeatedCount = MAX_FILTER_PROFILES - static_cast<int>(taken);
    m_Count = 1;
    while (m_Count < static_cast<int>(taken) && m_Held[static_cast<size_t>(m_Count)].Name[0] != '\0')
        ++m_Count;
    TRAITS::SetDefaults(m_Held[0]);
    SetProfileNameField(m_Held[0].Name, sizeof(m_Held[0].Name), DEFAULT_PROFILE_NAME);
    LetGoOfUnnamedEntries();

    DWORD index = 0;
    if (m_IndexSetting == nullptr || !m_IndexSetting->Read(&index) || index >= static_cast<DWORD>(m_Count))
        index = 0;
    m_Current = static_cast<LONG>(index);
    SetWorking(EntryAt(m_Current));
}

template <class TRAITS>
BOOL CFilterProfileStore<TRAITS>::Save()
{
    const std::string path = ProfilesUserFolder() + "/" + TRAITS::kFileName;
    if (!WriteProfilesFile(path, BuildFileImage())) {
        SetMessage(MSG_PROFILES_FILE_NOT_WRITTEN,
                   "The filter profiles could not be written to " + path + "; the previous file is kept.");
        return FALSE;
    }
    if (m_IndexSetting != nullptr)
        m_IndexSetting->Write(static_cast<DWORD>(m_Current));
    return TRUE;
}
