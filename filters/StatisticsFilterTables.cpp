#include "StatisticsFilterTables.h"

#include <array>

#include "PortDefinitions.h"
#include "StatisticsFilter.h"

namespace {

constexpr PROTOCOL_TABLE_ENTRY kStatisticsProtocols[] = {
    {"802.1 Spanning Tree", 0, 1},
    {"AppleTalk", 0, 1},
    {"AppleTalk ARP", 0, 1},
    {"Cisco Discovery (CDP)", 0, 1},
    {"Cisco Group Management (CGMP)", 0, 1},
    {"DECNet", 0, 1},
    {"IP", 0, 0},
    {"ARP", 1, 1},
    {"EGP", 1, 1},
    {"GGP", 1, 1},
    {"GRE", 1, 1},
    {"ICMP", 1, 1},
    {"IGMP/DVMRP", 1, 1},
    {"IGP", 1, 1},
    {"IGRP", 1, 1},
    {"OSPF", 1, 1},
    {"RARP", 1, 1},
    {"RSVP", 1, 1},
    {"TCP", 1, 1},
    {"UDP", 1, 1},
    {"Other protocols", 1, 1},
    {"IPv6", 0, 0},
    {"ICMPv6", 1, 1},
    {"TCP", 1, 1},
    {"UDP", 1, 1},
    {"Other IPv6", 1, 1},
    {"IPX", 0, 1},
    {"Link Layer Control (LLC)", 0, 1},
    {"NetBIOS/NetBEUI", 0, 1},
    {"PPPoE", 0, 1},
    {"XNS", 0, 1},
    {"Other Ethernet", 0, 1},
};
static_assert(std::size(kStatisticsProtocols) == STATISTICS_PROTOCOL_ROWS);

constexpr PROTOCOL_TABLE_ENTRY kHistoryApplications[] = {
    {"AOL AIM connections", 0, 1},
    {"Battle.net connections", 0, 1},
    {"Doom", 0, 1},
    {"eDonkey connections", 0, 1},
    {"eMule connections", 0, 1},
    {"FTP logins and transfers", 0, 1},
    {"GNUtella connections", 0, 1},
    {"HTTP transfers", 0, 1},
    {"ICQ connections", 0, 1},
    {"IMAP4 connections", 0, 1},
    {"IRC logins and nicknames", 0, 1},
    {"NNTP newsgroups accessed", 0, 1},
    {"PC Anywhere connections", 0, 1},
    {"POP3 messages", 0, 1},
    {"Quake, Quake III connections", 0, 1},
    {"QuakeWorld, QSpy connections", 0, 1},
    {"RTSP/RealPlayer G2 connections", 0, 1},
    {"RLOGIN connections", 0, 1},
    {"RTELNET connections", 0, 1},
    {"SMTP messages", 0, 1},
    {"Telnet connections", 0, 1},
    {"Yahoo Messenger connections", 0, 1},
};
static_assert(std::size(kHistoryApplications) == HISTORY_APPLICATIONS);

std::array<PROTOCOL_TABLE_ENTRY, PORT_ACTIVITY_TREE_ITEMS> BuildCategoryRows()
{
    std::array<PROTOCOL_TABLE_ENTRY, PORT_ACTIVITY_TREE_ITEMS> rows{};
    for (int row = 0; row < PORT_ACTIVITY_TREE_ITEMS; ++row)
        rows[static_cast<size_t>(row)] = {CPortDefinitions::GetCategoryName(PortActivityCategoryOfRow(row)), 0, 1};
    return rows;
}

}  // namespace

std::span<const PROTOCOL_TABLE_ENTRY> GetStatisticsProtocolTable()
{
    return kStatisticsProtocols;
}

std::span<const PROTOCOL_TABLE_ENTRY> GetHistoryApplicationTable()
{
    return kHistoryApplications;
}

std::span<const PROTOCOL_TABLE_ENTRY> GetPortActivityCategoryTable()
{
    static const std::array<PROTOCOL_TABLE_ENTRY, PORT_ACTIVITY_TREE_ITEMS> rows = BuildCategoryRows();
    return rows;
}

int PortActivityCategoryOfRow(int row)
{
    if (row < 0 || row >= PORT_ACTIVITY_TREE_ITEMS)
        return -1;
    return row < PORT_ACTIVITY_HIDDEN_CATEGORY ? row : row + 1;
}

int PortActivityRowOfCategory(int category)
{
    if (category < 0 || category > PORT_ACTIVITY_TREE_ITEMS || category == PORT_ACTIVITY_HIDDEN_CATEGORY)
        return -1;
    return category < PORT_ACTIVITY_HIDDEN_CATEGORY ? category : category - 1;
}
