#pragma once
// The index record of one stored frame: what the packet views list, find and order frames by without
// parsing the frame again. One per record of a capture document's packet store, in the same order.
// The document's index keeps it in a compact form, its addresses interned (PacketIndex.h), and gives
// every reader this record whole.
#include <cstddef>
#include <cstdint>

#include "WinTypes.h"

// Address kinds of PACKET_INDEX_RECORD::AddressKind (0: the frame's addresses could not be read).
constexpr WORD INDEX_ADDRESS_NONE = 0;
constexpr WORD INDEX_ADDRESS_MAC = 1;
constexpr WORD INDEX_ADDRESS_IPV4 = 2;
constexpr WORD INDEX_ADDRESS_IPV6 = 3;
constexpr WORD INDEX_ADDRESS_IPX = 4;
constexpr WORD INDEX_ADDRESS_APPLETALK = 6;

// Flags bit 0: the stored record's first 32-bit word is not zero.
constexpr BYTE INDEX_FLAG_RESERVED_SET = 0x01;

// The largest captured length an index record holds: far beyond any frame a capture or a loaded file
// stores (their readers stop at 256 KiB).
constexpr DWORD INDEX_MAX_CAPTURED_LENGTH = (1u << 29) - 1;

// A loaded file holds one per frame, a million frames of short ones a few hundred bytes each, so each
// field takes the bits its values need: sequence numbers count frames (48 bits last years at any
// rate), ports, sockets and IP identifications are 16 bits, a VLAN id 12 bits or -1, Protocol and
// Detail -1 to 65535 (IP protocol, SMB flag, SNAP protocol bytes; ports, message types, LLC SAPs),
// address kinds below 8. Read and written as plain fields; no address is taken of the narrow ones.
struct alignas(8) PACKET_INDEX_RECORD {
    ULONGLONG SequenceNumber : 48;
    WORD EtherType;            // CPacket::GetEtherType, its private values 2 and 3 included
    ULONGLONG Timestamp;       // FILETIME ticks as stored
    double TotalBytes;         // the document's byte total after this frame
    BYTE SourceAddress[16];    // left-aligned, rest zero
    BYTE DestinationAddress[16];
    WORD SourcePort;           // TCP/UDP port or IPX socket; 0 otherwise
    WORD DestinationPort;
    WORD IpIdentification;     // IP header bytes 4-5; 0xFFFF when not IP
    int16_t VlanId : 13;       // the first tag's id; -1 untagged
    WORD AddressKind : 3;      // INDEX_ADDRESS_*
    LONGLONG Protocol : 17;    // IP protocol; -1 when not IP (SMB command or SNAP bytes for 2 and 3)
    LONGLONG Detail : 17;      // a protocol detail of the EtherType; -1 when none
    DWORD CapturedLength : 29; // at most INDEX_MAX_CAPTURED_LENGTH
    BYTE Flags : 1;            // INDEX_FLAG_*
};
static_assert(sizeof(PACKET_INDEX_RECORD) == 72);
static_assert(offsetof(PACKET_INDEX_RECORD, EtherType) == 6);
static_assert(offsetof(PACKET_INDEX_RECORD, Timestamp) == 8);
static_assert(offsetof(PACKET_INDEX_RECORD, TotalBytes) == 16);
static_assert(offsetof(PACKET_INDEX_RECORD, SourceAddress) == 24);
static_assert(offsetof(PACKET_INDEX_RECORD, DestinationAddress) == 40);
static_assert(offsetof(PACKET_INDEX_RECORD, SourcePort) == 56);
static_assert(offsetof(PACKET_INDEX_RECORD, DestinationPort) == 58);
static_assert(offsetof(PACKET_INDEX_RECORD, IpIdentification) == 60);
