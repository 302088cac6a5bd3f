#include "ProtocolRows.h"

#include "PortService.h"
#include "ProtocolRowRules.h"
#include "ServiceRows.h"

namespace {

bool IsBootp(int service)
{
    return service == PORT_SERVICE_BOOTPS || service == PORT_SERVICE_BOOTPC;
}

// The IPv4 and IPv6 rules read only the transport payload: its first byte (ICMP types) and the DHCP
// cookie of BOOTP messages (BootpRow).
PROTOCOL_ROWS IPv4Rows(const CBoundedReader& payload, int protocol, int service)
{
    PROTOCOL_ROWS rows;
    switch (protocol) {
    case IP_PROTOCOL_ICMP: {
        rows.Group = ROW_ICMP;
        const int type = payload.U8Or(0, -1);
        if (type >= 0)
            rows.Leaf = IcmpTypeRow(type);
        return rows;
    }
    case IP_PROTOCOL_TCP:
        rows.Group = ROW_TCP;
        rows.Leaf = GetServiceRow(ServiceRowUse::FrameRows, IP_PROTOCOL_TCP, false, service);
        return rows;
    case IP_PROTOCOL_UDP:
        rows.Group = ROW_UDP;
        if (IsBootp(service))
            rows.Leaf = BootpRow(false, payload.Data(), payload.Length());
        else
            rows.Leaf = GetServiceRow(ServiceRowUse::FrameRows, IP_PROTOCOL_UDP, false, service);
        return rows;
    default:
        rows.Leaf = IPv4ProtocolRow(protocol);
        return rows;
    }
}

PROTOCOL_ROWS IPv6Rows(const CBoundedReader& payload, int protocol, int service)
{
    PROTOCOL_ROWS rows;
    switch (protocol) {
    case IP_PROTOCOL_ICMPV6: {
        rows.Group = ROW_ICMPV6;
        const int type = payload.U8Or(0, -1);
        if (type >= 0)
            rows.Leaf = Icmpv6TypeRow(type);
        return rows;
    }
    case IP_PROTOCOL_TCP:
        rows.Group = ROW_TCP6;
        rows.Leaf = GetServiceRow(ServiceRowUse::FrameRows, IP_PROTOCOL_TCP, true, service);
        return rows;
    case IP_PROTOCOL_UDP:
        rows.Group = ROW_UDP6;
        if (IsBootp(service))
            rows.Leaf = BootpRow(true, payload.Data(), payload.Length());
        else
            rows.Leaf = GetServiceRow(ServiceRowUse::FrameRows, IP_PROTOCOL_UDP, true, service);
        return rows;
    default:
        rows.Leaf = ROW_IPV6_OTHER;
        return rows;
    }
}

PROTOCOL_ROW IpxRow(CPacket& packet)
{
    const CBoundedReader data = packet.GetPayloadReader();
    return IpxSocketRow(packet.GetIPXSourceSocket(), packet.GetIPXDestinationSocket(), data.BE16Or(0, -1),
                        data.U8Or(4, -1));
}

// XNS frames of 30 bytes or more are placed by their IDP packet type (payload byte 5).
PROTOCOL_ROW XnsRow(CPacket& packet)
{
    const CBoundedReader idp = packet.GetPayloadReader();
    return idp.Has(0, 30) ? XnsPacketTypeRow(idp.U8(5)) : NO_PROTOCOL_ROW;
}

// `ipProtocol` is what GetIPProtocol answers; read only for IPv4 and IPv6 frames.
PROTOCOL_ROWS PlaceRows(CPacket& packet, const CBoundedReader& payload, int etherType, int ipProtocol, int service,
                        bool ipv6AsIPv4)
{
    if (etherType == ETHERTYPE_IPV4)
        return IPv4Rows(payload, ipProtocol, service);
    if (etherType == ETHERTYPE_IPV6) {
        // ICMPv6 has no IPv4 counterpart: the IPv4 rules leave it with the other protocols.
        return ipv6AsIPv4 ? IPv4Rows(payload, ipProtocol == IP_PROTOCOL_ICMPV6 ? -1 : ipProtocol, service)
                          : IPv6Rows(payload, ipProtocol, service);
    }
    PROTOCOL_ROWS rows;
    switch (etherType) {
    case ETHERTYPE_OTHER_LLC: rows.Leaf = PlaceLlcRow(packet); break;
    case ETHERTYPE_XNS: rows.Leaf = XnsRow(packet); break;
    case ETHERTYPE_IPX: rows.Leaf = IpxRow(packet); break;
    default: rows.Leaf = EtherTypeRow(etherType); break;
    }
    return rows;
}

}  // namespace

PROTOCOL_ROW PlaceLlcRow(CPacket& packet)
{
    // The LLC layer may hold one byte only: the SAP pair is read when both were captured.
    return LlcRow(packet.GetLLCReader().BE16Or(0, -1), packet.GetSNAPReader().BE16Or(3, -1));
}

PROTOCOL_ROWS PlaceProtocolRows(CPacket& packet, int service, bool ipv6AsIPv4)
{
    const int etherType = packet.GetEtherType();
    const bool ip = IsIPEtherType(etherType);
    const CBoundedReader payload = ip ? packet.GetPayloadReader() : CBoundedReader{};
    return PlaceRows(packet, payload, etherType, ip ? packet.GetIPProtocol() : -1, service, ipv6AsIPv4);
}

PROTOCOL_ROWS PlaceProtocolRows(const FRAME_FACTS& facts, bool ipv6AsIPv4)
{
    return PlaceRows(*facts.Packet, facts.PayloadReader(), facts.EtherType, facts.IPProtocol,
                     facts.Service, ipv6AsIPv4);
}
