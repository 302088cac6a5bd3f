#include "OSPFDecoder.h"

#include "CodeNames.h"
#include "ICMPDecoder.h"
#include "Packet.h"
#include "RoutingFields.h"

namespace {

constexpr UINT kCommonHeader = 24;

enum OspfType : BYTE {
    kHello = 1,
    kDatabaseDescription = 2,
    kLinkStateRequest = 3,
    kLinkStateUpdate = 4,
};

}  // namespace

BOOL COSPFDecoder::Recognise(intptr_t /*start*/)
{
    if (m_Packet == nullptr)
        return FALSE;
    return IsIPEtherType(m_Packet->GetEtherType()) && m_Packet->GetIPProtocol() == IP_PROTOCOL_OSPF ? TRUE : FALSE;
}

int COSPFDecoder::Decode(intptr_t /*start*/)
{
    if (!Recognise(0))
        return m_Offset;
    const HTREEITEM node = AddProtocolNode("Open Shortest Path First");
    UINT length = 0;
    const int message = RoutingMessageOffset(*this, &length);
    if (message < 0) {
        AddField("(headers only)", node, 0);
        return m_Offset;
    }
    m_Offset = message;
    if (length < kCommonHeader) {
        DumpRemaining(node);
        return m_Offset;
    }
    ReadGuard([&] { AddPacketLines(node, static_cast<size_t>(message)); });
    AddRawData("Extra Bytes", TVI_ROOT);
    return m_Offset;
}

void COSPFDecoder::AddPacketLines(HTREEITEM node, size_t message)
{
    char text[64];
    AddNumberLine(*this, "Version:", node, 1, "%u");
    const UINT type = ReadNumberAtOffset(*this, 1);
    FormatFieldText(text, sizeof(text), "%u (%s)", type, GetOSPFTypeName(type));
    AddFieldLine("Type:", node, 1, text);
    AddNumberLine(*this, "Packet length:", node, 2, "%u");
    AddIPv4Line(*this, "Router IP address:", node);
    AddNumberLine(*this, "Area ID:", node, 4, "%u");
    AddNumberLine(*this, "Checksum:", node, 2, "0x%4.4X");
    AddNumberLine(*this, "Authentication type:", node, 2, "%u");
    AddHexBytesLine(*this, "Authentication data:", node, 8);

    FormatFieldText(text, sizeof(text), "OSPF (%s)", GetOSPFTypeName(type));
    const HTREEITEM body = AddBoldExpandedField(text, node, 0, DECODE_IMAGE_FIELD);
    switch (type) {
    case kHello:
        AddIPv4Line(*this, "Network mask:", body);
        AddNumberLine(*this, "Hello interval:", body, 2, "%u");
        AddNumberLine(*this, "Options:", body, 1, "0x%2.2X");
        AddNumberLine(*this, "Router priority:", body, 1, "%u");
        AddNumberLine(*this, "Dead interval:", body, 4, "%u");
        AddIPv4Line(*this, "Designated router:", body);
        AddIPv4Line(*this, "Backup designated router:", body);
        break;
    case kDatabaseDescription:
        // The interface MTU gets no line; the offset passes over it only when it was captured.
        Frame().Require(message + kCommonHeader, 2);
        m_Offset += 2;
        AddNumberLine(*this, "Options:", body, 1, "0x%2.2X");
        AddNumberLine(*this, "Flags:", body, 1, "0x%2.2X");
        AddNumberLine(*this, "Database Description sequence:", body, 4, "0x%4.4X");
        break;
    case kLinkStateRequest:
        AddNumberLine(*this, "Link state type:", body, 4, "0x%4.4X");
        AddNumberLine(*this, "Link state ID:", body, 4, "0x%4.4X");
        AddIPv4Line(*this, "Advertising router:", body);
        break;
    case kLinkStateUpdate:
        AddNumberLine(*this, "Total advertisements:", body, 4, "%u");
        break;
    default:
        break;
    }
}

BOOL COSPFDecoder::Summary(int /*context*/, const BYTE* payload, UINT payloadLength, char* text)
{
    if (text == nullptr)
        return FALSE;
    if (payload == nullptr || payloadLength < kCommonHeader)
        return CICMPDecoder::FormatIPHeaderSummary(m_Packet, text);
    const CBoundedReader p(payload, payloadLength);
    return ReadGuard([&] {
        char router[16];
        char area[16];
        FormatFieldText(text, DECODER_SUMMARY_TEXT_SIZE, "OSPF %s VERSION: %u, LENGTH: %u, ROUTER: %s, AREA: %s",
                        GetOSPFTypeName(p.U8(1)), p.U8(0), p.BE16(2), FormatDottedAddress(p.Bytes(4, 4), router),
                        FormatDottedAddress(p.Bytes(8, 4), area));
    });
}
