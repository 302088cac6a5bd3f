#include "STPDecoder.h"

#include <cstdio>

#include "EtherTypes.h"
#include "ProtocolDecoder.h"
#include "LinkDecoderSupport.h"
#include "Packet.h"

namespace {

constexpr UINT kBPDUSize = 35;
constexpr UINT kSnapProtocolPVST = 0x010B;
constexpr BYTE kSapSpanningTree = 0x42;

// An 802.2 frame of SAP 0x42 with control 3.
bool IsSpanningTreeLlc(CPacket* packet)
{
    if (packet == nullptr || packet->GetEtherType() != ETHERTYPE_OTHER_LLC)
        return false;
    const CBoundedReader llc = packet->GetLLCReader();
    return llc.Has(0, 3) && llc.U8(0) == kSapSpanningTree && llc.U8(1) == kSapSpanningTree && llc.U8(2) == 3;
}

}  // namespace

// Every frame of the spanning-tree SAP or SNAP protocol, also one too short for a configuration BPDU
// (a topology change notification is 4 bytes): Decode shows it under the protocol's node as a dump.
BOOL CSTPDecoder::Recognise(intptr_t /*start*/)
{
    return IsSpanningTreeLlc(m_Packet) || IsSnapProtocol(m_Packet, kSnapProtocolPVST) ? TRUE : FALSE;
}

int CSTPDecoder::Decode(intptr_t /*start*/)
{
    if (!Recognise(0))
        return m_Offset;
    UINT length = 0;
    const BYTE* payload = m_Packet->GetPayload(&length);
    HTREEITEM node = 0;
    const int at = BeginDecoderNode(*this, "Spanning Tree Protocol", payload, length, kBPDUSize, &node);
    if (at < 0)
        return m_Offset;
    ReadGuard([&] {
        AddBPDULines(node, static_cast<size_t>(at));
        const HTREEITEM padding = AddBoldExpandedField("Frame Padding:", node, 0, DECODE_IMAGE_FIELD);
        if (m_Offset < m_Length)
            m_Offset = AddHexLines(padding, m_Data + m_Offset, static_cast<UINT>(m_Length - m_Offset));
    });
    AddRawData("Extra Bytes", TVI_ROOT);
    return m_Offset;
}

void CSTPDecoder::AddBPDULines(HTREEITEM node, size_t p)
{
    const CBoundedReader frame = Frame();
    char mac[MAC_TEXT_SIZE];
    AddFormattedField(*this, "Protocol identifier:", node, 2, TRUE, "0x%4.4X", frame.BE16(p));
    const UINT version = frame.U8(p + 2);
    AddFormattedField(*this, "Protocol version identifier:", node, 1, TRUE, "%u (0x%X)", version, version);
    AddFormattedField(*this, "Type:", node, 1, TRUE, "0x%2.2X", frame.U8(p + 3));
    AddFormattedField(*this, "Flags:", node, 1, TRUE, "0x%2.2X", frame.U8(p + 4));
    AddFormattedField(*this, "Root identifier:", node, 8, TRUE, "%s (priority 0x%4.4X)", FormatMacText(frame.Bytes(p + 7, 6), mac),
                      frame.BE16(p + 5));
    const UINT cost = frame.BE32(p + 13);
    AddFormattedField(*this, "Root path cost:", node, 4, TRUE, "%u (0x%X)", cost, cost);
    AddFormattedField(*this, "Bridge identifier:", node, 8, TRUE, "%s (priority 0x%4.4X)",
                      FormatMacText(frame.Bytes(p + 19, 6), mac), frame.BE16(p + 17));
    const UINT port = frame.BE16(p + 25);
    AddFormattedField(*this, "Port identifier:", node, 2, TRUE, "%u (0x%X)", port, port);
    char seconds[32];
    auto time = [&](const char* label, size_t at) {
        std::snprintf(seconds, sizeof(seconds), "%f", frame.BE16(at) / 256.0);
        AddFieldLine(label, node, 2, seconds);
    };
    time("Message age:", p + 27);
    time("Maximum age:", p + 29);
    time("Hello time:", p + 31);
    time("Forward delay:", p + 33);
}

BOOL CSTPDecoder::Summary(int /*context*/, const BYTE* payload, UINT payloadLength, char* text)
{
    if (text == nullptr || payload == nullptr || payloadLength < kBPDUSize)
        return FALSE;
    if (!IsSpanningTreeLlc(m_Packet) && !IsSnapProtocol(m_Packet, kSnapProtocolPVST))
        return FALSE;
    const CBoundedReader p(payload, payloadLength);
    return ReadGuard([&] {
        char mac[MAC_TEXT_SIZE];
        std::snprintf(text, DECODER_SUMMARY_TEXT_SIZE, "Spanning Tree ROOT- %u/%s COST: %u PORT: 0x%4.4X", p.BE16(5),
                      FormatMacText(p.Bytes(7, 6), mac), p.BE32(13), p.BE16(25));
    });
}
