#pragma once
// Where a frame lies on the rows of the 232-row protocol tree: at most one leaf row, and for IPv4
// and IPv6 ICMP, TCP and UDP one group row as well. The dashboard gauges, the per-minute protocol
// samples and the capture filter place frames this way.
#include "FrameFacts.h"
#include "Packet.h"
#include "ProtocolTree.h"
#include "WinTypes.h"

struct PROTOCOL_ROWS {
    int Leaf = NO_PROTOCOL_ROW;
    int Group = NO_PROTOCOL_ROW;
};

// `service` is the frame's PORT_SERVICE identifier (or -1). With ipv6AsIPv4 an IPv6 frame is placed
// by the IPv4 rules for the same protocol number, as the per-minute samples count it.
PROTOCOL_ROWS PlaceProtocolRows(CPacket& packet, int service, bool ipv6AsIPv4 = false);
// The same from the facts the intake gathered (their Service is the identifier).
PROTOCOL_ROWS PlaceProtocolRows(const FRAME_FACTS& facts, bool ipv6AsIPv4 = false);

// The row of an 802.2 LLC frame of the pseudo EtherType ETHERTYPE_OTHER_LLC: spanning tree, the two
// Cisco SNAP protocols, or plain LLC. The statistics filter and the capture filter read it too.
PROTOCOL_ROW PlaceLlcRow(CPacket& packet);
