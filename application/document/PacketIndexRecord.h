#pragma once
// The index record of one stored frame: what the packet views list, find and order frames by without
// parsing the frame again. One per record of a capture document's packet store, in the same order.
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

// Fields in falling order of size, so that the record carries no padding between them: a loaded file
// holds one per frame, and a million frames of real traffic average a few hundred bytes each.
struct alignas(8) PACKET_INDEX_RECORD {
    ULONGLONG SequenceNumber;
    ULONGLONG Timestamp;       // FILETIME ticks as stored
    double TotalBytes;         // the document's byte total after this frame
    int32_t SourcePort;        // TCP/UDP port or IPX socket; 0 otherwise
    int32_t DestinationPort;
    int32_t Protocol;          // IP protocol; -1 when not IP (SMB command or SNAP bytes for 2 and 3)
    int32_t Detail;            // a protocol detail of the EtherType; -1 when none
    int32_t VlanId;            // the first tag's id; -1 untagged
    DWORD CapturedLength;
    WORD EtherType;            // CPacket::GetEtherType, its private values 2 and 3 included
    WORD AddressKind;          // INDEX_ADDRESS_*
    WORD IpIdentification;     // IP header bytes 4-5; 0xFFFF when not IP
    BYTE SourceAddress[16];    // left-aligned, rest zero
    BYTE DestinationAddress[16];
    BYTE Flags;                // INDEX_FLAG_*
};
static_assert(sizeof(PACKET_INDEX_RECORD) == 88);
static_assert(offsetof(PACKET_INDEX_RECORD, Timestamp) == 8);
static_assert(offsetof(PACKET_INDEX_RECORD, TotalBytes) == 16);
static_assert(offsetof(PACKET_INDEX_RECORD, SourcePort) == 24);
static_assert(offsetof(PACKET_INDEX_RECORD, DestinationPort) == 28);
static_assert(offsetof(PACKET_INDEX_RECORD, Protocol) == 32);
static_assert(offsetof(PACKET_INDEX_RECORD, Detail) == 36);
static_assert(offsetof(PACKET_INDEX_RECORD, VlanId) == 40);
static_assert(offsetof(PACKET_INDEX_RECORD, CapturedLength) == 44);
static_assert(offsetof(PACKET_INDEX_RECORD, EtherType) == 48);
static_assert(offsetof(PACKET_INDEX_RECORD, AddressKind) == 50);
static_assert(offsetof(PACKET_INDEX_RECORD, IpIdentification) == 52);
static_assert(offsetof(PACKET_INDEX_RECORD, SourceAddress) == 54);
static_assert(offsetof(PACKET_INDEX_RECORD, DestinationAddress) == 70);
static_assert(offsetof(PACKET_INDEX_RECORD, Flags) == 86);
