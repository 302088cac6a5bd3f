#include "IPXDecoder.h"

#include <algorithm>
#include <cstdio>

#include "CodeNames.h"
#include "EtherTypes.h"
#include "FieldTable.h"
#include "ProtocolDecoder.h"
#include "LinkDecoderSupport.h"
#include "Packet.h"
#include "ProtocolTables.h"

namespace {

constexpr int kIPXHeader = 30;
constexpr int kSPXHeader = 12;
constexpr int kSPXIIHeader = 14;
constexpr UINT kPacketTypeSPX = 5;
constexpr UINT kPacketTypeNetBIOS = 20;
constexpr BYTE kSPXII = 0x08;
constexpr size_t kRouteTable = 32;

enum class Kind { Diagnostics, IGRP, IPXWAN, NetBIOS, NCP, NLSP, NMPI, RIP, SAP, Serialization, SNMP, SNMPTrap, Ping };

struct SERVICE_SOCKET {
    UINT First;
    UINT Last;
    int Minimum;  // data bytes needed when only the destination socket matches; 0: none
    Kind What;
};

// In the order they are tried; the first match takes the data.
constexpr SERVICE_SOCKET kServices[] = {
    {0x0456, 0x0456, 0, Kind::Diagnostics},
    {0x85BE, 0x85BE, 0, Kind::IGRP},
    {0x9004, 0x9004, 13, Kind::IPXWAN},
    {0x0455, 0x0455, 18, Kind::NetBIOS},
    {0x0451, 0x0451, 6, Kind::NCP},
    {0x9001, 0x9001, 9, Kind::NLSP},
    {0x0550, 0x0554, 0, Kind::NMPI},
    {0x0453, 0x0453, 8, Kind::RIP},
    {0x0452, 0x0452, 0, Kind::SAP},
    {0x0457, 0x0457, 0, Kind::Serialization},
    {0x900F, 0x900F, 0, Kind::SNMP},
    {0x9010, 0x9010, 0, Kind::SNMPTrap},
    {0x9086, 0x9086, 0, Kind::Ping},
};

// The summary's services, in its own order, with its own minimums.
constexpr SERVICE_SOCKET kSummaryServices[] = {
    {0x9004, 0x9004, 13, Kind::IPXWAN},
    {0x0451, 0x0451, 3, Kind::NCP},
    {0x9001, 0x9001, 8, Kind::NLSP},
    {0x0455, 0x0455, 18, Kind::NetBIOS},
    {0x0550, 0x0554, 0, Kind::NMPI},
    {0x0453, 0x0453, 8, Kind::RIP},
    {0x0452, 0x0452, 0, Kind::SAP},
};

bool InRange(const SERVICE_SOCKET& s, UINT socket) { return socket >= s.First && socket <= s.Last; }

// The source socket alone, or the destination socket with enough data.
bool Matches(const SERVICE_SOCKET& s, UINT source, UINT destination, int dataLength)
{
    return InRange(s, source) || (InRange(s, destination) && dataLength >= s.Minimum);
}

const BIT_FIELD_ENTRY kNameTypeFlags[] = {
    {0x00, 0, "(no flags)"},
    {0x01, 1, "Name deregistered"},
    {0x02, 1, "Name duplicated"},
    {0x04, 1, "Name registered"},
    {0x40, 1, "Name in use"},
    {0x80, 1, "Group name"},
};

const BIT_FIELD_ENTRY kConnectionControlFlags[] = {
    {0x00, 0, "(no flags)"},
    {0x08, 1, "Resend Needed"},
    {0x10, 1, "End of Message"},
    {0x20, 1, "Attention"},
    {0x40, 1, "Acknowledgement Required"},
    {0x80, 1, "System Packet"},
};

using F = FieldShown;

constexpr FIELD_LINE kNlspLanHello[] = {
    {"Circuit type:", 1, F::Hex2, nullptr, 0x3}, {"Source ID:", 6, F::MAC}, {"Holding time:", 2, F::Decimal},
    {"Packet length:", 2, F::Decimal}, {"Priority:", 1, F::Decimal, nullptr, 0x7F}, {"LAN ID:", 6, F::MAC},
    {"LAN ID pseudonode ID:", 1, F::Decimal},
};
constexpr FIELD_LINE kNlspWanHello[] = {
    {"Circuit type:", 1, F::Hex2, nullptr, 0x3}, {"Source ID:", 6, F::MAC}, {"Holding time:", 2, F::Decimal},
    {"Packet length:", 2, F::Decimal}, {"Local WAN circuit ID:", 7, F::Hex2, nullptr, 0x3, 1},
};
constexpr FIELD_LINE kNlspLinkState[] = {
    {"Packet length:", 2, F::Decimal}, {"Lifetime:", 2, F::Seconds, nullptr, 0x7FFF}, {"LSP ID:", 6, F::MAC},
    {"LSP ID pseudonode ID:", 1, F::Decimal}, {"LSP ID LSP Number:", 1, F::Decimal},
    {"Sequence number:", 4, F::Decimal}, {"Checksum:", 2, F::Hex4}, {"Flags:", 1, F::Hex2, nullptr, 0x3},
};
constexpr FIELD_LINE kNlspCompleteSequence[] = {
    {"Packet Length:", 2, F::Decimal}, {"Source ID:", 6, F::MAC},
    {"Source ID pseudonode ID:", 1, F::Decimal}, {"Start LSP ID:", 6, F::MAC},
    {"Start LSP ID pseudonode ID:", 1, F::Decimal}, {"Start LSP ID LSP Number:", 1, F::Decimal},
    {"End LSP ID:", 6, F::MAC}, {"End LSP ID pseudonode ID:", 1, F::Decimal},
    {"End LSP ID LSP Number:", 1, F::Decimal},
};
constexpr FIELD_LINE kNlspPartialSequence[] = {
    {"Packet Length:", 2, F::Decimal}, {"Source ID:", 6, F::MAC},
    {"Source ID pseudonode ID:", 1, F::Decimal},
};

char* FormatNetwork(const BYTE* n, char* out)
{
    FormatFieldText(out, 16, "%2.2X-%2.2X-%2.2X-%2.2X", n[0], n[1], n[2], n[3]);
    return out;
}

}  // namespace

BOOL CIPXDecoder::Recognise(intptr_t /*start*/)
{
    return m_Packet != nullptr && m_Packet->GetEtherType() == ETHERTYPE_IPX ? TRUE : FALSE;
}

CProtocolDecoder* CIPXDecoder::EmbeddedDecoder(Embedded which) const
{
    if (m_View == nullptr)
        return nullptr;
    switch (which) {
    case Embedded::IGRP:
        return m_View->GetDecoder(DecoderSlot::IGRP);
    case Embedded::SMB:
        return m_View->GetApplicationDecoder(ApplicationDecoder::SMB);
    case Embedded::SNMP:
        return m_View->GetApplicationDecoder(ApplicationDecoder::SNMP);
    case Embedded::SNMPTrap:
        return m_View->GetApplicationDecoder(ApplicationDecoder::SNMPTrap);
    }
    return nullptr;
}

void CIPXDecoder::HandOver(Embedded which, HTREEITEM parent)
{
    CProtocolDecoder* sub = EmbeddedDecoder(which);
    if (sub != nullptr && m_Offset < m_Length) {
        ShareOutput(sub);
        SharePacket(sub, m_Offset);
        const intptr_t data = reinterpret_cast<intptr_t>(m_Data + m_Offset);
        if (sub->Recognise(data)) {
            // Forward only and inside the frame, whatever the other decoder answers.
            m_Offset = std::clamp(sub->Decode(data), m_Offset, m_Length);
            return;
        }
    }
    AddRawData("Protocol Data", parent);
}

int CIPXDecoder::Decode(intptr_t start)
{
    if (!Recognise(0))
        return m_Offset;
    const BYTE* header = start != 0 ? reinterpret_cast<const BYTE*>(start) : m_Packet->GetIPXHeader(nullptr);
    const HTREEITEM node = AddProtocolNode("Internetwork Packet Exchange");
    const int h = FrameOffsetOf(*this, header);
    if (h < 0 || !Frame().Has(static_cast<size_t>(h), kIPXHeader)) {
        if (!DumpRemaining(node))
            AddField("(headers only)", node, 0);
        return m_Offset;
    }
    m_Offset = h;
    const CBoundedReader frame = Frame();
    const int ipxLength = start != 0 ? m_Length - h : frame.BE16(static_cast<size_t>(h) + 2);
    if (ipxLength < kIPXHeader) {
        DumpRemaining(node);
        return m_Offset;
    }
    if (m_HeadersOnly && h + kIPXHeader >= m_Length) {
        AddField("(headers only)", node, 0);
        return m_Offset;
    }
    const UINT source = frame.BE16(static_cast<size_t>(h) + 28);
    const UINT destination = frame.BE16(static_cast<size_t>(h) + 16);
    ReadGuard([&] {
        AddHeaderLines(node, static_cast<size_t>(h));
        Service s{node, static_cast<size_t>(m_Offset), ipxLength - kIPXHeader, frame.U8(static_cast<size_t>(h) + 5), false};
        if (m_Offset + s.DataLength > m_Length) {
            AddRawData("Raw Data", TVI_ROOT);
            return;
        }
        if (s.PacketType == kPacketTypeSPX && s.DataLength >= kSPXHeader) {
            const UINT control = frame.U8(s.Data);
            const bool two = (control & kSPXII) != 0;
            s.Current = AddProtocolNode(two ? "Sequenced Packet Exchange II (SPX II)" : "Sequenced Packet Exchange (SPX)");
            s.SPX = true;
            AddFormattedField(*this, "Connection control:", s.Current, 1, TRUE, "0x%X", control);
            AddFormattedField(*this, "Datastream type:", s.Current, 1, TRUE, "%u", frame.U8(s.Data + 1));
            AddFormattedField(*this, "Source connection ID:", s.Current, 2, TRUE, "%u", frame.BE16(s.Data + 2));
            AddFormattedField(*this, "Destination connection ID:", s.Current, 2, TRUE, "%u", frame.BE16(s.Data + 4));
            AddFormattedField(*this, "Sequence number:", s.Current, 2, TRUE, "%u", frame.BE16(s.Data + 6));
            AddFormattedField(*this, "ACK number:", s.Current, 2, TRUE, "%u", frame.BE16(s.Data + 8));
            AddFormattedField(*this, "Allocation number:", s.Current, 2, TRUE, "%u", frame.BE16(s.Data + 10));
            if (two)
                AddFormattedField(*this, "Negotiate size:", s.Current, 2, TRUE, "%u", frame.BE16(s.Data + 12));
            s.DataLength -= two ? kSPXIIHeader : kSPXHeader;
            s.Data = static_cast<size_t>(m_Offset);
        }
        if (!DecodeService(s, source, destination)) {
            char title[96];
            FormatFieldText(title, sizeof(title), "%s Protocol (0x%X->0x%X), %d byte(s)", s.SPX ? "SPX" : "IPX", source,
                            destination, m_Length - m_Offset);
            AddRawData(title, TVI_ROOT);
        }
    });
    AddRawData("Extra Bytes", TVI_ROOT);
    return m_Offset;
}

void CIPXDecoder::AddHeaderLines(HTREEITEM node, size_t h)
{
    const CBoundedReader frame = Frame();
    char text[MAC_TEXT_SIZE];
    AddFormattedField(*this, "Checksum:", node, 2, TRUE, "0x%4.4X", frame.BE16(h));
    AddFormattedField(*this, "Length:", node, 2, TRUE, "%u", frame.BE16(h + 2));
    AddFormattedField(*this, "Transport control:", node, 1, TRUE, "%u", frame.U8(h + 4));
    const UINT type = frame.U8(h + 5);
    AddFormattedField(*this, "Packet type:", node, 1, TRUE, "%u (%s)", type, GetIPXTypeFieldName(type));
    auto address = [&](const char* network, const char* host, const char* socketLabel, size_t at) {
        AddFormattedField(*this, network, node, 4, TRUE, "%s", FormatNetwork(frame.Bytes(at, 4), text));
        AddFormattedField(*this, host, node, 6, TRUE, "%s", FormatMacText(frame.Bytes(at + 4, 6), text));
        const UINT socket = frame.BE16(at + 10);
        AddFormattedField(*this, socketLabel, node, 2, TRUE, "0x%X (%s)", socket, GetIPXSocketName(socket));
    };
    address("Destination network:", "Destination node:", "Destination socket:", h + 6);
    address("Source network:", "Source node:", "Source socket:", h + 18);
}

bool CIPXDecoder::DecodeService(const Service& s, UINT source, UINT destination)
{
    const SERVICE_SOCKET* match = nullptr;
    for (const SERVICE_SOCKET& service : kServices) {
        if (Matches(service, source, destination, s.DataLength)) {
            match = &service;
            break;
        }
    }
    if (match == nullptr)
        return false;
    switch (match->What) {
    case Kind::Diagnostics: AddDump("IPX Diagnostic Support Protocol (DIAGNOSTIC)"); break;
    case Kind::IGRP: HandOver(Embedded::IGRP, s.Current); break;
    case Kind::IPXWAN: AddDump("Internetwork Packet Exchange for WANs"); break;
    case Kind::NetBIOS: DecodeNetBIOS(s); break;
    case Kind::NCP: DecodeNCP(s); break;
    case Kind::NLSP: DecodeNLSP(s); break;
    case Kind::NMPI: DecodeNMPI(s); break;
    case Kind::RIP: DecodeRIP(s); break;
    case Kind::SAP: DecodeSAP(s); break;
    case Kind::Serialization: AddDump("Serialization"); break;
    case Kind::SNMP: DecodeSNMP(s, "Simple Network Monitoring Protocol (SNMP)", Embedded::SNMP); break;
    case Kind::SNMPTrap: DecodeSNMP(s, "SNMP Trap", Embedded::SNMPTrap); break;
    case Kind::Ping: AddDump("IPX Ping (PING)"); break;
    }
    return true;
}

void CIPXDecoder::AddDump(const char* title)
{
    const HTREEITEM node = AddProtocolNode(title);
    if (m_Offset < m_Length)
        m_Offset = AddHexLines(node, m_Data + m_Offset, static_cast<UINT>(m_Length - m_Offset));
}

void CIPXDecoder::AddRoutes(HTREEITEM node, size_t data)
{
    const CBoundedReader frame = Frame();
    const HTREEITEM routes = AddExpandedField("Routes:", node, 0);
    char label[16];
    char text[16];
    for (int i = 0; i < 8; ++i) {
        const size_t at = data + 4 * static_cast<size_t>(i);
        FormatFieldText(label, sizeof(label), "Route #%d", i);
        if (frame.BE32(at) == 0)
            AddFieldLine(label, routes, 4, "(not specified)");
        else
            AddFieldLine(label, routes, 4, FormatNetwork(frame.Bytes(at, 4), text));
    }
}

void CIPXDecoder::DecodeNetBIOS(const Service& s)
{
    const CBoundedReader frame = Frame();
    const HTREEITEM node = AddProtocolNode("IPX NetBIOS");
    size_t h = s.Data;
    const int afterRoutes = frame.U8Or(s.Data + 33, 0);
    if (s.PacketType == kPacketTypeNetBIOS || (s.DataLength == 50 && afterRoutes >= 1 && afterRoutes <= 5)) {
        AddRoutes(node, s.Data);
        h += kRouteTable;
    }
    const UINT control = frame.U8(h);
    const UINT t = frame.U8(h + 1);
    auto flags = [&](const char* label, std::span<const BIT_FIELD_ENTRY> table) {
        const HTREEITEM line = AddFormattedField(*this, label, node, 1, TRUE, "0x%X", control);
        AddBitFieldLines(line, frame.Bytes(h, 1), 1, 8, 0, table, TRUE);
    };
    char name[NETBIOS_NAME_TEXT_SIZE];
    if (t >= 1 && t <= 5) {
        flags("Name Type Flag:", kNameTypeFlags);
        AddFormattedField(*this, "Datastream Type:", node, 1, TRUE, "0x%X (%s)", t, GetNetBEUICommandName(t));
        AddFormattedField(*this, "Name:", node, 16, TRUE, "%s", FormatNetBIOSName(frame.Bytes(h + 2, 16), name));
    } else if (t >= 6 && t <= 8) {
        flags("Connection Control:", kConnectionControlFlags);
        AddFormattedField(*this, "Datastream type:", node, 1, TRUE, "0x%X (%s)", t, GetNetBEUICommandName(t));
        AddFormattedField(*this, "Source connection ID:", node, 2, TRUE, "0x%4.4X", frame.LE16(h + 2));
        AddFormattedField(*this, "Destination connection ID:", node, 2, TRUE, "0x%4.4X", frame.LE16(h + 4));
        static constexpr const char* kCounts[] = {"Send sequence number:", "Send total length:", "Fragment offset:",
                                                  "Fragment length:", "Receive sequence:", "Bytes received:"};
        size_t at = h + 6;
        for (const char* label : kCounts) {
            AddFormattedField(*this, label, node, 2, TRUE, "%u", frame.LE16(at));
            at += 2;
        }
    } else if (t == 11) {
        flags("Control flag:", kConnectionControlFlags);
        AddFormattedField(*this, "Datastream type:", node, 1, TRUE, "0x%X (%s)", t, GetNetBEUICommandName(t));
        AddFormattedField(*this, "Source name:", node, 16, TRUE, "%s", FormatNetBIOSName(frame.Bytes(h + 2, 16), name));
        AddFormattedField(*this, "Destination name:", node, 16, TRUE, "%s", FormatNetBIOSName(frame.Bytes(h + 18, 16), name));
    }
    if (t == 6 || t == 11)
        HandOver(Embedded::SMB, node);
    else
        AddRawData("Protocol Data", node);
}

void CIPXDecoder::DecodeNCP(const Service& s)
{
    const CBoundedReader frame = Frame();
    const HTREEITEM node = AddProtocolNode("Netware Core Protocol (NCP)");
    const UINT type = frame.LE16(s.Data);
    AddFormattedField(*this, "NCP Type:", node, 2, TRUE, "0x%4.4X (%s)", type, GetNCPRequestTypeName(type));
    auto bytes = [&](HTREEITEM sub, std::initializer_list<const char*> labels) {
        for (const char* label : labels)
            AddFormattedField(*this, label, sub, 1, TRUE, "%u", frame.U8(static_cast<size_t>(m_Offset)));
    };
    auto sub = [&](const char* title) { return AddBoldExpandedField(title, node, 0, DECODE_IMAGE_FIELD); };
    const int n = s.DataLength;
    if (type == 0x1111) {
        bytes(sub("Connection Request"), {"Sequence number:", "Connection number low:"});
    } else if (type == 0x2222) {
        bytes(sub("Request"), {"Sequence number:", "Connection number low:", "Task number:", "Connection number high:",
                               "Function code:"});
    } else if (type == 0x3333 && n >= 8) {
        bytes(sub("Reply"), {"Sequence number:", "Connection number low:", "Task number:", "Connection number high:",
                             "Completion code:", "Connection status:"});
    } else if (type == 0x5555 && n >= 4) {
        bytes(sub("Destroy connection request"), {"Sequence number:", "Connection number:"});
    } else if (type == 0x9999 && n >= 6) {
        bytes(sub("Server Delay"), {"Sequence number:", "Connection number low:", "Task number:", "Connection number high:"});
    } else if (type == 0x7777 && n >= 4) {
        const HTREEITEM burst = sub("Burst Mode");
        const size_t d = s.Data;
        AddFormattedField(*this, "Flags:", burst, 1, TRUE, "0x%2.2X", frame.U8(d + 2));
        AddFormattedField(*this, "Stream type:", burst, 1, TRUE, "0x%2.2X", frame.U8(d + 3));
        AddFormattedField(*this, "Source connection ID:", burst, 4, TRUE, "%8.8X", frame.BE32(d + 4));
        AddFormattedField(*this, "Destination connection ID:", burst, 4, TRUE, "%8.8X", frame.BE32(d + 8));
        AddFormattedField(*this, "Packet sequence number:", burst, 4, TRUE, "%u", frame.BE32(d + 12));
        AddFormattedField(*this, "Send delay time:", burst, 4, TRUE, "%u", frame.BE32(d + 16));
        AddFormattedField(*this, "Burst sequence number:", burst, 2, TRUE, "%u", frame.BE16(d + 20));
        AddFormattedField(*this, "ACK sequence number:", burst, 2, TRUE, "%u", frame.BE16(d + 22));
        AddFormattedField(*this, "Total burst length:", burst, 4, TRUE, "%u", frame.BE32(d + 24));
        AddFormattedField(*this, "Burst offset:", burst, 4, TRUE, "%u", frame.BE32(d + 28));
        AddFormattedField(*this, "Burst length:", burst, 2, TRUE, "%u", frame.BE16(d + 32));
        AddFormattedField(*this, "Fragment list entries:", burst, 2, TRUE, "%u", frame.BE16(d + 34));
    }
    AddRawData("Protocol Data", node);
}

void CIPXDecoder::DecodeNLSP(const Service& s)
{
    const CBoundedReader frame = Frame();
    const size_t d = s.Data;
    const HTREEITEM node = AddProtocolNode("Netware Linked Services Protocol");
    AddFormattedField(*this, "Protocol ID:", node, 1, TRUE, "0x%2.2X", frame.U8(d));
    AddFormattedField(*this, "Length:", node, 1, TRUE, "%u", frame.U8(d + 1));
    AddFormattedField(*this, "Minor Version:", node, 1, TRUE, "%u", frame.U8(d + 2));
    AddFormattedField(*this, "Reserved:", node, 1, TRUE, "0x%2.2X", frame.U8(d + 3));
    const UINT type = frame.U8(d + 4);
    AddFormattedField(*this, "Packet type:", node, 1, TRUE, "0x%2.2X (%s)", type, GetNLSPPacketName(type));
    AddFormattedField(*this, "Major Version:", node, 1, TRUE, "%u", frame.U8(d + 5));
    AddFormattedField(*this, "Reserved:", node, 2, TRUE, "0x%4.4X", frame.BE16(d + 6));
    const HTREEITEM sub = AddBoldExpandedField(GetNLSPPacketName(type), node, 0, DECODE_IMAGE_FIELD);
    std::span<const FIELD_LINE> lines;
    switch (type & 0x1F) {
    case 15: lines = kNlspLanHello; break;
    case 17: lines = kNlspWanHello; break;
    case 18: lines = kNlspLinkState; break;
    case 24: lines = kNlspCompleteSequence; break;
    case 26: lines = kNlspPartialSequence; break;
    default: break;
    }
    AddFieldLines(*this, sub, lines);
    AddRawData("Protocol Data", node);
}

void CIPXDecoder::DecodeNMPI(const Service& s)
{
    const CBoundedReader frame = Frame();
    const size_t d = s.Data;
    const HTREEITEM node = AddProtocolNode("Name Management Protocol on IPX (NMPI)");
    if (s.DataLength < 68) {
        AddRawData("Protocol Data", node);
        return;
    }
    AddRoutes(node, d);
    char name[NETBIOS_NAME_TEXT_SIZE];
    AddFormattedField(*this, "Opcode:", node, 1, TRUE, "0x%2.2X", frame.U8(d + 32));
    AddFormattedField(*this, "Name Type:", node, 1, TRUE, "0x%2.2X", frame.U8(d + 33));
    AddFormattedField(*this, "Message ID:", node, 2, TRUE, "0x%4.4X", frame.BE16(d + 34));
    AddFormattedField(*this, "Requested name:", node, 16, TRUE, "%s", FormatNetBIOSName(frame.Bytes(d + 36, 16), name));
    AddFormattedField(*this, "Source name:", node, 16, TRUE, "%s", FormatNetBIOSName(frame.Bytes(d + 52, 16), name));
    HandOver(Embedded::SMB, node);
}

template <class Lines>
void CIPXDecoder::WalkEntries(HTREEITEM node, const Service& s, const char* title, int size, Lines&& lines)
{
    char label[32];
    // Each entry moves the offset on by size bytes, so the walk ends at the end of the frame.
    for (int number = 1;; ++number) {
        const int entry = m_Offset - static_cast<int>(s.Data);
        if (entry >= s.DataLength || m_Offset + size > m_Length)
            return;
        FormatFieldText(label, sizeof(label), title, number);
        const HTREEITEM line = AddExpandedField(label, node, 0);
        lines(line, static_cast<size_t>(m_Offset));
    }
}

void CIPXDecoder::DecodeRIP(const Service& s)
{
    const CBoundedReader frame = Frame();
    const size_t d = s.Data;
    const HTREEITEM node = AddProtocolNode("Netware Routing Information Protocol (RIP)");
    char text[16];
    auto route = [&](HTREEITEM parent, size_t at) {
        AddFormattedField(*this, "Network:", parent, 4, TRUE, "%s", FormatNetwork(frame.Bytes(at, 4), text));
        AddFormattedField(*this, "Hops:", parent, 2, TRUE, "%u", frame.BE16(at + 4));
        AddFormattedField(*this, "Ticks:", parent, 2, TRUE, "%u", frame.BE16(at + 6));
    };
    // RIP has a guard of its own: what it could not show goes under its node before the decode ends.
    const BOOL complete = ReadGuard([&] {
        const UINT operation = frame.BE16(d);
        AddFormattedField(*this, "Operation:", node, 2, TRUE, "0x%4.4X (%s)", operation, GetRequestResponseName(operation));
        if (frame.U8(d) == 1) {
            route(node, d + 2);
            return;
        }
        WalkEntries(node, s, "RIP Entry #%d", 8, route);
    });
    if (!complete) {
        AddRawData("Protocol Data", node);
        throw CTruncatedInput{};
    }
}

void CIPXDecoder::DecodeSAP(const Service& s)
{
    const CBoundedReader frame = Frame();
    const size_t d = s.Data;
    const HTREEITEM node = AddProtocolNode("Netware Service Advertising Protocol");
    const UINT operation = frame.BE16(d);
    auto operationLine = [&] {
        AddFormattedField(*this, "Operation:", node, 2, TRUE, "0x%4.4X (%s)", operation, GetSAPQueryName(operation));
    };
    auto serviceType = [&](HTREEITEM parent, size_t at) {
        const UINT type = frame.BE16(at);
        AddFormattedField(*this, "Service type:", parent, 2, TRUE, "0x%4.4X (%s)", type, GetSAPServerTypeName(type));
    };
    char text[64];
    auto nameAndNetwork = [&](HTREEITEM parent, size_t at) {
        serviceType(parent, at);
        AddFormattedField(*this, "Service name:", parent, 48, TRUE, "%s",
                          CPacket::GetPrintableText(frame.Bytes(at + 2, 48), 48, text, sizeof(text)));
        AddFormattedField(*this, "Network:", parent, 4, TRUE, "%s", FormatNetwork(frame.Bytes(at + 50, 4), text));
    };
    switch (operation) {
    case 1: case 3:
        operationLine();
        serviceType(node, d + 2);
        break;
    case 2: case 4: case 13: case 15:
        operationLine();
        WalkEntries(node, s, "SAP Entry #%d", 64, [&](HTREEITEM entry, size_t at) {
            nameAndNetwork(entry, at);
            AddFormattedField(*this, "Node:", entry, 6, TRUE, "%s", FormatMacText(frame.Bytes(at + 54, 6), text));
            AddFormattedField(*this, "Socket:", entry, 2, TRUE, "0x%X", frame.BE16(at + 60));
            AddFormattedField(*this, "Intermediate networks/Hops:", entry, 2, TRUE, "%u", frame.BE16(at + 62));
        });
        break;
    case 12: case 14:
        operationLine();
        WalkEntries(node, s, "SAP Entry #%d", 58, [&](HTREEITEM entry, size_t at) {
            nameAndNetwork(entry, at);
            AddFormattedField(*this, "Mask:", entry, 4, TRUE, "%s", CPacket::GetHexText(frame.Bytes(at + 54, 4), 4, text, sizeof(text)));
        });
        break;
    default:
        break;
    }
}

void CIPXDecoder::DecodeSNMP(const Service& /*s*/, const char* title, Embedded which)
{
    const HTREEITEM node = AddProtocolNode(title);
    HandOver(which, node);
}

// ---- Summary -----------------------------------------------------------------------------------------

BOOL CIPXDecoder::Summary(int context, const BYTE* payload, UINT payloadLength, char* text)
{
    if (text == nullptr || m_Packet == nullptr)
        return FALSE;
    const CBoundedReader ipx = m_Packet->GetIPXReader();
    if (!ipx.Has(0, kIPXHeader) || ipx.BE16(2) < kIPXHeader)
        return FALSE;
    return ReadGuard([&] {
        const size_t size = DECODER_SUMMARY_TEXT_SIZE;
        const int dataLength = ipx.BE16(2) - kIPXHeader;
        const UINT type = ipx.U8(5);
        const UINT source = ipx.BE16(28);
        const UINT destination = ipx.BE16(16);
        const int known = m_Packet->GetIPXWellKnownSocket();
        const char* knownName = known >= 0 ? GetIPXSocketName(static_cast<UINT>(known)) : "";
        size_t d = kIPXHeader;
        int n = 0;
        if (type == kPacketTypeSPX && dataLength >= kSPXHeader) {
            const bool two = (ipx.U8(30) & kSPXII) != 0;
            n = std::snprintf(text, size, "IPX %s %s (0x%X->0x%X)", two ? "SPX II" : "SPX", knownName, source, destination);
            d += two ? kSPXIIHeader : kSPXHeader;
        } else if (IsIPXDynamicSocket(source) && IsIPXDynamicSocket(destination)) {
            n = std::snprintf(text, size, "IPX 0x%X->0x%X (Dynamically Assigned)", source, destination);
        } else {
            n = std::snprintf(text, size, "IPX %s (0x%X->0x%X)", knownName, source, destination);
        }
        auto append = [&](const char* format, auto... values) {
            if (n >= 0 && static_cast<size_t>(n) < size)
                n += std::snprintf(text + n, size - static_cast<size_t>(n), format, values...);
        };
        if (payload == nullptr) {
            append(" <headers only>");
            return;
        }
        const SERVICE_SOCKET* match = nullptr;
        for (const SERVICE_SOCKET& service : kSummaryServices)
            if (Matches(service, source, destination, dataLength)) {
                match = &service;
                break;
            }
        if (match == nullptr)
            return;
        char sub[DECODER_SUMMARY_TEXT_SIZE];
        // The SMB decoder's summary of the data at data offset at, appended after a space; FALSE
        // when there is none.
        auto smb = [&](size_t at, int length) {
            CProtocolDecoder* decoder = EmbeddedDecoder(Embedded::SMB);
            if (decoder == nullptr || length <= 0 || !ipx.Has(at, 1))
                return false;
            decoder->Attach(m_Packet, 0);
            const BYTE* data = ipx.Bytes(at, 1);
            sub[0] = '\0';
            if (!decoder->Recognise(reinterpret_cast<intptr_t>(data)) ||
                !decoder->Summary(context, data, static_cast<UINT>(std::min<size_t>(length, ipx.Remaining(at))), sub))
                return false;
            append(" %s", sub);
            return true;
        };
        switch (match->What) {
        case Kind::IPXWAN: {
            // The identifier "WASM", the packet type, the 4-byte node ID and the sequence number.
            const BYTE* node = ipx.Bytes(d + 5, 4);
            append(" TYPE= 0x%2.2X (%s), Node ID= %2.2X-%2.2X-%2.2X-%2.2X, SEQ= %u", ipx.U8(d + 4), GetIPXWANPacketName(ipx.U8(d + 4)),
                   node[0], node[1], node[2], node[3], ipx.U8(d + 9));
            break;
        }
        case Kind::NCP:
            append(" %s, SEQ= %u", GetNCPRequestTypeName(ipx.LE16(d)), ipx.U8(d + 2));
            break;
        case Kind::NLSP:
            append(" %s, LENGTH= %u", GetNLSPPacketName(ipx.U8(d + 4)), ipx.U8(d + 1));
            break;
        case Kind::NetBIOS: {
            const int afterRoutes = ipx.U8Or(d + 33, 0);
            if (type == kPacketTypeNetBIOS || (payloadLength == 50 && afterRoutes >= 1 && afterRoutes <= 5))
                d += kRouteTable;
            const UINT t = ipx.U8(d + 1);
            char source16[NETBIOS_NAME_TEXT_SIZE];
            char target16[NETBIOS_NAME_TEXT_SIZE];
            if (t >= 1 && t <= 5) {
                append(" %s, NAME= %s", GetNetBEUICommandName(t), FormatNetBIOSName(ipx.Bytes(d + 2, 16), source16));
            } else if (t >= 6 && t <= 8) {
                if (t == 6 && dataLength >= 50 && smb(d + 18, dataLength - 18))
                    append(", ID: SRC= 0x%4.4X, DST= 0x%4.4X", ipx.LE16(d + 2), ipx.LE16(d + 4));
                else
                    append(" %s, ID: SRC= 0x%4.4X, DST= 0x%4.4X", GetNetBEUICommandName(t), ipx.LE16(d + 2), ipx.LE16(d + 4));
            } else if (t == 11) {
                FormatNetBIOSName(ipx.Bytes(d + 2, 16), source16);
                FormatNetBIOSName(ipx.Bytes(d + 18, 16), target16);
                if (dataLength >= 66 && smb(d + 34, dataLength - 34))
                    append(", NAMES: SRC= %s, TGT= %s", source16, target16);
                else
                    append(" %s, NAMES: SRC= %s, TGT= %s", GetNetBEUICommandName(t), source16, target16);
            }
            break;
        }
        case Kind::NMPI:
            if (payloadLength >= 68 && dataLength >= 100)
                smb(d + kRouteTable + 36, dataLength - 68);
            break;
        case Kind::RIP:
            append(" %s", GetRequestResponseName(ipx.BE16(d)));
            break;
        case Kind::SAP:
            append(" %s", GetSAPQueryName(ipx.BE16(d)));
            break;
        default:
            break;
        }
    });
}
