#pragma once
// The three stages a frame passes before a capture stores it: address rules, frame rules (format,
// address type, size, protocol row and port rules) and data patterns, all read from a capture
// filter profile. The stages only read; they keep no state between frames and allocate nothing.
#include "CaptureFilterProfile.h"
#include "WinTypes.h"

class CPacket;

// How a frame's protocol row was decided.
enum class ProtocolRowResult {
    Row,      // *row holds the row of the protocol table
    Pass,     // the capture filter lets the frame through without a row (e.g. ICMP without a message)
    Reject,   // the frame is refused before any row is looked at (no-data switch, exclude port rule)
    NoRow,    // the frame belongs to no row (the start trigger's classification only)
};

// Which of the two classifications: the capture filter's, or the start trigger's variant of it.
enum class RowClassification { CaptureFilter, StartTrigger };

class CCaptureFilter {
public:
    // Stage 1 over the profile's address rules; the adapter address is "(my address)".
    static BOOL FilterAddresses(const CAPTURE_FILTER_PROFILE& profile, const BYTE adapterAddress[6],
                                CPacket* packet);
    // Stage 2 over the given profile (the packet list runs it alone with a display filter profile).
    static BOOL FilterFrame(const CAPTURE_FILTER_PROFILE* profile, int serviceId, CPacket* packet);
    // Stage 3 over the profile's data patterns.
    static BOOL FilterDataPatterns(const CAPTURE_FILTER_PROFILE& profile, CPacket* packet);

    // The port-rule test of stage 2: TRUE when a slot of a rule matches the frame's TCP or UDP ports,
    // with *exclude set to that rule's exclude bit.
    static BOOL FilterPorts(const CAPTURE_FILTER_PROFILE* profile, CPacket* packet, int* exclude);
    // length bytes of the frame, with every byte whose rule byte is 255 taken as 255, equal the rule's.
    static BOOL MatchMaskedAddress(int length, const BYTE* frameBytes, const BYTE* ruleBytes);
    // The value comparison of a data pattern: size 0/3 8 bits, 1/4 16 bits, 2/5 32 bits, first byte
    // most significant; logic 0 equal, 1 not equal, 2 greater, 3 less, 4 mask true, 5 mask false.
    static BOOL CompareValue(int valueSize, int logic, const BYTE* frameBytes, const BYTE* patternBytes);

    // Places the frame on a row of the protocol table. The capture filter's classification consults
    // the profile's port rules and no-data switch; the start trigger's does not (profile may be null).
    static ProtocolRowResult ClassifyProtocolRow(RowClassification kind, const CAPTURE_FILTER_PROFILE* profile,
                                                 int serviceId, CPacket* packet, int* row);
};

// The frame's source and destination address bytes of an address kind, copied into 16-byte buffers;
// false when the frame does not carry that kind or its header was not captured.
bool GetFrameAddresses(CPacket* packet, DWORD kind, BYTE source[16], BYTE destination[16], int* length);
// Size class 0-6 of a captured length: 0-64, 65-127, 128-255, 256-511, 512-1023, 1024-1517, 1518+.
int GetSizeClass(UINT length);
