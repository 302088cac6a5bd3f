#pragma once
// The statistics filter: what the always-running statistics, the history and the port activity table
// count. A flat 9508-byte record, compared byte for byte and stored whole in NetworkStatistics.FLT.
#include <cstddef>

#include "StatisticsProtocols.h"
#include "WinTypes.h"

constexpr int STATISTICS_PROTOCOL_ROWS = STATISTICS_PROTOCOL_COUNT;
constexpr int HISTORY_APPLICATIONS = 22;
constexpr int PORT_ACTIVITY_CATEGORIES = 22;
constexpr int MAX_SUBNET_RULES = 20;

// Low byte of Kind is the address kind (always 1, IPv4); bit 8 makes the rule exclude.
constexpr DWORD SUBNET_RULE_EXCLUDE = 0x100;

struct SUBNET_FILTER_RULE {
    char Text[81];
    BYTE Address[16];       // IPv4 in the first four bytes; 255 matches any value in its position
    BYTE Padding[3];
    DWORD Kind;
    DWORD FilterOn;         // 0 in the subnet list; the switch of the history and port activity blocks
};
static_assert(sizeof(SUBNET_FILTER_RULE) == 108);
static_assert(offsetof(SUBNET_FILTER_RULE, Address) == 81);
static_assert(offsetof(SUBNET_FILTER_RULE, Kind) == 100);
static_assert(offsetof(SUBNET_FILTER_RULE, FilterOn) == 104);

// Whether either of two IPv4 addresses lies in the rule's subnet (a rule byte of 255 matches any
// byte); a rule that is off admits every frame.
inline bool SubnetRuleAdmits(const SUBNET_FILTER_RULE& rule, const BYTE* first, const BYTE* second)
{
    if (!rule.FilterOn)
        return true;
    auto inSubnet = [&rule](const BYTE* address) {
        for (int i = 0; i < 4; ++i) {
            if (rule.Address[i] != 255 && rule.Address[i] != address[i])
                return false;
        }
        return true;
    };
    return inSubnet(first) || inSubnet(second);
}

struct NETWORK_STATISTICS_FILTER {
    char Name[84];

    // Statistics section.
    DWORD ProtocolFlags[STATISTICS_PROTOCOL_ROWS];
    SUBNET_FILTER_RULE Subnets[MAX_SUBNET_RULES];
    DWORD SubnetCount;
    DWORD LocalMac;
    BYTE Reserved2380[2168];

    // History section.
    DWORD HistoryApplications[HISTORY_APPLICATIONS];
    SUBNET_FILTER_RULE HistoryAddress;
    BYTE Reserved4744[2052];
    DWORD HistoryWord;
    DWORD HistorySwitch;

    // Port activity section.
    SUBNET_FILTER_RULE PortActivityAddress;
    BYTE Reserved6912[2052];
    DWORD PortActivityWord;
    DWORD PortActivitySwitch;
    DWORD PortActivityCategories[PORT_ACTIVITY_CATEGORIES];
    DWORD PortActivityOptions[4];
    DWORD PortActivityFlags[108];
};
static_assert(sizeof(NETWORK_STATISTICS_FILTER) == 9508);
static_assert(offsetof(NETWORK_STATISTICS_FILTER, ProtocolFlags) == 84);
static_assert(offsetof(NETWORK_STATISTICS_FILTER, Subnets) == 212);
static_assert(offsetof(NETWORK_STATISTICS_FILTER, SubnetCount) == 2372);
static_assert(offsetof(NETWORK_STATISTICS_FILTER, LocalMac) == 2376);
static_assert(offsetof(NETWORK_STATISTICS_FILTER, Reserved2380) == 2380);
static_assert(offsetof(NETWORK_STATISTICS_FILTER, HistoryApplications) == 4548);
static_assert(offsetof(NETWORK_STATISTICS_FILTER, HistoryAddress) == 4636);
static_assert(offsetof(NETWORK_STATISTICS_FILTER, HistoryAddress.Address) == 4717);
static_assert(offsetof(NETWORK_STATISTICS_FILTER, HistoryAddress.FilterOn) == 4740);
static_assert(offsetof(NETWORK_STATISTICS_FILTER, Reserved4744) == 4744);
static_assert(offsetof(NETWORK_STATISTICS_FILTER, HistoryWord) == 6796);
static_assert(offsetof(NETWORK_STATISTICS_FILTER, HistorySwitch) == 6800);
static_assert(offsetof(NETWORK_STATISTICS_FILTER, PortActivityAddress) == 6804);
static_assert(offsetof(NETWORK_STATISTICS_FILTER, Reserved6912) == 6912);
static_assert(offsetof(NETWORK_STATISTICS_FILTER, PortActivityWord) == 8964);
static_assert(offsetof(NETWORK_STATISTICS_FILTER, PortActivitySwitch) == 8968);
static_assert(offsetof(NETWORK_STATISTICS_FILTER, PortActivityCategories) == 8972);
static_assert(offsetof(NETWORK_STATISTICS_FILTER, PortActivityOptions) == 9060);
static_assert(offsetof(NETWORK_STATISTICS_FILTER, PortActivityFlags) == 9076);
