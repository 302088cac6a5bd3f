#include "TransportDispatchTable.h"

#include <cstdio>

#include "AppPortDefinitions.h"
#include "DecoderLines.h"
#include "Packet.h"
#include "PortService.h"

namespace {

using K = TransportEntryKind;
using A = ApplicationDecoder;

constexpr TRANSPORT_DISPATCH_ENTRY Decoder(A which)
{
    return {K::Decoder, static_cast<int>(which), nullptr};
}

constexpr TRANSPORT_DISPATCH_ENTRY Service(int service, const char* title)
{
    return {K::Service, service, title};
}

constexpr int kNewsOverTLSPort = 563;
// An IPX header is 30 bytes: a shorter payload on the IPX service's ports is not IPX.
constexpr int kIPXHeader = 30;
constexpr int kSPXHeader = 12;
constexpr BYTE kSPXPacketType = 5;
constexpr BYTE kSPXIIBit = 0x08;

// The order is binding: the first entry that applies decodes the payload.
constexpr TRANSPORT_DISPATCH_ENTRY kEntries[] = {
    Decoder(A::BGP),
    Decoder(A::BOOTP),
    Decoder(A::DNS),
    Decoder(A::FTP),
    Service(PORT_SERVICE_FTP_DATA, "File Transfer Protocol (FTP data)"),
    Decoder(A::HSRP),
    Decoder(A::HTTP),
    Service(PORT_SERVICE_HTTPS, "Secure HyperText Transfer Protocol (HTTPS)"),
    Decoder(A::IMAP),
    Decoder(A::IRC),
    Service(PORT_SERVICE_KERBEROS, "Kerberos Network Authentication"),
    Decoder(A::LPD),
    Decoder(A::MSN),
    Decoder(A::NetBIOSName),
    Decoder(A::NetBIOSDatagram),
    Decoder(A::NetBIOSSession),
    {K::IPXOverIP, PORT_SERVICE_IPX, nullptr},
    Service(PORT_SERVICE_LDAP, "Lightweight Directory Access Protocol (LDAP)"),
    Service(PORT_SERVICE_NFS, "Network File System Protocol (NFS)"),
    Decoder(A::NNTP),
    Decoder(A::NTP),
    {K::Port, kNewsOverTLSPort, "Secure Network News Protocol (S-NNTP)"},
    Decoder(A::POP3),
    Decoder(A::PPTP),
    Service(PORT_SERVICE_RTELNET, "Remote TELNET Protocol (RTELNET)"),
    Decoder(A::RIP),
    Decoder(A::RIPng),
    Decoder(A::RTP),
    Decoder(A::RTSP),
    Decoder(A::SIP),
    Decoder(A::SMTP),
    {K::DirectSMB, PORT_SERVICE_SMB, nullptr},
    Decoder(A::SNMP),
    Decoder(A::SNMPTrap),
    Service(PORT_SERVICE_SOCKS, "SOCKS"),
    Service(PORT_SERVICE_SQLNET_V2, "SQL*Net v2 Protocol"),
    Service(PORT_SERVICE_SQLNET_V1, "SQL*Net v1 Protocol"),
    Decoder(A::SSDP),
    Decoder(A::Syslog),
    Decoder(A::Telnet),
    Service(PORT_SERVICE_TFTP, "Trival File Transfer Protocol (TFTP)"),
    Decoder(A::XMLServices),
};
static_assert(std::size(kEntries) == 42);

constexpr BIT_FIELD_ENTRY kSPXConnectionControl[] = {
    {0, 0, "(no flags)"},       {0x01, 1, "Extended header"}, {0x02, 1, "(reserved)"},
    {0x04, 1, "Negotiate (SPX II)"}, {0x08, 1, "SPX II"},      {0x10, 1, "End of message"},
    {0x20, 1, "Attention"},     {0x40, 1, "Acknowledgement"}, {0x80, 1, "System packet"},
};

UINT PortOf(int port)
{
    return port >= 0 ? static_cast<UINT>(port) : 0xFFFFFFFFu;
}

}  // namespace

std::span<const TRANSPORT_DISPATCH_ENTRY> CTransportDispatchTable::GetEntries()
{
    return kEntries;
}

void CTransportDispatchTable::SetDecoder(ApplicationDecoder which, CProtocolDecoder* decoder)
{
    const int index = static_cast<int>(which);
    if (index >= 0 && index < static_cast<int>(ApplicationDecoder::Count))
        m_Decoders[index] = decoder;
}

CProtocolDecoder* CTransportDispatchTable::GetDecoder(ApplicationDecoder which) const
{
    const int index = static_cast<int>(which);
    return index >= 0 && index < static_cast<int>(ApplicationDecoder::Count) ? m_Decoders[index] : nullptr;
}

const CPortDefinitions* CTransportDispatchTable::Ports() const
{
    return m_Ports != nullptr ? m_Ports : GetAppPortDefinitions();
}

int CTransportDispatchTable::DecodeHeader(CProtocolDecoder& lines, CPacket* packet, int ipProtocol, int* headerLength)
{
    const int start = lines.GetOffset();
    CProtocolDecoder& header = ipProtocol == IP_PROTOCOL_TCP ? static_cast<CProtocolDecoder&>(m_TCP) : m_UDP;
    lines.ShareOutput(&header);
    header.Attach(packet, start);
    lines.SetOffset(header.Decode(0));
    *headerLength = 8;
    if (ipProtocol == IP_PROTOCOL_TCP) {
        // The data offset nibble; a header whose length byte was not captured ends the dispatch.
        const CBoundedReader frame = lines.Frame();
        if (!frame.Has(static_cast<size_t>(start) + 12))
            return -1;
        *headerLength = (frame.U8(static_cast<size_t>(start) + 12) >> 4) * 4;
    }
    return start;
}

int CTransportDispatchTable::Decode(CProtocolDecoder& lines, CPacket* packet, int ipProtocol)
{
    if (packet == nullptr || !IsTcpOrUdpProtocol(ipProtocol))
        return lines.GetOffset();
    int headerLength = 0;
    const int start = DecodeHeader(lines, packet, ipProtocol, &headerLength);
    UINT ipPayload = 0;  // bytes behind the IP header (and its extension headers)
    packet->GetTransportHeader(&ipPayload);
    if (start < 0 || static_cast<int>(ipPayload) < headerLength || start + headerLength > lines.GetLength())
        return lines.GetOffset();
    // A UDP header that reaches the end of the frame has nothing behind it; a TCP data offset under
    // five words is no header at all.
    if ((ipProtocol == IP_PROTOCOL_UDP && start + headerLength >= lines.GetLength()) ||
        (ipProtocol == IP_PROTOCOL_TCP && headerLength < 20))
        return lines.GetOffset();
    const int remaining = static_cast<int>(ipPayload) - headerLength;
    if (lines.IsHeadersOnly() || packet->GetPayload(nullptr) == nullptr)
        return lines.GetOffset();
    if (remaining == 0) {
        lines.AddRawData("Extra Bytes", TVI_ROOT);
        return lines.GetOffset();
    }
    const int data = start + headerLength;
    lines.SetOffset(data);
    for (const TRANSPORT_DISPATCH_ENTRY& entry : kEntries) {
        if (entry.kind == K::Decoder) {
            CProtocolDecoder* decoder = m_Decoders[entry.what];
            if (decoder == nullptr)
                continue;
            lines.ShareOutput(decoder);
            decoder->Attach(packet, data);
            if (!decoder->Recognise(0))
                continue;
            lines.SetOffset(decoder->Decode(0));
            return lines.GetOffset();
        }
        if (!Applies(entry, packet, ipProtocol, remaining))
            continue;
        if (entry.kind == K::IPXOverIP)
            AddIPXOverIP(lines, packet, data);
        else if (entry.kind == K::DirectSMB)
            AddDirectSMB(lines, packet, data, remaining);
        else
            AddServiceNode(lines, entry.title, data);
        return lines.GetOffset();
    }
    AddUnknownPayload(lines, packet, ipProtocol, data, remaining);
    return lines.GetOffset();
}

bool CTransportDispatchTable::Applies(const TRANSPORT_DISPATCH_ENTRY& entry, CPacket* packet, int ipProtocol,
                                      int remaining)
{
    const UINT source = PortOf(packet->GetSourcePort());
    const UINT destination = PortOf(packet->GetDestinationPort());
    if (entry.kind == K::Port)
        return source == static_cast<UINT>(entry.what) || destination == static_cast<UINT>(entry.what);
    const CPortDefinitions* ports = Ports();
    if (ports == nullptr || !ports->MatchService(source, destination, ipProtocol, entry.what))
        return false;
    return entry.kind != K::IPXOverIP || remaining > kIPXHeader;
}

void CTransportDispatchTable::AddServiceNode(CProtocolDecoder& lines, const char* title, int data)
{
    const HTREEITEM node = lines.AddProtocolNode(title);
    lines.SetOffset(data);
    lines.DumpRemaining(node);
}

void CTransportDispatchTable::AddIPXOverIP(CProtocolDecoder& lines, CPacket* packet, int data)
{
    HTREEITEM last = lines.AddProtocolNode("Novell IPX over IP (IPX)");
    const HTREEITEM ipx = last;
    lines.SetOffset(data);
    UINT payloadLength = 0;
    packet->GetPayload(&payloadLength);
    CProtocolDecoder::ReadGuard([&] {
        const CBoundedReader frame = lines.Frame();
        const size_t h = static_cast<size_t>(data);
        char text[64];
        auto field = [&](const char* label, HTREEITEM parent, int length) {
            return lines.AddFieldLine(label, parent, length, text);
        };
        auto address = [&](size_t at, int count) {
            const BYTE* b = frame.Bytes(at, static_cast<size_t>(count));
            if (count == 4)
                FormatFieldText(text, sizeof(text), "%2.2X-%2.2X-%2.2X-%2.2X", b[0], b[1], b[2], b[3]);
            else
                FormatFieldText(text, sizeof(text), "%2.2X:%2.2X:%2.2X:%2.2X:%2.2X:%2.2X", b[0], b[1], b[2], b[3], b[4], b[5]);
        };
        frame.Require(h, kIPXHeader);
        FormatFieldText(text, sizeof(text), "0x%4.4X", frame.BE16(h));
        field("Checksum:", ipx, 2);
        FormatFieldText(text, sizeof(text), "%u", frame.BE16(h + 2));
        field("Length:", ipx, 2);
        FormatFieldText(text, sizeof(text), "%u", frame.U8(h + 4));
        field("Transport control:", ipx, 1);
        const BYTE packetType = frame.U8(h + 5);
        FormatFieldText(text, sizeof(text), "%u", packetType);
        field("Packet type:", ipx, 1);
        address(h + 6, 4);
        field("Destination network:", ipx, 4);
        address(h + 10, 6);
        field("Destination node:", ipx, 6);
        FormatFieldText(text, sizeof(text), "0x%X", frame.BE16(h + 16));
        field("Destination socket:", ipx, 2);
        address(h + 18, 4);
        field("Source network:", ipx, 4);
        address(h + 22, 6);
        field("Source node:", ipx, 6);
        FormatFieldText(text, sizeof(text), "0x%X", frame.BE16(h + 28));
        field("Source socket:", ipx, 2);
        if (packetType != kSPXPacketType || payloadLength <= kIPXHeader + kSPXHeader)
            return;
        const size_t s = h + kIPXHeader;
        const BYTE control = frame.U8(s);
        const bool spx2 = (control & kSPXIIBit) != 0;
        last = lines.AddProtocolNode(spx2 ? "Netware Sequenced Packet Exchange II (SPX II)"
                                          : "Netware Sequenced Packet Exchange (SPX)");
        FormatFieldText(text, sizeof(text), "0x%X", control);
        const HTREEITEM controlLine = field("Connection control:", last, 1);
        lines.AddBitFieldLines(controlLine, frame.Bytes(s, 1), 1, 8, 0, kSPXConnectionControl, TRUE);
        FormatFieldText(text, sizeof(text), "%u", frame.U8(s + 1));
        field("Datastream type:", last, 1);
        const struct {
            const char* Label;
            size_t At;
        } words[] = {{"Source connection ID:", 2},  {"Destination connection ID:", 4}, {"Sequence number:", 6},
                     {"ACK number:", 8},            {"Allocation number:", 10},         {"Negotiate size:", 12}};
        for (const auto& word : words) {
            if (word.At == 12 && !spx2)
                break;
            FormatFieldText(text, sizeof(text), "%u", frame.BE16(s + word.At));
            field(word.Label, last, 2);
        }
    });
    lines.DumpRemaining(last);
}

void CTransportDispatchTable::AddDirectSMB(CProtocolDecoder& lines, CPacket* packet, int data, int remaining)
{
    const HTREEITEM node = lines.AddProtocolNode("SMB (Direct-Hosted)");
    lines.SetOffset(data);
    const CBoundedReader frame = lines.Frame();
    const size_t at = static_cast<size_t>(data);
    // The four bytes of type and length are read only when the segment and the frame hold them.
    if (remaining >= 4 && frame.Has(at, 4)) {
        char text[32];
        FormatFieldText(text, sizeof(text), "%u", frame.U8(at));
        lines.AddFieldLine("Message Type:", node, 1, text);
        FormatFieldText(text, sizeof(text), "%u", static_cast<UINT>(frame.BigEndian(at + 1, 3)));
        lines.AddFieldLine("Length:", node, 3, text);
        if (CProtocolDecoder* smb = m_Decoders[static_cast<int>(ApplicationDecoder::SMB)]) {
            // The SMB decoder is told where its header begins: the frame's address of it.
            const intptr_t header = reinterpret_cast<intptr_t>(frame.Data() + at + 4);
            lines.ShareOutput(smb);
            smb->Attach(packet, lines.GetOffset());
            if (smb->Recognise(header)) {
                lines.SetOffset(smb->Decode(header));
                return;
            }
        }
    }
    lines.AddRawData("Protocol Data", TVI_ROOT);
}

void CTransportDispatchTable::AddUnknownPayload(CProtocolDecoder& lines, CPacket* packet, int ipProtocol, int data,
                                                int remaining)
{
    const UINT source = PortOf(packet->GetSourcePort());
    const UINT destination = PortOf(packet->GetDestinationPort());
    const CPortDefinitions* ports = Ports();
    // Definition names may hold 83 characters: the buffer takes the longest.
    char name[PORT_NAME_SIZE] = "";
    const bool named =
        ports != nullptr && ports->GetPortPairName(source, destination, ipProtocol, name, sizeof(name)) != FALSE;
    const char* transport = ipProtocol == IP_PROTOCOL_TCP ? "TCP" : "UDP";
    const char* plural = remaining > 1 ? "s" : "";
    char title[PORT_NAME_SIZE + 64];
    if (named)
        FormatFieldText(title, sizeof(title), "%s %s (%u->%u), %d byte%s", transport, name, source, destination,
                      remaining, plural);
    else
        FormatFieldText(title, sizeof(title), "%s (%u->%u), %d byte%s", transport, source, destination, remaining, plural);
    AddServiceNode(lines, title, data);
}
