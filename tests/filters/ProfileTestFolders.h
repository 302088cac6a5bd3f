#pragma once
// A private config folder and shipped-data folder for each test, so that profile files of the user
// running the tests are never read or written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "FilterProfileStore.h"
#include "UserFolders.h"

class ProfileFoldersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zelna-profiles-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Root = pattern;
        Remember("XDG_CONFIG_HOME", m_OldConfig);
        Remember("ZELNA_DATA_DIR", m_OldData);
        setenv("XDG_CONFIG_HOME", (m_Root + "/config").c_str(), 1);
        std::filesystem::create_directories(m_Root + "/data");
        setenv("ZELNA_DATA_DIR", (m_Root + "/data").c_str(), 1);
    }

    void TearDown() override
    {
        Restore("XDG_CONFIG_HOME", m_OldConfig);
        Restore("ZELNA_DATA_DIR", m_OldData);
        std::filesystem::remove_all(m_Root);
    }

    std::string UserFile(const char* name) const { return GetUserConfigFolder() + "/" + name; }
    std::string ShippedFile(const char* name) const { return m_Root + "/data/" + name; }

    static void WriteBytes(const std::string& path, const std::vector<BYTE>& bytes)
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    static std::vector<BYTE> ReadBytes(const std::string& path)
    {
        std::vector<BYTE> bytes;
        ReadWholeFile(path, &bytes);
        return bytes;
    }

private:
    static void Remember(const char* name, std::optional<std::string>& slot)
    {
        const char* value = std::getenv(name);
        if (value != nullptr)
            slot = value;
    }
    static void Restore(const char* name, const std::optional<std::string>& slot)
    {
        if (slot)
            setenv(name, slot->c_str(), 1);
        else
            unsetenv(name);
    }

    std::string m_Root;
    std::optional<std::string> m_OldConfig;
    std::optional<std::string> m_OldData;
};

class FakeIndexSetting : public IProfileIndexSetting {
public:
    bool Read(DWORD* value) override
    {
        if (!Stored)
            return false;
        *value = Value;
        return true;
    }
    void Write(DWORD value) override
    {
        Stored = true;
        Value = value;
        ++Writes;
    }
    bool Stored = false;
    DWORD Value = 0;
    int Writes = 0;
};

// Reads "1:2 5-8:3" as kind -> value pairs over a table of count rows, others taking otherwise.
inline std::vector<int> ParseKindTable(const std::string& text, int count, int otherwise)
{
    std::vector<int> table(count, otherwise);
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t end = text.find(' ', pos) == std::string::npos ? text.size() : text.find(' ', pos);
        const std::string item = text.substr(pos, end - pos);
        pos = end + 1;
        if (item.empty())
            continue;
        const size_t colon = item.find(':');
        const std::string kinds = item.substr(0, colon);
        const int value = std::stoi(item.substr(colon + 1));
        const size_t dash = kinds.find('-');
        const int first = std::stoi(kinds.substr(0, dash));
        const int last = dash == std::string::npos ? first : std::stoi(kinds.substr(dash + 1));
        for (int k = first; k <= last; ++k)
            table[k] = value;
    }
    return table;
}
