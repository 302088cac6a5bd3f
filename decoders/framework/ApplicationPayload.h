#pragma once
// What the application decoders behind TCP and UDP share: the test that a packet is IP over TCP or
// UDP, the port-service tests against the application's port definitions, and a bounded append to
// the packet list's summary text.
#include "ProtocolDecoder.h"
#include "SummaryText.h"
#include "WinTypes.h"

class CPacket;

// Room of the summary text that the application decoders append to, terminator included.
constexpr int APPLICATION_SUMMARY_SIZE = 160;

// The packet is IPv4 or IPv6 and carries TCP or UDP.
bool IsIPTransportPacket(CPacket* packet);
// The packet's port pair belongs to the service (CPortDefinitions::MatchService).
bool MatchPacketService(CPacket* packet, int service);
// The lowest service the packet's port pair belongs to, or -1 (CPortDefinitions::FindService).
int FindPacketService(CPacket* packet);
