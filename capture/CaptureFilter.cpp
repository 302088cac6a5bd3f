#include "CaptureFilter.h"

#include <cstring>

#include "Packet.h"

namespace {

struct CodeRow {
    int code;
    int row;
};

template <size_t N>
int FindRow(const CodeRow (&table)[N], int code, int otherwise)
{
    for (const CodeRow& entry : table)
        if (entry.code == code)
            return entry.row;
    return otherwise;
}

const CodeRow kIcmpTypes[] = {
    {0, 19}, {3, 20}, {4, 21}, {5, 22}, {6, 23}, {8, 24}, {9, 25}, {10, 26}, {11, 27}, {12, 28},
    {13, 29}, {14, 30}, {15, 31}, {16, 32}, {17, 33}, {18, 34}, {30, 35}, {31, 36}, {32, 37},
    {33, 38}, {34, 39}, {35, 40}, {36, 41}, {37, 42}, {38, 43}, {39, 44}, {40, 45}};
constexpr int kIcmpOther = 46;

const CodeRow kIcmpv6Types[] = {
    {1, 116}, {2, 117}, {3, 118}, {4, 119}, {128, 120}, {129, 121}, {130, 122}, {131, 123},
    {132, 124}, {133, 125}, {134, 126}, {135, 127}, {136, 128}, {137, 129}, {141, 130}, {142, 131},
    {143, 132}, {144, 133}, {145, 134}, {146, 135}, {147, 136}, {148, 137}, {149, 138}, {151, 139},
    {152, 140}, {153, 141}};
constexpr int kIcmpv6Other = 142;

const CodeRow kIPv4Protocols[] = {{2, 47}, {3, 16}, {8, 15}, {9, 48}, {47, 17}, {88, 49}, {89, 50}};
constexpr int kIPv4Other = 113;
constexpr int kIPv6Other = 191;

const CodeRow kIPv4TcpServices[] = {
    {1, 53}, {3, 54}, {6, 55}, {12, 56}, {13, 57}, {17, 59}, {18, 60}, {19, 61}, {21, 62}, {22, 63},
    {24, 64}, {25, 65}, {26, 66}, {28, 67}, {29, 68}, {31, 69}, {34, 71}, {35, 72}, {36, 73},
    {38, 76}, {39, 75}, {41, 77}, {43, 78}, {47, 79}, {48, 80}, {51, 81}, {52, 82}, {54, 83},
    {60, 84}, {61, 85}, {65, 86}, {67, 87}, {68, 88}, {69, 89}, {70, 90}, {73, 91}, {74, 92},
    {77, 93}};
constexpr int kIPv4TcpOther = 94;
constexpr int kNetMeetingService = 37;
constexpr int kNetMeetingRow = 74;

const CodeRow kIPv4UdpServices[] = {
    {7, 98}, {33, 99}, {34, 101}, {35, 102}, {36, 103}, {38, 104}, {49, 105}, {57, 106}, {62, 107},
    {63, 108}, {72, 109}, {75, 110}, {76, 111}};
constexpr int kIPv4UdpOther = 112;

const CodeRow kIPv6TcpServices[] = {
    {12, 144}, {13, 145}, {17, 146}, {18, 147}, {19, 148}, {22, 149}, {24, 150}, {25, 151},
    {26, 152}, {28, 153}, {31, 154}, {34, 156}, {35, 157}, {36, 158}, {38, 160}, {39, 159},
    {43, 161}, {48, 162}, {51, 163}, {52, 164}, {54, 165}, {60, 167}, {65, 168}, {67, 169},
    {74, 171}};
constexpr int kIPv6TcpOther = 172;

const CodeRow kIPv6UdpServices[] = {
    {7, 176}, {33, 177}, {34, 179}, {35, 180}, {36, 181}, {38, 182}, {50, 183}, {62, 185},
    {63, 186}, {72, 187}, {75, 188}, {76, 189}};
constexpr int kIPv6UdpOther = 190;

const CodeRow kEtherTypes[] = {
    {0x0806, 3}, {0x8035, 224}, {0x809B, 1}, {0x80F3, 2}, {0x6001, 7}, {0x6002, 8}, {0x6003, 9},
    {0x6004, 10}, {0x6005, 11}, {0x6006, 12}, {0x6007, 13}, {0x8863, 222}, {0x8864, 223}};
constexpr int kEtherOther = 231;

const CodeRow kXnsTypes[] = {{1, 229}, {2, 226}, {3, 227}, {4, 228}, {5, 230}};

const CodeRow kNcpRequests[] = {
    {0x1111, 196}, {0x2222, 197}, {0x3333, 198}, {0x5555, 199}, {0x7777, 200}, {0x9999, 201}};
const CodeRow kNlspTypes[] = {{0x0F, 205}, {0x11, 206}, {0x12, 207}, {0x18, 208}, {0x1A, 209}};
const CodeRow kIpxSockets[] = {
    {0x453, 212}, {0x452, 213}, {0x457, 214}, {0x900F, 215}, {0x9010, 216}, {0x9004, 194},
    {0x455, 203}, {0x9086, 211}};
constexpr int kIpxOther = 218;

constexpr int kDhcpRowIPv4 = 97, kBootpRowIPv4 = 96, kDhcpRowIPv6 = 175, kBootpRowIPv6 = 174;
constexpr int kBootpsService = 4, kBootpcService = 5;

constexpr int kEtherIPv4 = 0x0800, kEtherIPv6 = 0x86DD, kEtherIPX = 0x8137, kEtherAppleTalk = 0x809B;
constexpr int kEtherAarp = 0x80F3, kEtherXns = 0x0600;

const BYTE kBroadcast[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

bool IsTransport(int protocol) { return protocol == 6 || protocol == 17; }

ProtocolRowResult Found(int value, int* row)
{
    *row = value;
    return ProtocolRowResult::Row;
}

// The DHCP magic cookie at UDP data offset 236 tells DHCP from plain BOOTP.
bool HasDhcpCookie(CPacket* packet)
{
    static const BYTE kCookie[4] = {0x63, 0x82, 0x53, 0x63};
    const CBoundedReader data = packet->GetPayloadReader();
    return data.Has(236, 4) && std::memcmp(data.Bytes(236, 4), kCookie, 4) == 0;
}

ProtocolRowResult ClassifyIcmp(RowClassification kind, CPacket* packet, const CodeRow* table, size_t count,
                               int other, int* row)
{
    const int type = packet->GetPayloadReader().U8Or(0, -1);
    if (type < 0)
        return kind == RowClassification::CaptureFilter ? ProtocolRowResult::Pass : ProtocolRowResult::NoRow;
    for (size_t i = 0; i < count; ++i)
        if (table[i].code == type)
            return Found(table[i].row, row);
    return Found(other, row);
}

ProtocolRowResult ClassifyTransport(RowClassification kind, const CAPTURE_FILTER_PROFILE* profile,
                                    int serviceId, CPacket* packet, bool ipv4, int protocol, int* row)
{
    if (kind == RowClassification::CaptureFilter && profile != nullptr) {
        if (ipv4 && protocol == 6 && profile->PayloadOnly != 0 && packet->GetPayloadReader().Length() == 0)
            return ProtocolRowResult::Reject;
        int exclude = 0;
        if (profile->PortRuleCount != 0 && CCaptureFilter::FilterPorts(profile, packet, &exclude))
            return exclude ? ProtocolRowResult::Reject : ProtocolRowResult::Pass;
    }
    const bool trigger = kind == RowClassification::StartTrigger;
    if (protocol == 6) {
        if (!ipv4)
            return Found(FindRow(kIPv6TcpServices, serviceId, kIPv6TcpOther), row);
        if (trigger && serviceId == kNetMeetingService)
            return Found(kNetMeetingRow, row);
        return Found(FindRow(kIPv4TcpServices, serviceId, kIPv4TcpOther), row);
    }
    if (serviceId == kBootpsService || serviceId == kBootpcService) {
        const bool dhcp = HasDhcpCookie(packet);
        if (ipv4)
            return Found(dhcp ? kDhcpRowIPv4 : kBootpRowIPv4, row);
        return Found(dhcp ? kDhcpRowIPv6 : kBootpRowIPv6, row);
    }
    if (!ipv4)
        return Found(FindRow(kIPv6UdpServices, serviceId, kIPv6UdpOther), row);
    if (trigger && (serviceId == 57 || serviceId == 72))
        return Found(kIPv4UdpOther, row);
    return Found(FindRow(kIPv4UdpServices, serviceId, kIPv4UdpOther), row);
}

bool EitherSocket(CPacket* packet, int socket)
{
    return packet->GetIPXSourceSocket() == socket || packet->GetIPXDestinationSocket() == socket;
}

ProtocolRowResult ClassifyIpx(RowClassification kind, CPacket* packet, int* row)
{
    const bool trigger = kind == RowClassification::StartTrigger;
    // The packet type byte as far as the IPX length field reaches.
    if (trigger ? packet->IsSPX() != FALSE : packet->GetIPXReader().U8Or(5, -1) == 5)
        return Found(217, row);
    if (EitherSocket(packet, 0x456))
        return Found(193, row);
    const CBoundedReader data = packet->GetPayloadReader();
    if (EitherSocket(packet, 0x451)) {
        if (trigger)
            return Found(195, row);
        const int request = data.BE16Or(0, -1);
        const int found = request >= 0 ? FindRow(kNcpRequests, request, -1) : -1;
        if (found >= 0)
            return Found(found, row);
    }
    if (EitherSocket(packet, 0x9001)) {
        if (trigger)
            return Found(204, row);
        const int type = data.U8Or(4, -1);
        const int found = type >= 0 ? FindRow(kNlspTypes, type, -1) : -1;
        if (found >= 0)
            return Found(found, row);
    }
    for (int socket = 0x550; socket <= 0x554; ++socket)
        if (EitherSocket(packet, socket))
            return Found(210, row);
    for (const CodeRow& entry : kIpxSockets)
        if (EitherSocket(packet, entry.code))
            return Found(entry.row, row);
    return Found(kIpxOther, row);
}

// Other 802.2 frames: spanning tree, the two Cisco SNAP protocols, or plain LLC.
ProtocolRowResult ClassifyLlc(CPacket* packet, int* row)
{
    if (packet->GetLLCReader().BE16Or(0, -1) == 0x4242)
        return Found(0, row);
    const int protocol = packet->GetSNAPReader().BE16Or(3, -1);
    if (protocol == 0x2000)
        return Found(4, row);
    if (protocol == 0x2001)
        return Found(5, row);
    return Found(219, row);
}

ProtocolRowResult ClassifyXns(CPacket* packet, int* row)
{
    // The packet type of a whole 30-byte IDP header.
    const CBoundedReader idp = packet->GetPayloadReader();
    if (!idp.Has(0, 30))
        return ProtocolRowResult::Pass;
    const int found = FindRow(kXnsTypes, idp.U8(5), -1);
    return found >= 0 ? Found(found, row) : ProtocolRowResult::Pass;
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

// The bytes a data pattern reads from: its own start point in this frame, as far as the layer reaches
// and was captured. Empty when the frame has no such layer.
CBoundedReader PatternRegion(CPacket* packet, DWORD startPoint)
{
    UINT length = 0;
    switch (startPoint) {
    case 0: {
        const BYTE* frame = packet->GetFrame(&length);
        return CBoundedReader(frame, length);
    }
    case 1:
        return packet->GetIPReader();
    case 2:
        return packet->GetIPXReader();
    case 3:
        return packet->GetLLCReader();
    case 4: {
        const BYTE* data = packet->GetNetBIOSData(&length);
        return CBoundedReader(data, length);
    }
    case 6:
    case 7:
        if (packet->GetIPProtocol() != (startPoint == 6 ? 6 : 17))
            return {};
        return packet->GetTransportReader();
    case 8:
        return packet->GetPayloadReader();
    default:
        return {};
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

enum class PatternResult { Match, NoMatch, NoPart };

PatternResult TestPattern(const DATA_PATTERN& pattern, CPacket* packet)
{
    // The SMB start point is not tested: such a pattern neither matches nor rejects.
    if (pattern.StartFrom == 5)
        return PatternResult::NoPart;
    const CBoundedReader region = PatternRegion(packet, pattern.StartFrom);
    // The offset must lie inside the region.
    if (!region.Has(pattern.Offset, 1))
        return PatternResult::NoMatch;
    switch (pattern.Kind) {
    case 0:
    case 1: {
        const UINT count = pattern.Length;
        if (count > MAX_PATTERN_BYTES || !region.Has(pattern.Offset, count))
            return PatternResult::NoMatch;
        const bool equal = std::memcmp(region.Bytes(pattern.Offset, count), pattern.Data, count) == 0;
        return (pattern.ByteLogic == 0 ? equal : !equal) ? PatternResult::Match : PatternResult::NoMatch;
    }
    case 2: {
        const int size = ValueBytes(static_cast<int>(pattern.ValueType));
        if (size == 0 || !region.Has(pattern.Offset, static_cast<size_t>(size)))
            return PatternResult::NoMatch;
        return CCaptureFilter::CompareValue(static_cast<int>(pattern.ValueType), static_cast<int>(pattern.ValueLogic),
                                            region.Bytes(pattern.Offset, static_cast<size_t>(size)), pattern.Data)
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

namespace {
bool NetworkAddresses(CPacket* packet, BYTE source[16], BYTE destination[16], int* length)
{
    PACKET_ADDRESSES addresses;
    if (!packet->GetNetworkAddresses(&addresses))
        return false;
    std::memcpy(source, addresses.Source, addresses.Length);
    std::memcpy(destination, addresses.Destination, addresses.Length);
    *length = static_cast<int>(addresses.Length);
    return true;
}
}  // namespace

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
        // The header's own length must cover its fixed bytes too.
        const bool v4 = kind == ADDRESS_KIND_IPV4;
        if (etherType != (v4 ? kEtherIPv4 : kEtherIPv6) || !packet->GetIPReader().Has(0, v4 ? 20 : 40))
            return false;
        return NetworkAddresses(packet, source, destination, length);
    }
    case ADDRESS_KIND_IPX:
        return etherType == kEtherIPX && NetworkAddresses(packet, source, destination, length);
    case ADDRESS_KIND_APPLETALK: {
        if (etherType != kEtherAppleTalk)
            return false;
        // The networks and nodes of the DDP header.
        const CBoundedReader ddp = packet->GetAppleTalkReader();
        if (!ddp.Has(0, 10))
            return false;
        source[0] = ddp.U8(6);
        source[1] = ddp.U8(7);
        source[2] = ddp.U8(9);
        destination[0] = ddp.U8(4);
        destination[1] = ddp.U8(5);
        destination[2] = ddp.U8(8);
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
    if (etherType != kEtherIPv4 && etherType != kEtherIPv6)
        return FALSE;
    const int protocol = packet->GetIPProtocol();
    if (!IsTransport(protocol) || profile->PortRuleCount == 0)
        return FALSE;
    const int source = packet->GetSourcePort();
    const int destination = packet->GetDestinationPort();
    const LONG transport = protocol == 6 ? PORT_TRANSPORT_TCP : PORT_TRANSPORT_UDP;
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
    if (etherType == kEtherIPv4 || etherType == kEtherIPv6) {
        const bool ipv4 = etherType == kEtherIPv4;
        const int protocol = packet->GetIPProtocol();
        if (IsTransport(protocol))
            return ClassifyTransport(kind, profile, serviceId, packet, ipv4, protocol, row);
        if (ipv4) {
            if (protocol == 1)
                return ClassifyIcmp(kind, packet, kIcmpTypes, std::size(kIcmpTypes), kIcmpOther, row);
            if (trigger && protocol == 47)
                return Found(kIPv4Other, row);
            return Found(FindRow(kIPv4Protocols, protocol, kIPv4Other), row);
        }
        if (protocol == 58)
            return ClassifyIcmp(kind, packet, kIcmpv6Types, std::size(kIcmpv6Types), kIcmpv6Other, row);
        return Found(kIPv6Other, row);
    }
    if (etherType == kEtherIPX)
        return ClassifyIpx(kind, packet, row);
    if (trigger) {
        switch (etherType) {
        case kEtherAppleTalk:
        case kEtherAarp: return Found(1, row);
        case 0x0806: return Found(3, row);
        case 0x8035: return Found(224, row);
        case ETHERTYPE_NETBEUI:
        case ETHERTYPE_OTHER_LLC: return Found(220, row);
        default: return ProtocolRowResult::NoRow;
        }
    }
    if (etherType == kEtherXns)
        return ClassifyXns(packet, row);
    if (etherType == ETHERTYPE_NETBEUI)
        return Found(220, row);
    if (etherType == ETHERTYPE_OTHER_LLC)
        return ClassifyLlc(packet, row);
    return Found(FindRow(kEtherTypes, etherType, kEtherOther), row);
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
