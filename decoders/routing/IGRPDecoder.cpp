#include "IGRPDecoder.h"

#include <algorithm>
#include <iterator>
#include <span>

#include "CodeNames.h"
#include "FieldTable.h"
#include "ICMPDecoder.h"
#include "Packet.h"
#include "RoutingFields.h"

namespace {

constexpr UINT kIGRPHeader = 12;
constexpr UINT kEIGRPHeader = 20;
constexpr int kParameterHead = 4;  // type and size
constexpr int kRoutingEntrySize = 14;
constexpr UINT kIGRPUpdate = 1;
// An acknowledgement is shown under this opcode, which has no name of its own.
constexpr UINT kShownAcknowledgeOpcode = 8;
constexpr const char* kIGRPTitle = "Interior Gateway Routing Protocol";

enum ParameterType : UINT {
    kGeneral = 0x0001,
    kSequence = 0x0003,
    kSoftwareVersion = 0x0004,
    kNextMulticastSequence = 0x0005,
    kIPInternal = 0x0102,
    kIPExternal = 0x0103,
    kAppleTalkInternal = 0x0202,
    kAppleTalkExternal = 0x0203,
    kAppleTalkCable = 0x0204,
    kIPXInternal = 0x0302,
    kIPXExternal = 0x0303,
};

constexpr CODE_NAME_ENTRY kParameterNames[] = {
    {0x0001, "EIGRP Parameters"},
    {0x0002, "Authentication data"},
    {0x0003, "Sequence"},
    {0x0004, "Software Version"},
    {0x0005, "Next multicast sequence"},
    {0x0102, "IP internal route"},
    {0x0103, "IP external route"},
    {0x0202, "AppleTalk internal route"},
    {0x0203, "AppleTalk external route"},
    {0x0204, "AppleTalk cable configuration"},
    {0x0302, "IPX internal route"},
    {0x0303, "IPX external route"},
    {0, nullptr},
};

constexpr CODE_NAME_ENTRY kExternalProtocols[] = {
    {1, "IGRP"}, {2, "EIGRP"}, {3, "Static Route"}, {4, "RIP"}, {5, "Hello"}, {6, "OSPF"},
    {7, "IS-IS"}, {8, "EGP"}, {9, "BGP"}, {10, "IDRP"}, {11, "Connected link"}, {0, nullptr},
};

using F = FieldShown;

constexpr FIELD_LINE kGeneralLines[] = {
    {"K1:", 1, F::Decimal}, {"K2:", 1, F::Decimal},       {"K3:", 1, F::Decimal},
    {"K4:", 1, F::Decimal}, {"K5:", 1, F::Decimal},       {"Reserved:", 1, F::Decimal},
    {"Hold Time:", 2, F::Decimal},
};

constexpr FIELD_LINE kSoftwareVersionLines[] = {
    {"IOS Major Version:", 1, F::Decimal},
    {"IOS Minor Version:", 1, F::Decimal},
    {"EIGRP Major Version:", 1, F::Decimal},
    {"EIGRP Minor Version:", 1, F::Decimal},
};

constexpr FIELD_LINE kNextMulticastLines[] = {{"Next Multicast Sequence:", 4, F::Decimal}};

constexpr FIELD_LINE kIPInternalLines[] = {
    {"Next Hop:", 4, F::IPv4},   {"Delay:", 4, F::Decimal},       {"Bandwidth:", 4, F::Decimal},
    {"MTU:", 3, F::Decimal},       {"Hop Count:", 1, F::Decimal},   {"Reliability:", 1, F::Decimal},
    {"Load:", 1, F::Decimal},      {"Reserved:", 2, F::HexBytes},
};

// The prefix length and the prefix follow (AddExternalPrefix).
constexpr FIELD_LINE kIPExternalLines[] = {
    {"Next Hop:", 4, F::IPv4},
    {"Originating router:", 4, F::IPv4},
    {"Originating A.S.:", 4, F::Decimal},
    {"Arbitrary tag:", 4, F::Decimal},
    {"External protocol metric:", 4, F::Decimal},
    {"Reserved:", 2, F::HexBytes},
    {"External protocol ID:", 1, F::Named, kExternalProtocols},
    {"Flags:", 1, F::Hex2},
    {"Delay:", 4, F::Decimal},
    {"Bandwidth:", 4, F::Decimal},
    {"MTU:", 3, F::Decimal},
    {"Hop Count:", 1, F::Decimal},
    {"Reliability:", 1, F::Decimal},
    {"Load:", 1, F::Decimal},
    {"Reserved:", 2, F::HexBytes},
};

constexpr FIELD_LINE kIPXInternalLines[] = {
    {"Next Hop Address:", 4, F::Hex8}, {"Next Hop ID:", 6, F::NodeId},   {"Delay:", 4, F::Decimal},
    {"Bandwidth:", 4, F::Decimal},      {"MTU:", 3, F::Decimal},          {"Hop Count:", 1, F::Decimal},
    {"Reliability:", 1, F::Decimal},    {"Load:", 1, F::Decimal},         {"Reserved:", 2, F::HexBytes},
    {"Destination Address:", 4, F::Hex8},
};

constexpr FIELD_LINE kIPXExternalLines[] = {
    {"Next Hop Address:", 4, F::Hex8},
    {"Next Hop ID:", 6, F::NodeId},
    {"Originating router ID:", 6, F::NodeId},
    {"Originating A.S.:", 4, F::Decimal},
    {"Arbitrary tag:", 4, F::Decimal},
    {"External protocol:", 1, F::Decimal},
    {"Reserved:", 1, F::Decimal},
    {"External metric:", 2, F::Decimal},
    {"External delay:", 2, F::Decimal},
    {"Delay:", 4, F::Decimal},
    {"Bandwidth:", 4, F::Decimal},
    {"MTU:", 3, F::Decimal},
    {"Hop Count:", 1, F::Decimal},
    {"Reliability:", 1, F::Decimal},
    {"Load:", 1, F::Decimal},
    {"Reserved:", 2, F::HexBytes},
    {"Destination Address:", 4, F::Hex8},
};

constexpr FIELD_LINE kAppleTalkCableLines[] = {
    {"AppleTalk Cable Range:", 4, F::RangePair},
    {"AppleTalk Router ID:", 4, F::Decimal},
};

constexpr FIELD_LINE kAppleTalkInternalLines[] = {
    {"Next Hop Address:", 4, F::DotPair}, {"Delay:", 4, F::Decimal},       {"Bandwidth:", 4, F::Decimal},
    {"MTU:", 3, F::Decimal},              {"Hop Count:", 1, F::Decimal},   {"Reliability:", 1, F::Decimal},
    {"Load:", 1, F::Decimal},             {"Reserved:", 2, F::HexBytes},      {"Cable range:", 4, F::RangePair},
};

constexpr FIELD_LINE kAppleTalkExternalLines[] = {
    {"Next Hop:", 4, F::DotPair},
    {"Originating router:", 4, F::IPv4},
    {"Originating A.S.:", 4, F::Decimal},
    {"Arbitrary tag:", 4, F::Decimal},
    {"External protocol ID:", 1, F::Decimal},
    {"Flags:", 1, F::Hex2},
    {"External protocol metric:", 2, F::Decimal},
    {"Delay:", 4, F::Decimal},
    {"Bandwidth:", 4, F::Decimal},
    {"MTU:", 3, F::Decimal},
    {"Hop Count:", 1, F::Decimal},
    {"Reliability:", 1, F::Decimal},
    {"Load:", 1, F::Decimal},
    {"Reserved:", 2, F::HexBytes},
    {"Cable range:", 4, F::RangePair},
};

struct PARAMETER_LINES {
    UINT type;
    std::span<const FIELD_LINE> lines;
};

constexpr PARAMETER_LINES kParameterLines[] = {
    {kGeneral, kGeneralLines},
    {kSoftwareVersion, kSoftwareVersionLines},
    {kNextMulticastSequence, kNextMulticastLines},
    {kIPInternal, kIPInternalLines},
    {kIPExternal, kIPExternalLines},
    {kIPXInternal, kIPXInternalLines},
    {kIPXExternal, kIPXExternalLines},
    {kAppleTalkCable, kAppleTalkCableLines},
    {kAppleTalkInternal, kAppleTalkInternalLines},
    {kAppleTalkExternal, kAppleTalkExternalLines},
};

}  // namespace

const char* CIGRPDecoder::GetEIGRPParameterName(UINT type)
{
    return GetCodeName(kParameterNames, static_cast<int32_t>(type));
}

const char* CIGRPDecoder::GetEIGRPExternalProtocolName(UINT protocol)
{
    return GetCodeName(kExternalProtocols, static_cast<int32_t>(protocol & 0xFF));
}

BOOL CIGRPDecoder::Recognise(intptr_t start)
{
    if (m_Packet == nullptr)
        return FALSE;
    if (start != 0)
        return m_Packet->GetEtherType() == ETHERTYPE_IPX &&
                       FrameOffsetOf(*this, reinterpret_cast<const BYTE*>(start)) >= 0
                   ? TRUE
                   : FALSE;
    return IsIPEtherType(m_Packet->GetEtherType()) && m_Packet->GetIPProtocol() == IP_PROTOCOL_IGRP ? TRUE : FALSE;
}

int CIGRPDecoder::Decode(intptr_t start)
{
    if (!Recognise(start))
        return m_Offset;
    UINT length = 0;
    int message = -1;
    if (start != 0) {
        message = FrameOffsetOf(*this, reinterpret_cast<const BYTE*>(start));
        length = message >= 0 ? static_cast<UINT>(m_Length - message) : 0;
        if (length == 0)
            message = -1;
    } else {
        message = RoutingMessageOffset(*this, &length);
    }
    if (message < 0) {
        AddField("(headers only)", AddProtocolNode(kIGRPTitle), 0);
        return m_Offset;
    }
    m_Offset = message;
    if (length < kIGRPHeader) {
        DumpRemaining(AddProtocolNode(kIGRPTitle));
        return m_Offset;
    }
    const BYTE first = Frame().U8(static_cast<size_t>(message));
    if ((first >> 4) == 0 && length >= kEIGRPHeader)
        ReadGuard([&] { AddEIGRPLines(static_cast<size_t>(message), length); });
    else
        ReadGuard([&] { AddIGRPLines(AddProtocolNode(kIGRPTitle)); });
    AddRawData("Extra Bytes", TVI_ROOT);
    return m_Offset;
}

void CIGRPDecoder::AddEIGRPLines(size_t message, UINT length)
{
    const CBoundedReader frame = Frame();
    const HTREEITEM node = AddProtocolNode("Enhanced IGRP");
    char text[64];
    AddNumberLine(*this, "Version:", node, 1, "%u");
    const UINT opcode = frame.U8(message + 1);
    // An acknowledgement number that was not captured leaves the opcode as it is.
    const auto acknowledge = frame.Has(message + 12, 4) ? static_cast<int32_t>(frame.BE32(message + 12)) : 0;
    const UINT shown = acknowledge > 0 ? kShownAcknowledgeOpcode : opcode;
    FormatFieldText(text, sizeof(text), "%u (%s)", shown, GetEIGRPOpcodeName(shown));
    AddFieldLine("Opcode:", node, 1, text);
    AddNumberLine(*this, "Checksum:", node, 2, "0x%4.4X");
    AddNumberLine(*this, "Flags:", node, 4, "0x%8.8X");
    AddNumberLine(*this, "Sequence number:", node, 4, "%u");
    AddNumberLine(*this, "Ack number:", node, 4, "%u");
    AddNumberLine(*this, "Autonomous system number:", node, 4, "%u");

    // Parameters as long as the message lasts; the frame's end ends them earlier through the guard.
    const size_t end = message + length;
    size_t position = message + kEIGRPHeader;
    for (int number = 1; position < end; ++number) {
        FormatFieldText(text, sizeof(text), "Parameter #%d", number);
        const HTREEITEM parameter = AddExpandedField(text, node, 0);
        m_Offset = static_cast<int>(position);
        const UINT type = frame.BE16(position);
        FormatFieldText(text, sizeof(text), "0x%4.4X (%s)", type, GetEIGRPParameterName(type));
        AddFieldLine("Type:", parameter, 2, text);
        const int size = frame.BE16(position + 2);
        AddNumberLine(*this, "Size:", parameter, 2, "%u bytes");
        // A size that does not cover its own type and size would never move on: the list ends.
        if (size < kParameterHead)
            break;
        AddParameterValue(parameter, type, size);
        position += static_cast<size_t>(size);
        m_Offset = static_cast<int>(std::min(position, static_cast<size_t>(m_Length)));
        if (position > end)
            break;
    }
}

void CIGRPDecoder::AddParameterValue(HTREEITEM parent, UINT type, int size)
{
    if (type == kSequence) {
        AddSequenceAddress(parent);
        return;
    }
    const auto found = std::find_if(std::begin(kParameterLines), std::end(kParameterLines),
                                    [type](const PARAMETER_LINES& p) { return p.type == type; });
    if (found == std::end(kParameterLines)) {
        const HTREEITEM data = AddExpandedField("Data:", parent, 0);
        // The dump stops at the frame's end whatever the size says.
        const int available = std::max(0, std::min(size - kParameterHead, m_Length - m_Offset));
        if (available > 0)
            m_Offset = AddHexLines(data, m_Data + m_Offset, static_cast<UINT>(available));
        return;
    }
    AddFieldLines(*this, parent, found->lines);
    if (type == kIPExternal)
        AddExternalPrefix(parent);
}

void CIGRPDecoder::AddSequenceAddress(HTREEITEM parent)
{
    const int length = static_cast<int>(ReadNumberAtOffset(*this, 1));
    AddNumberLine(*this, "Address Length:", parent, 1, "%u");
    const BYTE* a = Frame().Bytes(static_cast<size_t>(m_Offset), static_cast<size_t>(length));
    char text[64];
    if (length == 4) {
        AddIPv4Line(*this, "IP Address:", parent);
    } else if (length == 10) {
        FormatFieldText(text, sizeof(text), "%2.2X-%2.2X-%2.2X-%2.2X:%2.2X-%2.2X-%2.2X-%2.2X-%2.2X-%2.2X", a[0], a[1],
                        a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9]);
        AddFieldLine("IPX Address:", parent, 10, text);
    } else {
        AddHexBytesLine(*this, "Unknown Address:", parent, length);
    }
}

void CIGRPDecoder::AddExternalPrefix(HTREEITEM parent)
{
    const UINT bits = ReadNumberAtOffset(*this, 1);
    AddNumberLine(*this, "Prefix length:", parent, 1, "%u");
    char text[48];
    if (bits > 32) {
        Frame().Require(static_cast<size_t>(m_Offset), 1);
        FormatFieldText(text, sizeof(text), "%u (invalid)", bits);
        AddFieldLine("Prefix:", parent, 1, text);
        return;
    }
    const int count = static_cast<int>((bits + 7) / 8);
    const BYTE* b = Frame().Bytes(static_cast<size_t>(m_Offset), static_cast<size_t>(count));
    char* out = text;
    for (int i = 0; i < count; ++i)
        out += FormatFieldText(out, static_cast<size_t>(text + sizeof(text) - out), "%s%u", i == 0 ? "" : ".", b[i]);
    *out = '\0';
    AddFieldLine("Prefix:", parent, count, text);
}

void CIGRPDecoder::AddIGRPLines(HTREEITEM node)
{
    const CBoundedReader frame = Frame();
    char text[64];
    const UINT first = ReadNumberAtOffset(*this, 1);
    // The version and the opcode share the first byte.
    FormatFieldText(text, sizeof(text), "%u", first >> 4);
    AddFieldLine("Version:", node, 1, text, FALSE);
    const UINT opcode = first & 0x0F;
    FormatFieldText(text, sizeof(text), "%u (%s)", opcode, opcode == kIGRPUpdate ? "Update" : "Request");
    AddFieldLine("Opcode:", node, 1, text);
    AddNumberLine(*this, "Edition:", node, 1, "%u");
    AddNumberLine(*this, "Autonomous system:", node, 2, "%u");
    AddNumberLine(*this, "Number of subnets:", node, 2, "%u");
    AddNumberLine(*this, "Number of systems:", node, 2, "%u");
    AddNumberLine(*this, "Number of exterior networks:", node, 2, "%u");
    AddNumberLine(*this, "Checksum:", node, 2, "%u");
    if (opcode != kIGRPUpdate)
        return;
    // The header's counts are not trusted: entries follow as long as the frame does.
    for (int number = 1; m_Offset < m_Length; ++number) {
        const size_t e = static_cast<size_t>(m_Offset);
        FormatFieldText(text, sizeof(text), "Routing entry #%d", number);
        const HTREEITEM entry = AddExpandedField(text, node, 0);
        const BYTE* a = frame.Bytes(e, 3);
        FormatFieldText(text, sizeof(text), "%u.%u.%u", a[0], a[1], a[2]);
        AddFieldLine("IP address (3 octets):", entry, 3, text);
        FormatFieldText(text, sizeof(text), "%u microseconds", static_cast<UINT>(frame.BigEndian(e + 3, 3)) * 10);
        AddFieldLine("Delay:", entry, 3, text);
        AddNumberLine(*this, "Bandwidth:", entry, 3, "%uK bits/second");
        AddNumberLine(*this, "MTU:", entry, 2, "%u microseconds");
        AddNumberLine(*this, "Reliability:", entry, 1, "%u%% successful");
        AddNumberLine(*this, "Load:", entry, 1, "%u%%");
        AddNumberLine(*this, "Hop count:", entry, 1, "%u");
    }
}

BOOL CIGRPDecoder::Summary(int /*context*/, const BYTE* payload, UINT payloadLength, char* text)
{
    if (text == nullptr)
        return FALSE;
    if (payload == nullptr || payloadLength < kIGRPHeader)
        return CICMPDecoder::FormatIPHeaderSummary(m_Packet, text);
    const CBoundedReader p(payload, payloadLength);
    return ReadGuard([&] {
        const size_t size = DECODER_SUMMARY_TEXT_SIZE;
        const BYTE first = p.U8(0);
        // As in the tree: a message too short for the EIGRP header is read as IGRP.
        if ((first >> 4) == 0 && payloadLength >= kEIGRPHeader)
            FormatFieldText(text, size, "EIGRP %s VERSION: %u AUTO: %u SEQ: %u ACK: %u", GetEIGRPOpcodeName(p.U8(1)),
                            first, p.BE32(16), p.BE32(8), p.BE32(12));
        else
            FormatFieldText(text, size, "IGRP %s VERSION: %u AUTO: %u TOT: %u INT: %u EXT: %u",
                            (first & 0x0F) == kIGRPUpdate ? "Update" : "Request", first >> 4, p.BE16(2), p.BE16(6),
                            p.BE16(4), p.BE16(8));
    });
}
