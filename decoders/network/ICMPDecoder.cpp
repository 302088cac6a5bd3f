#include "ICMPDecoder.h"

#include <cinttypes>
#include <cstdio>

#include "CodeNames.h"
#include "Packet.h"
#include "TransportFields.h"

namespace {

constexpr int kRouterEntrySize = 8;

enum IcmpType : BYTE {
    kEchoReply = 0,
    kUnreachable = 3,
    kSourceQuench = 4,
    kRedirect = 5,
    kEchoRequest = 8,
    kRouterAdvertisement = 9,
    kTimeExceeded = 11,
    kParameterProblem = 12,
    kTimestampRequest = 13,
    kTimestampReply = 14,
    kInformationRequest = 15,
    kInformationReply = 16,
};

// The code's name for the types that name their codes; null for the others.
const char* GetCodeNameOf(BYTE type, BYTE code)
{
    switch (type) {
    case kUnreachable:
        return GetICMPUnreachableCodeName(code);
    case kRedirect:
        return GetICMPRedirectCodeName(code);
    case kTimeExceeded:
        return GetICMPTimeExceededCodeName(code);
    default:
        return nullptr;
    }
}

char* FormatAddress(const BYTE* a, char* text, size_t size)
{
    std::snprintf(text, size, "%u.%u.%u.%u", a[0], a[1], a[2], a[3]);
    return text;
}

}  // namespace

BOOL CICMPDecoder::Recognise(intptr_t /*start*/)
{
    if (m_Packet == nullptr)
        return FALSE;
    const int type = m_Packet->GetEtherType();
    return IsIPEtherType(type) && m_Packet->GetIPProtocol() == IP_PROTOCOL_ICMP ? TRUE : FALSE;
}

int CICMPDecoder::Decode(intptr_t /*start*/)
{
    if (!Recognise(0))
        return m_Offset;
    UINT length = 0;
    const BYTE* payload = m_Packet->GetPayload(&length);
    const HTREEITEM node = AddProtocolNode("ICMP");
    const int message = FrameOffsetOf(m_Data, m_Length, payload);
    if (payload == nullptr || message < 0) {
        AddField("(headers only)", node, 0);
        return m_Offset;
    }
    if (length <= 3) {
        DumpRemaining(node);
        return m_Offset;
    }
    ShareOutput(&m_IPv4);
    ShareOutput(&m_TCP);
    ShareOutput(&m_UDP);
    ReadGuard([&] { AddTypeLines(node, static_cast<size_t>(message), length); });
    AddRawData("Extra Bytes", TVI_ROOT);
    return m_Offset;
}

void CICMPDecoder::AddTypeLines(HTREEITEM node, size_t m, UINT /*length*/)
{
    const CBoundedReader frame = Frame();
    char text[96];
    const BYTE type = frame.U8(m);
    const BYTE code = frame.U8(m + 1);
    std::snprintf(text, sizeof(text), "%u (%s)", type, GetICMPTypeName(type));
    AddFieldLine("ICMP type:", node, 1, text);
    if (const char* codeName = GetCodeNameOf(type, code))
        std::snprintf(text, sizeof(text), "%u (%s)", code, codeName);
    else
        std::snprintf(text, sizeof(text), "%u", code);
    AddFieldLine("Code:", node, 1, text);
    std::snprintf(text, sizeof(text), "0x%4.4X", frame.BE16(m + 2));
    AddFieldLine("Checksum:", node, 2, text);

    switch (type) {
    case kEchoReply:
    case kEchoRequest: {
        std::snprintf(text, sizeof(text), "0x%4.4X", frame.BE16(m + 4));
        AddFieldLine("Identifier:", node, 2, text);
        std::snprintf(text, sizeof(text), "%u", frame.BE16(m + 6));
        AddFieldLine("Sequence #:", node, 2, text);
        DumpRemaining(AddExpandedField("ICMP data area:", node, 0));
        break;
    }
    case kUnreachable:
    case kSourceQuench:
    case kTimeExceeded:
        AddFieldLine("Unused:", node, 4, CPacket::GetHexText(frame.Bytes(m + 4, 4), 4, text, sizeof(text)));
        AddQuotedDatagram(m);
        break;
    case kRedirect:
        AddFieldLine("Gateway Internet Address:", node, 4, FormatAddress(frame.Bytes(m + 4, 4), text, sizeof(text)));
        AddQuotedDatagram(m);
        break;
    case kParameterProblem:
        std::snprintf(text, sizeof(text), "0x%4.4X", frame.BE16(m + 4));
        AddFieldLine("Pointer:", node, 2, text);
        frame.Require(m + 6, 2);  // passed over, but part of the message
        m_Offset += 2;
        AddQuotedDatagram(m);
        break;
    case kRouterAdvertisement:
        AddRouterAdvertisement(node, m);
        break;
    case kTimestampRequest:
    case kTimestampReply:
        std::snprintf(text, sizeof(text), "0x%4.4X", frame.BE16(m + 4));
        AddFieldLine("Identifier:", node, 2, text);
        std::snprintf(text, sizeof(text), "%u", frame.BE16(m + 6));
        AddFieldLine("Sequence #:", node, 2, text);
        std::snprintf(text, sizeof(text), "%" PRIu32, frame.BE32(m + 8));
        AddFieldLine("Originate timestamp:", node, 4, text);
        std::snprintf(text, sizeof(text), "%" PRIu32, frame.BE32(m + 12));
        AddFieldLine("Receive timestamp:", node, 4, text);
        std::snprintf(text, sizeof(text), "%" PRIu32, frame.BE32(m + 16));
        AddFieldLine("Transmit timestamp:", node, 4, text);
        break;
    case kInformationRequest:
    case kInformationReply:
        std::snprintf(text, sizeof(text), "0x%4.4X", frame.BE16(m + 4));
        AddFieldLine("Identifier:", node, 2, text);
        std::snprintf(text, sizeof(text), "%u", frame.BE16(m + 6));
        AddFieldLine("Sequence #:", node, 2, text);
        break;
    default:
        DumpRemaining(AddField("Data:", node, 0));
        break;
    }
}

void CICMPDecoder::AddRouterAdvertisement(HTREEITEM node, size_t m)
{
    const CBoundedReader frame = Frame();
    char text[64];
    const BYTE count = frame.U8(m + 4);
    std::snprintf(text, sizeof(text), "%u", count);
    AddFieldLine("Number of Addresses:", node, 1, text);
    std::snprintf(text, sizeof(text), "%u", frame.U8(m + 5));
    AddFieldLine("Address Entry size:", node, 1, text);
    std::snprintf(text, sizeof(text), "%u seconds", frame.BE16(m + 6));
    AddFieldLine("Lifetime:", node, 2, text);
    // Entries are 8 bytes apart whatever the entry size byte says.
    for (int k = 0; k < count; ++k) {
        std::snprintf(text, sizeof(text), "Router Address Entry #%d", k);
        const HTREEITEM entry = AddExpandedField(text, node, 0);
        const size_t at = m + 8 + static_cast<size_t>(k) * kRouterEntrySize;
        if (!frame.Has(at, kRouterEntrySize)) {
            AddField("(invalid # of entries)", entry, 0);
            break;
        }
        AddFieldLine("Router IP address:", entry, 4, FormatAddress(frame.Bytes(at, 4), text, sizeof(text)));
        const uint32_t preference = frame.BE32(at + 4);
        std::snprintf(text, sizeof(text), "%" PRId32 " (0x%4.4X)", static_cast<int32_t>(preference), preference);
        AddFieldLine("Preference:", entry, 4, text);
    }
}

void CICMPDecoder::AddQuotedDatagram(size_t m)
{
    const CBoundedReader frame = Frame();
    const size_t q = m + 8;
    if (!frame.Has(q))
        return;
    const int h = (frame.U8(q) & 0x0F) * 4;
    if (!frame.Has(q, static_cast<size_t>(h)))
        return;
    SharePacket(&m_IPv4, m_Offset);
    HTREEITEM quoted = 0;
    m_Offset = m_IPv4.AddIPv4Header("Failed IP Header (IPv4)", m_Packet, m_Data + q, m_Length, &quoted, FALSE);
    const BYTE protocol = frame.U8(q + 9);
    const BYTE* transport = m_Data + q + static_cast<size_t>(h);
    // The quoted transport header is bound to its own bytes, right behind the quoted IP header.
    const int at = static_cast<int>(q) + h;
    if (protocol == IP_PROTOCOL_TCP) {
        SharePacket(&m_TCP, at);
        m_Offset = m_TCP.AddQuotedTCPHeader(m_Packet, transport, 6, &quoted);
    } else if (protocol == IP_PROTOCOL_UDP) {
        SharePacket(&m_UDP, at);
        m_Offset = m_UDP.AddQuotedUDPHeader(m_Packet, transport, 17, &quoted);
    } else {
        quoted = AddProtocolNode("Protocol Data (64 bits)");
        m_Offset = at;
        DumpRemaining(quoted);
    }
}

BOOL CICMPDecoder::FormatIPHeaderSummary(CPacket* packet, char* text)
{
    if (packet == nullptr || text == nullptr)
        return FALSE;
    UINT frameLength = 0;
    const BYTE* frameData = packet->GetFrame(&frameLength);
    UINT reported = 0;
    const int ip = FrameOffsetOf(frameData, static_cast<int>(frameLength), packet->GetIPHeader(&reported));
    if (ip < 0)
        return FALSE;
    const CBoundedReader frame(frameData, frameLength);
    char protocol[PACKET_TEXT_SIZE];
    packet->GetProtocolText(protocol);
    const size_t at = static_cast<size_t>(ip);
    if (!frame.Has(at, packet->GetRawEtherType() == ETHERTYPE_IPV6 ? 6 : 9))
        return FALSE;
    if (packet->GetRawEtherType() == ETHERTYPE_IPV6) {
        const int length = static_cast<int>(frame.BE16(at + 4)) + 40 - static_cast<int>(reported);
        std::snprintf(text, DECODER_SUMMARY_TEXT_SIZE, "IPv6 %s HDR LEN= %d", protocol, length);
    } else {
        std::snprintf(text, DECODER_SUMMARY_TEXT_SIZE, "IP %s HDR LEN= %d, TTL= %u", protocol,
                      (frame.U8(at) & 0x0F) * 4, frame.U8(at + 8));
    }
    return TRUE;
}

BOOL CICMPDecoder::Summary(int /*context*/, const BYTE* payload, UINT payloadLength, char* text)
{
    if (text == nullptr)
        return FALSE;
    if (payload == nullptr || payloadLength <= 3)
        return FormatIPHeaderSummary(m_Packet, text);
    const CBoundedReader p(payload, payloadLength);
    return ReadGuard([&] {
        const BYTE type = p.U8(0);
        const BYTE code = p.U8(1);
        const char* name = GetICMPTypeName(type);
        char address[20];
        const size_t size = DECODER_SUMMARY_TEXT_SIZE;
        switch (type) {
        case kEchoReply:
        case kEchoRequest:
            std::snprintf(text, size, "ICMP %s CODE: %u ID: %u SEQ: %u", name, code, p.BE16(4), p.BE16(6));
            break;
        case kUnreachable:
            std::snprintf(text, size, "ICMP %s CODE: %u (%s) ERR IP: %s", name, code, GetICMPUnreachableCodeName(code),
                          FormatAddress(p.Bytes(24, 4), address, sizeof(address)));
            break;
        case kRedirect:
            std::snprintf(text, size, "ICMP %s CODE: %u (%s) GATEWAY IP: %s", name, code, GetICMPRedirectCodeName(code),
                          FormatAddress(p.Bytes(4, 4), address, sizeof(address)));
            break;
        case kTimeExceeded:
            std::snprintf(text, size, "ICMP %s CODE: %u (%s)", name, code, GetICMPTimeExceededCodeName(code));
            break;
        case kParameterProblem:
            std::snprintf(text, size, "ICMP %s OFFSET: %u", name, p.U8(4));
            break;
        case kTimestampRequest:
        case kTimestampReply:
            std::snprintf(text, size, "ICMP %s ID: %u SEQ: %u TIMES: OR= %" PRIu32 ", RX= %" PRIu32 ", TX= %" PRIu32,
                          name, p.BE16(4), p.BE16(6), p.BE32(8), p.BE32(12), p.BE32(16));
            break;
        case kInformationRequest:
        case kInformationReply:
            std::snprintf(text, size, "ICMP %s ID: %u SEQ: %u", name, p.BE16(4), p.BE16(6));
            break;
        default:
            std::snprintf(text, size, "ICMP %s CODE: %u", name, code);
            break;
        }
    });
}
