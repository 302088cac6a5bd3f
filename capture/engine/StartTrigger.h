#pragma once
// The start trigger: while a capture waits for it, each frame is tested against the trigger section
// of the capture filter profile, and the first frame that satisfies the required number of
// conditions starts the capture.
#include "CaptureFilterProfile.h"
#include "WinTypes.h"

class CPacket;

// The figures of the last complete second that the statistic condition reads: the engine fills it
// from its last-second dashboard block (Packets, Bytes and Utilisation in percent of the link).
struct TRIGGER_SECOND_SAMPLE {
    double Packets = 0;
    double Bytes = 0;
    double Utilisation = 0;  // percent, 0-100
};

class CStartTrigger {
public:
    // TRUE when the frame fires the trigger: at least the profile's required count of the switched-on
    // conditions (packet, address, protocol, statistic) are satisfied. A required count of 0 (no
    // trigger) never fires; the caller starts capturing at once instead.
    static BOOL Test(const CAPTURE_FILTER_PROFILE& profile, int serviceId, CPacket* packet,
                     const TRIGGER_SECOND_SAMPLE& lastSecond);

    // The conditions one at a time; each is false when it is switched off.
    static bool PacketConditionMet(const CAPTURE_FILTER_PROFILE& profile, CPacket* packet);
    static bool AddressConditionMet(const CAPTURE_FILTER_PROFILE& profile, CPacket* packet);
    static bool ProtocolConditionMet(const CAPTURE_FILTER_PROFILE& profile, int serviceId, CPacket* packet);
    static bool StatisticConditionMet(const CAPTURE_FILTER_PROFILE& profile, const TRIGGER_SECOND_SAMPLE& lastSecond);
};
