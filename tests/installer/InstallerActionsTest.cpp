// The installer's actions over a small variable table: exact-case look-up, a full table, copies
// bounded by the cells and the caller's buffer, and what each action reports on Linux.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "InstallerActions.h"

namespace {

// A table of `capacity` cells with names of 16 bytes and values of 8, filled with the given pairs.
struct VariableTable {
    explicit VariableTable(uint32_t capacity, std::initializer_list<std::pair<const char*, const char*>> pairs = {},
                           uint32_t nameWidth = 16, uint32_t valueWidth = 8)
        : Names(capacity * nameWidth, 'x'), Values(capacity * valueWidth, 'y')
    {
        Block.Capacity = capacity;
        Block.NameWidth = nameWidth;
        Block.ValueWidth = valueWidth;
        Block.Names = Names.data();
        Block.Values = Values.data();
        for (const auto& [name, value] : pairs) {
            std::strcpy(Names.data() + Block.Count * nameWidth, name);
            std::strcpy(Values.data() + Block.Count * valueWidth, value);
            ++Block.Count;
        }
    }
    std::string Get(const char* name)
    {
        char value[INSTALLER_VALUE_SIZE];
        GetInstallerVariable(&Block, name, value, sizeof value);
        return value;
    }
    std::vector<char> Names;
    std::vector<char> Values;
    INSTALLER_PARAMETERS Block{};
};

TEST(InstallerVariables, LookUpInTheExactCaseOfTheCell)
{
    VariableTable table(4, {{"%signed%", "Y"}, {"%FILENAME%", "/a/b"}});
    EXPECT_EQ(table.Get("FILENAME"), "/a/b");
    EXPECT_EQ(table.Get("SIGNED"), "") << "%signed% does not answer SIGNED";
    EXPECT_EQ(table.Get("filename"), "");
    EXPECT_EQ(table.Get(std::string(30, 'A').c_str()), "") << "a name of 30 characters is no variable";
}

TEST(InstallerVariables, AFullTableChangesOnlyExistingVariables)
{
    VariableTable table(2, {{"%A%", "1"}, {"%B%", "2"}});
    EXPECT_TRUE(SetInstallerVariable(&table.Block, "B", "3"));
    EXPECT_EQ(table.Get("B"), "3");
    EXPECT_FALSE(SetInstallerVariable(&table.Block, "C", "4"));
    EXPECT_EQ(table.Block.Count, 2u);
    EXPECT_EQ(table.Get("C"), "");

    VariableTable roomy(3);
    EXPECT_TRUE(SetInstallerVariable(&roomy.Block, "SIGNED", "N"));
    EXPECT_EQ(roomy.Block.Count, 1u);
    EXPECT_STREQ(roomy.Names.data(), "%SIGNED%");
    EXPECT_EQ(roomy.Get("SIGNED"), "N");
}

TEST(InstallerVariables, CopiesStayInsideCellsAndBuffers)
{
    VariableTable table(3, {}, 8, 4);
    // A key that its cell cannot hold whole is not added.
    EXPECT_FALSE(SetInstallerVariable(&table.Block, "LONGNAME", "v"));
    EXPECT_TRUE(SetInstallerVariable(&table.Block, "AB", "toolong"));
    EXPECT_EQ(std::string(table.Values.data(), 4), std::string("too\0", 4));
    EXPECT_EQ(table.Values[4], 'y') << "the next cell is untouched";
    EXPECT_EQ(table.Get("AB"), "too");

    // A value cell without a NUL is read up to its width only; a small buffer takes size - 1.
    VariableTable raw(2, {{"%V%", ""}}, 8, 4);
    std::memcpy(raw.Values.data(), "abcd", 4);
    EXPECT_EQ(raw.Get("V"), "abcd");
    char small[3];
    EXPECT_TRUE(GetInstallerVariable(&raw.Block, "V", small, sizeof small));
    EXPECT_STREQ(small, "ab");

    INSTALLER_PARAMETERS broken{};
    broken.Capacity = 1;
    broken.Count = 5;
    EXPECT_FALSE(SetInstallerVariable(&broken, "A", "1"));
    EXPECT_FALSE(SetInstallerVariable(nullptr, "A", "1"));
}

TEST(InstallerActions, NothingIsClaimedThatLinuxCannotDo)
{
    VariableTable table(6, {{"%APPFILENAME%", "/bin/sh"}, {"%SIGNED%", "Y"}}, 16, 64);
    EXPECT_EQ(Gateway7(&table.Block), 0);
    EXPECT_EQ(table.Get("SIGNED"), "N") << "never verified, so never Y";
    const int wide = Gateway9(&table.Block);
    EXPECT_EQ(table.Get("OS64BIT"), wide != 0 ? "Y" : "N");
    if (sizeof(void*) == 8) {
        EXPECT_EQ(wide, 0) << "a 64-bit program is no 32-bit one on a 64-bit kernel";
    }
    EXPECT_EQ(Gateway10(&table.Block), 0);
    EXPECT_EQ(table.Get("OS64REDIRECT"), "N");
    EXPECT_EQ(Gateway11(&table.Block), 0);
}

TEST(InstallerActions, PermissionsNeverOpenAFileToOthers)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("installer-actions-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "program").string();
    std::ofstream(path) << "x";
    chmod(path.c_str(), 0666);
    VariableTable table(2, {}, 16, 256);
    SetInstallerVariable(&table.Block, "FILENAME", path.c_str());
    EXPECT_EQ(Gateway8(&table.Block), 1);
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);

    SetInstallerVariable(&table.Block, "FILENAME", (folder / "missing").c_str());
    EXPECT_EQ(Gateway8(&table.Block), 0);
    std::filesystem::remove_all(folder);
}

}  // namespace
