#include "BOOTPDecoder.h"

#include <cstdio>

#include "PortServiceDecoder.h"
#include "DecoderLines.h"
#include "NetworkNames.h"
#include "Packet.h"
#include "PortService.h"

namespace {

// The names of options 0 to 122, by code; the codes above go by ranges (GetOptionName).
constexpr const char* kOptionNames[] = {
    "Pad",
    "Subnet Mask",
    "Time Offset",
    "Router",
    "Time Server",
    "Name Server",
    "Domain Name Server",
    "Log Server",
    "Cookie Server",
    "LPR Server",
    "Impress Server",
    "Resource Location Server",
    "Host Name",
    "Boot File Size",
    "Merit Dump File",
    "Domain Name",
    "Swap Server",
    "Root Path",
    "Extensions Path",
    "IP Forwarding",
    "Non-Local Source Routing",
    "Policy Filter",
    "Maximum Datagram Reassembly Size",
    "Default IP Time-to-Live",
    "Path MTU Aging Timeout",
    "Path MTU Plateau Table",
    "Interface MTU",
    "All Subnets are Local",
    "Broadcast Address",
    "Perform Mask Discovery",
    "Mask Supplier",
    "Perform Router Discover",
    "Router Solicitation Address",
    "Static Route",
    "Trailer Encapsulation",
    "ARP Cache Timeout",
    "Ethernet Encapsulation",
    "TCP Default TTL",
    "TCP Keepalive Interval",
    "TCP Keepalive Garbage",
    "Network Information Service Domain",
    "Network Information Service Servers",
    "Network Time Protocol Servers",
    "Vendor-Specific Information",
    "NetBIOS over TCP/IP Name Server",
    "NetBIOS over TCP/IP Datagram Distribution Name Server",
    "NetBIOS over TCP/IP Node Type",
    "NetBIOS over TCP/IP Scope",
    "X Window System Font Server",
    "X Window System Display Manager",
    "Requested IP Address",
    "IP Address Lease Time",
    "Option Overload",
    "DHCP Message Type",
    "Server Identifier",
    "Parameter Request List",
    "Message",
    "Maximum DHCP Message Size",
    "Renewal Time Value",
    "Rebinding Time Value",
    "Vendor class identifier",
    "Client identifier",
    "Novell/Netware IP domain",
    "Novell Options",
    "Network Information Service+ Domain",
    "Network Information Service+ Servers",
    "TFTP Server Name",
    "Bootfile name",
    "Mobile IP Home Agent",
    "SMTP Server",
    "POP3 Server",
    "NNTP Server",
    "Default WWW Server",
    "Default Finger Server",
    "Default IRC Server",
    "StreetTalk Server",
    "StreetTalk Directory Assistance Server",
    "User Class Information",
    "Directory Agent Information",
    "Service Location Agent Scope",
    "Naming Authority",
    "Client Fully Qualified Domain Name",
    "Agent Information Option",
    "Unassigned",
    "Unassigned",
    "Novell Directory Services Servers",
    "Novell Directory Services Tree Name",
    "Novell Directory Services Context",
    "IEEE 1003.1 POSIX Timezone",
    "Fully Qualified Domain Name",
    "Authentication",
    "Vines TCP/IP Server Option",
    "Server Selection Option",
    "Client System Architecture",
    "Client Network Device Interface",
    "Lightweight Directory Access Protocol",
    "IPv6 Transitions",
    "UUID/GUID-based Client Identifier",
    "Open Group's User Authentication",
    "Unassigned",
    "Printer Name",
    "MDHCP multicast address",
    "Removed/unassigned",
    "Removed/unassigned",
    "Removed/unassigned",
    "Removed/unassigned",
    "Removed/unassigned",
    "Removed/unassigned",
    "Swap Path Option",
    "Unassigned",
    "IPX Compability",
    "Unassigned",
    "NetInfo Parent Server Address",
    "NetInfo Parent Server Tag",
    "URL",
    "DHCP Failover Protocol",
    "DHCP Auto-Configuration",
    "Name Service Search",
    "Subnet Selection Option",
    "Domain Search",
    "SIP Servers",
    "Classless Static Route",
    "CableLabs Client Configuration",
};
static_assert(std::size(kOptionNames) == 123);

constexpr UINT kMinimumMessage = 282;
constexpr size_t kCookieOffset = 236;
constexpr size_t kOptionsOffset = 240;
constexpr uint32_t kMagicCookie = 0x63825363;
constexpr BYTE kPadOption = 0;
constexpr BYTE kEndOption = 255;

char* FormatAddress(const BYTE* a, char* text, size_t size)
{
    std::snprintf(text, size, "%u.%u.%u.%u", a[0], a[1], a[2], a[3]);
    return text;
}

}  // namespace

const char* CBOOTPDecoder::GetOperationName(UINT code)
{
    return code == 1 ? "Request" : code == 2 ? "Reply" : "Unknown";
}

const char* CBOOTPDecoder::GetOptionName(UINT code)
{
    code &= 0xFF;
    if (code < std::size(kOptionNames))
        return kOptionNames[code];
    if (code <= 125)
        return "Unassigned";
    if (code <= 127)
        return "Extension";
    if (code == 210)
        return "Authentication";
    if (code == 249)
        return "Classless static routes";
    if (code == 252)
        return "Proxy autodiscovery";
    if (code == 255)
        return "End";
    return "Private";
}

BOOL CBOOTPDecoder::Recognise(intptr_t /*start*/)
{
    return IsServicePacket(PORT_SERVICE_BOOTPS) || IsServicePacket(PORT_SERVICE_BOOTPC) ? TRUE : FALSE;
}

int CBOOTPDecoder::Decode(intptr_t /*start*/)
{
    if (!Recognise(0))
        return m_Offset;
    const APPLICATION_PAYLOAD payload = GetApplicationPayload(*this);
    const HTREEITEM node = AddProtocolNode("Bootstrap Protocol (BOOTP)");
    if (!payload.Present) {
        AddField("(headers only)", node, 0);
        return m_Offset;
    }
    if (payload.FrameOffset >= 0)
        m_Offset = payload.FrameOffset;
    // The length is what both the IP header and the capture hold: a message cut by the capture is
    // dumped, not read past its end.
    if (payload.Bytes.Length() < kMinimumMessage) {
        DumpRemaining(node);
        return m_Offset;
    }
    ReadGuard([&] { AddFixedLines(node, payload.Bytes); });
    if (payload.Bytes.BE32(kCookieOffset) == kMagicCookie)
        ReadGuard([&] { AddOptionLines(node, payload.Bytes); });
    AddRawData("Extra Bytes", TVI_ROOT);
    return m_Offset;
}

void CBOOTPDecoder::AddFixedLines(HTREEITEM node, const CBoundedReader& m)
{
    char text[64];
    const BYTE operation = m.U8(0);
    AddFormattedField(*this, "Operation code:", node, 1, TRUE, "%u (%s)", operation, GetOperationName(operation));
    AddFormattedField(*this, "Hardware address type:", node, 1, TRUE, "%u", m.U8(1));
    AddFormattedField(*this, "Hardware address length:", node, 1, TRUE, "%u", m.U8(2));
    AddFormattedField(*this, "Hops:", node, 1, TRUE, "%u", m.U8(3));
    AddFormattedField(*this, "Transaction ID:", node, 4, TRUE, "%s", CPacket::GetHexText(m.Bytes(4, 4), 4, text, sizeof(text)));
    AddFormattedField(*this, "Seconds since Boot:", node, 2, TRUE, "%u", m.BE16(8));
    AddFormattedField(*this, "Flags:", node, 2, TRUE, "0x%4.4X", m.BE16(10));
    const struct {
        const char* Label;
        size_t At;
    } addresses[] = {{"Local IP address:", 12}, {"Client IP address:", 16}, {"Server IP address:", 20}, {"Gateway IP address:", 24}};
    for (const auto& address : addresses)
        AddFormattedField(*this, address.Label, node, 4, TRUE, "%s", FormatAddress(m.Bytes(address.At, 4), text, sizeof(text)));
    const BYTE* mac = m.Bytes(28, 6);
    std::snprintf(text, sizeof(text), "%2.2X:%2.2X:%2.2X:%2.2X:%2.2X:%2.2X", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
    if ((mac[0] & 1) != 0) {
        AddFormattedField(*this, "Client hardware address:", node, 6, TRUE, "%s", text);
    } else {
        char vendor[MAC_NAME_TEXT_SIZE] = "unknown vendor";
        if (m_Names != nullptr)
            m_Names->GetVendorName(mac, vendor);
        AddFormattedField(*this, "Client hardware address:", node, 6, TRUE, "%s (%s)", text, vendor);
    }
    const struct {
        const char* Label;
        size_t At;
        UINT Size;
    } dumps[] = {{"Unused:", 34, 10}, {"Server host name:", 44, 64}, {"Boot file name:", 108, 128}};
    for (const auto& dump : dumps)
        AddHexLines(AddExpandedField(dump.Label, node, 0), m.Bytes(dump.At, dump.Size), dump.Size);
}

void CBOOTPDecoder::AddOptionLines(HTREEITEM /*bootp*/, const CBoundedReader& m)
{
    const HTREEITEM dhcp = AddProtocolNode("Dynamic Host Configuration Protocol");
    AddFormattedField(*this, "DHCP magic cookie:", dhcp, 4, TRUE, "0x%8.8X", m.BE32(kCookieOffset));
    const HTREEITEM list = AddExpandedField("DHCP Option Codes", dhcp, 0);
    for (size_t at = kOptionsOffset; at < m.Length();) {
        const BYTE code = m.U8(at);
        if (code == kPadOption) {
            AddFormattedField(*this, "Option code:", list, 1, TRUE, "%u (Pad)", code);
            ++at;
            continue;
        }
        if (code == kEndOption) {
            AddFormattedField(*this, "Option code:", list, 1, TRUE, "(end of options)");
            AddBoldField("End of DHCP options", dhcp, 0, DECODE_IMAGE_FIELD);
            return;
        }
        AddFormattedField(*this, "Option code:", list, 1, TRUE, "%u (%s)", code, GetOptionName(code));
        const BYTE length = m.U8(at + 1);
        AddFormattedField(*this, "Option length:", list, 1, TRUE, "%u", length);
        const HTREEITEM data = AddExpandedField("Option Data:", list, 0);
        if (!m.Has(at + 2, length)) {
            // Its data would run past the message: said on the line, and the bytes that are there
            // stay for the closing dump.
            SetFieldValue(m_Tree, data, "(%u bytes past the end of the message)", length);
            return;
        }
        AddHexLines(data, m.Bytes(at + 2, length), length);
        at += 2 + length;
    }
}

BOOL CBOOTPDecoder::Summary(int /*context*/, const BYTE* payload, UINT payloadLength, char* text)
{
    if (text == nullptr || payload == nullptr || payloadLength < kMinimumMessage)
        return FALSE;
    const CBoundedReader m(payload, payloadLength);
    const BYTE operation = m.U8(0);
    if (operation == 1) {
        AppendSummaryText(text, "%s TRNS: 0x%8.8X HW: Type= %u, Length= %u SECS: %u", GetOperationName(operation),
                          m.BE32(4), m.U8(1), m.U8(2), m.BE16(8));
        return TRUE;
    }
    char your[20];
    char server[20];
    char gateway[20];
    AppendSummaryText(text, "%s TRNS: 0x%8.8X SECS: %u IP: Your= %s, Server= %s, Gateway= %s", GetOperationName(operation),
                      m.BE32(4), m.BE16(8), FormatAddress(m.Bytes(16, 4), your, sizeof(your)),
                      FormatAddress(m.Bytes(20, 4), server, sizeof(server)),
                      FormatAddress(m.Bytes(24, 4), gateway, sizeof(gateway)));
    return TRUE;
}
