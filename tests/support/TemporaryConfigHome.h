#pragma once
// A private $XDG_CONFIG_HOME (and $HOME) for each test, so that no test reads or writes the settings
// of the user who runs it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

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
        std::string pattern = (std::filesystem::temp_directory_path() / "zelna-config-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Root = pattern;
        m_Config.emplace("XDG_CONFIG_HOME", m_Root + "/config");
        m_Home.emplace("HOME", m_Root + "/home");
        std::filesystem::create_directories(m_Root + "/home");
    }

    void TearDown() override
    {
        m_Home.reset();
        m_Config.reset();
        std::error_code ignored;
        std::filesystem::remove_all(m_Root, ignored);
    }

    const std::string& Root() const { return m_Root; }
    std::string ConfigHome() const { return m_Root + "/config"; }
    std::string HomeFolder() const { return m_Root + "/home"; }
    // The program's own folder inside it ($XDG_CONFIG_HOME/zelna).
    std::string ConfigFolder() const { return ConfigHome() + "/zelna"; }

private:
    std::string m_Root;
    std::optional<ScopedEnvironment> m_Config;
    std::optional<ScopedEnvironment> m_Home;
};

}  // namespace test_support
