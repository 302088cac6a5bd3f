#pragma once
// Diagnosis of the frames a capture stores: network-layer problems (ICMP error reports, IPv4 header
// faults), transport-layer problems of TCP connections and application-layer problems of well-known
// services. Each event is appended to the capture's event table and counted by severity and group.
// What is tested, with which threshold and severity, comes from the capture profile's diagnosis rows.
#include "DiagnosisEvents.h"
#include "HashTable.h"
#include "Packet.h"
#include "PairRecords.h"

// The capture profile (filters/CaptureFilterProfile.h), kept out of this header: its port transport
// constants collide with the port definitions' own, and callers include both.
struct CAPTURE_FILTER_PROFILE;

// Where the capture's counter block keeps the event counts: 4 severities, 3 groups.
struct DIAGNOSIS_COUNTERS {
    double* BySeverity;
    double* ByGroup;
};

// Event kinds the engine raises.
enum DiagnosisKind : WORD {
    DIAG_FTP_DATA_FAILURE = 1,
    DIAG_FTP_ERROR = 2,
    DIAG_HTTP_401 = 5,
    DIAG_HTTP_403 = 6,
    DIAG_HTTP_404 = 7,
    DIAG_HTTP_407 = 8,
    DIAG_HTTP_500 = 9,
    DIAG_HTTP_502 = 10,
    DIAG_HTTP_503 = 11,
    DIAG_POP3_ERROR = 26,
    DIAG_SMTP_ERROR = 31,
    DIAG_TCP_REFUSED = 37,
    DIAG_TCP_CHECKSUM = 39,
    DIAG_TCP_LOW_WINDOW = 40,
    DIAG_TCP_REPEATED_CONNECT = 41,
    DIAG_TCP_RESET = 42,
    DIAG_TCP_RESET_INACTIVE = 43,
    DIAG_TCP_SLOW_ACK = 45,
    DIAG_TCP_RETRANSMISSIONS = 46,
    DIAG_TCP_WINDOW_FROZEN = 47,
    DIAG_TCP_ZERO_WINDOW = 48,
    DIAG_ICMP_PARAMETER_PROBLEM = 50,
    DIAG_ICMP_HOST_PROHIBITED = 51,
    DIAG_ICMP_NETWORK_PROHIBITED = 52,
    DIAG_ICMP_HOST_UNREACHABLE = 55,
    DIAG_ICMP_NETWORK_UNREACHABLE = 56,
    DIAG_ICMP_PORT_UNREACHABLE = 57,
    DIAG_ICMP_PROTOCOL_UNREACHABLE = 58,
    DIAG_ICMP_SOURCE_QUENCH = 59,
    DIAG_ICMP_TIME_EXCEEDED = 60,
    DIAG_ICMPV6_HOST_PROHIBITED = 61,
    DIAG_ICMPV6_PARAMETER_PROBLEM = 62,
    DIAG_ICMPV6_PACKET_TOO_BIG = 63,
    DIAG_ICMPV6_TIME_EXCEEDED = 64,
    DIAG_ICMPV6_HOST_UNREACHABLE = 65,
    DIAG_ICMPV6_NETWORK_UNREACHABLE = 66,
    DIAG_ICMPV6_PORT_UNREACHABLE = 67,
    DIAG_IPV4_CHECKSUM = 68,
    DIAG_IPV4_TTL_LOW = 69,
    DIAG_IPV4_ZERO_ADDRESS = 70,
};

constexpr WORD DIAGNOSIS_LAST_KIND = 70;

class CDiagnosis {
public:
    // Appends the frame's events; 0 when reading the frame ended early (the events appended before
    // stay), else 1. frameBase: frames stored before this one. state/key/store: what the TCP analysis
    // left for this frame (a zero-filled state for any other frame).
    BOOL DiagnoseFrame(const CAPTURE_FILTER_PROFILE* profile, DIAGNOSIS_COUNTERS counters, ULONGLONG frameBase,
                       ULONGLONG* eventCounter, int service, CPacket* packet, const CONNECTION_KEY* key,
                       TCP_CONNECTION_STATE* state, CBinaryHashTable* store, CDiagnosisEvents* table) const;
    // The same on the connection's entry where it lies in the store (CTcpConnections::AnalyseInStore),
    // or a zero-filled state for a frame not analysed: a latch raised stays in the entry, and is taken
    // back off a closed or failed connection, as DiagnoseFrame's write-back of a copy leaves the store.
    BOOL DiagnoseFrameInStore(const CAPTURE_FILTER_PROFILE* profile, DIAGNOSIS_COUNTERS counters,
                              ULONGLONG frameBase, ULONGLONG* eventCounter, int service, CPacket* packet,
                              TCP_CONNECTION_STATE* stored, CDiagnosisEvents* table) const;

    // Numbers, counts and appends one event: the table index, or 0 (nothing done) for a kind above 70
    // or a group above 2. Does not test the enabled flag.
    static LONG AddDiagnosisEvent(const CAPTURE_FILTER_PROFILE* profile, DIAGNOSIS_COUNTERS counters,
                                  ULONGLONG* eventCounter, BYTE group, WORD kind, DIAGNOSIS_EVENT* event,
                                  CDiagnosisEvents* table);

    // The status of an HTTP reply's first line, or -1 when the payload is not one.
    static int ReadHttpStatus(const BYTE* data, UINT length);
};
