#include <gtest/gtest.h>

#include <string>

#include "PortPacketServices.h"

namespace {
const char* EtherTypeName(UINT type)
{
    return type == 0x0800 ? "IP" : nullptr;
}
}  // namespace

TEST(PortPacketServices, PortsFromDefinitionsTablesFromFunctions)
{
    CPortDefinitions ports;
    ports.ResetToDefaults();
    const CPortPacketServices services(ports, {EtherTypeName, nullptr, nullptr});
    const IPacketServices& parser = services;

    EXPECT_TRUE(parser.IsKnownPort(80, 6));
    EXPECT_FALSE(parser.IsKnownPort(80, 17));
    char text[PORT_NAME_SIZE];
    EXPECT_TRUE(parser.GetPortPairName(1025, 80, 6, text, sizeof(text)));
    EXPECT_EQ(std::string(text), "HTTP");
    EXPECT_FALSE(parser.GetPortPairName(40001, 40000, 6, text, sizeof(text)));
    EXPECT_EQ(std::string(text), "40000<->40001");

    EXPECT_STREQ(parser.FindEtherTypeName(0x0800), "IP");
    EXPECT_EQ(parser.FindEtherTypeName(0x1234), nullptr);
    EXPECT_EQ(parser.FindIPProtocolName(6), nullptr);  // no table given
    EXPECT_FALSE(parser.HasIPXSocketName(0x451));
}
