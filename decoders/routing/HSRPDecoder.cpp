#include "HSRPDecoder.h"

#include <strings.h>

#include "CodeNames.h"
#include "ICMPDecoder.h"
#include "Packet.h"
#include "RoutingFields.h"

namespace {

constexpr int kHSRPPort = 1985;
constexpr UINT kMinimumMessage = 12;
constexpr BYTE kAdvertise = 3;
constexpr UINT kDefaultHelloTime = 3;
constexpr UINT kDefaultHoldTime = 10;
// The authentication text that RFC 2281 recommends as the default; a match is marked.
constexpr char kDefaultAuthentication[] = "cisco";
constexpr size_t kDefaultAuthenticationLength = sizeof(kDefaultAuthentication) - 1;

constexpr CODE_NAME_ENTRY kOpcodes[] = {{0, "Hello"}, {1, "Coup"}, {2, "Resign"}, {3, "Advertise"}, {0, nullptr}};
constexpr CODE_NAME_ENTRY kStates[] = {{0, "Initial"}, {1, "Learn"},    {2, "Listen"}, {4, "Speak"},
                                       {8, "Standby"}, {16, "Active"}, {0, nullptr}};
constexpr CODE_NAME_ENTRY kAdvertTypes[] = {{1, "HSRP interface state"}, {2, "IP redundancy"}, {0, nullptr}};
constexpr CODE_NAME_ENTRY kAdvertStates[] = {{1, "Dormant"}, {2, "Passive"}, {3, "Active"}, {0, nullptr}};

int32_t LowByte(UINT value)
{
    return static_cast<int32_t>(value & 0xFF);
}

}  // namespace

const char* CHSRPDecoder::GetHSRPOpcodeName(UINT opcode) { return GetCodeName(kOpcodes, LowByte(opcode)); }
const char* CHSRPDecoder::GetHSRPStateName(UINT state) { return GetCodeName(kStates, LowByte(state)); }
const char* CHSRPDecoder::GetHSRPAdvertTypeName(UINT type) { return GetCodeName(kAdvertTypes, static_cast<int32_t>(type)); }
const char* CHSRPDecoder::GetHSRPAdvertStateName(UINT state) { return GetCodeName(kAdvertStates, static_cast<int32_t>(state)); }

BOOL CHSRPDecoder::Recognise(intptr_t /*start*/)
{
    if (m_Packet == nullptr || !IsIPEtherType(m_Packet->GetEtherType()) || m_Packet->GetIPProtocol() != IP_PROTOCOL_UDP)
        return FALSE;
    return m_Packet->GetSourcePort() == kHSRPPort || m_Packet->GetDestinationPort() == kHSRPPort ? TRUE : FALSE;
}

int CHSRPDecoder::Decode(intptr_t /*start*/)
{
    if (!Recognise(0))
        return m_Offset;
    UINT length = 0;
    const int message = RoutingMessageOffset(*this, &length);
    const HTREEITEM node = AddProtocolNode("Hot Standby Router Protocol");
    if (message < 0) {
        AddField("(headers only)", node, 0);
        return m_Offset;
    }
    m_Offset = message;
    if (length < kMinimumMessage) {
        DumpRemaining(node);
        return m_Offset;
    }
    ReadGuard([&] { AddMessageLines(node); });
    AddRawData("Extra Bytes", TVI_ROOT);
    return m_Offset;
}

void CHSRPDecoder::AddMessageLines(HTREEITEM node)
{
    char text[64];
    AddNumberLine(*this, "Version:", node, 1, "%u");
    const UINT opcode = ReadNumberAtOffset(*this, 1);
    FormatFieldText(text, sizeof(text), "%u (%s)", opcode, GetHSRPOpcodeName(opcode));
    AddFieldLine("Opcode:", node, 1, text);
    if (opcode < kAdvertise) {
        const UINT state = ReadNumberAtOffset(*this, 1);
        FormatFieldText(text, sizeof(text), "%u (%s)", state, GetHSRPStateName(state));
        AddFieldLine("State:", node, 1, text);
        const UINT hello = ReadNumberAtOffset(*this, 1);
        FormatFieldText(text, sizeof(text), "%u%s", hello, hello == kDefaultHelloTime ? " (default)" : "");
        AddFieldLine("Hello Time:", node, 1, text);
        const UINT hold = ReadNumberAtOffset(*this, 1);
        FormatFieldText(text, sizeof(text), "%u%s", hold, hold == kDefaultHoldTime ? " (default)" : "");
        AddFieldLine("Hold Time:", node, 1, text);
        AddNumberLine(*this, "Priority:", node, 1, "%u");
        AddNumberLine(*this, "Group:", node, 1, "%u");
        AddNumberLine(*this, "Reserved:", node, 1, "%u");
        const BYTE* authentication = Frame().Bytes(static_cast<size_t>(m_Offset), 8);
        const bool isDefault = strncasecmp(reinterpret_cast<const char*>(authentication), kDefaultAuthentication,
                                           kDefaultAuthenticationLength) == 0;
        AddHexBytesLine(*this, "Authentication Data:", node, 8, isDefault ? "(Cisco)" : nullptr);
        AddIPv4Line(*this, "Virtual IP Address:", node);
    } else if (opcode == kAdvertise) {
        const UINT type = ReadNumberAtOffset(*this, 2);
        FormatFieldText(text, sizeof(text), "%u (%s)", type, GetHSRPAdvertTypeName(type));
        AddFieldLine("Adv type:", node, 2, text);
        AddNumberLine(*this, "Adv length:", node, 2, "%u");
        const UINT state = ReadNumberAtOffset(*this, 1);
        FormatFieldText(text, sizeof(text), "%u (%s)", state, GetHSRPAdvertStateName(state));
        AddFieldLine("Adv State:", node, 1, text);
        AddNumberLine(*this, "Reserved:", node, 1, "%u");
        AddNumberLine(*this, "Active Group Count:", node, 2, "%u");
        AddNumberLine(*this, "Passive Group Count:", node, 2, "%u");
        AddHexBytesLine(*this, "Reserved:", node, 4);
    }
}

BOOL CHSRPDecoder::Summary(int /*context*/, const BYTE* payload, UINT payloadLength, char* text)
{
    if (payload == nullptr || text == nullptr || payloadLength < kMinimumMessage)
        return FALSE;
    const CBoundedReader p(payload, payloadLength);
    return ReadGuard([&] {
    const size_t size = DECODER_SUMMARY_TEXT_SIZE;
    const BYTE opcode = p.U8(1);
    const char* name = GetHSRPOpcodeName(opcode);
    char address[16];
    if (opcode < kAdvertise) {
        // A message that ends before the virtual address is named without it.
        if (p.Has(16, 4))
            AppendSummaryText(text, size, "HSRP %s, State: %s, IP: %s", name, GetHSRPStateName(p.U8(2)),
                              FormatDottedAddress(p.Bytes(16, 4), address));
        else
            AppendSummaryText(text, size, "HSRP %s, State: %s", name, GetHSRPStateName(p.U8(2)));
    } else if (opcode == kAdvertise) {
        AppendSummaryText(text, size, "HSRP %s, Type: %s, State: %s", name, GetHSRPAdvertTypeName(p.BE16(2)),
                          GetHSRPAdvertStateName(p.U8(6)));
    } else {
        AppendSummaryText(text, size, "HSRP Opcode: %u (%s)", opcode, name);
    }
    });
}
