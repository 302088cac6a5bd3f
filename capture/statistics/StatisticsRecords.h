#pragma once
// The records of the network-wide statistics: the counter block, the per-second dashboard block, the
// node, MAC address and protocol table records with their index keys, and the per-minute sample that
// the time charts read. Kept in memory only; every size and offset that another part of the program
// reads is asserted here.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "ProtocolTree.h"
#include "StatisticsCounter.h"  // STATISTICS_COUNTER; readers compute its rates in StatisticsMath.h
#include "WinTypes.h"


// One error counter of the adapter; views show Value - Base.
struct NIC_COUNTER {
    DWORD Value;
    DWORD Delta;
    DWORD Previous;
    DWORD Base;
    DWORD QueryStatus;  // 0: polled; anything else: never polled, not shown
};
static_assert(sizeof(NIC_COUNTER) == 20);

constexpr int NIC_COUNTER_COUNT = 11;
constexpr int NETWORK_COUNTER_SLOTS = 82;

// The counter slots of NETWORK_STATISTICS, in their order.
enum NETWORK_SLOT : int {
    SLOT_BROADCAST, SLOT_MULTICAST, SLOT_UNICAST,
    SLOT_SIZE_0_64, SLOT_SIZE_65_127, SLOT_SIZE_128_255, SLOT_SIZE_256_511, SLOT_SIZE_512_1023,
    SLOT_SIZE_1024_1517, SLOT_OVERSIZE,
    SLOT_IPV4, SLOT_ARP, SLOT_EGP, SLOT_GGP, SLOT_ICMP, SLOT_IGMP, SLOT_IGP, SLOT_EIGRP, SLOT_OSPF,
    SLOT_RARP, SLOT_TCP, SLOT_UDP, SLOT_OTHER_ETHERTYPES,
    SLOT_ICMPV6, SLOT_TCPV6, SLOT_UDPV6, SLOT_OTHER_IPV6,
    SLOT_ICMP_ALTERNATE_HOST_ADDRESS, SLOT_ICMP_ECHO_REQUEST, SLOT_ICMP_ECHO_REPLY,
    SLOT_ICMP_HOST_PROHIBITED, SLOT_ICMP_HOST_UNREACHABLE, SLOT_ICMP_NETWORK_PROHIBITED,
    SLOT_ICMP_NETWORK_UNREACHABLE, SLOT_ICMP_PARAMETER_PROBLEM, SLOT_ICMP_PORT_UNREACHABLE,
    SLOT_ICMP_PROTOCOL_UNREACHABLE, SLOT_ICMP_REDIRECT, SLOT_ICMP_ROUTER_ADVERTISEMENT,
    SLOT_ICMP_ROUTER_SELECTION, SLOT_ICMP_SOURCE_ROUTE_FAILED, SLOT_ICMP_SOURCE_QUENCH,
    SLOT_ICMP_TIME_EXCEEDED, SLOT_ICMP_HOST_UNKNOWN, SLOT_ICMP_NETWORK_UNKNOWN,
    SLOT_SERVICE_FTP, SLOT_SERVICE_HTTP, SLOT_SERVICE_HTTPS, SLOT_SERVICE_IMAP,
    SLOT_SERVICE_NETBIOS_NAME, SLOT_SERVICE_NETBIOS_DATAGRAM, SLOT_SERVICE_NETBIOS_SESSION,
    SLOT_SERVICE_NFS, SLOT_SERVICE_NNTP, SLOT_SERVICE_POP3, SLOT_SERVICE_RLOGIN, SLOT_SERVICE_REXEC,
    SLOT_SERVICE_RTELNET, SLOT_SERVICE_SMTP, SLOT_SERVICE_SNMP, SLOT_SERVICE_SNMP_TRAP,
    SLOT_SERVICE_TELNET, SLOT_SERVICE_TFTP,
    SLOT_OTHER_IPV4, SLOT_NETBIOS, SLOT_LLC,
    SLOT_IPX_DIAGNOSTIC, SLOT_IPX_NETBIOS, SLOT_IPX_NCP, SLOT_IPX_NDS, SLOT_IPX_NLSP, SLOT_IPX_NMPI,
    SLOT_IPX_PING, SLOT_IPX_RIP, SLOT_IPX_SAP, SLOT_IPX_SERIALIZATION, SLOT_IPX_SNMP, SLOT_IPX_SNMP_TRAP,
    SLOT_IPX_SPX, SLOT_IPX_WAN, SLOT_IPX_OTHER, SLOT_APPLETALK,
};
static_assert(SLOT_APPLETALK == NETWORK_COUNTER_SLOTS - 1);

struct NETWORK_STATISTICS {
    ULONGLONG StartTime;      // FILETIME of the last reset
    ULONGLONG LastFrameTime;  // timestamp of the latest frame handed to the intake
    ULONGLONG ElapsedTime;    // readers' own
    double Packets;
    double Bytes;
    double DiagnosisBySeverity[4];
    double DiagnosisByGroup[3];
    NIC_COUNTER NicCounters[NIC_COUNTER_COUNT];
    DWORD Reserved316;
    STATISTICS_COUNTER Slots[NETWORK_COUNTER_SLOTS];
};
static_assert(sizeof(NETWORK_STATISTICS) == 2944);
static_assert(offsetof(NETWORK_STATISTICS, NicCounters) == 96);
static_assert(offsetof(NETWORK_STATISTICS, Slots) == 320);

constexpr int DASHBOARD_GAUGES = 5;

// The current second, read by the dashboard gauges.
struct DASHBOARD_STATISTICS {
    DWORD Packets;
    DWORD Bytes;
    DWORD BroadcastPackets;
    DWORD BroadcastBytes;
    DWORD MulticastPackets;
    DWORD MulticastBytes;
    DWORD UnicastPackets;
    DWORD UnicastBytes;
    double Utilisation;  // percent of the link, at most 100; written when the second closes
    DWORD GaugeBytes[DASHBOARD_GAUGES];
    DWORD Reserved60;
};
static_assert(sizeof(DASHBOARD_STATISTICS) == 64);
static_assert(offsetof(DASHBOARD_STATISTICS, Utilisation) == 32);
static_assert(offsetof(DASHBOARD_STATISTICS, GaugeBytes) == 40);


// Destination classes of a frame: all six bytes 0xFF is broadcast; else the group bit (bit 0 of the
// first byte) makes it multicast; anything else (an address that was not captured too) is unicast.
enum DESTINATION_CLASS : int { DESTINATION_BROADCAST, DESTINATION_MULTICAST, DESTINATION_UNICAST };

inline int DestinationClassOf(const BYTE* mac)
{
    if (mac == nullptr)
        return DESTINATION_UNICAST;
    // Read as two words: this runs for every frame.
    uint32_t first = 0;
    uint16_t last = 0;
    std::memcpy(&first, mac, 4);
    std::memcpy(&last, mac + 4, 2);
    if (first == 0xFFFFFFFFu && last == 0xFFFFu)
        return DESTINATION_BROADCAST;
    return (mac[0] & 0x01) != 0 ? DESTINATION_MULTICAST : DESTINATION_UNICAST;
}


// ---- Node table ---------------------------------------------------------------------------------

struct NODE_STATISTICS {
    char DisplayName[64];  // views' own
    DWORD NameFound;       // views' own
    DWORD RowIndex;        // views' own
    ULONGLONG FirstSeen;
    ULONGLONG LastSeen;
    BYTE MacAddress[6];
    BYTE Address[16];
    BYTE Reserved110[2];
    DWORD Port1;
    DWORD Port2;
    DWORD EtherType;
    int32_t SubProtocol;
    int32_t Detail;
    int32_t VlanId;
    STATISTICS_COUNTER Total;
    double PacketShare;  // views' own
    double ByteShare;    // views' own
    STATISTICS_COUNTER Received;
    STATISTICS_COUNTER Sent;
    STATISTICS_COUNTER Broadcast;
    STATISTICS_COUNTER Multicast;
    STATISTICS_COUNTER Unicast;
    STATISTICS_COUNTER Sizes[SIZE_CLASSES];
    STATISTICS_COUNTER Syn;
    STATISTICS_COUNTER Fin;
    STATISTICS_COUNTER Rst;
};
static_assert(sizeof(NODE_STATISTICS) == 664);
static_assert(offsetof(NODE_STATISTICS, FirstSeen) == 72);
static_assert(offsetof(NODE_STATISTICS, LastSeen) == 80);
static_assert(offsetof(NODE_STATISTICS, MacAddress) == 88);
static_assert(offsetof(NODE_STATISTICS, Address) == 94);
static_assert(offsetof(NODE_STATISTICS, Port1) == 112);
static_assert(offsetof(NODE_STATISTICS, Total) == 136);
static_assert(offsetof(NODE_STATISTICS, Received) == 184);

struct NODE_KEY {
    DWORD EtherType;
    BYTE Address[16];
    int32_t VlanId;
};
static_assert(sizeof(NODE_KEY) == 24);

// ---- MAC address table --------------------------------------------------------------------------

// The per-protocol slots of a MAC address record, in their order.
enum MAC_PROTOCOL_SLOT : int {
    MAC_ARP, MAC_EGP, MAC_GGP, MAC_ICMP, MAC_IGMP, MAC_IGP, MAC_EIGRP, MAC_OSPF, MAC_RARP, MAC_TCP,
    MAC_UDP, MAC_OTHER_IPV4, MAC_ICMPV6, MAC_TCPV6, MAC_UDPV6, MAC_OTHER_IPV6, MAC_NETBIOS, MAC_LLC,
    MAC_IPX, MAC_APPLETALK, MAC_OTHER_ETHERTYPES, MAC_PROTOCOL_SLOTS
};

struct MAC_ADDRESS_STATISTICS {
    char DisplayName[64];  // views' own
    DWORD RowIndex;        // views' own
    DWORD Reserved68;
    ULONGLONG FirstSeen;
    ULONGLONG LastSeen;
    BYTE MacAddress[6];
    BYTE Reserved94[2];
    DWORD EtherType;
    int32_t VlanId;
    STATISTICS_COUNTER Total;
    double PacketShare;
    double ByteShare;
    STATISTICS_COUNTER Received;
    STATISTICS_COUNTER Sent;
    STATISTICS_COUNTER Broadcast;
    STATISTICS_COUNTER Multicast;
    STATISTICS_COUNTER Unicast;
    STATISTICS_COUNTER Sizes[SIZE_CLASSES];
    STATISTICS_COUNTER Syn;
    STATISTICS_COUNTER Fin;
    STATISTICS_COUNTER Rst;
    STATISTICS_COUNTER Protocols[MAC_PROTOCOL_SLOTS];
};
static_assert(sizeof(MAC_ADDRESS_STATISTICS) == 1304);
static_assert(offsetof(MAC_ADDRESS_STATISTICS, FirstSeen) == 72);
static_assert(offsetof(MAC_ADDRESS_STATISTICS, LastSeen) == 80);
static_assert(offsetof(MAC_ADDRESS_STATISTICS, MacAddress) == 88);
static_assert(offsetof(MAC_ADDRESS_STATISTICS, Total) == 104);
static_assert(offsetof(MAC_ADDRESS_STATISTICS, Protocols) == 632);

struct MAC_KEY {
    BYTE MacAddress[6];
    BYTE Zero[2];
    int32_t VlanId;
};
static_assert(sizeof(MAC_KEY) == 12);

// ---- Protocol table -----------------------------------------------------------------------------

constexpr int PROTOCOL_NAME_SIZE = 68;

struct PROTOCOL_STATISTICS {
    char Name[PROTOCOL_NAME_SIZE];  // built when the record is added, at most 67 characters
    DWORD ViewState;                // views' own
    DWORD RowIndex;                 // views' own
    DWORD Reserved76;
    ULONGLONG FirstSeen;
    ULONGLONG LastSeen;
    DWORD Port1;
    DWORD Port2;
    DWORD FrameFormat;
    DWORD EtherType;
    int32_t SubProtocol;
    int32_t Detail;
    DWORD Extra;
    int32_t VlanId;
    STATISTICS_COUNTER Total;
    double PacketShare;
    double ByteShare;
    STATISTICS_COUNTER Sizes[SIZE_CLASSES];
    STATISTICS_COUNTER Syn;
    STATISTICS_COUNTER Fin;
    STATISTICS_COUNTER Rst;
};
static_assert(sizeof(PROTOCOL_STATISTICS) == 496);
static_assert(offsetof(PROTOCOL_STATISTICS, FirstSeen) == 80);
static_assert(offsetof(PROTOCOL_STATISTICS, LastSeen) == 88);
static_assert(offsetof(PROTOCOL_STATISTICS, Port1) == 96);
static_assert(offsetof(PROTOCOL_STATISTICS, Total) == 128);

struct PROTOCOL_KEY {
    DWORD EtherType;
    int32_t SubProtocol;
    int32_t Detail;
    DWORD Extra;  // the low 8 bits of the record's Extra
    int32_t VlanId;
};
static_assert(sizeof(PROTOCOL_KEY) == 20);

// ---- Per-minute sample --------------------------------------------------------------------------
// Made of groups that each begin with a 64-bit time field the engine leaves zero: a chart writes the
// time of its point there in its own copy and keeps the group, from that field to its end, as one
// history entry. The leading double and the unread doubles of the traffic group are where the chart
// readers expect them.

constexpr int ICMP_TYPE_COUNTS = 6;        // types 3, 4, 5, 8, 11, 12
constexpr int TCP_FLAG_COUNTS = 5;         // FIN, PSH, RST, SYN, URG
constexpr int MINUTE_PROTOCOL_ROWS = PROTOCOL_ROW_COUNT;

enum TCP_FLAG_COUNT : int { TCP_COUNT_FIN, TCP_COUNT_PSH, TCP_COUNT_RST, TCP_COUNT_SYN, TCP_COUNT_URG };

struct ACTIVITY_STATISTICS {
    double TotalPackets;  // the minute's frames, as the traffic readers before the group expect

    // Traffic group (96 bytes from ItemTime).
    ULONGLONG ItemTime;
    double BroadcastPackets;
    double BroadcastBytes;
    double Reserved32;
    double MulticastPackets;
    double MulticastBytes;
    double Reserved56;
    double UnicastPackets;
    double UnicastBytes;
    double Reserved80;
    double Packets;
    double Bytes;

    // ICMP group (32 bytes).
    ULONGLONG IcmpTime;
    DWORD IcmpTypeCounts[ICMP_TYPE_COUNTS];

    // Frame size group (40 bytes).
    ULONGLONG SizeTime;
    DWORD SizeCounts[SIZE_CLASSES];
    DWORD SmallFrames;

    // TCP flag group (28 bytes and 4 unread).
    ULONGLONG TcpFlagsTime;
    DWORD TcpFlagCounts[TCP_FLAG_COUNTS];
    DWORD Reserved204;

    // Adapter error group (56 bytes): the errors of the minute, in NicCounters order.
    ULONGLONG NicErrorsTime;
    DWORD NicErrors[NIC_COUNTER_COUNT];
    DWORD Reserved260;

    // Protocol group (936 bytes): bytes of the minute per protocol tree row.
    ULONGLONG ProtocolTime;
    DWORD ProtocolBytes[MINUTE_PROTOCOL_ROWS];
};
static_assert(sizeof(ACTIVITY_STATISTICS) == 1200);
static_assert(offsetof(ACTIVITY_STATISTICS, ItemTime) == 8);
static_assert(offsetof(ACTIVITY_STATISTICS, BroadcastPackets) == 16);
static_assert(offsetof(ACTIVITY_STATISTICS, MulticastPackets) == 40);
static_assert(offsetof(ACTIVITY_STATISTICS, UnicastPackets) == 64);
static_assert(offsetof(ACTIVITY_STATISTICS, Packets) == 88);
static_assert(offsetof(ACTIVITY_STATISTICS, Bytes) == 96);
static_assert(offsetof(ACTIVITY_STATISTICS, IcmpTime) == 104);
static_assert(offsetof(ACTIVITY_STATISTICS, SizeTime) == 136);
static_assert(offsetof(ACTIVITY_STATISTICS, SmallFrames) == 172);
static_assert(offsetof(ACTIVITY_STATISTICS, TcpFlagsTime) == 176);
static_assert(offsetof(ACTIVITY_STATISTICS, NicErrorsTime) == 208);
static_assert(offsetof(ACTIVITY_STATISTICS, ProtocolTime) == 264);

// The group sizes the charts keep as history entries.
constexpr size_t ACTIVITY_TRAFFIC_GROUP_SIZE = 96;
constexpr size_t ACTIVITY_ICMP_GROUP_SIZE = 32;
constexpr size_t ACTIVITY_SIZE_GROUP_SIZE = 40;
constexpr size_t ACTIVITY_TCP_FLAGS_GROUP_SIZE = 28;
constexpr size_t ACTIVITY_NIC_ERRORS_GROUP_SIZE = 56;
constexpr size_t ACTIVITY_PROTOCOL_GROUP_SIZE = 936;
static_assert(offsetof(ACTIVITY_STATISTICS, IcmpTime) - offsetof(ACTIVITY_STATISTICS, ItemTime) ==
              ACTIVITY_TRAFFIC_GROUP_SIZE);
static_assert(offsetof(ACTIVITY_STATISTICS, SizeTime) - offsetof(ACTIVITY_STATISTICS, IcmpTime) ==
              ACTIVITY_ICMP_GROUP_SIZE);
static_assert(offsetof(ACTIVITY_STATISTICS, TcpFlagsTime) - offsetof(ACTIVITY_STATISTICS, SizeTime) ==
              ACTIVITY_SIZE_GROUP_SIZE);
static_assert(offsetof(ACTIVITY_STATISTICS, NicErrorsTime) - offsetof(ACTIVITY_STATISTICS, TcpFlagsTime) ==
              ACTIVITY_TCP_FLAGS_GROUP_SIZE + 4);
static_assert(offsetof(ACTIVITY_STATISTICS, ProtocolTime) - offsetof(ACTIVITY_STATISTICS, NicErrorsTime) ==
              ACTIVITY_NIC_ERRORS_GROUP_SIZE);
static_assert(sizeof(ACTIVITY_STATISTICS) - offsetof(ACTIVITY_STATISTICS, ProtocolTime) ==
              ACTIVITY_PROTOCOL_GROUP_SIZE);

constexpr int MINUTE_SAMPLE_COUNT = 10;
constexpr ULONGLONG MINUTE_LENGTH = 600000000ULL;  // one minute in 100-nanosecond ticks
constexpr ULONGLONG SECOND_LENGTH = 10000000ULL;
