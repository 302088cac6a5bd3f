#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Packet.h"
#include "PortPacketServices.h"

namespace {
TEST(PortPacketServices, PortsFromDefinitionsNamesFromTables)
{
    CPortDefinitions ports;
    ports.ResetToDefaults();
    const CPortPacketServices services(ports);
    const IPacketServices& parser = services;

    EXPECT_TRUE(parser.IsKnownPort(80, 6));
    EXPECT_FALSE(parser.IsKnownPort(80, 17));
    char text[PORT_NAME_SIZE];
    EXPECT_TRUE(parser.GetPortPairName(1025, 80, 6, text, sizeof(text)));
    EXPECT_EQ(std::string(text), "HTTP");
    EXPECT_FALSE(parser.GetPortPairName(40001, 40000, 6, text, sizeof(text)));
    EXPECT_EQ(std::string(text), "40000<->40001");

    EXPECT_STREQ(parser.FindEtherTypeName(0x0800), "IP");
    EXPECT_EQ(parser.FindEtherTypeName(0xFFFE), nullptr);
    EXPECT_STREQ(parser.FindIPProtocolName(6), "TCP");
    EXPECT_EQ(parser.FindIPProtocolName(59), nullptr);  // an unassigned row has no name
    EXPECT_TRUE(parser.HasIPXSocketName(0x451));
}

// The parser's texts with the program's own services installed: the readers that waited for the tables.
TEST(PortPacketServices, PacketTextsUseInstalledServices)
{
    CPortDefinitions ports;
    ports.ResetToDefaults();
    const CPortPacketServices services(ports);
    const IPacketServices* previous = GetPacketServices();
    SetPacketServices(&services);

    // Ethernet II, IPv4, TCP 1025 -> 80, no data.
    alignas(8) BYTE record[56 + 54 + 1] = {};
    BYTE* frame = record + 56;
    const BYTE bytes[54] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0x08, 0x00,
                            0x45, 0, 0, 40, 0, 0, 0, 0, 64, 6, 0, 0, 10, 0, 0, 1, 10, 0, 0, 2,
                            0x04, 0x01, 0x00, 0x50, 0, 0, 0, 0, 0, 0, 0, 0, 0x50, 0x02, 0x20, 0, 0, 0, 0, 0};
    std::memcpy(frame, bytes, sizeof(bytes));
    auto* header = reinterpret_cast<PACKET_RECORD*>(record);
    header->CapturedLength = sizeof(bytes);
    header->WireLength = sizeof(bytes);

    CPacket packet(0, header, static_cast<int>(sizeof(record)), 0);
    char out[81] = {};
    EXPECT_STREQ(packet.GetEtherTypeText(out), "IP");
    EXPECT_STREQ(packet.GetProtocolText(out), "TCP");
    EXPECT_EQ(packet.GetServicePort(), 80);
    EXPECT_TRUE(packet.GetPortPairText(1025, 80, 6, out, sizeof(out)));
    EXPECT_STREQ(out, "HTTP");

    SetPacketServices(previous);
}
}  // namespace
