#pragma once
// The seven kinds of statistics list, each a descriptor the one list model runs (StatisticsListModel.h):
// - nodes: one row per record of a node table (an IPv4, IPv6, IPX or AppleTalk address, or a MAC
//   address for any other protocol, with its EtherType and VLAN), with its bandwidth, its shares of
//   all packets and bytes, its traffic in and out, how long it was active and when it was first
//   seen. Rows take the colour of their protocol.
// - MAC addresses: one row per record of a MAC address table; an address seen with several VLAN tags
//   has one row per VLAN. No names shown and no protocol colours, but rows sort by the names the
//   database knows.
// - bandwidth by IP: the IPv4 and IPv6 records of the network-wide node table, with the bandwidth
//   each took of the link in total, received and sent, and its shares of the packets and bytes.
//   Records of other protocols are examined and passed over. No row colours, no address marks, and
//   no addresses reported to the names database.
// - conversations: one row per record of an address pair table (two addresses, their protocol and
//   VLAN), with its bandwidth and its packets and bytes in each direction. Rows take the colour of
//   their protocol; names found for an address are kept for good.
// - connections: one row per TCP connection over IPv4 or IPv6, with its state, its packets and bytes
//   in each direction as shares of the document's totals, the retransmissions and average
//   acknowledgement times of each node, how long it lasted and when it started.
// - port activity: the network-wide conversations whose TCP or UDP port matched a port definition
//   with a category, each with the definition's threat level and category, its share of the link's
//   bandwidth and its packets and bytes in each direction as shares of all IPv4 traffic. Rows take
//   the colour of their threat level; a conversation without a category never shows.
// - protocols: one row per protocol as the engine tells protocols apart (EtherType, IP protocol,
//   service port or another detail, VLAN), with its packets and bytes and their shares of every
//   frame of the document, how long it was seen and when it was first seen.
//
// A column is one row of its kind's table (the .cpp files); the names below are its places.
#include <memory>
#include <string>

#include "PairRecords.h"
#include "StatisticsListModel.h"
#include "StatisticsRecords.h"

enum NODE_LIST_COLUMN : int {
    NODE_COLUMN_ADDRESS,
    NODE_COLUMN_MAC,
    NODE_COLUMN_BANDWIDTH,
    NODE_COLUMN_PACKETS_SHARE,
    NODE_COLUMN_PACKETS_IN,
    NODE_COLUMN_PACKETS_OUT,
    NODE_COLUMN_BYTES_SHARE,
    NODE_COLUMN_BYTES_IN,
    NODE_COLUMN_BYTES_OUT,
    NODE_COLUMN_DURATION,
    NODE_COLUMN_FIRST_SEEN,
    NODE_COLUMN_COUNT
};

enum MAC_LIST_COLUMN : int {
    MAC_COLUMN_ADDRESS,
    MAC_COLUMN_BANDWIDTH,
    MAC_COLUMN_PACKETS_SHARE,
    MAC_COLUMN_PACKETS_IN,
    MAC_COLUMN_PACKETS_OUT,
    MAC_COLUMN_BYTES_SHARE,
    MAC_COLUMN_BYTES_IN,
    MAC_COLUMN_BYTES_OUT,
    MAC_COLUMN_DURATION,
    MAC_COLUMN_FIRST_SEEN,
    MAC_COLUMN_COUNT
};

enum IP_BANDWIDTH_LIST_COLUMN : int {
    IP_BANDWIDTH_COLUMN_ADDRESS,
    IP_BANDWIDTH_COLUMN_MAC,
    IP_BANDWIDTH_COLUMN_BANDWIDTH,
    IP_BANDWIDTH_COLUMN_BANDWIDTH_IN,
    IP_BANDWIDTH_COLUMN_BANDWIDTH_OUT,
    IP_BANDWIDTH_COLUMN_PACKETS_SHARE,
    IP_BANDWIDTH_COLUMN_PACKETS_IN,
    IP_BANDWIDTH_COLUMN_PACKETS_OUT,
    IP_BANDWIDTH_COLUMN_BYTES_SHARE,
    IP_BANDWIDTH_COLUMN_BYTES_IN,
    IP_BANDWIDTH_COLUMN_BYTES_OUT,
    IP_BANDWIDTH_COLUMN_DURATION,
    IP_BANDWIDTH_COLUMN_FIRST_SEEN,
    IP_BANDWIDTH_COLUMN_COUNT
};

enum ADDRESS_PAIR_LIST_COLUMN : int {
    PAIR_COLUMN_ADDRESS1,
    PAIR_COLUMN_ADDRESS2,
    PAIR_COLUMN_PROTOCOL,
    PAIR_COLUMN_BANDWIDTH,
    PAIR_COLUMN_PACKETS_1_TO_2,
    PAIR_COLUMN_PACKETS_2_TO_1,
    PAIR_COLUMN_BYTES_1_TO_2,
    PAIR_COLUMN_BYTES_2_TO_1,
    PAIR_COLUMN_DURATION,
    PAIR_COLUMN_FIRST_SEEN,
    PAIR_COLUMN_COUNT
};

enum CONNECTION_LIST_COLUMN : int {
    CONNECTION_COLUMN_NODE1,
    CONNECTION_COLUMN_NODE2,
    CONNECTION_COLUMN_PROTOCOL,
    CONNECTION_COLUMN_STATE,
    CONNECTION_COLUMN_PACKETS_1_TO_2,
    CONNECTION_COLUMN_PACKETS_2_TO_1,
    CONNECTION_COLUMN_BYTES_1_TO_2,
    CONNECTION_COLUMN_BYTES_2_TO_1,
    CONNECTION_COLUMN_RETRANSMISSIONS1,
    CONNECTION_COLUMN_RETRANSMISSIONS2,
    CONNECTION_COLUMN_ACK_TIME1,
    CONNECTION_COLUMN_ACK_TIME2,
    CONNECTION_COLUMN_DURATION,
    CONNECTION_COLUMN_FIRST_SEEN,
    CONNECTION_COLUMN_COUNT
};

enum PORT_ACTIVITY_LIST_COLUMN : int {
    PORT_COLUMN_THREAT_LEVEL,
    PORT_COLUMN_CATEGORY,
    PORT_COLUMN_NODE1,
    PORT_COLUMN_NODE2,
    PORT_COLUMN_PROTOCOL,
    PORT_COLUMN_BANDWIDTH,
    PORT_COLUMN_PACKETS_1_TO_2,
    PORT_COLUMN_PACKETS_2_TO_1,
    PORT_COLUMN_BYTES_1_TO_2,
    PORT_COLUMN_BYTES_2_TO_1,
    PORT_COLUMN_DURATION,
    PORT_COLUMN_FIRST_SEEN,
    PORT_COLUMN_COUNT
};

enum PROTOCOL_LIST_COLUMN : int {
    PROTOCOL_COLUMN_NAME,
    PROTOCOL_COLUMN_PACKETS_SHARE,
    PROTOCOL_COLUMN_PACKETS,
    PROTOCOL_COLUMN_BYTES_SHARE,
    PROTOCOL_COLUMN_BYTES,
    PROTOCOL_COLUMN_DURATION,
    PROTOCOL_COLUMN_FIRST_SEEN,
    PROTOCOL_COLUMN_COUNT
};

extern const STATISTICS_LIST_DESCRIPTOR<NODE_STATISTICS> NODE_LIST;
extern const STATISTICS_LIST_DESCRIPTOR<MAC_ADDRESS_STATISTICS> MAC_ADDRESS_LIST;
extern const STATISTICS_LIST_DESCRIPTOR<NODE_STATISTICS> IP_BANDWIDTH_LIST;
extern const STATISTICS_LIST_DESCRIPTOR<ADDRESS_PAIR_STATISTICS> ADDRESS_PAIR_LIST;
extern const STATISTICS_LIST_DESCRIPTOR<TCP_PAIR_STATISTICS> CONNECTION_LIST;
extern const STATISTICS_LIST_DESCRIPTOR<ADDRESS_PAIR_STATISTICS> PORT_ACTIVITY_LIST;
extern const STATISTICS_LIST_DESCRIPTOR<PROTOCOL_STATISTICS> PROTOCOL_LIST;

// The list of a kind, run by its descriptor.
std::unique_ptr<CStatisticsList> MakeStatisticsList(StatisticsListKind kind, const STATISTICS_LIST_SERVICES& services);
// What a kind's window, exports and status text need besides the list.
const STATISTICS_LIST_KIND_INFO& StatisticsListKindInfo(StatisticsListKind kind);

// The address order of the lists: addresses before names, addresses by kind (name type) and then
// by their bytes (10.0.0.9 before 10.0.0.10), names without regard to case; then the VLAN.
int CompareListAddresses(int kindA, const BYTE* addressA, const char* nameA, int kindB, const BYTE* addressB,
                         const char* nameB, bool byName);

// The protocol of a conversation with its ports: a TCP or UDP conversation over IPv4 or IPv6 shows
// "FTP (1042<->21)" unless its protocol text names the ports already; any other shows its text alone.
std::string FormatPairProtocol(const ADDRESS_PAIR_STATISTICS& record);
// The same rule for any record's protocol text (name, at most size bytes) and its ports.
std::string FormatProtocolWithPorts(const char* name, size_t size, DWORD etherType, int32_t ipProtocol, DWORD port1,
                                    DWORD port2);

// A node's average acknowledgement time in ticks: written by the engine once it has two samples;
// 0 before.
ULONGLONG ConnectionAverageAckTime(ULONGLONG average, ULONGLONG samples);

// The text colour of a threat level: 0 (and an unknown level) keeps the window's text colour.
COLORREF ThreatLevelColour(int32_t threatLevel);
// Whether a conversation of the network-wide table is port activity: IPv4 or IPv6 with a category.
bool IsPortActivity(const ADDRESS_PAIR_STATISTICS& record);
