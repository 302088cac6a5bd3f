#pragma once
// The capture filter profile: one flat 15016-byte record that tells a capture what to keep and how.
// It is copied and compared byte for byte and stored whole in CAPTURE.FLT, so every gap between
// fields is a named member that stays zero.
#include <cstddef>

#include "AddressText.h"     // ADDRESS_KIND_*: the kinds of the rules' addresses
#include "PortDefinition.h"  // PORT_TRANSPORT_TCP, PORT_TRANSPORT_UDP
#include "ProtocolTables.h"
#include "WinTypes.h"

// The protocol flag arrays have one entry per row of the protocol tree.
constexpr int PROTOCOL_TABLE_ROWS = PROTOCOL_ROW_COUNT;
static_assert(PROTOCOL_TABLE_ROWS == 232, "the profile record is laid out for 232 protocol rows");
// Rows of the diagnosis event table (three group rows and 68 event kinds).
constexpr int DIAGNOSIS_EVENT_ROWS = 71;
// Every rule list (address, port, data pattern, subnet) holds at most this many rules.
constexpr int MAX_FILTER_RULES = 20;
// The longest profile name the editors accept.
constexpr int MAX_PROFILE_NAME = 80;
constexpr int MAX_PATTERN_BYTES = 32;


// Low byte of a rule's direction word; bit 8 makes it an exclude rule.
constexpr DWORD FILTER_DIRECTION_BOTH = 0;      // "1 <-> 2"
constexpr DWORD FILTER_DIRECTION_1_TO_2 = 1;    // "1 -> 2"
constexpr DWORD FILTER_DIRECTION_2_TO_1 = 2;    // "1 <- 2"
constexpr DWORD FILTER_RULE_EXCLUDE = 0x100;

// The part of an address rule that the start trigger stores too.
struct ADDRESS_FILTER_NODES {
    char Node1Text[81];
    char Node2Text[81];
    BYTE Address1[16];      // left-aligned; in IPv4 a byte of 255 matches any value in its position
    BYTE Address2[16];
    BYTE Padding[2];
    DWORD Kind;             // ADDRESS_KIND
    DWORD Direction;        // FILTER_DIRECTION_* | FILTER_RULE_EXCLUDE
};
static_assert(sizeof(ADDRESS_FILTER_NODES) == 204);
static_assert(offsetof(ADDRESS_FILTER_NODES, Address1) == 162);
static_assert(offsetof(ADDRESS_FILTER_NODES, Address2) == 178);
static_assert(offsetof(ADDRESS_FILTER_NODES, Kind) == 196);
static_assert(offsetof(ADDRESS_FILTER_NODES, Direction) == 200);

struct ADDRESS_FILTER_RULE {
    ADDRESS_FILTER_NODES Nodes;
    DWORD MyAddress;        // node 1 is the adapter's own address
    DWORD AnyAddress;       // node 2 matches any address
};
static_assert(sizeof(ADDRESS_FILTER_RULE) == 212);
static_assert(offsetof(ADDRESS_FILTER_RULE, MyAddress) == 204);
static_assert(offsetof(ADDRESS_FILTER_RULE, AnyAddress) == 208);

struct PORT_FILTER_SLOT {
    LONG Port;              // -1 = unused, else 1..65535
    LONG Transport;         // PORT_TRANSPORT_*, -1 = none
};

struct PORT_FILTER_RULE {
    char ProtocolName[84];  // a port definition's name, or "(manual)"
    PORT_FILTER_SLOT Ports[4];
    DWORD Flags;            // FILTER_RULE_EXCLUDE
};
static_assert(sizeof(PORT_FILTER_RULE) == 120);
static_assert(offsetof(PORT_FILTER_RULE, Ports) == 84);
static_assert(offsetof(PORT_FILTER_RULE, Flags) == 116);

struct PACKET_FILTER_BLOCK {
    DWORD SizeClassesInForce;
    DWORD UserRangeInForce;
    DWORD SizeClass[6];     // 0-64, 65-127, 128-255, 256-511, 512-1023, 1024-1517 bytes
    DWORD AddressTypesInForce;
    DWORD Unicast;
    DWORD Multicast;
    DWORD Broadcast;
    DWORD Normal;           // 66 to 1517 bytes
    DWORD Reserved52;
    DWORD Oversized;        // 1518 bytes and more
    DWORD Undersized;
    DWORD Reserved64;
    DWORD FrameTypesInForce;
    DWORD EthernetII;
    DWORD Ethernet8022;
    DWORD Ethernet8023Raw;
    DWORD EthernetSnap;
    DWORD RangeMinimum;
    DWORD RangeMaximum;
};
static_assert(sizeof(PACKET_FILTER_BLOCK) == 96);
static_assert(offsetof(PACKET_FILTER_BLOCK, AddressTypesInForce) == 32);
static_assert(offsetof(PACKET_FILTER_BLOCK, Normal) == 48);
static_assert(offsetof(PACKET_FILTER_BLOCK, Oversized) == 56);
static_assert(offsetof(PACKET_FILTER_BLOCK, FrameTypesInForce) == 68);
static_assert(offsetof(PACKET_FILTER_BLOCK, RangeMinimum) == 88);

struct BUFFER_OPTIONS {
    DWORD Reserved0;
    DWORD SizeKB;
    DWORD Mode;             // 0 circular, 1 stop when filled
    DWORD HeadersOnly;      // honoured in mode 1 only
    DWORD Minimise;
    DWORD Reserved5;
    DWORD Topmost;
};
static_assert(sizeof(BUFFER_OPTIONS) == 28);

// When a series of capture files starts its next file (CAPTURE_FILE_OPTIONS::NewFileUnit): after an
// amount of time or of bytes written. The values are stored.
enum NewFileUnit : DWORD {
    NEW_FILE_MONTHS = 0,
    NEW_FILE_DAYS = 1,
    NEW_FILE_HOURS = 2,
    NEW_FILE_MINUTES = 3,
    NEW_FILE_KILOBYTES = 4,
    NEW_FILE_MEGABYTES = 5,
};

struct CAPTURE_FILE_OPTIONS {
    DWORD Enabled;
    DWORD MultipleFiles;    // 0 "As a &Single file", 1 "As &Multiple files"
    DWORD SingleLimitMB;
    DWORD MultipleLimitMB;
    DWORD NewFileUnit;      // 0 months .. 3 minutes, 4 kilobytes, 5 megabytes
    DWORD NewFileAmount;
    DWORD KeepAll;          // 0 "Keep the last", 1 "Keep all files"
    DWORD KeepCount;
    char FileName[260];
    char BaseFileName[260];
};
static_assert(sizeof(CAPTURE_FILE_OPTIONS) == 552);
static_assert(offsetof(CAPTURE_FILE_OPTIONS, FileName) == 32);
static_assert(offsetof(CAPTURE_FILE_OPTIONS, BaseFileName) == 292);

struct DATA_PATTERN {
    char Description[84];
    DWORD StartFrom;        // 0 start of packet .. 8 user data
    DWORD Offset;
    DWORD Kind;             // 0 hex, 1 string, 2 value
    DWORD ValueType;        // 0-2 numeric 8/16/32 bits, 3-5 hexadecimal 8/16/32 bits
    DWORD Length;           // bytes of Data in use, at most 32
    DWORD ByteLogic;        // 0 equal, 1 not equal
    DWORD ValueLogic;       // 0 equal .. 5 mask (FALSE)
    DWORD NetworkOrder;
    BYTE Data[32];
};
static_assert(sizeof(DATA_PATTERN) == 148);
static_assert(offsetof(DATA_PATTERN, StartFrom) == 84);
static_assert(offsetof(DATA_PATTERN, Length) == 100);
static_assert(offsetof(DATA_PATTERN, NetworkOrder) == 112);
static_assert(offsetof(DATA_PATTERN, Data) == 116);

enum DiagnosisSeverity : int16_t {
    DIAGNOSIS_INFORMATION = 0,
    DIAGNOSIS_NOTICE = 1,
    DIAGNOSIS_WARNING = 2,
    DIAGNOSIS_CRITICAL = 3,
};

struct DIAGNOSIS_EVENT_SETTING {
    DWORD Enabled;
    COLORREF Colour;
    int16_t Severity;       // DiagnosisSeverity
    BYTE Reserved[6];
    int16_t Threshold;
    int16_t Threshold2;     // never read
};
static_assert(sizeof(DIAGNOSIS_EVENT_SETTING) == 20);
static_assert(offsetof(DIAGNOSIS_EVENT_SETTING, Severity) == 8);
static_assert(offsetof(DIAGNOSIS_EVENT_SETTING, Threshold) == 16);

// The figure of the last second that the start trigger's statistic condition compares with its
// threshold (CAPTURE_FILTER_PROFILE::TriggerStatistic), and on which side (TriggerSense). The values
// are stored.
enum TriggerStatistic : DWORD {
    TRIGGER_KB_PER_SECOND = 0,
    TRIGGER_PACKETS_PER_SECOND = 1,
    TRIGGER_UTILISATION = 2,
};
enum TriggerSense : DWORD { TRIGGER_ABOVE = 0, TRIGGER_BELOW = 1 };

struct CAPTURE_FILTER_PROFILE {
    DWORD Reserved0;
    char Name[244];
    ADDRESS_FILTER_RULE AddressRules[MAX_FILTER_RULES];
    DWORD AddressRuleCount;
    DWORD Reserved4492;
    PORT_FILTER_RULE PortRules[MAX_FILTER_RULES];
    DWORD PortRuleCount;
    DWORD Reserved6900;
    PACKET_FILTER_BLOCK PacketFilter;
    DWORD ProtocolFlags[PROTOCOL_TABLE_ROWS];
    DWORD PayloadOnly;
    DWORD Reserved7932;

    // Start trigger.
    DWORD TriggerOnAddresses;
    ADDRESS_FILTER_NODES TriggerAddresses;
    DWORD TriggerOnStatistic;
    DWORD TriggerStatistic;     // 0 "KB/Sec", 1 "Packets/Sec", 2 "Utilization"
    DWORD TriggerSense;         // 0 "Above", 1 "Below"
    DWORD TriggerThreshold;
    DWORD TriggerOnPacket;
    PACKET_FILTER_BLOCK TriggerPacketFilter;
    DWORD TriggerOnProtocol;
    DWORD TriggerProtocolFlags[PROTOCOL_TABLE_ROWS];
    DWORD TriggerGroupCount;    // 0 = no start trigger

    BUFFER_OPTIONS Buffer;
    DATA_PATTERN DataPatterns[MAX_FILTER_RULES];
    DWORD DataPatternCount;
    DWORD PatternCombination;   // 0 every pattern must match, 1 any one suffices
    CAPTURE_FILE_OPTIONS CaptureFile;
    char DataFilePath[260];
    DWORD Reserved13004;

    // Read by the capture document's payload store only.
    DWORD PayloadStoreCapacity;
    DWORD PayloadKind;
    DWORD PayloadOption;
    DWORD PayloadSizeThreshold;
    DWORD PayloadByteLimit;
    DWORD PayloadLimitOn;
    DWORD Reserved13032;
    DWORD PayloadOption2;
    DWORD PayloadOption3;

    DIAGNOSIS_EVENT_SETTING Diagnosis[DIAGNOSIS_EVENT_ROWS];
    CAPTURE_FILE_OPTIONS SecondCaptureFile;  // carried through unchanged
};
static_assert(sizeof(CAPTURE_FILTER_PROFILE) == 15016);
static_assert(offsetof(CAPTURE_FILTER_PROFILE, Name) == 4);
static_assert(offsetof(CAPTURE_FILTER_PROFILE, AddressRules) == 248);
static_assert(offsetof(CAPTURE_FILTER_PROFILE, AddressRuleCount) == 4488);
static_assert(offsetof(CAPTURE_FILTER_PROFILE, PortRules) == 4496);
static_assert(offsetof(CAPTURE_FILTER_PROFILE, PortRuleCount) == 6896);
static_assert(offsetof(CAPTURE_FILTER_PROFILE, PacketFilter) == 6904);
static_assert(offsetof(CAPTURE_FILTER_PROFILE, ProtocolFlags) == 7000);
static_assert(offsetof(CAPTURE_FILTER_PROFILE, PayloadOnly) == 7928);
static_assert(offsetof(CAPTURE_FILTER_PROFILE, TriggerOnAddresses) == 7936);
static_assert(offsetof(CAPTURE_FILTER_PROFILE, TriggerAddresses) == 7940);
static_assert(offsetof(CAPTURE_FILTER_PROFILE, TriggerAddresses.Address1) == 8102);
static_assert(offsetof(CAPTURE_FILTER_PROFILE, TriggerAddresses.Kind) == 8136);
static_assert(offsetof(CAPTURE_FILTER_PROFILE, TriggerAddresses.Direction) == 8140);
static_assert(offsetof(CAPTURE_FILTER_PROFILE, TriggerOnStatistic) == 8144);
static_assert(offsetof(CAPTURE_FILTER_PROFILE, TriggerStatistic) == 8148);
static_assert(offsetof(CAPTURE_FILTER_PROFILE, TriggerSense) == 8152);
static_assert(offsetof(CAPTURE_FILTER_PROFILE, TriggerThreshold) == 8156);
static_assert(offsetof(CAPTURE_FILTER_PROFILE, TriggerOnPacket) == 8160);
static_assert(offsetof(CAPTURE_FILTER_PROFILE, TriggerPacketFilter) == 8164);
static_assert(offsetof(CAPTURE_FILTER_PROFILE, TriggerPacketFilter.SizeClass) == 8172);
static_assert(offsetof(CAPTURE_FILTER_PROFILE, TriggerPacketFilter.EthernetII) == 8236);
static_assert(offsetof(CAPTURE_FILTER_PROFILE, TriggerOnProtocol) == 8260);
static_assert(offsetof(CAPTURE_FILTER_PROFILE, TriggerProtocolFlags) == 8264);
static_assert(offsetof(CAPTURE_FILTER_PROFILE, TriggerGroupCount) == 9192);
static_assert(offsetof(CAPTURE_FILTER_PROFILE, Buffer) == 9196);
static_assert(offsetof(CAPTURE_FILTER_PROFILE, Buffer.Mode) == 9204);
static_assert(offsetof(CAPTURE_FILTER_PROFILE, Buffer.HeadersOnly) == 9208);
static_assert(offsetof(CAPTURE_FILTER_PROFILE, DataPatterns) == 9224);
static_assert(offsetof(CAPTURE_FILTER_PROFILE, DataPatternCount) == 12184);
static_assert(offsetof(CAPTURE_FILTER_PROFILE, PatternCombination) == 12188);
static_assert(offsetof(CAPTURE_FILTER_PROFILE, CaptureFile) == 12192);
static_assert(offsetof(CAPTURE_FILTER_PROFILE, CaptureFile.MultipleFiles) == 12196);
static_assert(offsetof(CAPTURE_FILTER_PROFILE, CaptureFile.KeepCount) == 12220);
static_assert(offsetof(CAPTURE_FILTER_PROFILE, CaptureFile.BaseFileName) == 12484);
static_assert(offsetof(CAPTURE_FILTER_PROFILE, DataFilePath) == 12744);
static_assert(offsetof(CAPTURE_FILTER_PROFILE, Reserved13004) == 13004);
static_assert(offsetof(CAPTURE_FILTER_PROFILE, PayloadStoreCapacity) == 13008);
static_assert(offsetof(CAPTURE_FILTER_PROFILE, PayloadKind) == 13012);
static_assert(offsetof(CAPTURE_FILTER_PROFILE, PayloadOption) == 13016);
static_assert(offsetof(CAPTURE_FILTER_PROFILE, PayloadSizeThreshold) == 13020);
static_assert(offsetof(CAPTURE_FILTER_PROFILE, PayloadByteLimit) == 13024);
static_assert(offsetof(CAPTURE_FILTER_PROFILE, PayloadLimitOn) == 13028);
static_assert(offsetof(CAPTURE_FILTER_PROFILE, PayloadOption2) == 13036);
static_assert(offsetof(CAPTURE_FILTER_PROFILE, PayloadOption3) == 13040);
static_assert(offsetof(CAPTURE_FILTER_PROFILE, Diagnosis) == 13044);
static_assert(offsetof(CAPTURE_FILTER_PROFILE, SecondCaptureFile) == 14464);

// The capture wizard's answers, kept in memory for the whole run.
struct CAPTURE_WIZARD_SETTINGS {
    ADDRESS_FILTER_RULE AddressRule;
    DWORD AddressRuleOn;
    PACKET_FILTER_BLOCK PacketFilter;
    DWORD ProtocolFlags[PROTOCOL_TABLE_ROWS];
    DWORD PayloadOnly;
    BUFFER_OPTIONS Buffer;
    PORT_FILTER_RULE PortRule;
    DWORD PortRuleOn;
};
static_assert(sizeof(CAPTURE_WIZARD_SETTINGS) == 1396);
static_assert(offsetof(CAPTURE_WIZARD_SETTINGS, AddressRuleOn) == 212);
static_assert(offsetof(CAPTURE_WIZARD_SETTINGS, PacketFilter) == 216);
static_assert(offsetof(CAPTURE_WIZARD_SETTINGS, ProtocolFlags) == 312);
static_assert(offsetof(CAPTURE_WIZARD_SETTINGS, PayloadOnly) == 1240);
static_assert(offsetof(CAPTURE_WIZARD_SETTINGS, Buffer) == 1244);
static_assert(offsetof(CAPTURE_WIZARD_SETTINGS, PortRule) == 1272);
static_assert(offsetof(CAPTURE_WIZARD_SETTINGS, PortRuleOn) == 1392);
