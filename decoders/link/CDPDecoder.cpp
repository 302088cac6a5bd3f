#include "CDPDecoder.h"

#include <cstdio>

#include "CodeNames.h"
#include "EtherTypes.h"
#include "ProtocolDecoder.h"
#include "LinkDecoderSupport.h"
#include "Packet.h"

namespace {

constexpr UINT kHeaderSize = 4;
constexpr UINT kMinimumSummaryPayload = 35;
constexpr UINT kTLVHeader = 4;
constexpr UINT kClusterManagement = 0x0112;
constexpr int kPrintableTextSize = 259;  // 258 characters and the terminator
constexpr int kHexTextSize = 3 * 256 + 1;

constexpr CODE_NAME_ENTRY kTLVNames[] = {
    {1, "Device ID"}, {2, "Addresses"}, {3, "Port ID"}, {4, "Capabilities"}, {5, "Software version"}, {6, "Platform"},
    {7, "IP Prefix/Gateway (used for ODR)"}, {8, "Protocol Hello"}, {9, "VTP Management Domain"}, {10, "Native VLAN"},
    {11, "Duplex"}, {14, "VoIP VLAN Reply"}, {15, "VoIP VLAN Query"}, {16, "Power consumption"}, {17, "MTU"},
    {18, "Trust Bitmap"}, {19, "Untrusted Port CoS"}, {20, "System Name"}, {21, "System Object ID"},
    {22, "Management Address"}, {23, "Location"}, {0, nullptr},
};

constexpr CODE_NAME_ENTRY kOUINames[] = {
    {0x000000, "Encapsulated Ethernet"}, {0x080007, "Apple (AppleTalk)"}, {0x00A03E, "ATM Forum"},
    {0x0080C2, "Frame Relay or ATM bridged frames"}, {0x00E02F, "DOCSIS Spanning Tree"}, {0x080006, "Siemens AG"},
    {0x000006, "Xerox"}, {0x00000C, "Cisco"}, {0x0000F8, "Cisco IOS 9.0 Compatible"},
    {0x004096, "Cisco Wireless (Aironet) L2"}, {0x00E02B, "Extreme Networks"}, {0x080009, "Hewlett-Packard"},
    {0x000081, "Nortel Networks SONMP"}, {0, nullptr},
};

constexpr CODE_NAME_ENTRY kProtocolIDs[] = {{0x0112, "Cluster Management"}, {0, nullptr}};

const BIT_FIELD_ENTRY kCapabilities[] = {
    {0, 0, "(no flags)"},
    {0x01, 1, "Is a Router"},
    {0x02, 1, "Is a Transparent Bridge"},
    {0x04, 1, "Is a Source Route Bridge"},
    {0x08, 1, "Is a Switch"},
    {0x10, 1, "Is a Host"},
    {0x20, 1, "Is IGMP capable"},
    {0x40, 1, "Is a Repeater"},
};

}  // namespace

const char* CCDPDecoder::GetCDPTLVName(UINT type) { return GetCodeName(kTLVNames, static_cast<int32_t>(type)); }
const char* CCDPDecoder::GetCDPOUIName(UINT oui)
{
    return GetCodeName(kOUINames, static_cast<int32_t>(oui));
}
const char* CCDPDecoder::GetCDPProtocolIDName(UINT id) { return GetCodeName(kProtocolIDs, static_cast<int32_t>(id)); }

BOOL CCDPDecoder::Recognise(intptr_t /*start*/)
{
    UINT length = 0;
    return IsSnapProtocol(m_Packet, SNAP_PROTOCOL_CDP) && m_Packet->GetPayload(&length) != nullptr && length >= kHeaderSize
               ? TRUE
               : FALSE;
}

int CCDPDecoder::Decode(intptr_t /*start*/)
{
    if (!Recognise(0))
        return m_Offset;
    UINT length = 0;
    const BYTE* payload = m_Packet->GetPayload(&length);
    HTREEITEM node = 0;
    const int at = BeginDecoderNode(*this, "Cisco Discovery Protocol", payload, length, kHeaderSize, &node);
    if (at >= 0)
        ReadGuard([&] { AddTLVLines(node, static_cast<size_t>(at)); });
    AddRawData("Extra Bytes", TVI_ROOT);
    return m_Offset;
}

void CCDPDecoder::AddTLVLines(HTREEITEM node, size_t p)
{
    const CBoundedReader frame = Frame();
    AddFormattedField(*this, "Version:", node, 1, TRUE, "%u", frame.U8(p));
    AddFormattedField(*this, "Time to live:", node, 1, TRUE, "%u", frame.U8(p + 1));
    AddFormattedField(*this, "Checksum:", node, 2, TRUE, "0x%4.4X", frame.BE16(p + 2));
    // A TLV is at least its 4-byte header long, so the walk ends at the end of the frame.
    while (m_Offset < m_Length) {
        const size_t at = static_cast<size_t>(m_Offset);
        if (!frame.Has(at, kTLVHeader))
            return;
        const UINT type = frame.BE16(at);
        const UINT length = frame.BE16(at + 2);
        if (type == 0 || length < kTLVHeader)
            return;
        const HTREEITEM tlv = AddExpandedField(GetCDPTLVName(type), node, 0);
        AddFormattedField(*this, "Type:", tlv, 2, TRUE, "%u (%s)", type, GetCDPTLVName(type));
        AddFormattedField(*this, "Length:", tlv, 2, TRUE, "%u", length);
        // The value as far as it was captured: a value cut by the end of the frame shows what there is.
        const size_t valueStart = at + kTLVHeader;
        const CBoundedReader value = frame.Tail(valueStart, length - kTLVHeader);
        AddValueLines(tlv, type, value);
        const size_t next = valueStart + (length - kTLVHeader);
        if (next > static_cast<size_t>(m_Length))
            return;
        m_Offset = static_cast<int>(next);
    }
}

void CCDPDecoder::AddHexValueLine(const char* label, HTREEITEM tlv, const CBoundedReader& value)
{
    char hex[kHexTextSize];
    CPacket::GetHexText(value.Data(), static_cast<int>(value.Length()), hex, kHexTextSize);
    AddFieldLine(label, tlv, static_cast<int>(value.Length()), hex);
}

void CCDPDecoder::AddValueLines(HTREEITEM tlv, UINT type, const CBoundedReader& value)
{
    const int v = static_cast<int>(value.Length());
    char text[kPrintableTextSize];
    switch (type) {
    case 1: case 3: case 6: case 9: case 20: {
        const char* label = type == 1 ? "Device ID:" : type == 3 ? "Port ID:" : type == 6 ? "Platform:"
                          : type == 9 ? "VTP management domain:" : "System Name:";
        CPacket::GetPrintableText(value.Data(), v, text, kPrintableTextSize);
        AddFieldLine(label, tlv, v, text);
        break;
    }
    case 2: case 22:
        AddAddressLines(tlv, value);
        break;
    case 4: {
        const HTREEITEM line = AddFormattedField(*this, "Capabilities:", tlv, v, FALSE, "0x%4.4X", value.BE32(0));
        AddBitFieldLines(line, value.Bytes(0, 4), 4, 32, 0, kCapabilities, TRUE);
        m_Offset += v;
        break;
    }
    case 5: {
        const HTREEITEM version = AddExpandedField("Version:", tlv, 0);
        if (v > 0)
            m_Offset = AddTextLines(version, value.Data(), static_cast<UINT>(v));
        break;
    }
    case 7:
        AddPrefixLines(tlv, value);
        break;
    case 8:
        AddHelloLines(tlv, value);
        break;
    case 10:
        AddFormattedField(*this, "Native VLAN ID:", tlv, v, TRUE, "%u", value.BE16(0));
        break;
    case 11:
        AddFormattedField(*this, "Duplex:", tlv, v, TRUE, "%s", value.U8(0) != 0 ? "Full" : "Half");
        break;
    case 14: case 15:
        if (v >= 3) {
            AddFormattedField(*this, "Data:", tlv, 1, TRUE, "0x%02X", value.U8(0));
            AddFormattedField(*this, "Voice VLAN:", tlv, 2, TRUE, "%u", value.BE16(1));
        } else {
            AddHexValueLine("Data:", tlv, value);
        }
        break;
    case 16:
        AddFormattedField(*this, "Power consumption:", tlv, v, TRUE, "%u mW", value.BE16(0));
        break;
    case 17:
        AddFormattedField(*this, "MTU:", tlv, v, TRUE, "%u", value.BE32(0));
        break;
    case 18:
        AddFormattedField(*this, "Data:", tlv, v, TRUE, "0x%02X", value.U8(0));
        break;
    case 19:
        AddFormattedField(*this, "Untrusted port CoS:", tlv, v, TRUE, "0x%02X", value.U8(0));
        break;
    case 21:
        AddHexValueLine("System Object Identifier:", tlv, value);
        break;
    case 23:
        AddFormattedField(*this, "Reserved:", tlv, 1, TRUE, "%u", value.U8(0));
        AddHexValueLine("Location:", tlv, value.Tail(1));
        break;
    default:
        if (v > 0) {
            AddField("Data:", tlv, 0);
            m_Offset = AddHexLines(tlv, value.Data(), static_cast<UINT>(v));
        }
        break;
    }
}

void CCDPDecoder::AddAddressLines(HTREEITEM tlv, const CBoundedReader& value)
{
    AddFormattedField(*this, "# of addresses:", tlv, 4, TRUE, "%u", value.BE32(0));
    char text[kHexTextSize];
    // Each entry is at least 4 bytes long, so the walk ends at the end of the value.
    for (size_t e = 4; e < value.Length();) {
        const UINT n = value.U8(e + 1);
        AddFormattedField(*this, "Protocol type:", tlv, 1, TRUE, "%u", value.U8(e));
        AddFormattedField(*this, "Protocol length:", tlv, 1, TRUE, "%u", n);
        AddFormattedField(*this, "Protocol value:", tlv, static_cast<int>(n), TRUE, "%u", n > 0 ? value.U8(e + 2) : 0u);
        e += 2 + n;
        const UINT m = value.BE16(e);
        AddFormattedField(*this, "Address length:", tlv, 2, TRUE, "%u", m);
        const BYTE* a = value.Bytes(e + 2, m);
        if (m == 4)
            FormatIPv4Text(a, text);
        else if (m == 6)
            FormatMacText(a, text);
        else if (m == 10)
            FormatFieldText(text, sizeof(text), "%2.2X-%2.2X-%2.2X-%2.2X:%2.2X-%2.2X-%2.2X-%2.2X-%2.2X-%2.2X", a[0], a[1], a[2], a[3],
                            a[4], a[5], a[6], a[7], a[8], a[9]);
        else
            CPacket::GetHexText(a, static_cast<int>(m), text, sizeof(text));
        AddFieldLine("Address:", tlv, static_cast<int>(m), text);
        e += 2 + m;
    }
}

void CCDPDecoder::AddPrefixLines(HTREEITEM tlv, const CBoundedReader& value)
{
    const size_t v = value.Length();
    char address[IPV4_TEXT_SIZE];
    if (v == 5) {
        AddFormattedField(*this, "ODR Default gateway:", tlv, 5, TRUE, "%s", FormatIPv4Text(value.Bytes(0, 4), address));
        return;
    }
    const HTREEITEM count = AddField("# of Prefixes:", tlv, 0);
    SetFieldValue(m_Tree, count, "%u", static_cast<UINT>(v / 5));
    for (size_t p = 0; p + 4 < v; p += 5)
        AddFormattedField(*this, "IP Prefix:", tlv, 5, TRUE, "%s/%u", FormatIPv4Text(value.Bytes(p, 4), address), value.U8(p + 4));
}

void CCDPDecoder::AddHelloLines(HTREEITEM tlv, const CBoundedReader& value)
{
    const UINT oui = static_cast<UINT>(value.BigEndian(0, 3));
    AddFormattedField(*this, "OUI:", tlv, 3, TRUE, "0x%06X (%s)", oui, GetCDPOUIName(oui));
    const UINT id = value.BE16(3);
    AddFormattedField(*this, "Protocol ID:", tlv, 2, TRUE, "0x%04X (%s)", id, GetCDPProtocolIDName(id));
    if (id != kClusterManagement) {
        const HTREEITEM data = AddField("Data:", tlv, 0);
        if (value.Length() > 5)
            m_Offset = AddHexLines(data, value.Data() + 5, static_cast<UINT>(value.Length() - 5));
        return;
    }
    char text[MAC_TEXT_SIZE];
    AddFormattedField(*this, "Cluster Master IP:", tlv, 4, TRUE, "%s", FormatIPv4Text(value.Bytes(5, 4), text));
    AddFormattedField(*this, "IP (unknown):", tlv, 4, TRUE, "%s", FormatIPv4Text(value.Bytes(9, 4), text));
    AddFormattedField(*this, "Version:", tlv, 1, TRUE, "0x%02X", value.U8(13));
    AddFormattedField(*this, "Sub Version:", tlv, 1, TRUE, "0x%02X", value.U8(14));
    AddFormattedField(*this, "Status:", tlv, 1, TRUE, "0x%02X", value.U8(15));
    AddFormattedField(*this, "Reserved:", tlv, 1, TRUE, "0x%02X", value.U8(16));
    AddFormattedField(*this, "Cluster Commander MAC:", tlv, 6, TRUE, "%s", FormatMacText(value.Bytes(17, 6), text));
    AddFormattedField(*this, "Switch MAC:", tlv, 6, TRUE, "%s", FormatMacText(value.Bytes(23, 6), text));
    AddFormattedField(*this, "Reserved:", tlv, 1, TRUE, "0x%02X", value.U8(29));
    AddFormattedField(*this, "Management VLAN:", tlv, 2, TRUE, "%u", value.BE16(30));
}

BOOL CCDPDecoder::Summary(int /*context*/, const BYTE* payload, UINT payloadLength, char* text)
{
    if (text == nullptr || payload == nullptr || payloadLength < kMinimumSummaryPayload || !IsSnapProtocol(m_Packet, SNAP_PROTOCOL_CDP))
        return FALSE;
    std::snprintf(text, DECODER_SUMMARY_TEXT_SIZE, "Cisco Discovery Protocol, TTL: %u", payload[1]);
    return TRUE;
}
