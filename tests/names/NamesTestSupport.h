#pragma once
// A temporary user data folder and shipped data folder for each names test, so no test touches the
// real ones.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "NetworkNames.h"

class NamesFolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/zelna-names-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Root = pattern;
        std::filesystem::create_directories(m_Root + "/shipped");
        setenv("XDG_DATA_HOME", m_Root.c_str(), 1);
        setenv("ZELNA_DATA_DIR", (m_Root + "/shipped").c_str(), 1);
    }

    void TearDown() override
    {
        unsetenv("ZELNA_DATA_DIR");
        std::filesystem::remove_all(m_Root);
    }

    void WriteShipped(const std::string& name, const std::string& text)
    {
        std::ofstream(m_Root + "/shipped/" + name, std::ios::binary) << text;
    }

    std::string m_Root;
};

inline NETWORK_NAME_RECORD MakeIPv4Record(BYTE a, BYTE b, BYTE c, BYTE d, const char* name)
{
    NETWORK_NAME_RECORD record{};
    std::snprintf(record.Name, sizeof(record.Name), "%s", name);
    record.State = NAME_STATE_STORED;
    record.Type = NAME_TYPE_IPV4;
    record.AddressLength = 4;
    record.ProtocolAddress[0] = a;
    record.ProtocolAddress[1] = b;
    record.ProtocolAddress[2] = c;
    record.ProtocolAddress[3] = d;
    return record;
}

inline NETWORK_NAME_RECORD MakeMacRecord(uint32_t type, const BYTE* mac, const char* name)
{
    NETWORK_NAME_RECORD record{};
    std::snprintf(record.Name, sizeof(record.Name), "%s", name);
    record.State = NAME_STATE_STORED;
    record.Type = type;
    record.AddressLength = 6;
    std::memcpy(record.MacAddress, mac, 6);
    return record;
}
