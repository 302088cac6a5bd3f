#pragma once
// The 32 protocol rows of the statistics filter: a coarser tree than the protocol tree, one flag per
// row, which decides whether the network-wide statistics count a frame. The flags are stored by
// index in NetworkStatistics.FLT, so the order never changes.

enum STATISTICS_PROTOCOL : int {
    STATISTICS_SPANNING_TREE = 0,
    STATISTICS_APPLETALK,
    STATISTICS_APPLETALK_ARP,
    STATISTICS_CDP,
    STATISTICS_CGMP,
    STATISTICS_DECNET,
    STATISTICS_IP,  // heading only: no frame is governed by it
    STATISTICS_ARP,
    STATISTICS_IPV4_EGP,
    STATISTICS_IPV4_GGP,
    STATISTICS_IPV4_GRE,  // 10
    STATISTICS_IPV4_ICMP,
    STATISTICS_IPV4_IGMP,
    STATISTICS_IPV4_IGP,
    STATISTICS_IPV4_IGRP,
    STATISTICS_IPV4_OSPF,
    STATISTICS_RARP,
    STATISTICS_IPV4_RSVP,
    STATISTICS_IPV4_TCP,
    STATISTICS_IPV4_UDP,
    STATISTICS_IPV4_OTHER,  // 20
    STATISTICS_IPV6,  // heading only
    STATISTICS_IPV6_ICMPV6,
    STATISTICS_IPV6_TCP,
    STATISTICS_IPV6_UDP,
    STATISTICS_IPV6_OTHER,
    STATISTICS_IPX,
    STATISTICS_LLC,
    STATISTICS_NETBEUI,
    STATISTICS_PPPOE,
    STATISTICS_XNS,  // 30
    STATISTICS_OTHER_ETHERNET,

    STATISTICS_PROTOCOL_COUNT  // 32
};
static_assert(STATISTICS_IPV4_OTHER == 20 && STATISTICS_XNS == 30 && STATISTICS_PROTOCOL_COUNT == 32);
