#pragma once
// The payload-line store of a capture document: the data of the frames its capture profile chooses,
// kept as lines of text (or of sixteen bytes each) with the frame's addresses, ports, protocol and
// time, under the profile's data section. The document fills it as frames are indexed, until it
// holds as many lines as the profile's store capacity.
#include <vector>

#include "PacketIndexRecord.h"
#include "WinTypes.h"

class CPacket;
class CQueueArray;
struct CAPTURE_FILTER_PROFILE;

// PAYLOAD_LINE::Kind.
constexpr DWORD PAYLOAD_LINE_HEX_OF_TEXT = 0;  // sixteen bytes of a payload that is text
constexpr DWORD PAYLOAD_LINE_SIZE = 1;         // "Packet size is ..." in place of the data
constexpr DWORD PAYLOAD_LINE_TEXT = 3;         // one line of a text payload
constexpr DWORD PAYLOAD_LINE_HEX = 256;        // sixteen bytes of a payload that is not text

// Data kinds of the profile: which frames give lines.
constexpr DWORD PAYLOAD_DATA_TCP = 0;
constexpr DWORD PAYLOAD_DATA_UDP = 1;
constexpr DWORD PAYLOAD_DATA_TCP_AND_UDP = 2;
constexpr DWORD PAYLOAD_DATA_NETBIOS = 3;
constexpr DWORD PAYLOAD_DATA_IPX = 4;
constexpr DWORD PAYLOAD_DATA_OTHER = 5;

constexpr UINT PAYLOAD_TEXT_LINE_WIDTH = 80;
constexpr UINT PAYLOAD_HEX_LINE_BYTES = 16;
// The bytes an IP frame gives without the maximum-bytes switch.
constexpr UINT PAYLOAD_IP_BYTE_LIMIT = 2048;

// One line: 192 bytes, the slot size of the document's store.
struct alignas(8) PAYLOAD_LINE {
    ULONGLONG Value1;             // the caller's two values: the frame's row in the packet index
    ULONGLONG Value2;             // and its sequence number
    ULONGLONG Timestamp;          // the frame's FILETIME as stored
    DWORD CapturedLength;         // the frame's
    DWORD WireLength;
    int32_t SourcePort;           // as the packet index has them
    int32_t DestinationPort;
    int32_t Protocol;
    int32_t Detail;
    DWORD Kind;                   // PAYLOAD_LINE_*
    DWORD Offset;                 // of the line's first byte in the payload
    DWORD LineNumber;             // from 0 within the frame
    WORD EtherType;
    WORD AddressKind;
    BYTE SourceAddress[16];
    BYTE DestinationAddress[16];
    DWORD Length;                 // characters of a text or size line, bytes of a hex line
    DWORD Reserved;
    char Text[88];                // a text line terminated; a hex line's bytes as they are
};
static_assert(sizeof(PAYLOAD_LINE) == 192);

// The profile's data section.
struct PAYLOAD_LINE_SETTINGS {
    DWORD Capacity = 0;             // lines the store holds at most
    DWORD DataKind = PAYLOAD_DATA_TCP;
    DWORD HexSwitch = 0;            // 1: hex lines also for text
    DWORD SizeThreshold = 0;
    DWORD MaxBytes = 0;
    DWORD MaxBytesSwitch = 0;       // 1: at most MaxBytes of a payload
    DWORD SizeThresholdSwitch = 0;  // 1: a payload past the threshold gives its size only
    DWORD SizeMode = 0;             // 1: text as text lines, anything else as its size
};
PAYLOAD_LINE_SETTINGS PayloadLineSettings(const CAPTURE_FILTER_PROFILE& profile);

// Every byte is 0x20 to 0x7F, or tab, CR or LF.
bool IsTextPayload(const BYTE* bytes, UINT length);

// The lines of one frame (attached to packet; facts: its index record); none when the frame is not
// of the chosen data kind or carries no payload.
std::vector<PAYLOAD_LINE> MakePayloadLines(const PAYLOAD_LINE_SETTINGS& settings, CPacket& packet,
                                           const PACKET_INDEX_RECORD& facts, ULONGLONG value1, ULONGLONG value2);

// Adds the frame's lines to store under its lock while it holds fewer than the capacity: a frame
// begun is stored as far as the capacity allows, none after. The lines added.
int StorePayloadLines(CQueueArray& store, const PAYLOAD_LINE_SETTINGS& settings, CPacket& packet,
                      const PACKET_INDEX_RECORD& facts, ULONGLONG value1, ULONGLONG value2);
