#pragma once
// The row of the protocol tree whose colour a packet is drawn in. The rules share the frame-type,
// ICMP, XNS and IPX rules of the other row callers, but colour their own set of TCP and UDP services
// (FTP data takes the FTP colour, Gopher has one, NetMeeting and SQL Server have none) and test the
// services in a fixed order, so that a port pair of two services takes the first one's colour.
#include "PortDefinitions.h"
#include "ProtocolTree.h"

// frameType: the packet's effective EtherType (NetBIOS frames 2, other LLC frames 3); ipProtocol:
// the IPv4 protocol or the IPv6 upper-layer header; subType: the ICMP or ICMPv6 type, or the XNS
// packet type; the ports are the TCP or UDP ports, or the IPX sockets. The services are tested
// against `ports`, or the application's definitions when it is null; without any, no service
// matches and TCP and UDP frames take their family's "other" row.
PROTOCOL_ROW GetProtocolColorRow(const CPortDefinitions* ports, int frameType, int ipProtocol, int subType,
                                 UINT sourcePort, UINT destinationPort);
