#pragma once
// A private $XDG_DATA_HOME for each test, so nothing touches the user's own definitions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

class TemporaryDataHome : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/zelna-ports-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Folder = pattern;
        const char* old = std::getenv("XDG_DATA_HOME");
        m_HadOld = old != nullptr;
        if (m_HadOld)
            m_Old = old;
        setenv("XDG_DATA_HOME", m_Folder.c_str(), 1);
    }

    void TearDown() override
    {
        if (m_HadOld)
            setenv("XDG_DATA_HOME", m_Old.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        std::error_code ignored;
        std::filesystem::remove_all(m_Folder, ignored);
    }

    std::string m_Folder;

private:
    bool m_HadOld = false;
    std::string m_Old;
};
