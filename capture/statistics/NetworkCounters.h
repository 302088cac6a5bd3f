#pragma once
// Counting one frame into a NETWORK_STATISTICS block: totals, destination class, size class and the
// protocol, ICMP, service and IPX slots. The intake counts the network-wide block this way and the
// processing thread the running capture's block.
#include "FrameFacts.h"
#include "Packet.h"
#include "StatisticsRecords.h"

// `service` is the frame's PORT_SERVICE identifier (read only for IPv4 TCP and UDP frames). TRUE, or
// FALSE when the frame ended before a field the classification needed (what was counted stays).
BOOL UpdateNetworkStatistics(NETWORK_STATISTICS* block, int service, CPacket& packet);
// The same from the facts the intake gathered once for all its counting (their Service is used).
BOOL UpdateNetworkStatistics(NETWORK_STATISTICS* block, const FRAME_FACTS& facts);
// The protocol slots an IPv4 or IPv6 frame counts in beyond its totals, destination and size classes
// (-1 where none), from its header facts and Service: what CompleteFrameFacts keeps in IpSlots.
void PlaceIpSlots(const FRAME_FACTS& facts, int16_t slots[IP_SLOTS]);
// The service slots of an IPv4 TCP or UDP frame; another protocol counts in OtherIPv4.
void UpdateServiceCounters(int ipProtocol, int service, NETWORK_STATISTICS* block, CPacket& packet);
void UpdateIpxCounters(int sourceSocket, int destinationSocket, NETWORK_STATISTICS* block, CPacket& packet);
void UpdateNetBIOSCounter(NETWORK_STATISTICS* block, CPacket& packet);
