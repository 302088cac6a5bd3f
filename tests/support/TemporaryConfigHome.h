#pragma once
// A private $XDG_CONFIG_HOME (and $HOME) for each test, so that no test reads or writes the settings
// of the user who runs it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "TempFolder.h"

namespace test_support {

// Sets an environment variable (or removes it, for nullopt) for one scope.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::optional<std::string>& value) : m_Name(name)
    {
        if (const char* old = std::getenv(name))
            m_Old = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~ScopedEnvironment()
    {
        if (m_Old)
            setenv(m_Name, m_Old->c_str(), 1);
        else
            unsetenv(m_Name);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* m_Name;
    std::optional<std::string> m_Old;
};

class TemporaryConfigHome : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Folder.emplace("zelna-config");
        ASSERT_FALSE(m_Folder->Path().empty());
        m_Root = m_Folder->Path();
        m_Config.emplace("XDG_CONFIG_HOME", m_Root + "/config");
        m_Home.emplace("HOME", m_Root + "/home");
        std::filesystem::create_directories(m_Root + "/home");
    }

    void TearDown() override
    {
        m_Home.reset();
        m_Config.reset();
        m_Folder.reset();
    }

    const std::string& Root() const { return m_Root; }
    std::string ConfigHome() const { return m_Root + "/config"; }
    std::string HomeFolder() const { return m_Root + "/home"; }
    // The program's own folder inside it ($XDG_CONFIG_HOME/zelna).
    std::string ConfigFolder() const { return ConfigHome() + "/zelna"; }

private:
    std::optional<TempFolder> m_Folder;
    std::string m_Root;
    std::optional<ScopedEnvironment> m_Config;
    std::optional<ScopedEnvironment> m_Home;
};

}  // namespace test_support
