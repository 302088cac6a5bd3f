#include "IGMPDecoder.h"

#include <cstdio>

#include "CodeNames.h"
#include "ICMPDecoder.h"
#include "Packet.h"
#include "TransportFields.h"

namespace {

constexpr int kMinimumMessage = 8;
constexpr BYTE kDVMRPType = 3;
constexpr BYTE kMembershipQuery = 0x11;
constexpr const char* kIGMPTitle = "Internet Group Management Protocol";

bool IsDVMRP(BYTE typeByte)
{
    return (typeByte & 0x0F) == kDVMRPType;
}

}  // namespace

BOOL CIGMPDecoder::Recognise(intptr_t /*start*/)
{
    if (m_Packet == nullptr)
        return FALSE;
    const int type = m_Packet->GetEtherType();
    return IsIPEtherType(type) && m_Packet->GetIPProtocol() == IP_PROTOCOL_IGMP ? TRUE : FALSE;
}

int CIGMPDecoder::Decode(intptr_t /*start*/)
{
    if (!Recognise(0))
        return m_Offset;
    UINT length = 0;
    const BYTE* payload = m_Packet->GetPayload(&length);
    const int message = FrameOffsetOf(m_Data, m_Length, payload);
    if (payload == nullptr || message < 0) {
        AddField("(headers only)", AddProtocolNode(kIGMPTitle), 0);
        return m_Offset;
    }
    if (length < static_cast<UINT>(kMinimumMessage)) {
        DumpRemaining(AddProtocolNode(kIGMPTitle));
        return m_Offset;
    }
    ReadGuard([&] {
        const size_t m = static_cast<size_t>(message);
        const HTREEITEM node = IsDVMRP(Frame().U8(m)) ? AddDVMRPLines(m) : AddIGMPLines(m);
        AddRawData("Protocol Data", node);
    });
    AddRawData("Extra Bytes", TVI_ROOT);
    return m_Offset;
}

HTREEITEM CIGMPDecoder::AddDVMRPLines(size_t m)
{
    const CBoundedReader frame = Frame();
    const HTREEITEM node = AddProtocolNode("Distance Vector Multicast Protocol");
    char text[80];
    const BYTE typeByte = frame.U8(m);
    std::snprintf(text, sizeof(text), "%u", typeByte >> 4);
    AddFieldLine("Version:", node, 1, text, FALSE);
    std::snprintf(text, sizeof(text), "%u (%s)", typeByte & 0x0Fu, GetIGMPTypeName(typeByte & 0x0Fu));
    AddFieldLine("Type:", node, 1, text);
    const UINT subtype = frame.U8(m + 1) & 0x0Fu;
    std::snprintf(text, sizeof(text), "%u (%s)", subtype, GetDVMRPSubtypeName(subtype));
    AddFieldLine("Subtype:", node, 1, text);
    std::snprintf(text, sizeof(text), "0x%4.4X", frame.BE16(m + 2));
    AddFieldLine("Checksum:", node, 2, text);
    std::snprintf(text, sizeof(text), "0x%4.4X", frame.BE16(m + 4));
    AddFieldLine("Reserved:", node, 2, text);
    std::snprintf(text, sizeof(text), "%u", frame.U8(m + 6));
    AddFieldLine("Minor version:", node, 1, text);
    std::snprintf(text, sizeof(text), "%u", frame.U8(m + 7));
    AddFieldLine("Major version:", node, 1, text);
    return node;
}

HTREEITEM CIGMPDecoder::AddIGMPLines(size_t m)
{
    const CBoundedReader frame = Frame();
    const HTREEITEM node = AddProtocolNode(kIGMPTitle);
    char text[80];
    const BYTE typeByte = frame.U8(m);
    std::snprintf(text, sizeof(text), "%u", typeByte >> 4);
    AddFieldLine("Version:", node, 1, text, FALSE);
    std::snprintf(text, sizeof(text), "%u (%s)", typeByte & 0x0Fu, GetIGMPTypeName(typeByte));
    AddFieldLine("Type:", node, 1, text);
    std::snprintf(text, sizeof(text), "%.3f seconds", frame.U8(m + 1) / 10.0);
    AddFieldLine("Maximum Response Time:", node, 1, text);
    std::snprintf(text, sizeof(text), "0x%4.4X", frame.BE16(m + 2));
    AddFieldLine("Checksum:", node, 2, text);
    const BYTE* group = frame.Bytes(m + 4, 4);
    std::snprintf(text, sizeof(text), "%u.%u.%u.%u", group[0], group[1], group[2], group[3]);
    AddFieldLine("Group IP address:", node, 4, text);
    return node;
}

BOOL CIGMPDecoder::Summary(int /*context*/, const BYTE* payload, UINT payloadLength, char* text)
{
    if (text == nullptr)
        return FALSE;
    if (payload == nullptr || payloadLength < static_cast<UINT>(kMinimumMessage))
        return CICMPDecoder::FormatIPHeaderSummary(m_Packet, text);
    const CBoundedReader p(payload, payloadLength);
    return ReadGuard([&] {
        const size_t size = DECODER_SUMMARY_TEXT_SIZE;
        const BYTE typeByte = p.U8(0);
        const BYTE* g = p.Bytes(4, 4);
        char group[20];
        std::snprintf(group, sizeof(group), "%u.%u.%u.%u", g[0], g[1], g[2], g[3]);
        if (IsDVMRP(typeByte))
            std::snprintf(text, size, "DVMRP %s MAJ VER: %u MIN VER: %u", GetDVMRPSubtypeName(p.U8(1)), p.U8(7), p.U8(6));
        else if (typeByte == kMembershipQuery)
            std::snprintf(text, size, "IGMP %s MAX RESP TIME: %.3f sec, GRP ADDR= %s", GetIGMPTypeName(typeByte),
                          p.U8(1) / 10.0, group);
        else
            std::snprintf(text, size, "IGMP %s GRP ADDR= %s", GetIGMPTypeName(typeByte), group);
    });
}
