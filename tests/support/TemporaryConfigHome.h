#pragma once
// A private $XDG_CONFIG_HOME for each test, so that files the program writes to the user's config
// folder never touch the files of the user running the tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace test_support {

class TemporaryConfigHome : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zelna-config-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Root = pattern;
        if (const char* old = std::getenv("XDG_CONFIG_HOME"))
            m_Old = old;
        setenv("XDG_CONFIG_HOME", m_Root.c_str(), 1);
    }

    void TearDown() override
    {
        if (m_Old)
            setenv("XDG_CONFIG_HOME", m_Old->c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        std::error_code ignored;
        std::filesystem::remove_all(m_Root, ignored);
    }

    // The program's own folder inside it ($XDG_CONFIG_HOME/zelna).
    std::string ConfigFolder() const { return m_Root + "/zelna"; }

private:
    std::string m_Root;
    std::optional<std::string> m_Old;
};

}  // namespace test_support
