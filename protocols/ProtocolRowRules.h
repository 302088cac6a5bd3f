#pragma once
// The rules that place a frame on a row of the protocol tree from the codes its headers carry. The
// dashboard, the per-minute samples, the capture filter, the start trigger and the filter built from a
// list row all read the frame (or the list row) their own way and share these rules; the service
// rules are in ServiceRows.h.
#include <cstddef>
#include <cstdint>

#include "ProtocolTree.h"

// The rows that the effective EtherType alone decides: ARP, RARP, AppleTalk, AARP, the seven DEC
// types, PPPoE and NetBIOS over LLC. NO_PROTOCOL_ROW for the types placed by what they carry (IPv4,
// IPv6, IPX, XNS and other LLC frames); ROW_OTHER_ETHERNET for every other type.
PROTOCOL_ROW EtherTypeRow(int etherType);

// The rows of the IPv4 protocols placed by their number alone (IGMP, GGP, EGP, IGP, GRE, IGRP, OSPF);
// NO_PROTOCOL_ROW for ICMP, TCP and UDP, which are placed by what they carry; ROW_IPV4_OTHER for
// every other protocol.
PROTOCOL_ROW IPv4ProtocolRow(int protocol);

// The row of an ICMP or ICMPv6 message type (the first byte of the message); the "Other ICMP types"
// or "Other ICMPv6 types" row for a type the tree does not name.
PROTOCOL_ROW IcmpTypeRow(int type);
PROTOCOL_ROW Icmpv6TypeRow(int type);

// The BOOTP or DHCP row of a BOOTP message of the family: DHCP when the UDP data carries the DHCP
// magic cookie at offset 236.
PROTOCOL_ROW BootpRow(bool ipv6, const uint8_t* payload, size_t length);

// The row of an XNS IDP packet type, or NO_PROTOCOL_ROW for a type the tree does not name.
PROTOCOL_ROW XnsPacketTypeRow(int type);

// An 802.2 LLC frame that is neither IPv4, IPX nor NetBIOS: `saps` is its destination and source
// service access points as one word as captured (-1 when not both were captured), `snapProtocol` the
// protocol id of its SNAP header (-1 without one).
PROTOCOL_ROW LlcRow(int saps, int snapProtocol);

// How far the IPX rules look into NCP and NLSP traffic: down to the request and packet types, or
// only to the NCP and NLSP group rows.
enum class IpxRowDetail { Subtypes, Groups };

// The IPX rules over the source and destination sockets (a rule holds when either socket has its
// value), in the order the rules are tried. `ncpRequest` is the NCP request type (the first payload
// word) and `nlspType` the NLSP packet type (payload byte 4), -1 when unknown; an NCP or NLSP frame of
// a type the tree does not name goes on to the later socket rules.
PROTOCOL_ROW IpxSocketRow(int source, int destination, int ncpRequest, int nlspType,
                          IpxRowDetail detail = IpxRowDetail::Subtypes);
