#include <gtest/gtest.h>

#include <memory>

#include "AppServiceTexts.h"
#include "EtherTypes.h"

TEST(PayloadKindName, NamesTheSixKinds)
{
    const char* expected[] = {"TCP Data",     "UDP Data",     "TCP and UDP Data",
                              "NetBIOS Data", "IPX/SPX Data", "Other Protocol Data"};
    for (DWORD kind = 0; kind < 6; ++kind)
        EXPECT_STREQ(GetPayloadKindName(kind), expected[kind]) << kind;
    EXPECT_EQ(GetPayloadKindName(DWORD{6}), nullptr);
    EXPECT_EQ(GetPayloadKindName(DWORD{0xFFFFFFFF}), nullptr);
}

TEST(PayloadKindName, ReadsTheProfile)
{
    auto profile = std::make_unique<CAPTURE_FILTER_PROFILE>();
    profile->PayloadKind = 4;
    EXPECT_STREQ(GetPayloadKindName(profile.get()), "IPX/SPX Data");
    EXPECT_EQ(GetPayloadKindName(static_cast<const CAPTURE_FILTER_PROFILE*>(nullptr)), nullptr);
}

TEST(AddressPicture, ByFrameType)
{
    EXPECT_EQ(GetAddressPicture(ETHERTYPE_IPV4), ADDRESS_PICTURE::IpFamily);
    EXPECT_EQ(GetAddressPicture(ETHERTYPE_IPV6), GetAddressPicture(ETHERTYPE_IPV4));
    EXPECT_EQ(GetAddressPicture(ETHERTYPE_ARP), ADDRESS_PICTURE::IpFamily);
    EXPECT_EQ(GetAddressPicture(ETHERTYPE_RARP), ADDRESS_PICTURE::IpFamily);
    EXPECT_EQ(GetAddressPicture(ETHERTYPE_IPX), ADDRESS_PICTURE::Ipx);
    EXPECT_EQ(GetAddressPicture(ETHERTYPE_NETBEUI), ADDRESS_PICTURE::NetBios);
    EXPECT_EQ(GetAddressPicture(ETHERTYPE_APPLETALK), ADDRESS_PICTURE::AppleTalk);
    EXPECT_EQ(GetAddressPicture(ETHERTYPE_AARP), ADDRESS_PICTURE::AppleTalk);
    EXPECT_EQ(GetAddressPicture(ETHERTYPE_OTHER_LLC), ADDRESS_PICTURE::Adapter);
    EXPECT_EQ(GetAddressPicture(ETHERTYPE_XNS), ADDRESS_PICTURE::Adapter);
}
