#include "PIMDecoder.h"

#include <algorithm>

#include "CodeNames.h"
#include "ICMPDecoder.h"
#include "Packet.h"
#include "RoutingFields.h"

namespace {

constexpr UINT kMinimumMessage = 8;
constexpr UINT kInfiniteHoldTime = 65535;
constexpr int kOptionHead = 4;  // type and length
// A hello option needs its head and at least one byte of value.
constexpr int kSmallestOption = 5;

enum PimType : UINT {
    kHello = 0,
    kRegister = 1,
    kRegisterStop = 2,
    kJoinPrune = 3,
    kBootstrap = 4,
    kAssert = 5,
    kGraft = 6,
    kGraftAck = 7,
    kCandidateRP = 8,
};

enum HelloOption : UINT {
    kHoldTimeOption = 1,
    kLanPruneDelayOption = 2,
    kDRPriorityOption = 19,
    kGenerationIDOption = 20,
    kAddressListOption = 24,
    kOldAddressListOption = 65001,
};

constexpr CODE_NAME_ENTRY kTypeNames[] = {
    {0, "Hello"},  {1, "Register"}, {2, "Register-Stop"}, {3, "Join/Prune"}, {4, "Bootstrap"},
    {5, "Assert"}, {6, "Graft"},    {7, "Graft-Ack"},     {8, "Candidate-RP-Advertisement"}, {0, nullptr},
};

constexpr BIT_FIELD_ENTRY kRegisterFlags[] = {
    {0x00000000, 0, "(no flags)"},
    {0x40000000, 1, "Null-Register"},
    {0x80000000, 1, "Border"},
};

constexpr BYTE kFamilyIPv4 = 1;
constexpr BYTE kFamilyIPv6 = 2;

}  // namespace

const char* CPIMDecoder::GetPIMTypeName(UINT type)
{
    return GetCodeName(kTypeNames, static_cast<int32_t>(type & 0xFF));
}

int CPIMDecoder::FormatEncodedAddress(int kind, const CBoundedReader& message, size_t position, char* out)
{
    const BYTE family = message.U8(position);
    const BYTE encoding = message.U8(position + 1);
    if ((family != kFamilyIPv4 && family != kFamilyIPv6) || encoding != 0)
        return -1;
    if (kind != PIM_ADDRESS_UNICAST && kind != PIM_ADDRESS_GROUP && kind != PIM_ADDRESS_SOURCE)
        return -1;
    const size_t addressSize = family == kFamilyIPv4 ? 4 : 16;
    const size_t head = kind == PIM_ADDRESS_UNICAST ? 2 : 4;
    const BYTE* address = message.Bytes(position + head, addressSize);
    char text[PIM_ADDRESS_TEXT_SIZE];
    if (family == kFamilyIPv4)
        FormatDottedAddress(address, text);
    else
        FormatIPv6Address(address, text);
    if (kind == PIM_ADDRESS_UNICAST) {
        FormatFieldText(out, PIM_ADDRESS_TEXT_SIZE, "%s", text);
    } else {
        const BYTE flags = message.U8(position + 2);
        const BYTE mask = message.U8(position + 3);
        if (kind == PIM_ADDRESS_SOURCE && flags != 0)
            FormatFieldText(out, PIM_ADDRESS_TEXT_SIZE, "%s/%u (%s%s%s)", text, mask, (flags & 0x04) != 0 ? "S" : "",
                            (flags & 0x02) != 0 ? "W" : "", (flags & 0x01) != 0 ? "R" : "");
        else
            FormatFieldText(out, PIM_ADDRESS_TEXT_SIZE, "%s/%u", text, mask);
    }
    return static_cast<int>(head + addressSize);
}

BOOL CPIMDecoder::Recognise(intptr_t /*start*/)
{
    if (m_Packet == nullptr)
        return FALSE;
    return IsIPEtherType(m_Packet->GetEtherType()) && m_Packet->GetIPProtocol() == IP_PROTOCOL_PIM ? TRUE : FALSE;
}

int CPIMDecoder::Decode(intptr_t /*start*/)
{
    if (!Recognise(0))
        return m_Offset;
    UINT length = 0;
    const int message = RoutingMessageOffset(*this, &length);
    const HTREEITEM node = AddProtocolNode("Protocol Independent Multicast");
    if (message < 0) {
        AddField("(headers only)", node, 0);
        return m_Offset;
    }
    m_Offset = message;
    if (length < kMinimumMessage) {
        DumpRemaining(node);
        return m_Offset;
    }
    ReadGuard([&] {
        const UINT first = ReadNumberAtOffset(*this, 1);
        const UINT version = first >> 4;
        const UINT type = first & 0x0F;
        char text[48];
        // The version and the type share the first byte.
        FormatFieldText(text, sizeof(text), "%u", version);
        AddFieldLine("Version:", node, 1, text, FALSE);
        FormatFieldText(text, sizeof(text), "%u (%s)", type, GetPIMTypeName(type));
        AddFieldLine("Type:", node, 1, text);
        AddHexBytesLine(*this, "Reserved:", node, 1);
        AddNumberLine(*this, "Checksum:", node, 2, "0x%4.4X");
        if (version <= 1)
            return;
        AddBody(AddExpandedField(GetPIMTypeName(type), node, 0), static_cast<size_t>(message), type);
    });
    AddRawData("Extra Bytes", TVI_ROOT);
    return m_Offset;
}

void CPIMDecoder::AddBody(HTREEITEM typeLine, size_t message, UINT type)
{
    switch (type) {
    case kHello:
        AddHelloOptions(typeLine);
        break;
    case kRegister:
        AddRegister(typeLine, message);
        break;
    case kRegisterStop:
        if (AddAddressLine("Group:", typeLine, PIM_ADDRESS_GROUP))
            AddAddressLine("Source:", typeLine, PIM_ADDRESS_UNICAST);
        break;
    case kJoinPrune:
    case kGraft:
    case kGraftAck:
        AddJoinPrune(typeLine, type);
        break;
    case kBootstrap:
        AddBootstrap(typeLine);
        break;
    case kAssert:
        AddAssert(typeLine);
        break;
    case kCandidateRP:
        AddCandidateRP(typeLine);
        break;
    default:
        break;
    }
}

bool CPIMDecoder::AddAddressLine(const char* label, HTREEITEM parent, int kind)
{
    char text[PIM_ADDRESS_TEXT_SIZE];
    const int size = FormatEncodedAddress(kind, Frame(), static_cast<size_t>(m_Offset), text);
    if (size < 0)
        return false;
    AddFieldLine(label, parent, size, text);
    return true;
}

HTREEITEM CPIMDecoder::AddHoldTimeLine(const char* label, HTREEITEM parent)
{
    const UINT hold = ReadNumberAtOffset(*this, 2);
    char text[32];
    FormatFieldText(text, sizeof(text), "%u%s", hold, hold == kInfiniteHoldTime ? " (infinite)" : "");
    return AddFieldLine(label, parent, 2, text);
}

void CPIMDecoder::AddHelloOptions(HTREEITEM typeLine)
{
    const CBoundedReader frame = Frame();
    char text[48];
    for (int number = 1; m_Length - m_Offset >= kSmallestOption; ++number) {
        const size_t start = static_cast<size_t>(m_Offset);
        const UINT option = frame.BE16(start);
        if (option == 0)
            break;
        const int length = frame.BE16(start + 2);
        FormatFieldText(text, sizeof(text), "Option #%d", number);
        const HTREEITEM line = AddExpandedField(text, typeLine, 0);
        AddNumberLine(*this, "Option:", line, 2, "%u");
        AddNumberLine(*this, "Option Length:", line, 2, "%u");
        const size_t value = start + kOptionHead;
        auto number32 = [&] { return length == 4 ? frame.BE32(value) : static_cast<UINT>(frame.BE16(value)); };
        switch (option) {
        case kHoldTimeOption:
            AddHoldTimeLine("Hold Time:", line);
            break;
        case kLanPruneDelayOption: {
            const BYTE top = frame.U8(value);
            AddFieldLine("T Bit:", line, 1, (top & 0x80) != 0 ? "Set" : "Not set", FALSE);
            FormatFieldText(text, sizeof(text), "%u seconds", frame.BE16(value) & 0x7FFFu);
            AddFieldLine("LAN Delay:", line, 2, text);
            AddNumberLine(*this, "Hold Interval:", line, 2, "%u seconds");
            break;
        }
        case kDRPriorityOption:
        case kGenerationIDOption:
            FormatFieldText(text, sizeof(text), "%u", number32());
            frame.Require(value, static_cast<size_t>(length));
            AddFieldLine(option == kDRPriorityOption ? "DR Priority:" : "Generation ID:", line, length, text);
            break;
        case kAddressListOption:
        case kOldAddressListOption: {
            const size_t end = value + static_cast<size_t>(length);
            for (int address = 1; static_cast<size_t>(m_Offset) < end; ++address) {
                FormatFieldText(text, sizeof(text), "Address #%d", address);
                // An address that cannot be read ends the list and the options with it.
                if (!AddAddressLine(text, line, PIM_ADDRESS_UNICAST))
                    return;
            }
            break;
        }
        default:
            FormatFieldText(text, sizeof(text), "%u", number32());
            frame.Require(value, static_cast<size_t>(length));
            AddFieldLine("Unknown Value:", line, length, text);
            break;
        }
        // The next option begins after this one's value, whatever its lines covered.
        m_Offset = static_cast<int>(std::min(value + static_cast<size_t>(length), static_cast<size_t>(m_Length)));
    }
}

void CPIMDecoder::AddRegister(HTREEITEM typeLine, size_t message)
{
    const CBoundedReader frame = Frame();
    const BYTE* flags = frame.Bytes(static_cast<size_t>(m_Offset), 4);
    const HTREEITEM flagsLine = AddNumberLine(*this, "Flags:", typeLine, 4, "0x%4.4X");
    AddBitFieldLines(flagsLine, flags, 4, 32, 0, kRegisterFlags, TRUE);
    const size_t inner = message + kMinimumMessage;
    switch (frame.U8(inner) >> 4) {
    case 4: {
        ShareOutput(&m_IPv4Decoder);
        SharePacket(&m_IPv4Decoder, m_Offset);
        HTREEITEM header = 0;
        m_Offset = m_IPv4Decoder.AddIPv4Header("IPv4 Header", m_Packet, m_Data + inner, m_Length, &header, FALSE);
        break;
    }
    case 6: {
        ShareOutput(&m_IPv6Decoder);
        SharePacket(&m_IPv6Decoder, m_Offset);
        HTREEITEM header = 0;
        m_Offset = m_IPv6Decoder.AddIPv6Header("IPv6 Header", m_Packet, m_Data + inner, m_Length, &header);
        break;
    }
    case 0:
        AddDummyHeader(typeLine, message);
        break;
    default:
        break;
    }
}

void CPIMDecoder::AddDummyHeader(HTREEITEM typeLine, size_t message)
{
    const CBoundedReader frame = Frame();
    char source[80];
    char group[80];
    HTREEITEM dummy = 0;
    const UINT etherType = m_Packet->GetRawEtherType();
    if (etherType == ETHERTYPE_IPV4) {
        FormatDottedAddress(frame.Bytes(message + 20, 4), source);
        FormatDottedAddress(frame.Bytes(message + 24, 4), group);
        dummy = AddExpandedField("IPv4 Dummy Header", typeLine, 0);
    } else if (etherType == ETHERTYPE_IPV6) {
        FormatIPv6Address(frame.Bytes(message + 16, 16), source);
        FormatIPv6Address(frame.Bytes(message + 32, 16), group);
        dummy = AddExpandedField("IPv6 Dummy Header", typeLine, 0);
    } else {
        dummy = AddExpandedField("Dummy Header (unknown protocol)", typeLine, 0);
    }
    if (etherType == ETHERTYPE_IPV4 || etherType == ETHERTYPE_IPV6) {
        SetFieldValue(m_Tree, AddField("Source:", typeLine, 0), "%s", source);
        SetFieldValue(m_Tree, AddField("Group:", typeLine, 0), "%s", group);
    }
    const HTREEITEM data = AddExpandedField("Data:", dummy, 0);
    DumpRemaining(data);
}

void CPIMDecoder::AddJoinPrune(HTREEITEM typeLine, UINT type)
{
    char text[32];
    if (type != kGraftAck && !AddAddressLine("Upstream Neighbor:", typeLine, PIM_ADDRESS_UNICAST))
        return;
    AddNumberLine(*this, "Reserved:", typeLine, 1, "%u");
    const UINT groups = ReadNumberAtOffset(*this, 1);
    AddNumberLine(*this, "Groups:", typeLine, 1, "%u");
    AddNumberLine(*this, type == kGraftAck ? "Reserved" : "Hold Time:", typeLine, 2, "%u");
    // Each count is bounded by the frame: every address moves the offset on or ends the walk.
    for (UINT g = 1; g <= groups; ++g) {
        FormatFieldText(text, sizeof(text), "Group #%u", g);
        if (!AddAddressLine(text, typeLine, PIM_ADDRESS_GROUP))
            return;
        const UINT joins = ReadNumberAtOffset(*this, 2);
        AddNumberLine(*this, "Join:", typeLine, 2, "%u");
        const UINT prunes = ReadNumberAtOffset(*this, 2);
        AddNumberLine(*this, "Prune:", typeLine, 2, "%u");
        const struct {
            const char* Title;
            const char* Each;
            UINT Count;
        } lists[] = {{"Join", "Join #%u", joins}, {"Prune", "Prune #%u", prunes}};
        for (const auto& list : lists) {
            const HTREEITEM listLine = AddExpandedField(list.Title, typeLine, 0);
            for (UINT s = 1; s <= list.Count; ++s) {
                FormatFieldText(text, sizeof(text), list.Each, s);
                if (!AddAddressLine(text, listLine, PIM_ADDRESS_SOURCE))
                    break;
            }
        }
    }
}

void CPIMDecoder::AddBootstrap(HTREEITEM typeLine)
{
    char text[32];
    AddNumberLine(*this, "Fragment tag:", typeLine, 2, "0x%4.4X");
    AddNumberLine(*this, "Hash mask length:", typeLine, 1, "%u");
    AddNumberLine(*this, "BSR priority:", typeLine, 1, "%u");
    if (!AddAddressLine("BSR:", typeLine, PIM_ADDRESS_UNICAST))
        return;
    for (int g = 1; m_Offset < m_Length; ++g) {
        FormatFieldText(text, sizeof(text), "Group #%d", g);
        if (!AddAddressLine(text, typeLine, PIM_ADDRESS_GROUP))
            return;
        AddNumberLine(*this, "RP Count:", typeLine, 1, "%u");
        const UINT entries = ReadNumberAtOffset(*this, 1);
        AddNumberLine(*this, "FRP Count:", typeLine, 1, "%u");
        AddHexBytesLine(*this, "Reserved:", typeLine, 2);
        for (UINT r = 1; r <= entries; ++r) {
            FormatFieldText(text, sizeof(text), "RP #%u", r);
            const HTREEITEM rp = AddExpandedField(text, typeLine, 0);
            if (!AddAddressLine("Address:", rp, PIM_ADDRESS_UNICAST))
                break;
            AddHoldTimeLine("Hold Time:", rp);
            AddNumberLine(*this, "Priority:", rp, 2, "%u");
        }
    }
}

void CPIMDecoder::AddAssert(HTREEITEM typeLine)
{
    if (!AddAddressLine("Group:", typeLine, PIM_ADDRESS_GROUP) ||
        !AddAddressLine("Source:", typeLine, PIM_ADDRESS_UNICAST))
        return;
    const UINT preference = ReadNumberAtOffset(*this, 4);
    // The RP-tree bit and the preference share the first byte.
    AddFieldLine("Is RP Tree:", typeLine, 1, (preference & 0x80000000u) != 0 ? "Yes" : "No", FALSE);
    char text[16];
    FormatFieldText(text, sizeof(text), "%u", preference & 0x7FFFFFFFu);
    AddFieldLine("Preference:", typeLine, 4, text);
    AddNumberLine(*this, "Metric:", typeLine, 4, "%u");
}

void CPIMDecoder::AddCandidateRP(HTREEITEM typeLine)
{
    char text[32];
    const UINT prefixes = ReadNumberAtOffset(*this, 1);
    AddNumberLine(*this, "Prefix Count:", typeLine, 1, "%u");
    AddNumberLine(*this, "Priority:", typeLine, 1, "%u");
    AddHoldTimeLine("Hold Time:", typeLine);
    if (!AddAddressLine("RP:", typeLine, PIM_ADDRESS_UNICAST))
        return;
    for (UINT g = 1; g <= prefixes; ++g) {
        FormatFieldText(text, sizeof(text), "Group #%u", g);
        if (!AddAddressLine(text, typeLine, PIM_ADDRESS_GROUP))
            return;
    }
}

BOOL CPIMDecoder::Summary(int /*context*/, const BYTE* payload, UINT payloadLength, char* text)
{
    if (text == nullptr)
        return FALSE;
    if (payload == nullptr || payloadLength < kMinimumMessage)
        return CICMPDecoder::FormatIPHeaderSummary(m_Packet, text);
    const CBoundedReader p(payload, payloadLength);
    return ReadGuard([&] {
        const BYTE first = p.U8(0);
        FormatFieldText(text, DECODER_SUMMARY_TEXT_SIZE, "PIMv%d %s", first >> 4, GetPIMTypeName(first & 0x0F));
    });
}
