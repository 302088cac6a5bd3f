#include "RIPDecoder.h"

#include "AppPortDefinitions.h"
#include "CodeNames.h"
#include "ICMPDecoder.h"
#include "IPv6Decoder.h"
#include "Packet.h"
#include "PortService.h"
#include "RoutingFields.h"

namespace {

constexpr int kHeaderSize = 4;
constexpr int kEntrySize = 20;
constexpr BYTE kResponse = 2;
constexpr BYTE kVersion2 = 2;

constexpr CODE_NAME_ENTRY kRIPngCommands[] = {{1, "Request"}, {2, "Response"}, {0, nullptr}};

UINT PortOrNone(int port)
{
    return port >= 0 ? static_cast<UINT>(port) : 0xFFFFFFFFu;
}

// The port pair belongs to the service and the payload holds more than minimum bytes, the first of
// them (the command) from lowest to highest.
bool IsServiceMessage(CPacket* packet, int ipProtocol, int service, UINT minimum, BYTE lowest, BYTE highest)
{
    if (!MatchAppService(PortOrNone(packet->GetSourcePort()), PortOrNone(packet->GetDestinationPort()), ipProtocol,
                         service))
        return false;
    const CBoundedReader payload = packet->GetPayloadReader();
    UINT length = 0;
    if (packet->GetPayload(&length) == nullptr || length <= minimum || !payload.Has(0))
        return false;
    const BYTE command = payload.U8(0);
    return command >= lowest && command <= highest;
}

// The route entries of either protocol: whole entries only, as long as the captured frame holds
// them; addLines adds one entry's lines under its line.
template <class AddEntry>
void AddRouteEntries(CProtocolDecoder& decoder, HTREEITEM node, AddEntry addLines)
{
    char title[32];
    for (int number = 1; decoder.GetOffset() + kEntrySize <= decoder.GetLength(); ++number) {
        FormatFieldText(title, sizeof(title), "Route Entry #%d", number);
        const int start = decoder.GetOffset();
        addLines(decoder.AddExpandedField(title, node, 0));
        // Every entry moves on by its size, so the walk ends with the frame.
        decoder.SetOffset(start + kEntrySize);
    }
}

}  // namespace

// ---- RIP -----------------------------------------------------------------------------------------

BOOL CRIPDecoder::Recognise(intptr_t /*start*/)
{
    if (m_Packet == nullptr || !IsIPEtherType(m_Packet->GetEtherType()))
        return FALSE;
    const int protocol = m_Packet->GetIPProtocol();
    if (!IsTcpOrUdpProtocol(protocol))
        return FALSE;
    return IsServiceMessage(m_Packet, protocol, PORT_SERVICE_RIP, kHeaderSize, 1, 5) ? TRUE : FALSE;
}

int CRIPDecoder::Decode(intptr_t /*start*/)
{
    if (!Recognise(0))
        return m_Offset;
    const HTREEITEM node = AddProtocolNode("Routing Information Protocol");
    UINT length = 0;
    const int message = RoutingMessageOffset(*this, &length);
    if (message < 0) {
        AddField("(headers only)", node, 0);
        return m_Offset;
    }
    m_Offset = message;
    ReadGuard([&] { AddMessageLines(node); });
    AddRawData("Extra Bytes", TVI_ROOT);
    return m_Offset;
}

void CRIPDecoder::AddMessageLines(HTREEITEM node)
{
    char text[48];
    const UINT command = ReadNumberAtOffset(*this, 1);
    FormatFieldText(text, sizeof(text), "%u (%s)", command, GetRIPCommandName(command));
    AddFieldLine("Code:", node, 1, text);
    const UINT version = ReadNumberAtOffset(*this, 1);
    AddNumberLine(*this, "Version:", node, 1, "%u");
    AddNumberLine(*this, "Reserved:", node, 2, "0x%4.4X");
    AddRouteEntries(*this, node, [&](HTREEITEM entry) {
        AddNumberLine(*this, "Network family:", entry, 2, "%u");
        AddNumberLine(*this, "Reserved:", entry, 2, "%u");
        char address[16];
        FormatDottedAddress(Frame().Bytes(static_cast<size_t>(m_Offset), 4), address);
        if (version == kVersion2) {
            AddFieldLine("Network address:", entry, 4, address);
            AddIPv4Line(*this, "Subnet mask (v2):", entry);
            AddIPv4Line(*this, "Next Hop (v2):", entry);
        } else {
            // Version 1 leaves the mask and next hop zero: the address line covers them.
            AddFieldLine("Network address:", entry, 12, address);
        }
        AddNumberLine(*this, "Metrics:", entry, 4, "%u");
    });
}

BOOL CRIPDecoder::Summary(int /*context*/, const BYTE* payload, UINT payloadLength, char* text)
{
    if (payload == nullptr || text == nullptr)
        return FALSE;
    const CBoundedReader p(payload, payloadLength);
    return ReadGuard([&] {
        const BYTE command = p.U8(0);
        const BYTE version = p.U8(1);
        if (command == kResponse)
            AppendSummaryText(text, DECODER_SUMMARY_TEXT_SIZE, "%s VER: %u Table Entries= %d",
                              GetRIPCommandName(command), version, (static_cast<int>(payloadLength) - 4) / 20);
        else
            AppendSummaryText(text, DECODER_SUMMARY_TEXT_SIZE, "RIP CMD: %u (%s) VER: %u", command,
                              GetRIPCommandName(command), version);
    });
}

// ---- RIPng ---------------------------------------------------------------------------------------

const char* CRIPngDecoder::GetRIPngCommandName(UINT command)
{
    return GetCodeName(kRIPngCommands, static_cast<int32_t>(command & 0xFF));
}

BOOL CRIPngDecoder::Recognise(intptr_t /*start*/)
{
    if (m_Packet == nullptr || m_Packet->GetEtherType() != ETHERTYPE_IPV6 || m_Packet->GetIPProtocol() != IP_PROTOCOL_UDP)
        return FALSE;
    return IsServiceMessage(m_Packet, IP_PROTOCOL_UDP, PORT_SERVICE_RIPNG, 2, 1, 2) ? TRUE : FALSE;
}

int CRIPngDecoder::Decode(intptr_t /*start*/)
{
    if (!Recognise(0))
        return m_Offset;
    const HTREEITEM node = AddProtocolNode("RIPng");
    UINT length = 0;
    const int message = RoutingMessageOffset(*this, &length);
    if (message < 0) {
        AddField("(headers only)", node, 0);
        return m_Offset;
    }
    m_Offset = message;
    ReadGuard([&] { AddMessageLines(node); });
    AddRawData("Extra Bytes", TVI_ROOT);
    return m_Offset;
}

void CRIPngDecoder::AddMessageLines(HTREEITEM node)
{
    char text[80];
    const UINT command = ReadNumberAtOffset(*this, 1);
    FormatFieldText(text, sizeof(text), "%u (%s)", command, GetRIPngCommandName(command));
    AddFieldLine("Command:", node, 1, text);
    AddNumberLine(*this, "Version:", node, 1, "%u");
    AddNumberLine(*this, "Reserved:", node, 2, "0x%4.4X");
    AddRouteEntries(*this, node, [&](HTREEITEM entry) {
        FormatIPv6Address(Frame().Bytes(static_cast<size_t>(m_Offset), 16), text);
        AddFieldLine("Network address:", entry, 16, text);
        AddNumberLine(*this, "Route Tag:", entry, 2, "%u");
        AddNumberLine(*this, "Prefix Length:", entry, 1, "%u");
        AddNumberLine(*this, "Metric:", entry, 1, "%u");
    });
}

BOOL CRIPngDecoder::Summary(int /*context*/, const BYTE* payload, UINT payloadLength, char* text)
{
    if (payload == nullptr || text == nullptr)
        return FALSE;
    const CBoundedReader p(payload, payloadLength);
    return ReadGuard([&] {
        const BYTE command = p.U8(0);
        AppendSummaryText(text, DECODER_SUMMARY_TEXT_SIZE, "%s VER: %u Table Entries= %d", GetRIPCommandName(command),
                          p.U8(1), (static_cast<int>(payloadLength) - 4) / 20);
    });
}
