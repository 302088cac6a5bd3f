#pragma once
// The records of the conversation tables: address pairs, TCP connections with their analysis state,
// the keys that index them, and the diagnosis event. The views read the same records in their own
// copies, so every size and the offsets they rely on are fixed here.
#include <cstddef>
#include <cstdint>

#include "StatisticsCounter.h"
#include "WinTypes.h"

constexpr int PAIR_NAME_SIZE = 61;

// One conversation between two addresses at one protocol, both directions.
struct ADDRESS_PAIR_STATISTICS {
    char Name[PAIR_NAME_SIZE];          // the protocol's display name
    char Address1Text[PAIR_NAME_SIZE];  // the views' display texts, empty in the engine's records
    char Address2Text[PAIR_NAME_SIZE];
    BYTE Address1TextSet;
    BYTE Address2TextSet;
    BYTE Reserved185[3];
    int32_t RowIndex;                   // the views' copies only
    ULONGLONG FirstSeen;
    ULONGLONG LastSeen;
    BYTE Address1[16];                  // the lesser address (unordered kinds: the sender)
    BYTE Address2[16];
    DWORD Port1;
    DWORD Port2;
    DWORD EtherType;
    int32_t SubProtocol;
    int32_t Detail;
    int32_t VlanId;
    int32_t ThreatLevel;                // network-wide table only
    int32_t PortCategory;               // network-wide table only, -1 unclassified
    STATISTICS_COUNTER Total;
    double PacketsPercent;              // the views' shares, 0 in the engine's records
    double BytesPercent;
    STATISTICS_COUNTER FromAddress1;
    STATISTICS_COUNTER FromAddress2;
    BYTE Reserved384[96];
    STATISTICS_COUNTER SizeClass[SIZE_CLASSES];
    STATISTICS_COUNTER Syn;
    STATISTICS_COUNTER Fin;
    STATISTICS_COUNTER Rst;
    BYTE Reserved800[8];
};
static_assert(sizeof(ADDRESS_PAIR_STATISTICS) == 808);
static_assert(offsetof(ADDRESS_PAIR_STATISTICS, Address1TextSet) == 183);
static_assert(offsetof(ADDRESS_PAIR_STATISTICS, RowIndex) == 188);
static_assert(offsetof(ADDRESS_PAIR_STATISTICS, FirstSeen) == 192);
static_assert(offsetof(ADDRESS_PAIR_STATISTICS, Address1) == 208);
static_assert(offsetof(ADDRESS_PAIR_STATISTICS, Port1) == 240);
static_assert(offsetof(ADDRESS_PAIR_STATISTICS, EtherType) == 248);
static_assert(offsetof(ADDRESS_PAIR_STATISTICS, VlanId) == 260);
static_assert(offsetof(ADDRESS_PAIR_STATISTICS, ThreatLevel) == 264);
static_assert(offsetof(ADDRESS_PAIR_STATISTICS, PortCategory) == 268);
static_assert(offsetof(ADDRESS_PAIR_STATISTICS, Total) == 272);
static_assert(offsetof(ADDRESS_PAIR_STATISTICS, FromAddress1) == 320);
static_assert(offsetof(ADDRESS_PAIR_STATISTICS, FromAddress2) == 352);
static_assert(offsetof(ADDRESS_PAIR_STATISTICS, SizeClass) == 480);
static_assert(offsetof(ADDRESS_PAIR_STATISTICS, Syn) == 704);
static_assert(offsetof(ADDRESS_PAIR_STATISTICS, Rst) == 768);

// The pair index key: every byte takes part, address bytes beyond the address's length are 0.
struct PAIR_KEY {
    BYTE Address1[16];
    BYTE Address2[16];
    DWORD EtherType;
    int32_t SubProtocol;
    int32_t Detail;
    int32_t VlanId;
};
static_assert(sizeof(PAIR_KEY) == 48);

// TCP connection states, as ConnectionState and TCP_CONNECTION_STATE::State hold them.
enum TcpConnectionState : BYTE {
    TCP_STATE_SYN_SENT = 0,
    TCP_STATE_SYN_ACKNOWLEDGED = 1,
    TCP_STATE_ESTABLISHED = 3,
    TCP_STATE_CLOSING = 4,
    TCP_STATE_CLOSED = 5,
    TCP_STATE_FAILED = 6,
};

// One TCP connection over IPv4 or IPv6. The fields up to VlanId mean what they mean in the pair
// record, except that Address1/Port1 are the source of the frame that created the record.
struct TCP_PAIR_STATISTICS {
    char Name[PAIR_NAME_SIZE];
    char Address1Text[PAIR_NAME_SIZE];
    char Address2Text[PAIR_NAME_SIZE];
    BYTE Address1TextSet;
    BYTE Address2TextSet;
    BYTE Reserved185[3];
    int32_t RowIndex;
    ULONGLONG FirstSeen;
    ULONGLONG LastSeen;
    BYTE Address1[16];
    BYTE Address2[16];
    DWORD Port1;
    DWORD Port2;
    DWORD EtherType;
    int32_t SubProtocol;                // 6
    int32_t Detail;                     // the service port, -1 none
    int32_t VlanId;
    BYTE ConnectionState;               // read as a 32-bit word by some views: the 3 bytes after stay 0
    BYTE Reserved265[7];
    ULONGLONG FirstSeen1;
    ULONGLONG LastSeen1;
    ULONGLONG FirstSeen2;
    ULONGLONG LastSeen2;
    double Retransmissions1;
    double Retransmissions2;
    int16_t MaxFrame1;
    int16_t MinFrame1;
    int16_t MaxFrame2;
    int16_t MinFrame2;
    ULONGLONG AckCount1;
    ULONGLONG AckCount2;
    ULONGLONG AckTimeSum1;              // 100-ns ticks
    ULONGLONG AckTimeSum2;
    ULONGLONG AverageAckTime1;
    ULONGLONG AverageAckTime2;
    STATISTICS_COUNTER Total;
    STATISTICS_COUNTER FromAddress1;
    STATISTICS_COUNTER FromAddress2;
    STATISTICS_COUNTER SizeClass[SIZE_CLASSES];
    STATISTICS_COUNTER Syn;
    STATISTICS_COUNTER Fin;
    STATISTICS_COUNTER Rst;
    BYTE Reserved792[16];
};
static_assert(sizeof(TCP_PAIR_STATISTICS) == 808);
static_assert(offsetof(TCP_PAIR_STATISTICS, FirstSeen) == offsetof(ADDRESS_PAIR_STATISTICS, FirstSeen));
static_assert(offsetof(TCP_PAIR_STATISTICS, VlanId) == offsetof(ADDRESS_PAIR_STATISTICS, VlanId));
static_assert(offsetof(TCP_PAIR_STATISTICS, ConnectionState) == 264);
static_assert(offsetof(TCP_PAIR_STATISTICS, FirstSeen1) == 272);
static_assert(offsetof(TCP_PAIR_STATISTICS, Retransmissions1) == 304);
static_assert(offsetof(TCP_PAIR_STATISTICS, MaxFrame1) == 320);
static_assert(offsetof(TCP_PAIR_STATISTICS, AckCount1) == 328);
static_assert(offsetof(TCP_PAIR_STATISTICS, AverageAckTime1) == 360);
static_assert(offsetof(TCP_PAIR_STATISTICS, Total) == 376);
static_assert(offsetof(TCP_PAIR_STATISTICS, FromAddress1) == 408);
static_assert(offsetof(TCP_PAIR_STATISTICS, SizeClass) == 472);
static_assert(offsetof(TCP_PAIR_STATISTICS, Rst) == 760);

// The TCP table's key: both directions give the same bytes.
struct TCP_PAIR_KEY {
    BYTE LowerAddress[16];
    BYTE OtherAddress[16];
    DWORD LowerPort;
    DWORD OtherPort;
    DWORD EtherType;
    DWORD Zero[2];
    int32_t VlanId;
};
static_assert(sizeof(TCP_PAIR_KEY) == 56);

// Bits of TCP_CONNECTION_STATE::Raised: diagnosis events already raised for the connection.
constexpr WORD RAISED_TOO_MANY_RETRANSMISSIONS = 2;
constexpr WORD RAISED_WINDOW_FROZEN = 4;
constexpr WORD RAISED_ZERO_WINDOW = 8;

// What the analysis of the next segment of a connection needs. Frame numbers are 1-based; times are
// frame timestamps (100-ns FILETIME ticks); a time of 0 means none. Kept in memory only, never in a
// file: its fields lie by when a segment's analysis touches them, so that a segment touches as few
// cache lines as it can. The first 64 bytes hold what every segment reads and writes (a repeated
// segment, which ends the analysis early, touches nothing else), the next 64 what every analysed
// segment writes, then the ACK times, the request and reply times, and what few segments change.
struct TCP_CONNECTION_STATE {
    BYTE Analysed;                      // 255: the current segment was analysed
    BYTE Retransmission;
    BYTE State;
    BYTE SynOnly;
    WORD Raised;
    WORD Window;
    int32_t LastFromAddress1;
    DWORD LastSeq;
    DWORD LastAck;
    int16_t LastLength;
    BYTE Reserved22[2];
    double Retransmissions;
    BYTE Source[16];
    BYTE Destination[16];
    // Every analysed segment.
    ULONGLONG LastPacket;
    ULONGLONG LastTime;
    ULONGLONG PreviousPacket;
    ULONGLONG PreviousTime;
    double Frames;
    double FramesFrom2;
    double SameWindowCount;
    ULONGLONG ZeroWindowTime;
    // Segments that acknowledge the other side.
    ULONGLONG AckCount;
    ULONGLONG AckTimeSum;
    ULONGLONG AverageAckTime;
    ULONGLONG PreviousAckPacket;
    ULONGLONG PreviousAckTime;
    ULONGLONG AckPacket;
    ULONGLONG AckTime;
    // The largest window each end advertised after the SYNs ([1] Address1's, [0] Address2's): the
    // ends may scale their windows by different factors, so a window is measured against its own
    // end's.
    WORD MaxWindowOf[2];
    // Bare SYNs repeated while nothing came back: the value of the repeated-connect event.
    DWORD ConnectAttempts;
    // Requests and replies of an open connection.
    ULONGLONG RequestPacket;
    ULONGLONG RequestTime;
    ULONGLONG AnsweredRequestPacket;
    ULONGLONG AnsweredRequestTime;
    ULONGLONG AnsweredDataPacket;
    ULONGLONG AnsweredDataTime;
    ULONGLONG DataRequestPacket;
    ULONGLONG DataRequestTime;
    // Now and then.
    ULONGLONG WindowChangePacket;
    ULONGLONG ZeroWindowPacket;
    WORD MaxWindow;  // unused: the largest windows are kept for each end (MaxWindowOf)
    BYTE Reserved274[54];
};
static_assert(sizeof(TCP_CONNECTION_STATE) == 328);
static_assert(offsetof(TCP_CONNECTION_STATE, Source) == 32);
static_assert(offsetof(TCP_CONNECTION_STATE, LastPacket) == 64);
static_assert(offsetof(TCP_CONNECTION_STATE, AckCount) == 128);
static_assert(offsetof(TCP_CONNECTION_STATE, RequestPacket) == 192);
static_assert(offsetof(TCP_CONNECTION_STATE, WindowChangePacket) == 256);

// The connection state store's key: the lower address first, the ports ordered by value.
struct CONNECTION_KEY {
    BYTE LowerAddress[16];
    BYTE OtherAddress[16];
    DWORD EtherType;
    DWORD IPProtocol;
    int32_t VlanId;
    DWORD LowerPort;
    DWORD HigherPort;
};
static_assert(sizeof(CONNECTION_KEY) == 52);

// Diagnosis groups.
constexpr BYTE DIAGNOSIS_GROUP_APPLICATION = 0;
constexpr BYTE DIAGNOSIS_GROUP_TRANSPORT = 1;
constexpr BYTE DIAGNOSIS_GROUP_NETWORK = 2;

// One diagnosis event of a capture.
struct DIAGNOSIS_EVENT {
    ULONGLONG Sequence;                 // from 1 within the capture
    ULONGLONG Packet;                   // frame that raised it, 1-based
    ULONGLONG RelatedPacket;            // an earlier frame it refers to, 0 none
    ULONGLONG Time;
    ULONGLONG Reserved32;
    ULONGLONG RelativeTime;             // the grid's copies only
    WORD Kind;                          // 0-70
    BYTE Group;
    BYTE Reserved51;
    int16_t Severity;                   // the grid's copies only
    BYTE Reserved54[2];
    double Value;
    DWORD SourcePort;
    DWORD DestinationPort;
    DWORD EtherType;
    DWORD IPProtocol;
    int32_t VlanId;
    BYTE SourceAddress[16];
    BYTE DestinationAddress[16];
    BYTE Reserved116[4];
};
static_assert(sizeof(DIAGNOSIS_EVENT) == 120);
static_assert(offsetof(DIAGNOSIS_EVENT, Kind) == 48);
static_assert(offsetof(DIAGNOSIS_EVENT, Group) == 50);
static_assert(offsetof(DIAGNOSIS_EVENT, Severity) == 52);
static_assert(offsetof(DIAGNOSIS_EVENT, Value) == 56);
static_assert(offsetof(DIAGNOSIS_EVENT, EtherType) == 72);
static_assert(offsetof(DIAGNOSIS_EVENT, SourceAddress) == 84);
static_assert(offsetof(DIAGNOSIS_EVENT, DestinationAddress) == 100);
