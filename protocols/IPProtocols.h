#pragma once
// IPv4 protocol numbers, which IPv6 uses for its next-header chain too. The IPv6 extension headers
// (and "no next header") stand among them; every other value is an upper-layer protocol.

constexpr int IP_PROTOCOL_IPV6_HOP_BY_HOP = 0;
constexpr int IP_PROTOCOL_ICMP = 1;
constexpr int IP_PROTOCOL_IGMP = 2;
constexpr int IP_PROTOCOL_GGP = 3;
constexpr int IP_PROTOCOL_TCP = 6;
constexpr int IP_PROTOCOL_EGP = 8;
constexpr int IP_PROTOCOL_IGP = 9;
constexpr int IP_PROTOCOL_UDP = 17;
constexpr int IP_PROTOCOL_IPV6_ROUTING = 43;
constexpr int IP_PROTOCOL_IPV6_FRAGMENT = 44;
constexpr int IP_PROTOCOL_RSVP = 46;
constexpr int IP_PROTOCOL_GRE = 47;
constexpr int IP_PROTOCOL_ESP = 50;
constexpr int IP_PROTOCOL_AH = 51;
constexpr int IP_PROTOCOL_ICMPV6 = 58;
constexpr int IP_PROTOCOL_IPV6_NO_NEXT_HEADER = 59;
constexpr int IP_PROTOCOL_IPV6_DESTINATION_OPTIONS = 60;
constexpr int IP_PROTOCOL_IGRP = 88;
constexpr int IP_PROTOCOL_OSPF = 89;
constexpr int IP_PROTOCOL_PIM = 103;
constexpr int IP_PROTOCOL_IPV6_MOBILITY = 135;

constexpr bool IsTcpOrUdpProtocol(int protocol) { return protocol == IP_PROTOCOL_TCP || protocol == IP_PROTOCOL_UDP; }
