#pragma once

// The C library's <net/ethernet.h> defines several of these names as macros; code that needs the
// system's Ethernet definitions takes <linux/if_ether.h> (ETH_P_*) instead.
#if defined(ETHERTYPE_IPV6) || defined(ETHERTYPE_ARP)
#error "<net/ethernet.h> was included before EtherTypes.h: its ETHERTYPE_* macros clash with these names"
#endif
// The EtherType values that the parser, the statistics, the filters and the decoders tell frames
// apart by. CPacket::GetEtherType answers the effective EtherType: the Ethernet II type after VLAN
// tags, or for an 802.3 frame a value chosen from its service access points (IPv4, IPX, the SNAP
// protocol id) or one of the two pseudo values below, which no Ethernet II type can take (a type
// field below 1501 is a length).

constexpr int ETHERTYPE_NETBEUI = 2;    // NetBIOS over 802.2 LLC (service access points 0xF0)
constexpr int ETHERTYPE_OTHER_LLC = 3;  // any other 802.2 LLC frame

constexpr int ETHERTYPE_XNS = 0x0600;
constexpr int ETHERTYPE_IPV4 = 0x0800;
constexpr int ETHERTYPE_ARP = 0x0806;
constexpr int ETHERTYPE_DEC_MOP_DOWNLOAD = 0x6001;  // the seven DEC types run from here...
constexpr int ETHERTYPE_DEC_MOP_REMOTE_CONSOLE = 0x6002;
constexpr int ETHERTYPE_DECNET_PHASE_IV = 0x6003;
constexpr int ETHERTYPE_DEC_LAT = 0x6004;
constexpr int ETHERTYPE_DEC_DIAGNOSTIC = 0x6005;
constexpr int ETHERTYPE_DEC_CUSTOMER = 0x6006;
constexpr int ETHERTYPE_DEC_LAVC = 0x6007;  // ...to here, without a gap
constexpr int ETHERTYPE_RARP = 0x8035;
constexpr int ETHERTYPE_APPLETALK = 0x809B;
constexpr int ETHERTYPE_AARP = 0x80F3;
constexpr int ETHERTYPE_VLAN = 0x8100;
constexpr int ETHERTYPE_IPX = 0x8137;
constexpr int ETHERTYPE_IPV6 = 0x86DD;
constexpr int ETHERTYPE_PPPOE_DISCOVERY = 0x8863;
constexpr int ETHERTYPE_PPPOE_SESSION = 0x8864;
constexpr int ETHERTYPE_QINQ = 0x88A8;
constexpr int ETHERTYPE_QINQ_OLD = 0x9100;  // the stacked-tag type in use before 0x88A8

constexpr bool IsIPEtherType(int type) { return type == ETHERTYPE_IPV4 || type == ETHERTYPE_IPV6; }
constexpr bool IsDecEtherType(int type) { return type >= ETHERTYPE_DEC_MOP_DOWNLOAD && type <= ETHERTYPE_DEC_LAVC; }

// SNAP protocol ids of the two Cisco protocols that have rows of their own (their SNAP frames carry
// no other EtherType).
constexpr int SNAP_PROTOCOL_CDP = 0x2000;
constexpr int SNAP_PROTOCOL_CGMP = 0x2001;

// The PPP protocol number of IPv4 in a PPPoE session.
constexpr int PPP_PROTOCOL_IPV4 = 0x0021;

// 802.2 LLC destination and source service access points read as one big-endian word, the low bit
// of each byte (individual/group, command/response) cleared.
constexpr int LLC_SAPS_IPV4 = 0x0606;
constexpr int LLC_SAPS_SPANNING_TREE = 0x4242;
constexpr int LLC_SAPS_SNAP = 0xAAAA;
constexpr int LLC_SAPS_IPX = 0xE0E0;
constexpr int LLC_SAPS_NETBIOS = 0xF0F0;
