#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "NamesTestSupport.h"
#include "NetworkNames.h"

namespace {
class NetworkNamesTest : public NamesFolders {
protected:
    void SetUp() override
    {
        NamesFolders::SetUp();
        WriteShipped("MACNAMES.INI", "0x00000C,Cisco\n0x001B21,Intel\n");
        WriteShipped("IPMLTCST.INI", "224.0.0.5,OSPF All Routers\n");
        m_Names = std::make_unique<CNetworkNames>();
        ASSERT_TRUE(m_Names->LoadMacNames());
        ASSERT_TRUE(m_Names->LoadMulticastNames());
    }

    void SetDisplay(DWORD showName, DWORD showBoth, DWORD showVendor)
    {
        NETWORK_NAME_OPTIONS options;
        options.ShowHostName = showName;
        options.ShowHostNameAndAddress = showBoth;
        options.ShowAdapterVendor = showVendor;
        m_Names->SetOptions(options);
    }

    std::unique_ptr<CNetworkNames> m_Names;
};

struct DisplayCase {
    DWORD ShowName, ShowBoth, ShowVendor;
    int EtherType;
    BYTE Address[16];
    const char* Name;
    int Width;
    const char* Expected;
    BOOL Result;
};

const DisplayCase kDisplayCases[] = {
    {1, 0, 1, 0x0800, {10, 1, 2, 3}, "", 80, "10.1.2.3", TRUE},
    {1, 0, 1, 0x0800, {10, 1, 2, 3}, "host", 80, "host", TRUE},
    {0, 0, 1, 0x0800, {10, 1, 2, 3}, "host", 80, "10.1.2.3", TRUE},
    {1, 1, 1, 0x0800, {10, 1, 2, 3}, "host", 80, "10.1.2.3 (host)", TRUE},
    {1, 1, 1, 0x0800, {10, 1, 2, 3}, "", 80, "10.1.2.3", FALSE},
    {1, 0, 1, 0x0800, {10, 1, 2, 3}, "abcdefgh", 5, "abcd", TRUE},
    {1, 0, 1, 0x0800, {255, 100, 99, 0}, "", 80, "255.100.99.0", TRUE},
    {1, 0, 1, 0x0800, {255, 100, 99, 0}, "", 6, "255.1", TRUE},
    {1, 0, 1, 0x0800, {255, 100, 99, 0}, "", 1, "", TRUE},
    {1, 0, 1, 0x86DD, {0x20, 0x01, 0x0D, 0xB8, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1}, "", 80, "2001:DB8:0:1::1", TRUE},
    {1, 1, 1, 0x86DD, {0x20, 0x01, 0x0D, 0xB8, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1}, "v6", 80, "2001:DB8:0:1::1 (v6)", TRUE},
    {1, 0, 1, 0x8137, {0, 0, 0, 1, 0, 0x11, 0x22, 0x33, 0x44, 0x55}, "", 80, "00-00-00-01:00-11-22-33-44-55", TRUE},
    {1, 1, 1, 0x8137, {0, 0, 0, 1, 0, 0x11, 0x22, 0x33, 0x44, 0x55}, "nw", 80, "00-00-00-01:00-11-22-33-44-55 (nw)", TRUE},
    {1, 0, 1, 0x809B, {0x01, 0x02, 3}, "", 80, "AT-258.3", TRUE},
    {1, 1, 1, 0x80F3, {0x01, 0x02, 3}, "mac", 80, "AT-258.3 (mac)", TRUE},
    {1, 0, 1, 0x0806, {0x01, 0x80, 0xC2, 0, 0, 0}, "", 80, "Spanning Tree", TRUE},
    {1, 0, 1, 0x0806, {0x01, 0x80, 0xC2, 0, 0, 0x0E}, "", 80, "802.1 Spanning Multicast (14)", TRUE},
    {1, 0, 1, 0x0806, {0x01, 0x00, 0x5E, 0x01, 0x02, 0x03}, "", 80, "IP Multicast 01:02:03", TRUE},
    {1, 0, 1, 0x0806, {0x01, 0x00, 0x5E, 0x81, 0x02, 0x03}, "", 80, "IP Reserved 81:02:03", TRUE},
    {1, 0, 1, 0x0806, {0x33, 0x33, 0, 0, 0, 1}, "", 80, "IPv6 Neighbor Discovery 00:00:00:01", TRUE},
    {1, 0, 1, 0x0806, {0x09, 0x00, 0x07, 0, 0, 7}, "", 80, "AppleTalk Zone Multicast (7)", TRUE},
    {1, 0, 1, 0x0806, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, "", 80, "Ethernet Broadcast", TRUE},
    // Without ShowHostName a well-known address shows with its prefix name or plainly.
    {0, 0, 1, 0x0806, {0x01, 0x80, 0xC2, 0, 0, 0}, "", 80, "01:80:C2:00:00:00", TRUE},
    {1, 0, 1, 0x0806, {0x00, 0x00, 0x0C, 0x12, 0x34, 0x56}, "", 80, "Cisco 12:34:56", TRUE},
    {1, 0, 0, 0x0806, {0x00, 0x00, 0x0C, 0x12, 0x34, 0x56}, "", 80, "00:00:0C:12:34:56", TRUE},
    {1, 0, 0, 0x0806, {0xAB, 0xCD, 0xEF, 0x9A, 0x0F, 0xF0}, "", 80, "AB:CD:EF:9A:0F:F0", TRUE},
    {1, 0, 0, 0x0806, {0xAB, 0xCD, 0xEF, 0x9A, 0x0F, 0xF0}, "", 9, "AB:CD:EF", TRUE},
    {1, 0, 1, 0x0806, {0x00, 0x00, 0x0D, 0x12, 0x34, 0x56}, "", 80, "00:00:0D:12:34:56", TRUE},
    {1, 1, 1, 0x0806, {0x00, 0x00, 0x0C, 0x12, 0x34, 0x56}, "", 80, "00:00:0C:12:34:56", FALSE},
    {1, 1, 1, 0x0806, {0x00, 0x00, 0x0C, 0x12, 0x34, 0x56}, "router", 80, "00:00:0C:12:34:56 (router)", TRUE},
    {1, 0, 1, 0x0806, {0x00, 0x00, 0x0C, 0x12, 0x34, 0x56}, "router", 80, "router", TRUE},
};

TEST_F(NetworkNamesTest, DisplayTextsByModeAndAddressKind)
{
    for (const DisplayCase& c : kDisplayCases) {
        SetDisplay(c.ShowName, c.ShowBoth, c.ShowVendor);
        char out[128];
        std::memset(out, 'x', sizeof(out));
        const BOOL result = m_Names->FormatAddressDisplay(c.EtherType, c.Address, c.Name, out, c.Width);
        EXPECT_STREQ(out, c.Expected) << "case " << c.Expected;
        EXPECT_EQ(result, c.Result) << "case " << c.Expected;
    }
}

TEST(NetworkNamesIPv6, ZeroCompression)
{
    struct Case {
        unsigned short Groups[8];
        const char* Expected;
    };
    const Case cases[] = {
        {{0x2001, 0xDB8, 0, 1, 0, 0, 0, 1}, "2001:DB8:0:1::1"},
        {{1, 0, 0, 2, 0, 0, 0, 3}, "1::2:0:0:0:3"},
        {{0, 0, 0, 0, 0, 0, 0, 0}, "::0.0.0.0"},
        {{1, 2, 3, 4, 5, 6, 7, 0}, "1:2:3:4:5:6:7::"},
        {{1, 0, 0, 2, 0, 0, 0, 0}, "1::2:0:0:0:0"},
        {{0xFE80, 0, 0, 0, 0, 0, 0, 1}, "FE80::1"},
        {{0, 0, 0, 0, 0, 0, 0, 1}, "::1"},
        {{0, 1, 0, 1, 0, 1, 0, 1}, "0:1:0:1:0:1:0:1"},
        {{1, 0, 0, 0, 0, 0, 0, 0}, "1::"},
    };
    for (const Case& c : cases) {
        BYTE address[16];
        for (int i = 0; i < 8; ++i) {
            address[2 * i] = static_cast<BYTE>(c.Groups[i] >> 8);
            address[2 * i + 1] = static_cast<BYTE>(c.Groups[i]);
        }
        char out[64];
        EXPECT_STREQ(CNetworkNames::FormatIPv6(address, nullptr, out, -1), c.Expected);
    }
    BYTE loopback[16] = {};
    loopback[15] = 1;
    char small[4];
    EXPECT_STREQ(CNetworkNames::FormatIPv6(loopback, "lo", small, sizeof(small)), "::1");
}

TEST(NetworkNamesKeys, KeyTextsByType)
{
    const BYTE a[16] = {0x0A, 0x00, 0x0C, 0x01, 0x02, 0x03, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF};
    struct Case {
        uint32_t Type;
        const char* Expected;
    };
    const Case cases[] = {
        {NAME_TYPE_MAC, "0A:00:0C:01:02:03"},
        {NAME_TYPE_IPV4, "10.0.12.1"},
        {NAME_TYPE_IPV6, "A00:C01:203:0:0:0:0:FF"},
        {NAME_TYPE_IPX, "0A-00-0C-01:02-03-00-00-00-00"},
        {NAME_TYPE_NETBIOS, "0A:00:0C:01:02:03 NetBIOS"},
        {NAME_TYPE_APPLETALK, "AT-2560.12 AppleTalk"},
    };
    for (const Case& c : cases) {
        char out[ADDRESS_TEXT_SIZE];
        CNetworkNames::FormatAddress(c.Type, a, out, sizeof(out));
        EXPECT_STREQ(out, c.Expected);
    }
}

TEST_F(NetworkNamesTest, RecordTableStopsAt4000AndParksTheRest)
{
    for (int i = 0; i < MAX_NETWORK_NAMES + 5; ++i) {
        NETWORK_NAME_RECORD record = MakeIPv4Record(10, 0, static_cast<BYTE>(i >> 8), static_cast<BYTE>(i), "n");
        m_Names->SetName(&record, FALSE);
    }
    EXPECT_EQ(m_Names->GetCount(), MAX_NETWORK_NAMES);
    EXPECT_EQ(m_Names->GetParkedCount(), 5);
    // A parked name is still found.
    const BYTE last[4] = {10, 0, static_cast<BYTE>((MAX_NETWORK_NAMES + 4) >> 8), static_cast<BYTE>(MAX_NETWORK_NAMES + 4)};
    char name[64];
    EXPECT_TRUE(m_Names->LookupAddressName(0x0800, last, name, sizeof(name)));
    EXPECT_STREQ(name, "n");

    std::vector<NETWORK_NAME_RECORD> many;
    for (int i = 0; i < MAX_NETWORK_NAMES + 100; ++i)
        many.push_back(MakeIPv4Record(11, 0, static_cast<BYTE>(i >> 8), static_cast<BYTE>(i), "m"));
    m_Names->ReplaceAll(many);
    EXPECT_EQ(m_Names->GetCount(), MAX_NETWORK_NAMES);
}

TEST_F(NetworkNamesTest, UnnamedRecordAndMulticastLookups)
{
    NETWORK_NAME_RECORD record = MakeIPv4Record(192, 168, 1, 9, "");
    m_Names->SetName(&record, FALSE);
    const BYTE address[4] = {192, 168, 1, 9};
    char name[64] = "junk";
    EXPECT_TRUE(m_Names->LookupAddressName(0x0800, address, name, sizeof(name)));
    EXPECT_STREQ(name, "");
    EXPECT_FALSE(m_Names->LookupName(NAME_TYPE_IPV4, address, name));
    char out[64];
    m_Names->FormatAddressDisplay(0x0800, address, "", out, sizeof(out));
    EXPECT_STREQ(out, "192.168.1.9");

    const BYTE ospf[16] = {224, 0, 0, 5};
    EXPECT_TRUE(m_Names->LookupAddressName(0x0800, ospf, name, sizeof(name)));
    EXPECT_STREQ(name, "OSPF All Routers");
    EXPECT_FALSE(m_Names->LookupAddressName(0x86DD, ospf, name, sizeof(name)));
    const BYTE other[4] = {224, 0, 0, 6};
    EXPECT_FALSE(m_Names->LookupAddressName(0x0800, other, name, sizeof(name)));
}

TEST_F(NetworkNamesTest, UserNamedRecordKeepsItsNameAndAddRecordReplaces)
{
    // Seen in traffic without a name, then named by the user: the confirmed name is stored.
    NETWORK_NAME_RECORD seen = MakeIPv4Record(10, 9, 9, 9, "");
    m_Names->SetName(&seen, FALSE);
    NETWORK_NAME_RECORD user = MakeIPv4Record(10, 9, 9, 9, "printer");
    user.UserNamed = 1;
    m_Names->AddRecord(&user);
    EXPECT_EQ(m_Names->GetCount(), 1);

    NETWORK_NAME_RECORD learned = MakeIPv4Record(10, 9, 9, 9, "evil.example");
    learned.State = NAME_STATE_HARVESTED;
    m_Names->SetName(&learned, TRUE);
    const BYTE address[4] = {10, 9, 9, 9};
    char name[64];
    ASSERT_TRUE(m_Names->LookupName(NAME_TYPE_IPV4, address, name));
    EXPECT_STREQ(name, "printer");
}

TEST_F(NetworkNamesTest, HarvestedNamesStayMarked)
{
    NETWORK_NAME_RECORD learned = MakeIPv4Record(10, 1, 1, 1, "a.example");
    learned.State = NAME_STATE_HARVESTED;
    m_Names->SetName(&learned, TRUE);
    const BYTE address[4] = {10, 1, 1, 1};
    NETWORK_NAME_RECORD held;
    ASSERT_TRUE(m_Names->GetRecord(NAME_TYPE_IPV4, address, &held));
    EXPECT_EQ(held.State, NAME_STATE_STORED | NAME_STATE_HARVESTED);
    // A name from the host's resolver replaces it and clears the mark.
    NETWORK_NAME_RECORD resolved = MakeIPv4Record(10, 1, 1, 1, "b.example");
    m_Names->SetName(&resolved, FALSE);
    ASSERT_TRUE(m_Names->GetRecord(NAME_TYPE_IPV4, address, &held));
    EXPECT_EQ(held.State, NAME_STATE_STORED);
    EXPECT_STREQ(held.Name, "b.example");
}

TEST_F(NetworkNamesTest, CaptureSubnetParksOtherKindsButFindsThem)
{
    NETWORK_NAME_OPTIONS options;
    options.TotalAddressFilters = 1;
    options.NetworkNameAddresses[0].Kind = 1;
    const BYTE subnet[4] = {10, 1, 255, 255};
    std::memcpy(options.NetworkNameAddresses[0].Address, subnet, 4);
    m_Names->SetOptions(options);

    NETWORK_NAME_RECORD inside = MakeIPv4Record(10, 1, 7, 7, "in");
    NETWORK_NAME_RECORD outside = MakeIPv4Record(10, 2, 7, 7, "out");
    const BYTE mac[6] = {0x00, 0x1B, 0x21, 1, 2, 3};
    NETWORK_NAME_RECORD station = MakeMacRecord(NAME_TYPE_MAC, mac, "station");
    m_Names->SetName(&inside, FALSE);
    m_Names->SetName(&outside, FALSE);
    m_Names->SetName(&station, FALSE);
    EXPECT_EQ(m_Names->GetCount(), 1);
    EXPECT_EQ(m_Names->GetParkedCount(), 2);
    char name[64];
    EXPECT_TRUE(m_Names->LookupAddressName(0x0806, mac, name, sizeof(name)));
    EXPECT_STREQ(name, "station");
}

TEST_F(NetworkNamesTest, CountsByTypeAndFindAddressByName)
{
    const BYTE mac[6] = {0x00, 0x1B, 0x21, 1, 2, 3};
    NETWORK_NAME_RECORD records[] = {
        MakeIPv4Record(10, 0, 0, 1, "alpha"),
        MakeMacRecord(NAME_TYPE_MAC, mac, "station"),
        MakeMacRecord(NAME_TYPE_NETBIOS, mac, "NBNAME"),
    };
    NETWORK_NAME_RECORD ipv6{};
    std::strcpy(ipv6.Name, "six");
    ipv6.State = NAME_STATE_STORED;
    ipv6.Type = NAME_TYPE_IPV6;
    ipv6.AddressLength = 16;
    ipv6.ProtocolAddress[0] = 0xFE;
    ipv6.ProtocolAddress[1] = 0x80;
    ipv6.ProtocolAddress[15] = 1;
    NETWORK_NAME_RECORD appletalk{};
    std::strcpy(appletalk.Name, "mac-at");
    appletalk.State = NAME_STATE_STORED;
    appletalk.Type = NAME_TYPE_APPLETALK;
    appletalk.AddressLength = 3;
    appletalk.ProtocolAddress[1] = 7;
    appletalk.ProtocolAddress[2] = 9;
    for (NETWORK_NAME_RECORD& r : records)
        m_Names->AddRecord(&r);
    m_Names->AddRecord(&ipv6);
    m_Names->AddRecord(&appletalk);

    EXPECT_EQ(m_Names->HasNamesOfType(NAME_TYPE_MAC), 2);
    EXPECT_EQ(m_Names->HasNamesOfType(NAME_TYPE_NETBIOS), 0);
    EXPECT_EQ(m_Names->HasNamesOfType(NAME_TYPE_IPV4), 1);
    EXPECT_EQ(m_Names->GetRecordsOfType(-1).size(), 5u);
    const auto macs = m_Names->GetRecordsOfType(NAME_TYPE_MAC);
    ASSERT_EQ(macs.size(), 2u);
    EXPECT_EQ(macs[1].ListIndex, 2u);

    struct Case {
        int Type;
        const char* Name;
        const char* Expected;
    };
    const Case cases[] = {
        {2, "alpha", "10.0.0.1"},       {1, "station", "00:1B:21:01:02:03"}, {5, "NBNAME", "00:1B:21:01:02:03"},
        {3, "six", "FE80::1"},          {6, "mac-at", "AT-7.9"},             {2, "Alpha", nullptr},
        {1, "alpha", nullptr},
    };
    for (const Case& c : cases) {
        char out[ADDRESS_TEXT_SIZE] = "untouched";
        EXPECT_EQ(m_Names->FindAddressByName(c.Type, c.Name, out), c.Expected != nullptr ? TRUE : FALSE) << c.Name;
        EXPECT_STREQ(out, c.Expected != nullptr ? c.Expected : "untouched");
    }

    NETWORK_NAME_RECORD first;
    NETWORK_NAME_RECORD next;
    ASSERT_TRUE(m_Names->GetFirst(&first, nullptr));
    EXPECT_STREQ(first.Name, "NBNAME");
    int position = 0;
    std::string previous = first.Name;
    int seen = 1;
    while (m_Names->GetNext(&next, &position)) {
        EXPECT_LE(previous, std::string(next.Name));
        previous = next.Name;
        ++seen;
    }
    EXPECT_EQ(seen, 5);
}

TEST_F(NetworkNamesTest, FileNamesAreMarkedOnceAndNotSaved)
{
    NETWORK_NAME_RECORD fromFile = MakeIPv4Record(172, 16, 0, 1, "filehost");
    fromFile.State = NAME_STATE_STORED | NAME_STATE_FROM_FILE;
    EXPECT_TRUE(m_Names->AddFileName(&fromFile));
    EXPECT_EQ(fromFile.State & NAME_STATE_FROM_FILE, NAME_STATE_FROM_FILE);
    EXPECT_FALSE(m_Names->AddFileName(&fromFile));
    const BYTE address[4] = {172, 16, 0, 1};
    char name[64];
    EXPECT_TRUE(m_Names->LookupAddressName(0x0800, address, name, sizeof(name)));
    EXPECT_STREQ(name, "filehost");
    EXPECT_EQ(m_Names->GetCount(), 0);
}

TEST_F(NetworkNamesTest, ObservedAddressesAreScreenedAndThrottled)
{
    const BYTE multicastMac[6] = {0x01, 0x00, 0x5E, 0, 0, 1};
    const BYTE mac[6] = {0x00, 0x1B, 0x21, 0, 0, 1};
    const BYTE ip[4] = {10, 0, 0, 1};
    EXPECT_FALSE(m_Names->AddObservedAddress(NAME_TYPE_IPV4, multicastMac, ip, 0, 0));
    EXPECT_TRUE(m_Names->AddObservedAddress(NAME_TYPE_IPV4, mac, ip, 0, 0));
    EXPECT_TRUE(m_Names->AddObservedAddress(NAME_TYPE_IPV4, mac, ip, 0, 0));
    EXPECT_EQ(m_Names->GetReverseQueueLength(), 1u);

    for (int i = 2; i < 400; ++i) {
        const BYTE other[4] = {10, 0, static_cast<BYTE>(i >> 8), static_cast<BYTE>(i)};
        m_Names->AddObservedAddress(NAME_TYPE_IPV4, mac, other, 0, 0);
    }
    EXPECT_EQ(m_Names->GetReverseQueueLength(), REVERSE_QUEUE_THROTTLE_ON);

    NETWORK_NAME_OPTIONS options;
    options.NetworkNameTypes = NAME_TYPES_MAC;
    m_Names->SetOptions(options);
    EXPECT_FALSE(m_Names->AddObservedAddress(NAME_TYPE_IPV4, mac, ip, 0, 0));
}
}  // namespace
