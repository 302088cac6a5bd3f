#include "StartTrigger.h"

#include <cstring>

#include "CaptureFilter.h"
#include "Packet.h"

// The trigger counts conditions, not ticked items: a condition with several ticked items is one
// condition, satisfied when the frame meets every kind of item that has a tick (any ticked value of a
// kind suffices). Counting items instead would let a frame jump past the required count so that the
// trigger never fires. Rates are read from the last complete second, not a running partial total.

namespace {

bool AnyOf(const DWORD* flags, int count)
{
    for (int i = 0; i < count; ++i)
        if (flags[i] != 0)
            return true;
    return false;
}

bool FrameTypeTicked(const PACKET_FILTER_BLOCK& b)
{
    return b.EthernetII || b.Ethernet8022 || b.Ethernet8023Raw || b.EthernetSnap;
}

bool FrameTypeMet(const PACKET_FILTER_BLOCK& b, int format)
{
    switch (format) {
    case FRAME_FORMAT_ETHERNET_II: return b.EthernetII != 0;
    case FRAME_FORMAT_802_3_LLC: return b.Ethernet8022 != 0;
    case FRAME_FORMAT_802_3_RAW: return b.Ethernet8023Raw != 0;
    case FRAME_FORMAT_802_3_SNAP: return b.EthernetSnap != 0;
    default: return false;
    }
}

bool AddressTypeMet(const PACKET_FILTER_BLOCK& b, CPacket* packet)
{
    static const BYTE kBroadcast[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    const BYTE* d = packet->GetDestinationMAC();
    if (d == nullptr)
        return false;
    if (std::memcmp(d, kBroadcast, 6) == 0)
        return b.Broadcast != 0;
    if ((d[0] & 1) != 0)
        return b.Multicast != 0;
    return b.Unicast != 0;
}

bool SizeTicked(const PACKET_FILTER_BLOCK& b)
{
    return AnyOf(b.SizeClass, 6) || b.Normal || b.Oversized;
}

bool SizeMet(const PACKET_FILTER_BLOCK& b, UINT length)
{
    const int sizeClass = GetSizeClass(length);
    if (sizeClass < 6 && b.SizeClass[sizeClass] != 0)
        return true;
    if (b.Normal != 0 && length >= 66 && length <= 1517)
        return true;
    return b.Oversized != 0 && length >= 1518;
}

// The trigger's source and destination addresses of the frame, chosen by its EtherType.
bool TriggerAddresses(CPacket* packet, DWORD kind, BYTE s[16], BYTE d[16], int* length)
{
    const int etherType = packet->GetEtherType();
    switch (etherType) {
    case ETHERTYPE_IPV4:
        return kind == ADDRESS_KIND_IPV4 && GetFrameAddresses(packet, ADDRESS_KIND_IPV4, s, d, length);
    case ETHERTYPE_IPV6:
        return kind == ADDRESS_KIND_IPV6 && GetFrameAddresses(packet, ADDRESS_KIND_IPV6, s, d, length);
    case ETHERTYPE_IPX:
        // The network numbers only: the first four bytes of each IPX address.
        if (!GetFrameAddresses(packet, ADDRESS_KIND_IPX, s, d, length))
            return false;
        *length = 4;
        return true;
    case ETHERTYPE_APPLETALK:
        return GetFrameAddresses(packet, ADDRESS_KIND_APPLETALK, s, d, length);
    case ETHERTYPE_AARP: {
        // An AARP packet of AppleTalk: up to the hardware address length, then the sender's and the
        // target's hardware and AppleTalk addresses, of which the last three bytes are kept.
        const CBoundedReader aarp = packet->GetAppleTalkReader();
        if (!aarp.Has(0, 5) || aarp.BE16(2) != ETHERTYPE_APPLETALK)
            return false;
        const size_t hardware = aarp.U8(4);
        const size_t source = 9 + hardware, destination = 13 + 2 * hardware;
        if (!aarp.Has(destination, 3))
            return false;
        aarp.Copy(source, s, 3);
        aarp.Copy(destination, d, 3);
        *length = 3;
        return true;
    }
    default:
        return GetFrameAddresses(packet, ADDRESS_KIND_MAC, s, d, length);
    }
}
}  // namespace

bool CStartTrigger::PacketConditionMet(const CAPTURE_FILTER_PROFILE& profile, CPacket* packet)
{
    if (profile.TriggerOnPacket == 0)
        return false;
    const PACKET_FILTER_BLOCK& b = profile.TriggerPacketFilter;
    const bool frameTicked = FrameTypeTicked(b);
    const bool addressTicked = b.Unicast || b.Multicast || b.Broadcast;
    const bool sizeTicked = SizeTicked(b);
    if (!frameTicked && !addressTicked && !sizeTicked)
        return false;
    if (frameTicked && !FrameTypeMet(b, packet->GetFrameFormat()))
        return false;
    if (addressTicked && !AddressTypeMet(b, packet))
        return false;
    return !sizeTicked || SizeMet(b, packet->GetCapturedLength());
}

bool CStartTrigger::AddressConditionMet(const CAPTURE_FILTER_PROFILE& profile, CPacket* packet)
{
    if (profile.TriggerOnAddresses == 0)
        return false;
    const ADDRESS_FILTER_NODES& nodes = profile.TriggerAddresses;
    BYTE s[16] = {}, d[16] = {};
    int length = 0;
    if (!TriggerAddresses(packet, nodes.Kind, s, d, &length))
        return false;
    const BYTE* a1 = nodes.Address1;
    const BYTE* a2 = nodes.Address2;
    // IPv4 only: a 255 in address 1 is a wildcard for the source, in address 2 for the destination.
    if (packet->GetEtherType() == ETHERTYPE_IPV4) {
        for (int i = 0; i < length; ++i) {
            if (a1[i] == 255)
                s[i] = 255;
            if (a2[i] == 255)
                d[i] = 255;
        }
    }
    auto eq = [length](const BYTE* a, const BYTE* b) { return std::memcmp(a, b, length) == 0; };
    switch (nodes.Direction & 0xFF) {
    case FILTER_DIRECTION_BOTH:
        return (eq(s, a1) || eq(s, a2)) && (eq(d, a1) || eq(d, a2));
    case FILTER_DIRECTION_1_TO_2:
        return eq(s, a1);
    case FILTER_DIRECTION_2_TO_1:
        return eq(d, a1);
    default:
        return false;
    }
}

bool CStartTrigger::ProtocolConditionMet(const CAPTURE_FILTER_PROFILE& profile, int serviceId, CPacket* packet)
{
    if (profile.TriggerOnProtocol == 0)
        return false;
    int row = -1;
    if (CCaptureFilter::ClassifyProtocolRow(RowClassification::StartTrigger, &profile, serviceId, packet, &row) !=
        ProtocolRowResult::Row)
        return false;
    return row >= 0 && row < PROTOCOL_TABLE_ROWS && profile.TriggerProtocolFlags[row] != 0;
}

bool CStartTrigger::StatisticConditionMet(const CAPTURE_FILTER_PROFILE& profile, const TRIGGER_STATISTICS& statistics)
{
    if (profile.TriggerOnStatistic == 0)
        return false;
    double value = 0;
    switch (profile.TriggerStatistic) {
    case TRIGGER_KB_PER_SECOND: value = statistics.Bytes; break;
    case TRIGGER_PACKETS_PER_SECOND: value = statistics.Packets; break;
    case TRIGGER_UTILISATION:
        if (statistics.LinkSpeed == 0)
            return false;
        value = statistics.Bytes * 8.0 * 100.0 / static_cast<double>(statistics.LinkSpeed);
        break;
    default: return false;
    }
    const double threshold = static_cast<double>(profile.TriggerThreshold);
    switch (profile.TriggerSense) {
    case 0: return value > threshold;
    case 1: return value < threshold;
    default: return false;
    }
}

BOOL CStartTrigger::Test(const CAPTURE_FILTER_PROFILE& profile, int serviceId, CPacket* packet,
                         const TRIGGER_STATISTICS& statistics)
{
    const int required = static_cast<int>(profile.TriggerGroupCount);
    if (required <= 0)
        return FALSE;
    int satisfied = 0;
    satisfied += PacketConditionMet(profile, packet);
    satisfied += AddressConditionMet(profile, packet);
    satisfied += ProtocolConditionMet(profile, serviceId, packet);
    satisfied += StatisticConditionMet(profile, statistics);
    return satisfied >= required;
}
