#pragma once
// A fake /sys/class/net in a temporary folder: a test writes the files of its interfaces and hands
// Root() to CSysfsNetwork.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

class FakeSysfs : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string name = (std::filesystem::temp_directory_path() / "zelna-sysfs-XXXXXX").string();
        ASSERT_NE(mkdtemp(name.data()), nullptr);
        m_Root = name;
    }
    void TearDown() override { std::filesystem::remove_all(m_Root); }

    void Put(const std::string& interface, const std::string& file, const std::string& text)
    {
        const std::filesystem::path path = m_Root / interface / file;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    // A link such as device/driver -> ../../bus/pci/drivers/e1000e.
    void Link(const std::string& interface, const std::string& file, const std::string& target)
    {
        const std::filesystem::path path = m_Root / interface / file;
        std::filesystem::create_directories(path.parent_path());
        std::filesystem::create_symlink(target, path);
    }

    std::filesystem::path m_Root;
};
