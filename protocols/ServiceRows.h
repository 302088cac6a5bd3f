#pragma once
// The one table of the TCP and UDP services that have rows of their own in the protocol tree, and
// the lookup that places a frame's service (its PORT_SERVICE identifier) on its row.
//
// Four callers place services on rows and they do not place the same services: the tree has rows for
// NetMeeting, T.120 and SIP, but the dashboard and the per-minute samples never count a frame on
// them, the capture filter tests T.120 and SIP but not NetMeeting, the start trigger tests NetMeeting
// and T.120 but neither SIP nor SYSLOG, and a capture filter built from a list row selects every row
// the tree has for the service (only SIP, which such a row never names, is left out). Each entry says
// which callers use its rows; a service that a caller does not place falls to the "Other TCP
// protocols" or "Other UDP protocols" row of its family.
#include <span>

#include "PortService.h"
#include "ProtocolTree.h"

enum class ServiceRowUse : unsigned {
    FrameRows,       // the dashboard gauges and the per-minute protocol samples
    CaptureFilter,   // the capture filter's protocol rows
    StartTrigger,    // the start trigger's protocol condition
    FilterFromItem,  // the capture filter that a list row builds
};

constexpr unsigned ServiceRowUseBit(ServiceRowUse use) { return 1u << static_cast<unsigned>(use); }

struct SERVICE_ROWS {
    PORT_SERVICE Service;
    PROTOCOL_ROW Ipv4Row;  // NO_PROTOCOL_ROW when the tree has no IPv4 row for the service
    PROTOCOL_ROW Ipv6Row;  // NO_PROTOCOL_ROW when the tree has no IPv6 row for it
    unsigned Ipv4Uses;     // ServiceRowUseBit of each caller that places IPv4 frames on Ipv4Row
    unsigned Ipv6Uses;

    // The entry's row for that caller and family, or NO_PROTOCOL_ROW.
    constexpr PROTOCOL_ROW RowFor(ServiceRowUse use, bool ipv6) const
    {
        const unsigned uses = ipv6 ? Ipv6Uses : Ipv4Uses;
        return (uses & ServiceRowUseBit(use)) != 0 ? (ipv6 ? Ipv6Row : Ipv4Row) : NO_PROTOCOL_ROW;
    }
};

// The entries of TCP (IP protocol 6) or UDP (17), ascending by service; empty for other protocols.
// The BOOTP services stand on the BOOTP row: a frame is DHCP by its payload, which the caller reads.
std::span<const SERVICE_ROWS> GetServiceRowTable(int ipProtocol);

// The row on which that caller places a TCP or UDP frame of the service (PORT_SERVICE_NONE and any
// value outside the identifiers included): the service's own row, or the "other" row of the family.
// NO_PROTOCOL_ROW for other IP protocols. A table read: cheap enough for every frame.
PROTOCOL_ROW GetServiceRow(ServiceRowUse use, int ipProtocol, bool ipv6, int service);

// The "Other TCP protocols" or "Other UDP protocols" row of the family; NO_PROTOCOL_ROW for other
// IP protocols.
PROTOCOL_ROW GetOtherServiceRow(int ipProtocol, bool ipv6);
