#include "PacketSummaryLine.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "AppPortDefinitions.h"
#include "CodeNames.h"
#include "EtherTypes.h"
#include "NetworkNames.h"
#include "Packet.h"
#include "PortDefinitions.h"
#include "PortService.h"
#include "ProtocolTables.h"

namespace {

constexpr int kIPv4 = ETHERTYPE_IPV4;
constexpr int kIPv6 = ETHERTYPE_IPV6;

// The least IP payload a protocol's summary reads; below it the line names the protocol only.
int MinimumPayload(int protocol)
{
    switch (protocol) {
    case 1:
        return 4;   // ICMP
    case 2:
        return 8;   // IGMP
    case 3:
        return 4;   // GGP
    case 6:
        return 20;  // TCP
    case 8:
        return 10;  // EGP
    case 17:
        return 8;   // UDP
    case 47:
        return 16;  // GRE
    case 58:
        return 4;   // ICMPv6: type, code and checksum
    case 88:
        return 12;  // IGRP
    case 89:
        return 24;  // OSPF
    default:
        return 0;
    }
}

const char* GetGGPTypeName(UINT type)
{
    switch (type) {
    case 0:
        return "Echo reply";
    case 2:
        return "ACK";
    case 8:
        return "Echo message";
    case 9:
        return "Network interface status";
    case 10:
        return "Negative ACK";
    case 12:
        return "Routing Update";
    default:
        return "unknown";
    }
}

// "FIN/SYN/..." of the flags set, without the last "/"; empty when none is.
char* FormatTcpFlags(UINT flags, char* out)
{
    static constexpr const char* kNames[] = {"FIN/", "SYN/", "RST/", "PSH/", "ACK/", "URG/"};
    char* o = out;
    for (int bit = 0; bit < 6; ++bit) {
        if ((flags & (1u << bit)) != 0) {
            std::memcpy(o, kNames[bit], 4);
            o += 4;
        }
    }
    if (o != out)
        --o;
    *o = '\0';
    return out;
}

}  // namespace

// The text being written and the frame it describes.
struct CPacketSummaryBuilder::Line {
    CPacket* Packet = nullptr;
    int Row = 0;
    char* Text = nullptr;
    size_t Length = 0;  // characters written so far
    int EtherType = -1;
    const BYTE* Payload = nullptr;
    UINT PayloadLength = 0;

    void Clear()
    {
        Length = 0;
        Text[0] = '\0';
    }
    void Append(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        if (Length + 1 >= PACKET_SUMMARY_TEXT_SIZE)
            return;
        va_list args;
        va_start(args, format);
        const int n = std::vsnprintf(Text + Length, PACKET_SUMMARY_TEXT_SIZE - Length, format, args);
        va_end(args);
        if (n > 0)
            Length = std::min(Length + static_cast<size_t>(n), static_cast<size_t>(PACKET_SUMMARY_TEXT_SIZE - 1));
    }
    // The EtherType's name and number: the line of a layer no decoder describes.
    void EtherTypeLine()
    {
        Clear();
        Append("%s (0x%4.4X)", GetEtherTypeName(EtherType), static_cast<UINT>(EtherType));
    }
};

char* CPacketSummaryBuilder::BuildSummary(int row, CPacket* packet, char* text)
{
    Line line;
    line.Packet = packet;
    line.Row = row;
    line.Text = text;
    line.Clear();
    if (packet == nullptr)
        return text;
    line.EtherType = packet->GetEtherType();
    if (line.EtherType < 0)
        return text;
    line.Payload = packet->GetPayload(&line.PayloadLength);
    if (line.Payload == nullptr)
        line.PayloadLength = 0;
    // The rules check what they read; a frame that still runs short keeps what was written.
    CProtocolDecoder::ReadGuard([&] {
        if (line.EtherType == kIPv4 || line.EtherType == kIPv6)
            BuildIPLine(line);
        else
            BuildLinkLine(line);
    });
    return text;
}

BOOL CPacketSummaryBuilder::TryDecoder(CProtocolDecoder* decoder, Line& line, const BYTE* payload, UINT length) const
{
    if (decoder == nullptr)
        return FALSE;
    decoder->Attach(line.Packet, 0);
    if (!decoder->Recognise(0))
        return FALSE;
    // A decoder's summary never needs more than what is left of the line; one that declines keeps
    // nothing it may have written.
    const size_t before = line.Length;
    char* const at = line.Text + before;
    char summary[PACKET_SUMMARY_TEXT_SIZE];
    summary[0] = '\0';
    if (!decoder->Summary(line.Row, payload, length, summary)) {
        line.Text[before] = '\0';
        return FALSE;
    }
    const size_t room = PACKET_SUMMARY_TEXT_SIZE - 1 - before;
    const size_t n = strnlen(summary, room);
    std::memcpy(at, summary, n);
    at[n] = '\0';
    line.Length = before + n;
    return TRUE;
}

BOOL CPacketSummaryBuilder::TrySlot(DecoderSlot slot, Line& line) const
{
    return TryDecoder(m_Slots[static_cast<int>(slot)], line, line.Payload, line.PayloadLength);
}

BOOL CPacketSummaryBuilder::TryApplication(ApplicationDecoder which, Line& line, UINT length) const
{
    return TryDecoder(m_Applications[static_cast<int>(which)], line, line.Payload, length);
}

BOOL CPacketSummaryBuilder::PortPairName(UINT portA, UINT portB, int ipProtocol, char* text, int size) const
{
    const CPortDefinitions* ports = m_Ports != nullptr ? m_Ports : GetAppPortDefinitions();
    if (ports != nullptr)
        return ports->GetPortPairName(portA, portB, ipProtocol, text, size);
    std::snprintf(text, static_cast<size_t>(size), "%u<->%u", std::min(portA, portB), std::max(portA, portB));
    return FALSE;
}

BOOL CPacketSummaryBuilder::MatchService(UINT portA, UINT portB, int ipProtocol, int service) const
{
    const CPortDefinitions* ports = m_Ports != nullptr ? m_Ports : GetAppPortDefinitions();
    return ports != nullptr ? ports->MatchService(portA, portB, ipProtocol, service) : FALSE;
}

// ---- Link layer ----------------------------------------------------------------------------------

void CPacketSummaryBuilder::BuildLinkLine(Line& line) const
{
    const CBoundedReader p(line.Payload, line.PayloadLength);
    switch (line.EtherType) {
    case ETHERTYPE_ARP:
        if (!TrySlot(DecoderSlot::ARP, line))
            line.EtherTypeLine();
        return;
    case ETHERTYPE_RARP:
        if (!TrySlot(DecoderSlot::RARP, line))
            line.EtherTypeLine();
        return;
    case ETHERTYPE_APPLETALK:
        if (!TrySlot(DecoderSlot::DDP, line))
            line.EtherTypeLine();
        return;
    case ETHERTYPE_AARP:
        if (!TrySlot(DecoderSlot::AARP, line))
            line.EtherTypeLine();
        return;
    case ETHERTYPE_IPX:
        if (!TrySlot(DecoderSlot::IPX, line))
            line.EtherTypeLine();
        return;
    case ETHERTYPE_NETBEUI:
        if (!TrySlot(DecoderSlot::NetBEUI, line))
            line.EtherTypeLine();
        return;
    case 0x8021:
    case 0x8023:
    case 0x8059:
    case 0x80FD:
    case 0xC021:
    case 0xC029:
    case 0xC02B:
    case 0xC02D:
    case 0xC223:
        if (!TrySlot(DecoderSlot::PPP, line))
            line.EtherTypeLine();
        return;
    case ETHERTYPE_OTHER_LLC:
        if (TrySlot(DecoderSlot::VTP, line) || TrySlot(DecoderSlot::STP, line) || TrySlot(DecoderSlot::CDP, line) ||
            TrySlot(DecoderSlot::CGMP, line))
            return;
        BuildLlcLine(line);
        return;
    case ETHERTYPE_XNS:
        if (p.Has(0, 30)) {
            line.Append("XNS IDP TYPE: %u (%s) LEN: %u NET (SRC: %" PRIu32 ", DEST: %" PRIu32 ")", p.U8(5),
                        GetIPXPacketTypeName(p.U8(5)), p.BE16(2), p.BE32(18), p.BE32(6));
        } else {
            line.EtherTypeLine();
        }
        return;
    case ETHERTYPE_PPPOE_DISCOVERY:
        if (p.Has(0, 6)) {
            line.Append("%s CODE: 0x%X (%s) SESS ID: %u LEN: %u", GetEtherTypeName(line.EtherType), p.U8(1),
                        GetPPPoECodeName(p.U8(1)), p.BE16(2), p.BE16(4));
        } else {
            line.EtherTypeLine();
        }
        return;
    case ETHERTYPE_PPPOE_SESSION:
        // The PPP protocol field follows the 6-byte session header.
        if (p.Has(0, 8)) {
            line.Append("%s SESS ID: %u LEN: %4u PROT: %u (%s)", GetEtherTypeName(line.EtherType), p.BE16(2),
                        p.BE16(4), p.BE16(6), GetPPPProtocolName(p.BE16(6)));
        } else {
            line.EtherTypeLine();
        }
        return;
    default:
        if (TrySlot(DecoderSlot::Loopback, line) || TrySlot(DecoderSlot::CGMP, line))
            return;
        line.EtherTypeLine();
        return;
    }
}

void CPacketSummaryBuilder::BuildLlcLine(Line& line) const
{
    const CBoundedReader h = line.Packet->GetLLCReader();
    if (!h.Has(0, 3)) {
        line.EtherTypeLine();
        return;
    }
    const UINT saps = ((static_cast<UINT>(h.U8(0)) << 8) | h.U8(1)) & 0xFEFEu;
    const UINT control = h.U8(2);
    if (saps == 0xAAAA && control == 3 && h.Has(3, 5)) {
        const UINT id = h.BE16(6);
        const char* name = GetEtherTypeName(static_cast<int>(id));
        if (strcasecmp(name, "unknown") != 0) {
            line.Append("SNAP %s", name);
        } else {
            BYTE oui[6] = {h.U8(3), h.U8(4), h.U8(5), 0, 0, 0};
            char vendor[MAC_NAME_TEXT_SIZE] = "unknown vendor";
            if (m_Names != nullptr)
                m_Names->GetVendorName(oui, vendor);
            line.Append("SNAP ORG: 0x%6.6X (%s) PID: 0x%X", static_cast<UINT>(h.BigEndian(3, 3)), vendor, id);
        }
        return;
    }
    const UINT dsap = h.U8(0);
    const UINT ssap = h.U8(1);
    if ((control & 3) == 3) {
        line.Append("LLC UC: 0x%2.2X (%s), DSAP: %s, SSAP: %s", control, GetLLCUCommandName(control), GetLLCSapName(dsap),
                    GetLLCSapName(ssap));
        return;
    }
    // S and I frames carry a second control byte.
    if (!h.Has(3, 1)) {
        line.EtherTypeLine();
        return;
    }
    const UINT received = static_cast<UINT>(h.U8(3)) >> 1;
    if ((control & 3) == 1) {
        line.Append("LLC SC: %s N(R)= %u, DSAP: %s, SSAP: %s", GetLLCSFrameName(control), received, GetLLCSapName(dsap),
                    GetLLCSapName(ssap));
        return;
    }
    line.Append("LLC INFO: N(S)= %u, N(R)= %u, DSAP: 0x%2.2X (%s), SSAP: 0x%2.2X (%s)", control >> 1, received, dsap,
                GetLLCSapName(dsap), ssap, GetLLCSapName(ssap));
}

// ---- IP ------------------------------------------------------------------------------------------

void CPacketSummaryBuilder::BuildIPLine(Line& line) const
{
    CPacket& packet = *line.Packet;
    const bool v6 = line.EtherType == kIPv6;
    const char* const ip = v6 ? "IPv6" : "IP";
    const CBoundedReader header = packet.GetNetworkReader();
    if (!header.Has(0, v6 ? 40 : 20)) {
        line.EtherTypeLine();
        return;
    }
    const int protocol = packet.GetIPProtocol();
    char protocolName[PACKET_TEXT_SIZE];
    CPacket::GetIPProtocolText(protocol, protocolName);
    if (!v6) {
        const int offset = (header.BE16(6) & 0x1FFF) * 8;
        if (offset > 0) {
            line.Append("%s (fragmented), Offset= %d", protocolName, offset);
            return;
        }
    }
    UINT n = 0;
    const BYTE* transport = packet.GetTransportHeader(&n);
    if (transport == nullptr)
        n = 0;
    // What the IP header and the IPv6 extension headers take, and the TTL (the IPv6 hop limit).
    const int headerLength = v6 ? (transport != nullptr ? static_cast<int>(transport - header.Data()) : 40)
                                : (header.U8(0) & 0x0F) * 4;
    const UINT ttl = v6 ? header.U8(7) : header.U8(8);
    char name[PACKET_TEXT_SIZE];
    packet.GetProtocolText(name);

    if (line.PayloadLength == 0 && protocol != 6 && protocol != 17) {
        line.Append(m_Options.HeadersOnly ? "%s %s [%d] <headers only>" : "%s %s [%d]", ip, protocolName,
                    static_cast<int>(n));
        return;
    }
    if (static_cast<int>(n) < MinimumPayload(protocol)) {
        line.Append("%s %s [%d] TTL= %u", ip, name, static_cast<int>(n), ttl);
        return;
    }
    const CBoundedReader p(line.Payload, line.PayloadLength);
    if (protocol == 58) {
        const UINT type = p.U8(0);
        if ((type == 128 || type == 129) && p.Has(0, 8))
            line.Append("ICMPv6 TYPE: %u (%s) CODE: %u ID: %u SEQ: %u", type, GetICMPv6TypeName(type), p.U8(1),
                        p.BE16(4), p.BE16(6));
        else
            line.Append("ICMPv6 TYPE: %u (%s) CODE: %u", type, GetICMPv6TypeName(type), p.U8(1));
        return;
    }
    BOOL written = TRUE;
    switch (protocol) {
    case 1:
        written = TrySlot(DecoderSlot::ICMP, line);
        break;
    case 2:
        written = TrySlot(DecoderSlot::IGMP, line);
        break;
    case 8:
        written = TrySlot(DecoderSlot::EGP, line);
        break;
    case 47:
        written = TrySlot(DecoderSlot::GRE, line);
        break;
    case 88:
        written = TrySlot(DecoderSlot::IGRP, line);
        break;
    case 89:
        written = TrySlot(DecoderSlot::OSPF, line);
        break;
    case 103:
        written = TryDecoder(m_Slots[static_cast<int>(DecoderSlot::PIM)], line, line.Payload, n);
        break;
    case 3: {
        const UINT type = p.U8(0);
        if (type == 2 || type == 10)
            line.Append("GGP TYPE: %u (%s) SEQ: %u", type, GetGGPTypeName(type), p.BE16(2));
        else if (type == 12 && p.Has(0, 8))
            line.Append("GGP TYPE: %u (%s) SEQ: %u DISTANCES: %u NETS: %u", type, GetGGPTypeName(type), p.BE16(2),
                        p.U8(5), p.U8(7));
        else
            line.Append("GGP TYPE: %u (%s)", type, GetGGPTypeName(type));
        break;
    }
    case 6:
        BuildTcpLine(line);
        break;
    case 17:
        BuildUdpLine(line);
        break;
    default:
        written = FALSE;
        break;
    }
    // A protocol without a decoder, or whose decoder wrote nothing: its name and header size.
    if (!written) {
        line.Clear();
        if (v6)
            line.Append("IPv6 %s HDR LEN= %d", name, headerLength);
        else
            line.Append("IP %s HDR LEN= %d, TTL= %u", name, headerLength, ttl);
    }
    if (packet.IsPPPoEIP())
        line.Append(" <PPPoE>");
}

// The transport data the IP lengths announce after a header of headerLength bytes, captured or not.
static UINT AnnouncedData(CPacket& packet, int etherType, const BYTE* transport, UINT headerLength)
{
    const CBoundedReader ip = packet.GetNetworkReader();
    if (transport == nullptr || ip.Data() == nullptr)
        return 0;
    const UINT before = static_cast<UINT>(transport - ip.Data());
    const UINT total = etherType == kIPv6 ? 40u + ip.BE16(4) : ip.BE16(2);
    return total > before + headerLength ? total - before - headerLength : 0;
}

void CPacketSummaryBuilder::BuildTcpLine(Line& line) const
{
    CPacket& packet = *line.Packet;
    UINT n = 0;
    const BYTE* header = packet.GetTransportHeader(&n);
    const CBoundedReader t(header, n);
    const UINT s = t.BE16(0);
    const UINT d = t.BE16(2);
    const UINT offset = (static_cast<UINT>(t.U8(12)) >> 4) * 4;
    char flags[32];
    FormatTcpFlags(t.U8(13), flags);
    const uint32_t sequence = t.BE32(4);
    const uint32_t acknowledgement = t.BE32(8);
    const UINT window = t.BE16(14);

    char ports[272];
    if (PortPairName(s, d, 6, ports, 260)) {
        const size_t used = std::strlen(ports);
        std::snprintf(ports + used, sizeof(ports) - used, " (%u->%u)", s, d);
    }
    auto details = [&] {
        line.Append("SEQ=%" PRIu32 ", ACK=%" PRIu32 ", Window= %u/%s", sequence, acknowledgement, window, flags);
    };
    // A data offset outside the segment leaves no data to describe.
    const bool sane = offset >= 20 && offset <= n;
    const UINT m = sane ? n - offset : 0;
    if (sane && (AnnouncedData(packet, line.EtherType, t.Data(), offset) == 0 || line.PayloadLength == 0)) {
        line.Append("TCP %s", ports);
        if (m_Options.ShowTCPDetails) {
            line.Append(" ");
            details();
        }
        return;
    }
    if (sane) {
        line.Append("TCP %s ", ports);
        const BOOL summaries = m_Options.ShowProtocolSummary;
        using A = ApplicationDecoder;
        if (TryApplication(A::NetBIOSName, line, m) || TryApplication(A::NetBIOSDatagram, line, m) ||
            TryApplication(A::NetBIOSSession, line, m))
            return;
        if (summaries && (TryApplication(A::BGP, line, m) || TryApplication(A::FTP, line, m) ||
                          TryApplication(A::HTTP, line, m) || TryApplication(A::IMAP, line, m) ||
                          TryApplication(A::IRC, line, m)))
            return;
        if (TryApplication(A::LPD, line, m) || TryApplication(A::MSN, line, m) || TryApplication(A::NTP, line, m))
            return;
        if (summaries && (TryApplication(A::NNTP, line, m) || TryApplication(A::POP3, line, m) ||
                          TryApplication(A::PPTP, line, m) || TryApplication(A::RTP, line, m) ||
                          TryApplication(A::RTSP, line, m)))
            return;
        if (MatchService(s, d, 6, PORT_SERVICE_SMB)) {
            if (m == 0) {
                if (m_Options.ShowTCPDetails)
                    details();
                return;
            }
            const CBoundedReader p(line.Payload, line.PayloadLength);
            static constexpr BYTE kSmb[4] = {0xFF, 0x53, 0x4D, 0x42};
            CProtocolDecoder* smb = m_Applications[static_cast<int>(A::SMB)];
            if (summaries && smb != nullptr && m >= 36 && p.Has(4, 4) && std::memcmp(p.Bytes(4, 4), kSmb, 4) == 0) {
                smb->Attach(line.Packet, 0);
                char summary[PACKET_SUMMARY_TEXT_SIZE];
                summary[0] = '\0';
                if (smb->Summary(line.Row, line.Payload + 4, m - 4, summary)) {
                    line.Append("%s", summary);
                    return;
                }
            }
            details();
        }
        if (summaries && (TryApplication(A::SMTP, line, m) || TryApplication(A::Telnet, line, m) ||
                          TryApplication(A::XMLServices, line, m)))
            return;
    }
    char name[PACKET_TEXT_SIZE];
    line.Clear();
    if (PortPairName(s, d, 6, name, PACKET_TEXT_SIZE))
        line.Append("TCP %s (%u->%u)", name, s, d);
    else
        line.Append("TCP %u->%u", s, d);
    if (m_Options.ShowTCPDetails) {
        line.Append(" ");
        details();
    }
}

void CPacketSummaryBuilder::BuildUdpLine(Line& line) const
{
    CPacket& packet = *line.Packet;
    UINT n = 0;
    const BYTE* header = packet.GetTransportHeader(&n);
    const CBoundedReader u(header, n);
    const UINT s = u.BE16(0);
    const UINT d = u.BE16(2);
    const UINT m = n - 8;
    char ports[272];
    if (PortPairName(s, d, 17, ports, 260)) {
        const size_t used = std::strlen(ports);
        std::snprintf(ports + used, sizeof(ports) - used, " (%u->%u) ", s, d);
    }
    if (AnnouncedData(packet, line.EtherType, u.Data(), 8) == 0) {
        line.Append("UDP %s", ports);
        return;
    }
    if (line.PayloadLength == 0) {
        line.Append(m_Options.HeadersOnly ? "UDP %s <headers only>" : "UDP %s", ports);
        return;
    }
    line.Append("UDP %s ", ports);
    using A = ApplicationDecoder;
    for (A which : {A::BOOTP, A::DNS, A::HSRP, A::NetBIOSName, A::NetBIOSDatagram, A::NetBIOSSession, A::NTP, A::RIP,
                    A::RIPng, A::RTP, A::RTSP, A::SIP, A::SNMP, A::SNMPTrap, A::SSDP, A::Syslog}) {
        if (TryApplication(which, line, m))
            return;
    }
    const CBoundedReader p(line.Payload, std::min(line.PayloadLength, m));
    if (MatchService(s, d, 17, PORT_SERVICE_TFTP) && m > 4 && p.Has(0, 4)) {
        // Strings end at their zero or at the end of the datagram, whichever comes first.
        auto text = [&](size_t at) {
            return std::pair<int, const char*>(static_cast<int>(strnlen(reinterpret_cast<const char*>(p.Data() + at),
                                                                        p.Length() - at)),
                                               reinterpret_cast<const char*>(p.Data() + at));
        };
        const UINT opcode = p.BE16(0);
        if (opcode == 1 || opcode == 2) {
            const auto file = text(2);
            const size_t modeAt = 2 + static_cast<size_t>(file.first) + 1;
            const auto mode = modeAt < p.Length() ? text(modeAt) : std::pair<int, const char*>(0, "");
            line.Append(opcode == 1 ? "RRQ %.*s, MODE %.*s" : "WRQ %.*s, MODE %.*s", file.first, file.second,
                        mode.first, mode.second);
        } else if (opcode == 3) {
            line.Append("DATA BLOCKSIZE %d", static_cast<int>(p.BE16(2)));
        } else if (opcode == 4) {
            line.Append("ACK BLOCKSIZE %d", static_cast<int>(p.BE16(2)));
        } else {
            const auto message = text(4);
            line.Append("ERROR CODE %d,TEXT %.*s", static_cast<int>(p.BE16(2)), message.first, message.second);
        }
        return;
    }
    if (TryApplication(A::XMLServices, line, m))
        return;
    char name[PACKET_TEXT_SIZE];
    line.Clear();
    if (PortPairName(s, d, 17, name, PACKET_TEXT_SIZE))
        line.Append("UDP %s (%u->%u) CHECKSUM= 0x%4.4X", name, s, d, u.BE16(6));
    else
        line.Append("UDP (%u->%u) CHECKSUM= 0x%4.4X", s, d, u.BE16(6));
}

CPacketSummaryDecoders::CPacketSummaryDecoders(CPacketSummaryBuilder& builder)
{
    builder.SetDecoder(DecoderSlot::ICMP, &m_ICMP);
    builder.SetDecoder(DecoderSlot::IGMP, &m_IGMP);
    m_Decoders.Install(builder);
}
