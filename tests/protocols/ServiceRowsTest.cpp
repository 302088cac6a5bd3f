#include <gtest/gtest.h>

#include <map>
#include <string>

#include "IPProtocols.h"
#include "ProtocolTree.h"
#include "ServiceRows.h"

namespace {

const char* UseName(ServiceRowUse use)
{
    switch (use) {
    case ServiceRowUse::FrameRows: return "FrameRows";
    case ServiceRowUse::CaptureFilter: return "CaptureFilter";
    case ServiceRowUse::StartTrigger: return "StartTrigger";
    case ServiceRowUse::FilterFromItem: return "FilterFromItem";
    }
    return "?";
}

constexpr ServiceRowUse kUses[] = {ServiceRowUse::FrameRows, ServiceRowUse::CaptureFilter, ServiceRowUse::StartTrigger,
                                   ServiceRowUse::FilterFromItem};

struct ServiceRowCase {
    const char* Name;
    ServiceRowUse Use;
    int IpProtocol;
    bool Ipv6;
    int Service;
    PROTOCOL_ROW Row;
};

class ServiceRowLookup : public ::testing::TestWithParam<ServiceRowCase> {};

TEST_P(ServiceRowLookup, PlacesTheServiceOnItsRow)
{
    const ServiceRowCase& c = GetParam();
    EXPECT_EQ(GetServiceRow(c.Use, c.IpProtocol, c.Ipv6, c.Service), c.Row)
        << UseName(c.Use) << " service " << c.Service << " expected row " << GetProtocolName(c.Row);
}

constexpr int kTcp = IP_PROTOCOL_TCP;
constexpr int kUdp = IP_PROTOCOL_UDP;
constexpr ServiceRowUse kFrames = ServiceRowUse::FrameRows;
constexpr ServiceRowUse kFilter = ServiceRowUse::CaptureFilter;
constexpr ServiceRowUse kTrigger = ServiceRowUse::StartTrigger;
constexpr ServiceRowUse kFromItem = ServiceRowUse::FilterFromItem;

// NetMeeting (37), T.120 (73), SIP (57) and SYSLOG (72) are where the callers part ways; each case
// pins one caller's answer.
INSTANTIATE_TEST_SUITE_P(
    CallersDiffer, ServiceRowLookup,
    ::testing::Values(
        ServiceRowCase{"NetMeetingFramesOnOtherTcp", kFrames, kTcp, false, PORT_SERVICE_NETMEETING, ROW_TCP_OTHER},
        ServiceRowCase{"NetMeetingCaptureFilterOnOtherTcp", kFilter, kTcp, false, PORT_SERVICE_NETMEETING, ROW_TCP_OTHER},
        ServiceRowCase{"NetMeetingStartTriggerOnItsRow", kTrigger, kTcp, false, PORT_SERVICE_NETMEETING, ROW_TCP_NETMEETING},
        ServiceRowCase{"NetMeetingFromItemOnItsRow", kFromItem, kTcp, false, PORT_SERVICE_NETMEETING, ROW_TCP_NETMEETING},
        ServiceRowCase{"NetMeetingOverIpv6FromItemOnOtherTcp", kFromItem, kTcp, true, PORT_SERVICE_NETMEETING, ROW_TCP6_OTHER},
        ServiceRowCase{"T120FramesOnOtherTcp", kFrames, kTcp, false, PORT_SERVICE_T120, ROW_TCP_OTHER},
        ServiceRowCase{"T120CaptureFilterOnItsRow", kFilter, kTcp, false, PORT_SERVICE_T120, ROW_TCP_T120},
        ServiceRowCase{"T120StartTriggerOnItsRow", kTrigger, kTcp, false, PORT_SERVICE_T120, ROW_TCP_T120},
        ServiceRowCase{"T120FromItemOnItsRow", kFromItem, kTcp, false, PORT_SERVICE_T120, ROW_TCP_T120},
        ServiceRowCase{"T120OverIpv6FramesOnOtherTcp", kFrames, kTcp, true, PORT_SERVICE_T120, ROW_TCP6_OTHER},
        ServiceRowCase{"T120OverIpv6CaptureFilterOnOtherTcp", kFilter, kTcp, true, PORT_SERVICE_T120, ROW_TCP6_OTHER},
        ServiceRowCase{"T120OverIpv6StartTriggerOnOtherTcp", kTrigger, kTcp, true, PORT_SERVICE_T120, ROW_TCP6_OTHER},
        ServiceRowCase{"T120OverIpv6FromItemOnItsRow", kFromItem, kTcp, true, PORT_SERVICE_T120, ROW_TCP6_T120},
        ServiceRowCase{"SipFramesOnOtherUdp", kFrames, kUdp, false, PORT_SERVICE_SIP, ROW_UDP_OTHER},
        ServiceRowCase{"SipCaptureFilterOnItsRow", kFilter, kUdp, false, PORT_SERVICE_SIP, ROW_UDP_SIP},
        ServiceRowCase{"SipStartTriggerOnOtherUdp", kTrigger, kUdp, false, PORT_SERVICE_SIP, ROW_UDP_OTHER},
        ServiceRowCase{"SipFromItemOnOtherUdp", kFromItem, kUdp, false, PORT_SERVICE_SIP, ROW_UDP_OTHER},
        ServiceRowCase{"SipOverIpv6CaptureFilterOnOtherUdp", kFilter, kUdp, true, PORT_SERVICE_SIP, ROW_UDP6_OTHER},
        ServiceRowCase{"SyslogFramesOnItsRow", kFrames, kUdp, false, PORT_SERVICE_SYSLOG, ROW_UDP_SYSLOG},
        ServiceRowCase{"SyslogStartTriggerOnOtherUdp", kTrigger, kUdp, false, PORT_SERVICE_SYSLOG, ROW_UDP_OTHER},
        ServiceRowCase{"SyslogOverIpv6StartTriggerOnItsRow", kTrigger, kUdp, true, PORT_SERVICE_SYSLOG, ROW_UDP6_SYSLOG}),
    [](const auto& info) { return std::string(info.param.Name); });

// Mappings every caller shares, and the edges of the lookup.
INSTANTIATE_TEST_SUITE_P(
    Shared, ServiceRowLookup,
    ::testing::Values(
        ServiceRowCase{"HttpOverIpv4", kFrames, kTcp, false, PORT_SERVICE_HTTP, ROW_TCP_HTTP},
        ServiceRowCase{"HttpOverIpv6", kFrames, kTcp, true, PORT_SERVICE_HTTP, ROW_TCP6_HTTP},
        ServiceRowCase{"AppleTalkFirstOfTheTable", kFilter, kTcp, false, PORT_SERVICE_APPLETALK, ROW_TCP_APPLETALK},
        ServiceRowCase{"VdoLiveLastOfTheTable", kFrames, kTcp, false, PORT_SERVICE_VDOLIVE, ROW_TCP_VDOLIVE},
        ServiceRowCase{"NntpAndNfsNotInRowOrder", kFrames, kTcp, false, PORT_SERVICE_NNTP, ROW_TCP_NNTP},
        ServiceRowCase{"NfsAfterNntp", kFrames, kTcp, true, PORT_SERVICE_NFS, ROW_TCP6_NFS},
        ServiceRowCase{"Imap3HasNoIpv6Row", kFromItem, kTcp, true, PORT_SERVICE_IMAP3, ROW_TCP6_OTHER},
        ServiceRowCase{"NetBiosSessionOverUdp", kFrames, kUdp, false, PORT_SERVICE_NETBIOS_SESSION, ROW_UDP_NETBIOS_SESSION},
        ServiceRowCase{"BootpcOnTheBootpRow", kFilter, kUdp, true, PORT_SERVICE_BOOTPC, ROW_UDP6_BOOTP},
        ServiceRowCase{"RipOverIpv4", kFrames, kUdp, false, PORT_SERVICE_RIP, ROW_UDP_RIP},
        ServiceRowCase{"RipHasNoIpv6Row", kFrames, kUdp, true, PORT_SERVICE_RIP, ROW_UDP6_OTHER},
        ServiceRowCase{"RipngOverIpv6", kFromItem, kUdp, true, PORT_SERVICE_RIPNG, ROW_UDP6_RIPNG},
        ServiceRowCase{"RipngHasNoIpv4Row", kFromItem, kUdp, false, PORT_SERVICE_RIPNG, ROW_UDP_OTHER},
        ServiceRowCase{"HttpOverUdpIsOther", kFrames, kUdp, false, PORT_SERVICE_HTTP, ROW_UDP_OTHER},
        ServiceRowCase{"DnsOverTcpIsOther", kFrames, kTcp, false, PORT_SERVICE_DNS, ROW_TCP_OTHER},
        ServiceRowCase{"NoServiceIsOther", kFrames, kTcp, false, PORT_SERVICE_NONE, ROW_TCP_OTHER},
        ServiceRowCase{"ServiceBeyondTheIdentifiersIsOther", kTrigger, kUdp, true, PORT_SERVICE_COUNT, ROW_UDP6_OTHER},
        ServiceRowCase{"LargeServiceIsOther", kFilter, kTcp, true, 100000, ROW_TCP6_OTHER},
        ServiceRowCase{"NeitherTcpNorUdp", kFrames, IP_PROTOCOL_ICMP, false, PORT_SERVICE_HTTP, NO_PROTOCOL_ROW}),
    [](const auto& info) { return std::string(info.param.Name); });

// The lookup answers what the table says, for every caller, family and service.
TEST(ServiceRowTable, LookupAgreesWithTheTable)
{
    for (const int protocol : {kTcp, kUdp}) {
        for (const bool ipv6 : {false, true}) {
            for (const ServiceRowUse use : kUses) {
                std::map<int, PROTOCOL_ROW> expected;
                for (const SERVICE_ROWS& entry : GetServiceRowTable(protocol)) {
                    const PROTOCOL_ROW row = entry.RowFor(use, ipv6);
                    if (row != NO_PROTOCOL_ROW)
                        expected[entry.Service] = row;
                }
                for (int service = PORT_SERVICE_NONE; service <= PORT_SERVICE_COUNT; ++service) {
                    const auto it = expected.find(service);
                    const PROTOCOL_ROW row = it != expected.end() ? it->second : GetOtherServiceRow(protocol, ipv6);
                    EXPECT_EQ(GetServiceRow(use, protocol, ipv6, service), row)
                        << UseName(use) << " protocol " << protocol << (ipv6 ? " IPv6" : " IPv4") << " service "
                        << service;
                }
            }
        }
    }
}

// Every row of an entry is a leaf under its own family's group, and no two services share a row
// (the two BOOTP services aside).
TEST(ServiceRowTable, RowsLieInTheirFamilyAndStandApart)
{
    struct Family {
        int Protocol;
        bool Ipv6;
        PROTOCOL_ROW Group;
        PROTOCOL_ROW Other;
    };
    const Family families[] = {{kTcp, false, ROW_TCP, ROW_TCP_OTHER},
                               {kTcp, true, ROW_TCP6, ROW_TCP6_OTHER},
                               {kUdp, false, ROW_UDP, ROW_UDP_OTHER},
                               {kUdp, true, ROW_UDP6, ROW_UDP6_OTHER}};
    for (const Family& f : families) {
        EXPECT_EQ(GetOtherServiceRow(f.Protocol, f.Ipv6), f.Other);
        std::map<PROTOCOL_ROW, int> owner;
        for (const SERVICE_ROWS& entry : GetServiceRowTable(f.Protocol)) {
            const PROTOCOL_ROW row = f.Ipv6 ? entry.Ipv6Row : entry.Ipv4Row;
            if (row == NO_PROTOCOL_ROW)
                continue;
            SCOPED_TRACE(GetProtocolName(row));
            EXPECT_GT(row, f.Group);
            EXPECT_LT(row, f.Other);
            EXPECT_EQ(GetProtocolEntry(row)->leaf, 1);
            const bool bootp = entry.Service == PORT_SERVICE_BOOTPS || entry.Service == PORT_SERVICE_BOOTPC;
            const auto [it, fresh] = owner.emplace(row, entry.Service);
            EXPECT_TRUE(fresh || bootp) << "services " << it->second << " and " << entry.Service;
        }
    }
    EXPECT_TRUE(GetServiceRowTable(IP_PROTOCOL_ICMP).empty());
    EXPECT_EQ(GetOtherServiceRow(IP_PROTOCOL_ICMP, false), NO_PROTOCOL_ROW);
}

// The dashboard and the per-minute samples never count a frame on these rows of the tree.
TEST(ServiceRowTable, FrameRowsLeaveTheUnplacedRowsEmpty)
{
    const PROTOCOL_ROW never[] = {ROW_TCP_GOPHER, ROW_TCP_NETMEETING, ROW_TCP_T120, ROW_UDP_SIP,
                                  ROW_TCP6_SIP,   ROW_TCP6_T120,      ROW_UDP6_SIP};
    for (const int protocol : {kTcp, kUdp}) {
        for (const bool ipv6 : {false, true}) {
            for (int service = PORT_SERVICE_NONE; service <= PORT_SERVICE_COUNT; ++service) {
                const PROTOCOL_ROW row = GetServiceRow(ServiceRowUse::FrameRows, protocol, ipv6, service);
                for (const PROTOCOL_ROW unplaced : never)
                    EXPECT_NE(row, unplaced) << "service " << service;
            }
        }
    }
}

}  // namespace
