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
    const int type = packet->GetPayloadReader().U8Or(0, -1);
    if (type < 0)
        return kind == RowClassification::CaptureFilter ? ProtocolRowResult::Pass : ProtocolRowResult::NoRow;
    return Found(ipv6 ? Icmpv6TypeRow(type) : IcmpTypeRow(type), row);
}

ProtocolRowResult ClassifyTransport(RowClassification kind, const CAPTURE_FILTER_PROFILE* profile,
                                    int serviceId, CPacket* packet, bool ipv4, int protocol, int* row)
{
    if (kind == RowClassification::CaptureFilter && profile != nullptr) {
        if (ipv4 && protocol == IP_PROTOCOL_TCP && profile->PayloadOnly != 0 && !packet->GetPayloadReader().Has(0))
            return ProtocolRowResult::Reject;
        int exclude = 0;
        if (profile->PortRuleCount != 0 && CCaptureFilter::FilterPorts(profile, packet, &exclude))
            return exclude ? ProtocolRowResult::Reject : ProtocolRowResult::Pass;
    }
    if (protocol == IP_PROTOCOL_UDP && (serviceId == PORT_SERVICE_BOOTPS || serviceId == PORT_SERVICE_BOOTPC)) {
        const CBoundedReader message = packet->GetPayloadReader();
        return Found(BootpRow(!ipv4, message.Data(), message.Length()), row);
    }
    const ServiceRowUse use =
        kind == RowClassification::StartTrigger ? ServiceRowUse::StartTrigger : ServiceRowUse::CaptureFilter;
    return Found(GetServiceRow(use, protocol, !ipv4, serviceId), row);
}

ProtocolRowResult ClassifyIpx(RowClassification kind, CPacket* packet, int* row)
{
    const bool trigger = kind == RowClassification::StartTrigger;
    // The filter reads the packet type inside the length the IPX header claims; the trigger asks the
    // parser, which holds every raw 802.3 frame for SPX.
    if (trigger ? packet->IsSPX() != FALSE : packet->GetIPXReader().U8Or(5, -1) == 5)
        return Found(ROW_IPX_SPX, row);
    const int source = packet->GetIPXSourceSocket();
    const int destination = packet->GetIPXDestinationSocket();
    if (trigger)
        return Found(IpxSocketRow(source, destination, -1, -1, IpxRowDetail::Groups), row);
    const CBoundedReader data = packet->GetPayloadReader();
    return Found(IpxSocketRow(source, destination, data.BE16Or(0, -1), data.U8Or(4, -1)), row);
}

ProtocolRowResult ClassifyXns(CPacket* packet, int* row)
{
    // Only a whole IDP header names its packet type.
    const CBoundedReader idp = packet->GetPayloadReader();
    if (!idp.Has(0, 30))
        return ProtocolRowResult::Pass;
    const int found = XnsPacketTypeRow(idp.U8(5));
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

// The bytes a data pattern reads from: its own start point in this frame, never past the captured
// bytes whatever a layer's length field claims. Empty when the frame has no such layer.
CBoundedReader PatternRegion(CPacket* packet, DWORD startPoint)
{
    switch (startPoint) {
    case 0: {
        UINT captured = 0;
        const BYTE* frame = packet->GetFrame(&captured);
        return CBoundedReader(frame, captured);
    }
    case 1: return packet->GetIPReader();
    case 2: return packet->GetIPXReader();
    case 3: return packet->GetLLCReader();
    case 4: return packet->GetNetBIOSReader();
    case 6:
    case 7:
        if (packet->GetIPProtocol() != (startPoint == 6 ? IP_PROTOCOL_TCP : IP_PROTOCOL_UDP))
            return {};
        return packet->GetTransportReader();
    case 8: return packet->GetPayloadReader();
    default: return {};
    }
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

// The value logic of a data pattern: the frame's value against the pattern's.
bool CompareValues(int logic, UINT frame, UINT pattern)
{
    switch (logic) {
    case 0: return frame == pattern;
    case 1: return frame != pattern;
    case 2: return frame > pattern;
    case 3: return frame < pattern;
    case 4: return (frame & pattern) != 0;
    case 5: return (frame & pattern) == 0;
    default: return false;
    }
}

enum class PatternResult { Match, NoMatch, NoPart };

PatternResult TestPattern(const DATA_PATTERN& pattern, CPacket* packet)
{
    // The SMB start point is not tested: such a pattern neither matches nor rejects.
    if (pattern.StartFrom == 5)
        return PatternResult::NoPart;
    // Even a pattern of no bytes needs its offset inside the region.
    const CBoundedReader region = PatternRegion(packet, pattern.StartFrom);
    const size_t offset = pattern.Offset;
    if (!region.Has(offset))
        return PatternResult::NoMatch;
    switch (pattern.Kind) {
    case 0:
    case 1: {
        const UINT count = pattern.Length;
        if (count > MAX_PATTERN_BYTES || !region.Has(offset, count))
            return PatternResult::NoMatch;
        const bool equal = std::memcmp(region.Bytes(offset, count), pattern.Data, count) == 0;
        return (pattern.ByteLogic == 0 ? equal : !equal) ? PatternResult::Match : PatternResult::NoMatch;
    }
    case 2: {
        const int size = ValueBytes(static_cast<int>(pattern.ValueType));
        if (size == 0 || !region.Has(offset, static_cast<size_t>(size)))
            return PatternResult::NoMatch;
        const auto value = static_cast<UINT>(region.BigEndian(offset, static_cast<size_t>(size)));
        const UINT wanted = CPacket::GetBigEndian(pattern.Data, size);
        return CompareValues(static_cast<int>(pattern.ValueLogic), value, wanted) ? PatternResult::Match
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
        // The header as its length field bounds it, which must reach the addresses.
        const CBoundedReader ip = packet->GetIPReader();
        if (!ip.Has(0, v4 ? 20 : 40))
            return false;
        *length = v4 ? 4 : 16;
        ip.Copy(v4 ? 12 : 8, source, static_cast<size_t>(*length));
        ip.Copy(v4 ? 16 : 24, destination, static_cast<size_t>(*length));
        return true;
    }
    case ADDRESS_KIND_IPX: {
        if (etherType != ETHERTYPE_IPX)
            return false;
        // Whatever the IPX length field claims, the addresses are read when captured.
        const CBoundedReader ipx = packet->GetNetworkReader();
        if (!ipx.Has(0, 30))
            return false;
        ipx.Copy(18, source, 10);
        ipx.Copy(6, destination, 10);
        *length = 10;
        return true;
    }
    case ADDRESS_KIND_APPLETALK: {
        if (etherType != ETHERTYPE_APPLETALK)
            return false;
        // Network and node of each side: the networks at 4 and 6, the nodes at 8 and 9.
        const std::optional<CFixedBytes<10>> ddp = packet->GetAppleTalkReader().Fixed<10>();
        if (!ddp)
            return false;
        ddp->Copy<6, 2>(source);
        source[2] = ddp->U8<9>();
        ddp->Copy<4, 2>(destination);
        destination[2] = ddp->U8<8>();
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
    return CompareValues(logic, CPacket::GetBigEndian(frameBytes, n), CPacket::GetBigEndian(patternBytes, n)) ? TRUE
                                                                                                                : FALSE;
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
    // The result never depends on whether a capture runs: a display filter over a stored capture
    // gives the same answer as the live filter.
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
