#pragma once
// The start trigger: while a capture waits for it, each frame is tested against the trigger section
// of the capture filter profile, and the first frame that satisfies the required number of
// conditions starts the capture.
#include "CaptureFilterProfile.h"
#include "WinTypes.h"

class CPacket;

// What the statistic condition reads: the running minute's Packets and Bytes totals as they stand
// (the per-minute sample that the intake counts into), and the link speed.
struct TRIGGER_STATISTICS {
    double Packets = 0;
    double Bytes = 0;
    ULONGLONG LinkSpeed = 0;  // bits per second, 0 when unknown
};

class CStartTrigger {
public:
    // TRUE when the frame fires the trigger: at least the profile's required count of the switched-on
    // conditions (packet, address, protocol, statistic) are satisfied. A required count of 0 (no
    // trigger) never fires; the caller starts capturing at once instead.
    static BOOL Test(const CAPTURE_FILTER_PROFILE& profile, int serviceId, CPacket* packet,
                     const TRIGGER_STATISTICS& statistics);

    // The conditions one at a time; each is false when it is switched off.
    static bool PacketConditionMet(const CAPTURE_FILTER_PROFILE& profile, CPacket* packet);
    static bool AddressConditionMet(const CAPTURE_FILTER_PROFILE& profile, CPacket* packet);
    static bool ProtocolConditionMet(const CAPTURE_FILTER_PROFILE& profile, int serviceId, CPacket* packet);
    // "KB/Sec" compares the minute's bytes and "Packets/Sec" its frames, both as they stand (not
    // divided by time or by 1024); "Utilization" the percentage of the link that those bytes would
    // fill in one second, never met on a link of unknown speed.
    static bool StatisticConditionMet(const CAPTURE_FILTER_PROFILE& profile, const TRIGGER_STATISTICS& statistics);
};
