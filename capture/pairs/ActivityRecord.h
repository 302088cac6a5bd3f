#pragma once
// One entry of the activity log: an engine event or an application event recognised in IPv4 TCP
// traffic. The same 472 bytes are the records of HISTORY.DAT.
#include <cstddef>
#include <cstdint>

#include "WinTypes.h"

constexpr int ACTIVITY_NAME_SIZE = 61;
constexpr int ACTIVITY_TEXT_SIZE = 264;
// The longest recognised argument and mail field.
constexpr int ACTIVITY_ARGUMENT_LENGTH = 259;
constexpr int ACTIVITY_MAIL_FIELD_LENGTH = 80;
// Engine events carry kind -1.
constexpr int32_t ACTIVITY_ENGINE_EVENT = -1;

// Application event kinds; the history filter has one switch per kind at the same position.
enum ActivityKind : int32_t {
    ACTIVITY_AOL_AIM = 0,
    ACTIVITY_BATTLE_NET = 1,
    ACTIVITY_DOOM = 2,
    ACTIVITY_EDONKEY = 3,
    ACTIVITY_EMULE = 4,
    ACTIVITY_FTP = 5,
    ACTIVITY_GNUTELLA = 6,
    ACTIVITY_HTTP = 7,
    ACTIVITY_ICQ = 8,
    ACTIVITY_IMAP4 = 9,
    ACTIVITY_IRC = 10,
    ACTIVITY_NNTP = 11,
    ACTIVITY_PC_ANYWHERE = 12,
    ACTIVITY_POP3 = 13,
    ACTIVITY_QUAKE = 14,
    ACTIVITY_QUAKEWORLD = 15,
    ACTIVITY_REALPLAYER = 16,
    ACTIVITY_RLOGIN = 17,
    ACTIVITY_RTELNET = 18,
    ACTIVITY_SMTP = 19,
    ACTIVITY_TELNET = 20,
    ACTIVITY_YAHOO = 21,
    ACTIVITY_KIND_COUNT = 22,
};

struct ACTIVITY_RECORD {
    char SourceName[ACTIVITY_NAME_SIZE];       // filled by the history view
    char DestinationName[ACTIVITY_NAME_SIZE];
    BYTE Reserved122[2];
    int32_t NamesFilled;
    DWORD Sequence;
    DWORD Reserved132;
    ULONGLONG Time;                            // local FILETIME
    BYTE SourceAddress[16];                    // IPv4 in the first 4 bytes
    BYTE DestinationAddress[16];
    int32_t EtherType;                         // 0x0800 application events, 0 engine events
    int32_t IPProtocol;
    int32_t ServicePort;
    int32_t SourcePort;
    int32_t DestinationPort;
    int32_t VlanId;
    int32_t Kind;                              // ActivityKind, or ACTIVITY_ENGINE_EVENT
    int32_t Action;
    // The engine event's message or the recognised argument; mail kinds hold three NUL-terminated
    // strings one after the other: sender, recipient, subject.
    char Text[ACTIVITY_TEXT_SIZE];
};
static_assert(sizeof(ACTIVITY_RECORD) == 472);
static_assert(offsetof(ACTIVITY_RECORD, DestinationName) == 61);
static_assert(offsetof(ACTIVITY_RECORD, NamesFilled) == 124);
static_assert(offsetof(ACTIVITY_RECORD, Sequence) == 128);
static_assert(offsetof(ACTIVITY_RECORD, Time) == 136);
static_assert(offsetof(ACTIVITY_RECORD, SourceAddress) == 144);
static_assert(offsetof(ACTIVITY_RECORD, DestinationAddress) == 160);
static_assert(offsetof(ACTIVITY_RECORD, EtherType) == 176);
static_assert(offsetof(ACTIVITY_RECORD, ServicePort) == 184);
static_assert(offsetof(ACTIVITY_RECORD, VlanId) == 196);
static_assert(offsetof(ACTIVITY_RECORD, Kind) == 200);
static_assert(offsetof(ACTIVITY_RECORD, Action) == 204);
static_assert(offsetof(ACTIVITY_RECORD, Text) == 208);
