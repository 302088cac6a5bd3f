#include "ProtocolRows.h"

#include <array>

#include "PortService.h"

namespace {
constexpr int kServices = 83;

struct ServiceRow {
    int service;
    int row;
};

// A service-to-row table with `other` for every service the rows do not name.
template <size_t N>
constexpr std::array<int16_t, kServices> RowsOf(const ServiceRow (&rows)[N], int other)
{
    std::array<int16_t, kServices> table{};
    for (auto& entry : table)
        entry = static_cast<int16_t>(other);
    for (const ServiceRow& r : rows)
        table[static_cast<size_t>(r.service)] = static_cast<int16_t>(r.row);
    return table;
}

constexpr ServiceRow kTcpRows[] = {
    {1, 53}, {3, 54}, {6, 55}, {12, 56}, {13, 57}, {17, 59}, {18, 60}, {19, 61}, {21, 62}, {22, 63},
    {24, 64}, {25, 65}, {26, 66}, {28, 67}, {29, 68}, {31, 69}, {34, 71}, {35, 72}, {36, 73}, {38, 76},
    {39, 75}, {41, 77}, {43, 78}, {47, 79}, {48, 80}, {51, 81}, {52, 82}, {54, 83}, {60, 84}, {61, 85},
    {65, 86}, {67, 87}, {68, 88}, {69, 89}, {70, 90}, {74, 92}, {77, 93}};
constexpr ServiceRow kUdpRows[] = {
    {7, 98}, {33, 99}, {34, 101}, {35, 102}, {36, 103}, {38, 104}, {49, 105}, {62, 107}, {63, 108},
    {72, 109}, {75, 110}, {76, 111}};
constexpr ServiceRow kTcp6Rows[] = {
    {12, 144}, {13, 145}, {17, 146}, {18, 147}, {19, 148}, {22, 149}, {24, 150}, {25, 151}, {26, 152},
    {28, 153}, {31, 154}, {34, 156}, {35, 157}, {36, 158}, {38, 160}, {39, 159}, {43, 161}, {48, 162},
    {51, 163}, {52, 164}, {54, 165}, {60, 167}, {65, 168}, {67, 169}, {74, 171}};
constexpr ServiceRow kUdp6Rows[] = {
    {7, 176}, {33, 177}, {34, 179}, {35, 180}, {36, 181}, {38, 182}, {50, 183}, {62, 185}, {63, 186},
    {72, 187}, {75, 188}, {76, 189}};

constexpr auto kTcpTable = RowsOf(kTcpRows, 94);
constexpr auto kUdpTable = RowsOf(kUdpRows, 112);
constexpr auto kTcp6Table = RowsOf(kTcp6Rows, 172);
constexpr auto kUdp6Table = RowsOf(kUdp6Rows, 190);

int ServiceRowOf(const std::array<int16_t, kServices>& table, int service, int other)
{
    return service >= 0 && service < kServices ? table[static_cast<size_t>(service)] : other;
}

int IcmpRow(UINT type)
{
    if (type == 0)
        return 19;
    if (type >= 3 && type <= 6)
        return static_cast<int>(type) + 17;
    if (type >= 8 && type <= 18)
        return static_cast<int>(type) + 16;
    if (type >= 30 && type <= 40)
        return static_cast<int>(type) + 5;
    return 46;
}

int Icmp6Row(UINT type)
{
    if (type >= 1 && type <= 4)
        return static_cast<int>(type) + 115;
    if (type >= 128 && type <= 137)
        return static_cast<int>(type) - 8;
    if (type >= 141 && type <= 149)
        return static_cast<int>(type) - 11;
    if (type >= 151 && type <= 153)
        return static_cast<int>(type) - 12;
    return 142;
}

// The IPv4 and IPv6 rules read only the transport payload: its first byte (ICMP types) and the DHCP
// cookie of BOOTP messages.
struct Payload {
    const BYTE* Bytes = nullptr;
    UINT Length = 0;
};

bool HasDhcpCookie(Payload payload)
{
    const BYTE* p = payload.Bytes;
    return p != nullptr && payload.Length >= 240 && p[236] == 0x63 && p[237] == 0x82 && p[238] == 0x53 &&
           p[239] == 0x63;
}

// The first byte of a non-empty payload, or -1.
int FirstPayloadByte(Payload payload)
{
    return payload.Bytes != nullptr && payload.Length > 0 ? payload.Bytes[0] : -1;
}

PROTOCOL_ROWS IPv4Rows(Payload payload, int protocol, int service)
{
    PROTOCOL_ROWS rows;
    switch (protocol) {
    case 1: {
        rows.Group = 18;
        const int type = FirstPayloadByte(payload);
        if (type >= 0)
            rows.Leaf = IcmpRow(static_cast<UINT>(type));
        return rows;
    }
    case 2: rows.Leaf = 47; return rows;
    case 3: rows.Leaf = 16; return rows;
    case 8: rows.Leaf = 15; return rows;
    case 9: rows.Leaf = 48; return rows;
    case 47: rows.Leaf = 17; return rows;
    case 88: rows.Leaf = 49; return rows;
    case 89: rows.Leaf = 50; return rows;
    case 6:
        rows.Group = 52;
        rows.Leaf = ServiceRowOf(kTcpTable, service, 94);
        return rows;
    case 17:
        rows.Group = 95;
        if (service == PORT_SERVICE_BOOTPS || service == PORT_SERVICE_BOOTPC)
            rows.Leaf = HasDhcpCookie(payload) ? 97 : 96;
        else
            rows.Leaf = ServiceRowOf(kUdpTable, service, 112);
        return rows;
    default:
        rows.Leaf = 113;
        return rows;
    }
}

PROTOCOL_ROWS IPv6Rows(Payload payload, int protocol, int service)
{
    PROTOCOL_ROWS rows;
    switch (protocol) {
    case 58: {
        rows.Group = 115;
        const int type = FirstPayloadByte(payload);
        if (type >= 0)
            rows.Leaf = Icmp6Row(static_cast<UINT>(type));
        return rows;
    }
    case 6:
        rows.Group = 143;
        rows.Leaf = ServiceRowOf(kTcp6Table, service, 172);
        return rows;
    case 17:
        rows.Group = 173;
        if (service == PORT_SERVICE_BOOTPS || service == PORT_SERVICE_BOOTPC)
            rows.Leaf = HasDhcpCookie(payload) ? 175 : 174;
        else
            rows.Leaf = ServiceRowOf(kUdp6Table, service, 190);
        return rows;
    default:
        rows.Leaf = 191;
        return rows;
    }
}

bool HasSocket(int source, int destination, int socket)
{
    return source == socket || destination == socket;
}

int IpxRow(CPacket& packet)
{
    const int source = packet.GetIPXSourceSocket();
    const int destination = packet.GetIPXDestinationSocket();
    if (HasSocket(source, destination, 0x456))
        return 193;
    UINT length = 0;
    const BYTE* payload = packet.GetPayload(&length);
    if (HasSocket(source, destination, 0x451) && payload != nullptr && length >= 2) {
        switch ((static_cast<UINT>(payload[0]) << 8) | payload[1]) {
        case 0x1111: return 196;
        case 0x2222: return 197;
        case 0x3333: return 198;
        case 0x5555: return 199;
        case 0x7777: return 200;
        case 0x9999: return 201;
        default: break;
        }
    }
    if (HasSocket(source, destination, 0x9001) && payload != nullptr && length >= 5) {
        switch (payload[4]) {
        case 15: return 205;
        case 17: return 206;
        case 18: return 207;
        case 24: return 208;
        case 26: return 209;
        default: break;
        }
    }
    for (int socket = 0x550; socket <= 0x554; ++socket) {
        if (HasSocket(source, destination, socket))
            return 210;
    }
    static constexpr struct {
        int socket;
        int row;
    } kSocketRows[] = {{0x453, 212}, {0x452, 213}, {0x457, 214}, {0x900F, 215}, {0x9010, 216},
                       {0x9004, 194}, {0x455, 203}, {0x9086, 211}};
    for (const auto& entry : kSocketRows) {
        if (HasSocket(source, destination, entry.socket))
            return entry.row;
    }
    return 218;
}

int LlcRow(CPacket& packet)
{
    // The LLC header pointer promises one byte only: the SAP pair is read when both were captured.
    const BYTE* llc = packet.GetLLCHeader();
    UINT available = 0;
    const BYTE* frame = packet.GetFrame(&available);
    if (llc != nullptr && llc + 2 <= frame + available && llc[0] == 0x42 && llc[1] == 0x42)
        return 0;
    if (const BYTE* snap = packet.GetSNAPHeader()) {
        const UINT protocol = (static_cast<UINT>(snap[3]) << 8) | snap[4];
        if (protocol == 0x2000)
            return 4;
        if (protocol == 0x2001)
            return 5;
    }
    return 219;
}

int XnsRow(CPacket& packet)
{
    UINT length = 0;
    const BYTE* payload = packet.GetPayload(&length);
    if (payload == nullptr || length < 30)
        return NO_PROTOCOL_ROW;
    switch (payload[5]) {
    case 1: return 229;
    case 2: return 226;
    case 3: return 227;
    case 4: return 228;
    case 5: return 230;
    default: return NO_PROTOCOL_ROW;
    }
}
}  // namespace

namespace {
// `ipProtocol` is what GetIPProtocol answers; read only for IPv4 and IPv6 frames.
PROTOCOL_ROWS PlaceRows(CPacket& packet, Payload payload, int etherType, int ipProtocol, int service,
                        bool ipv6AsIPv4)
{
    if (etherType == 0x0800)
        return IPv4Rows(payload, ipProtocol, service);
    if (etherType == 0x86DD) {
        const int protocol = ipProtocol;
        return ipv6AsIPv4 ? IPv4Rows(payload, protocol == 58 ? -1 : protocol, service)
                          : IPv6Rows(payload, protocol, service);
    }
    PROTOCOL_ROWS rows;
    if (etherType >= 0x6001 && etherType <= 0x6007) {
        rows.Leaf = 7 + (etherType - 0x6001);
        return rows;
    }
    switch (etherType) {
    case 0x0806: rows.Leaf = 3; break;
    case 0x8035: rows.Leaf = 224; break;
    case 0x809B: rows.Leaf = 1; break;
    case 0x80F3: rows.Leaf = 2; break;
    case 0x8863: rows.Leaf = 222; break;
    case 0x8864: rows.Leaf = 223; break;
    case ETHERTYPE_NETBEUI: rows.Leaf = 220; break;
    case ETHERTYPE_OTHER_LLC: rows.Leaf = LlcRow(packet); break;
    case 0x0600: rows.Leaf = XnsRow(packet); break;
    case 0x8137: rows.Leaf = IpxRow(packet); break;
    default: rows.Leaf = 231; break;
    }
    return rows;
}
}  // namespace

PROTOCOL_ROWS PlaceProtocolRows(CPacket& packet, int service, bool ipv6AsIPv4)
{
    const int etherType = packet.GetEtherType();
    const bool ip = etherType == 0x0800 || etherType == 0x86DD;
    Payload payload;
    if (ip) {
        payload.Bytes = packet.GetPayload(&payload.Length);
        if (payload.Bytes == nullptr)
            payload.Length = 0;
    }
    return PlaceRows(packet, payload, etherType, ip ? packet.GetIPProtocol() : -1, service, ipv6AsIPv4);
}

PROTOCOL_ROWS PlaceProtocolRows(const FRAME_FACTS& facts, bool ipv6AsIPv4)
{
    return PlaceRows(*facts.Packet, {facts.Payload, facts.PayloadLength}, facts.EtherType, facts.IPProtocol,
                     facts.Service, ipv6AsIPv4);
}
