#include "EGPDecoder.h"

#include "CodeNames.h"
#include "ICMPDecoder.h"
#include "Packet.h"
#include "RoutingFields.h"

namespace {

constexpr UINT kHeaderSize = 10;
constexpr const char* kTitle = "Exterior Gateway Protocol";

enum EgpType : BYTE {
    kReachability = 1,
    kPoll = 2,
    kAcquisition = 3,
    kError = 8,
};

}  // namespace

BOOL CEGPDecoder::Recognise(intptr_t /*start*/)
{
    if (m_Packet == nullptr)
        return FALSE;
    return IsIPEtherType(m_Packet->GetEtherType()) && m_Packet->GetIPProtocol() == IP_PROTOCOL_EGP ? TRUE : FALSE;
}

int CEGPDecoder::Decode(intptr_t /*start*/)
{
    if (!Recognise(0))
        return m_Offset;
    UINT length = 0;
    const int message = RoutingMessageOffset(*this, &length);
    const HTREEITEM node = AddProtocolNode(kTitle);
    if (message < 0) {
        AddField("(headers only)", node, 0);
        return m_Offset;
    }
    m_Offset = message;
    if (length < kHeaderSize) {
        DumpRemaining(node);
        return m_Offset;
    }
    ReadGuard([&] { AddMessageLines(node); });
    AddRawData("Extra Bytes", TVI_ROOT);
    return m_Offset;
}

void CEGPDecoder::AddMessageLines(HTREEITEM node)
{
    AddNumberLine(*this, "Version:", node, 1, "%u");
    const BYTE type = static_cast<BYTE>(ReadNumberAtOffset(*this, 1));
    AddNumberLine(*this, "Type:", node, 1, "%u");
    AddNumberLine(*this, "Code:", node, 1, "%u");
    AddNumberLine(*this, "Status:", node, 1, "%u");
    AddNumberLine(*this, "Checksum:", node, 2, "0x%4.4X");
    AddNumberLine(*this, "Autonomous system number:", node, 2, "%u");
    AddNumberLine(*this, "Sequence number:", node, 2, "%u");
    switch (type) {
    case kReachability:
        AddNumberLine(*this, "# of interior gateways:", node, 1, "%u");
        AddNumberLine(*this, "# of exterior gateways:", node, 1, "%u");
        AddIPv4Line(*this, "IP source network:", node);
        AddIPv4Line(*this, "Gateway 1 IP address:", node);
        break;
    case kPoll:
        AddNumberLine(*this, "Unused:", node, 2, "%u");
        AddIPv4Line(*this, "IP source network:", node);
        break;
    case kAcquisition:
        AddNumberLine(*this, "NR Hello interval:", node, 2, "%u seconds");
        AddNumberLine(*this, "NR poll interval:", node, 2, "%u seconds");
        break;
    case kError:
        AddNumberLine(*this, "Reason:", node, 2, "%u");
        AddField("EGP Header:", node, 0);
        break;
    default:
        break;
    }
}

BOOL CEGPDecoder::Summary(int /*context*/, const BYTE* payload, UINT payloadLength, char* text)
{
    if (text == nullptr)
        return FALSE;
    if (payload == nullptr || payloadLength < kHeaderSize)
        return CICMPDecoder::FormatIPHeaderSummary(m_Packet, text);
    const CBoundedReader p(payload, payloadLength);
    return ReadGuard([&] {
    const size_t size = DECODER_SUMMARY_TEXT_SIZE;
    const BYTE type = p.U8(1);
    const char* name = GetEGPTypeName(type);
    const BYTE code = p.U8(2);
    const UINT system = p.BE16(6);
    const UINT sequence = p.BE16(8);
    char network[16];
    // A reachability or poll message too short for its network takes the form of the other types.
    if (type == kReachability && p.Has(12, 4))
        FormatFieldText(text, size, "EGP TYPE: %u (%s) CODE: %u GATEWAYS: INT= %u, EXT= %u IP: %s SYSTEM: %u SEQ: %u",
                        type, name, code, p.U8(10), p.U8(11), FormatDottedAddress(p.Bytes(12, 4), network), system,
                        sequence);
    else if (type == kPoll && p.Has(12, 4))
        FormatFieldText(text, size, "EGP TYPE: %u (%s) CODE: %u  IP: %s SYSTEM: %u SEQ: %u", type, name, code,
                        FormatDottedAddress(p.Bytes(12, 4), network), system, sequence);
    else if (type == kError && p.Has(10, 2))
        FormatFieldText(text, size, "EGP TYPE: %u (%s) CODE: %u REASON: %u, SYSTEM: %u, SEQ: %u", type, name, code,
                        p.BE16(10), system, sequence);
    else
        FormatFieldText(text, size, "EGP TYPE: %u (%s) CODE: %u VERSION: %u, SYSTEM: %u, SEQ: %u", type, name, code,
                        p.U8(0), system, sequence);
    });
}
