#include "CaptureFilter.h"

#include <cstring>

#include "Packet.h"
#include "PortService.h"
#include "ProtocolRowRules.h"
#include "ProtocolRows.h"
#include "ServiceRows.h"

namespace {

const BYTE kBroadcast[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

ProtocolRowResult Found(int value, int* row)
{
    *row = value;
    return ProtocolRowResult::Row;
}

ProtocolRowResult ClassifyIcmp(RowClassification kind, CPacket* packet, bool ipv6, int* row)
{
    UINT length = 0;
    const BYTE* message = packet->GetPayload(&length);
    if (message == nullptr || length == 0)
        return kind == RowClassification::CaptureFilter ? ProtocolRowResult::Pass : ProtocolRowResult::NoRow;
    return Found(ipv6 ? Icmpv6TypeRow(message[0]) : IcmpTypeRow(message[0]), row);
}

ProtocolRowResult ClassifyTransport(RowClassification kind, const CAPTURE_FILTER_PROFILE* profile,
                                    int serviceId, CPacket* packet, bool ipv4, int protocol, int* row)
{
    if (kind == RowClassification::CaptureFilter && profile != nullptr) {
        if (ipv4 && protocol == IP_PROTOCOL_TCP && profile->PayloadOnly != 0) {
            UINT length = 0;
            if (packet->GetPayload(&length) == nullptr || length == 0)
                return ProtocolRowResult::Reject;
        }
        int exclude = 0;
        if (profile->PortRuleCount != 0 && CCaptureFilter::FilterPorts(profile, packet, &exclude))
            return exclude ? ProtocolRowResult::Reject : ProtocolRowResult::Pass;
    }
    if (protocol == IP_PROTOCOL_UDP && (serviceId == PORT_SERVICE_BOOTPS || serviceId == PORT_SERVICE_BOOTPC)) {
        UINT length = 0;
        const BYTE* data = packet->GetPayload(&length);
        return Found(BootpRow(!ipv4, data, length), row);
    }
    const ServiceRowUse use =
        kind == RowClassification::StartTrigger ? ServiceRowUse::StartTrigger : ServiceRowUse::CaptureFilter;
    return Found(GetServiceRow(use, protocol, !ipv4, serviceId), row);
}

ProtocolRowResult ClassifyIpx(RowClassification kind, CPacket* packet, int* row)
{
    UINT headerLength = 0;
    const BYTE* ipx = packet->GetIPXHeader(&headerLength);
    const bool trigger = kind == RowClassification::StartTrigger;
    if (trigger ? packet->IsSPX() != FALSE : (ipx != nullptr && headerLength > 5 && ipx[5] == 5))
        return Found(ROW_IPX_SPX, row);
    const int source = packet->GetIPXSourceSocket();
    const int destination = packet->GetIPXDestinationSocket();
    if (trigger)
        return Found(IpxSocketRow(source, destination, -1, -1, IpxRowDetail::Groups), row);
    UINT dataLength = 0;
    const BYTE* data = packet->GetPayload(&dataLength);
    const bool hasData = data != nullptr;
    const int ncpRequest = hasData && dataLength >= 2 ? static_cast<int>(CPacket::GetBigEndian(data, 2)) : -1;
    const int nlspType = hasData && dataLength > 4 ? data[4] : -1;
    return Found(IpxSocketRow(source, destination, ncpRequest, nlspType), row);
}

ProtocolRowResult ClassifyXns(CPacket* packet, int* row)
{
    UINT length = 0;
    const BYTE* data = packet->GetPayload(&length);
    if (data == nullptr || length < 30)
        return ProtocolRowResult::Pass;
    const int found = XnsPacketTypeRow(data[5]);
    return found != NO_PROTOCOL_ROW ? Found(found, row) : ProtocolRowResult::Pass;
}

// Does A equal the frame address? The my-address test has already been made.
bool Equal(const BYTE* a, const BYTE* b, int length, bool masked)
{
    return masked ? CCaptureFilter::MatchMaskedAddress(length, b, a) != FALSE : std::memcmp(a, b, length) == 0;
}

bool RuleMatches(const ADDRESS_FILTER_RULE& rule, const BYTE adapter[6], CPacket* packet)
{
    const DWORD kind = rule.Nodes.Kind;
    BYTE s[16] = {}, d[16] = {};
    int length = 0;
    if (!GetFrameAddresses(packet, kind, s, d, &length))
        return false;
    const BYTE* sm = packet->GetSourceMAC();
    const BYTE* dm = packet->GetDestinationMAC();
    const bool sourceIsMe = sm != nullptr && std::memcmp(sm, adapter, 6) == 0;
    const bool destinationIsMe = dm != nullptr && std::memcmp(dm, adapter, 6) == 0;
    const bool my = rule.MyAddress != 0;
    const bool any = rule.AnyAddress != 0;
    const bool masked = kind == ADDRESS_KIND_IPV4 || kind == ADDRESS_KIND_IPV6;
    const BYTE* a1 = rule.Nodes.Address1;
    const BYTE* a2 = rule.Nodes.Address2;
    auto eq = [&](const BYTE* ruleAddress, const BYTE* frameAddress) {
        return Equal(ruleAddress, frameAddress, length, masked);
    };

    switch (rule.Nodes.Direction & 0xFF) {
    case FILTER_DIRECTION_BOTH:
        if (my && !sourceIsMe && !destinationIsMe)
            return false;
        if (my && any)
            return true;
        if (my)
            return eq(a2, s) || eq(a2, d);
        if (any)
            return eq(a1, s) || eq(a1, d);
        return (eq(a1, s) || eq(a1, d)) && (eq(a2, s) || eq(a2, d));
    case FILTER_DIRECTION_1_TO_2:
        if (my && !sourceIsMe)
            return false;
        if (my && any)
            return true;
        if (my)
            return eq(a2, d);
        if (any)
            return eq(a1, s);
        return eq(a1, s) && eq(a2, d);
    case FILTER_DIRECTION_2_TO_1:
        if (my && !destinationIsMe)
            return false;
        if (my && any)
            return true;
        if (my)
            return eq(a2, s);
        if (any)
            return eq(a1, d);
        return eq(a2, s) && eq(a1, d);
    default:
        return false;
    }
}

// The bytes a data pattern reads from: its own start point in this frame, bounded by the captured
// bytes. nullptr when the frame has no such layer.
const BYTE* PatternRegion(CPacket* packet, DWORD startPoint, UINT* length)
{
    UINT captured = 0;
    BYTE* frame = packet->GetFrame(&captured);
    const BYTE* region = nullptr;
    switch (startPoint) {
    case 0:
        *length = captured;
        return frame;
    case 1:
        region = packet->GetIPHeader(length);
        break;
    case 2:
        region = packet->GetIPXHeader(length);
        break;
    case 3:
        region = packet->GetLLCHeader();
        if (region != nullptr)
            *length = static_cast<UINT>(frame + captured - region);
        break;
    case 4:
        region = packet->GetNetBIOSData(length);
        break;
    case 6:
    case 7:
        if (packet->GetIPProtocol() != (startPoint == 6 ? IP_PROTOCOL_TCP : IP_PROTOCOL_UDP))
            return nullptr;
        region = packet->GetTransportHeader(length);
        break;
    case 8:
        region = packet->GetPayload(length);
        break;
    default:
        return nullptr;
    }
    if (region == nullptr)
        return nullptr;
    // Whatever a layer's length field claims, nothing beyond the captured bytes is read.
    const UINT available = region >= frame && region <= frame + captured ? static_cast<UINT>(frame + captured - region) : 0;
    if (*length > available)
        *length = available;
    return region;
}

int ValueBytes(int valueSize)
{
    switch (valueSize) {
    case 0: case 3: return 1;
    case 1: case 4: return 2;
    case 2: case 5: return 4;
    default: return 0;
    }
}

enum class PatternResult { Match, NoMatch, NoPart };

PatternResult TestPattern(const DATA_PATTERN& pattern, CPacket* packet)
{
    // The SMB start point is not tested: such a pattern neither matches nor rejects.
    if (pattern.StartFrom == 5)
        return PatternResult::NoPart;
    UINT length = 0;
    const BYTE* region = PatternRegion(packet, pattern.StartFrom, &length);
    if (region == nullptr || pattern.Offset >= length)
        return PatternResult::NoMatch;
    const UINT available = length - pattern.Offset;
    const BYTE* bytes = region + pattern.Offset;
    switch (pattern.Kind) {
    case 0:
    case 1: {
        const UINT count = pattern.Length;
        if (count > MAX_PATTERN_BYTES || count > available)
            return PatternResult::NoMatch;
        const bool equal = std::memcmp(bytes, pattern.Data, count) == 0;
        return (pattern.ByteLogic == 0 ? equal : !equal) ? PatternResult::Match : PatternResult::NoMatch;
    }
    case 2: {
        const int size = ValueBytes(static_cast<int>(pattern.ValueType));
        if (size == 0 || static_cast<UINT>(size) > available)
            return PatternResult::NoMatch;
        return CCaptureFilter::CompareValue(static_cast<int>(pattern.ValueType), static_cast<int>(pattern.ValueLogic),
                                            bytes, pattern.Data)
                   ? PatternResult::Match
                   : PatternResult::NoMatch;
    }
    default:
        return PatternResult::NoPart;
    }
}

bool FlagFor(const PACKET_FILTER_BLOCK& block, int frameFormat)
{
    switch (frameFormat) {
    case FRAME_FORMAT_ETHERNET_II: return block.EthernetII != 0;
    case FRAME_FORMAT_802_3_LLC: return block.Ethernet8022 != 0;
    case FRAME_FORMAT_802_3_RAW: return block.Ethernet8023Raw != 0;
    case FRAME_FORMAT_802_3_SNAP: return block.EthernetSnap != 0;
    default: return false;
    }
}

bool AddressTypeFlag(const PACKET_FILTER_BLOCK& block, CPacket* packet)
{
    const BYTE* destination = packet->GetDestinationMAC();
    if (destination == nullptr)
        return false;
    if (std::memcmp(destination, kBroadcast, 6) == 0)
        return block.Broadcast != 0;
    if ((destination[0] & 1) != 0)
        return block.Multicast != 0;
    return block.Unicast != 0;
}

}  // namespace

int GetSizeClass(UINT length)
{
    static const UINT kUpper[] = {64, 127, 255, 511, 1023, 1517};
    for (int i = 0; i < 6; ++i)
        if (length <= kUpper[i])
            return i;
    return 6;
}

bool GetFrameAddresses(CPacket* packet, DWORD kind, BYTE source[16], BYTE destination[16], int* length)
{
    const int etherType = packet->GetEtherType();
    switch (kind) {
    case ADDRESS_KIND_MAC: {
        const BYTE* s = packet->GetSourceMAC();
        const BYTE* d = packet->GetDestinationMAC();
        if (s == nullptr || d == nullptr)
            return false;
        std::memcpy(source, s, 6);
        std::memcpy(destination, d, 6);
        *length = 6;
        return true;
    }
    case ADDRESS_KIND_IPV4:
    case ADDRESS_KIND_IPV6: {
        const bool v4 = kind == ADDRESS_KIND_IPV4;
        if (etherType != (v4 ? ETHERTYPE_IPV4 : ETHERTYPE_IPV6))
            return false;
        UINT headerLength = 0;
        const BYTE* ip = packet->GetIPHeader(&headerLength);
        const UINT need = v4 ? 20 : 40;
        if (ip == nullptr || headerLength < need)
            return false;
        *length = v4 ? 4 : 16;
        std::memcpy(source, ip + (v4 ? 12 : 8), *length);
        std::memcpy(destination, ip + (v4 ? 16 : 24), *length);
        return true;
    }
    case ADDRESS_KIND_IPX: {
        if (etherType != ETHERTYPE_IPX)
            return false;
        UINT headerLength = 0;
        const BYTE* ipx = packet->GetIPXHeader(nullptr);
        UINT captured = 0;
        const BYTE* frame = packet->GetFrame(&captured);
        headerLength = ipx != nullptr ? static_cast<UINT>(frame + captured - ipx) : 0;
        if (ipx == nullptr || headerLength < 30)
            return false;
        std::memcpy(source, ipx + 18, 10);
        std::memcpy(destination, ipx + 6, 10);
        *length = 10;
        return true;
    }
    case ADDRESS_KIND_APPLETALK: {
        if (etherType != ETHERTYPE_APPLETALK)
            return false;
        UINT dataLength = 0;
        const BYTE* ddp = packet->GetAppleTalkData(&dataLength);
        if (ddp == nullptr || dataLength < 10)
            return false;
        source[0] = ddp[6];
        source[1] = ddp[7];
        source[2] = ddp[9];
        destination[0] = ddp[4];
        destination[1] = ddp[5];
        destination[2] = ddp[8];
        *length = 3;
        return true;
    }
    default:
        return false;
    }
}

BOOL CCaptureFilter::MatchMaskedAddress(int length, const BYTE* frameBytes, const BYTE* ruleBytes)
{
    if (length <= 0 || length > 16)
        return FALSE;
    BYTE copy[16];
    for (int i = 0; i < length; ++i)
        copy[i] = ruleBytes[i] == 255 ? 255 : frameBytes[i];
    return std::memcmp(copy, ruleBytes, length) == 0;
}

BOOL CCaptureFilter::CompareValue(int valueSize, int logic, const BYTE* frameBytes, const BYTE* patternBytes)
{
    const int n = ValueBytes(valueSize);
    if (n == 0)
        return FALSE;
    const UINT frame = CPacket::GetBigEndian(frameBytes, n);
    const UINT pattern = CPacket::GetBigEndian(patternBytes, n);
    switch (logic) {
    case 0: return frame == pattern;
    case 1: return frame != pattern;
    case 2: return frame > pattern;
    case 3: return frame < pattern;
    case 4: return (frame & pattern) != 0;
    case 5: return (frame & pattern) == 0;
    default: return FALSE;
    }
}

BOOL CCaptureFilter::FilterAddresses(const CAPTURE_FILTER_PROFILE& profile, const BYTE adapterAddress[6],
                                     CPacket* packet)
{
    const DWORD count = profile.AddressRuleCount < MAX_FILTER_RULES ? profile.AddressRuleCount : MAX_FILTER_RULES;
    if (count == 0)
        return TRUE;
    int includeRules = 0, includeMatches = 0, excludeMatches = 0;
    for (DWORD i = 0; i < count; ++i) {
        const ADDRESS_FILTER_RULE& rule = profile.AddressRules[i];
        const bool exclude = (rule.Nodes.Direction & FILTER_RULE_EXCLUDE) != 0;
        if (!exclude)
            ++includeRules;
        if (RuleMatches(rule, adapterAddress, packet))
            ++(exclude ? excludeMatches : includeMatches);
    }
    if (excludeMatches > 0)
        return FALSE;
    return includeRules == 0 || includeMatches > 0;
}

BOOL CCaptureFilter::FilterPorts(const CAPTURE_FILTER_PROFILE* profile, CPacket* packet, int* exclude)
{
    // Unlike the original, the result never depends on whether a capture runs: a display filter over a
    // stored capture gives the same answer as the live filter.
    const int etherType = packet->GetEtherType();
    if (!IsIPEtherType(etherType))
        return FALSE;
    const int protocol = packet->GetIPProtocol();
    if (!IsTcpOrUdpProtocol(protocol) || profile->PortRuleCount == 0)
        return FALSE;
    const int source = packet->GetSourcePort();
    const int destination = packet->GetDestinationPort();
    const LONG transport = protocol == IP_PROTOCOL_TCP ? PORT_TRANSPORT_TCP : PORT_TRANSPORT_UDP;
    const DWORD count = profile->PortRuleCount < MAX_FILTER_RULES ? profile->PortRuleCount : MAX_FILTER_RULES;
    for (DWORD i = 0; i < count; ++i) {
        const PORT_FILTER_RULE& rule = profile->PortRules[i];
        for (const PORT_FILTER_SLOT& slot : rule.Ports) {
            if (slot.Port == -1 || slot.Transport != transport)
                continue;
            if (slot.Port == source || slot.Port == destination) {
                if (exclude != nullptr)
                    *exclude = (rule.Flags & FILTER_RULE_EXCLUDE) != 0 ? 1 : 0;
                return TRUE;
            }
        }
    }
    return FALSE;
}

ProtocolRowResult CCaptureFilter::ClassifyProtocolRow(RowClassification kind, const CAPTURE_FILTER_PROFILE* profile,
                                                      int serviceId, CPacket* packet, int* row)
{
    const bool trigger = kind == RowClassification::StartTrigger;
    const int etherType = packet->GetEtherType();
    if (IsIPEtherType(etherType)) {
        const bool ipv4 = etherType == ETHERTYPE_IPV4;
        const int protocol = packet->GetIPProtocol();
        if (IsTcpOrUdpProtocol(protocol))
            return ClassifyTransport(kind, profile, serviceId, packet, ipv4, protocol, row);
        if (ipv4) {
            if (protocol == IP_PROTOCOL_ICMP)
                return ClassifyIcmp(kind, packet, false, row);
            if (trigger && protocol == IP_PROTOCOL_GRE)
                return Found(ROW_IPV4_OTHER, row);
            return Found(IPv4ProtocolRow(protocol), row);
        }
        if (protocol == IP_PROTOCOL_ICMPV6)
            return ClassifyIcmp(kind, packet, true, row);
        return Found(ROW_IPV6_OTHER, row);
    }
    if (etherType == ETHERTYPE_IPX)
        return ClassifyIpx(kind, packet, row);
    if (trigger) {
        switch (etherType) {
        case ETHERTYPE_APPLETALK:
        case ETHERTYPE_AARP: return Found(ROW_APPLETALK, row);
        case ETHERTYPE_ARP: return Found(ROW_ARP, row);
        case ETHERTYPE_RARP: return Found(ROW_RARP, row);
        case ETHERTYPE_NETBEUI:
        case ETHERTYPE_OTHER_LLC: return Found(ROW_NETBIOS, row);
        default: return ProtocolRowResult::NoRow;
        }
    }
    if (etherType == ETHERTYPE_XNS)
        return ClassifyXns(packet, row);
    if (etherType == ETHERTYPE_OTHER_LLC)
        return Found(PlaceLlcRow(*packet), row);
    return Found(EtherTypeRow(etherType), row);
}

BOOL CCaptureFilter::FilterFrame(const CAPTURE_FILTER_PROFILE* profile, int serviceId, CPacket* packet)
{
    const PACKET_FILTER_BLOCK& block = profile->PacketFilter;
    if (block.FrameTypesInForce != 0 && !FlagFor(block, packet->GetFrameFormat()))
        return FALSE;
    if (block.AddressTypesInForce != 0 && !AddressTypeFlag(block, packet))
        return FALSE;
    if (block.SizeClassesInForce != 0) {
        const UINT length = packet->GetCapturedLength();
        if (block.UserRangeInForce != 0 && (length < block.RangeMinimum || length > block.RangeMaximum))
            return FALSE;
        const int sizeClass = GetSizeClass(length);
        const DWORD flag = sizeClass < 6 ? block.SizeClass[sizeClass] : block.Oversized;
        if (flag == 0)
            return FALSE;
    }
    int row = -1;
    switch (ClassifyProtocolRow(RowClassification::CaptureFilter, profile, serviceId, packet, &row)) {
    case ProtocolRowResult::Pass:
        return TRUE;
    case ProtocolRowResult::Row:
        return row >= 0 && row < PROTOCOL_TABLE_ROWS && profile->ProtocolFlags[row] != 0;
    default:
        return FALSE;
    }
}

BOOL CCaptureFilter::FilterDataPatterns(const CAPTURE_FILTER_PROFILE& profile, CPacket* packet)
{
    const DWORD count = profile.DataPatternCount < MAX_FILTER_RULES ? profile.DataPatternCount : MAX_FILTER_RULES;
    if (count == 0)
        return TRUE;
    const bool all = profile.PatternCombination == 0;
    for (DWORD i = 0; i < count; ++i) {
        switch (TestPattern(profile.DataPatterns[i], packet)) {
        case PatternResult::Match:
            if (!all)
                return TRUE;
            break;
        case PatternResult::NoMatch:
            if (all)
                return FALSE;
            break;
        case PatternResult::NoPart:
            break;
        }
    }
    return all;
}
