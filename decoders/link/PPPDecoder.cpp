#include "PPPDecoder.h"

#include <cstdio>

#include "PortServiceDecoder.h"
#include "CodeNames.h"
#include "DecoderLines.h"
#include "ProtocolDecoder.h"
#include "Packet.h"

namespace {

constexpr CODE_NAME_ENTRY kControlCodes[] = {
    {1, "Configuration Request"}, {2, "Configuration Ack"},   {3, "Configuration Nak"},
    {4, "Configuration Reject"},  {5, "Termination Request"}, {6, "Termination Ack"},
    {7, "Code Reject"},           {8, "Protocol Reject"},     {9, "Echo Request"},
    {10, "Echo Reply"},           {11, "Discard Request"},    {12, "Identification"},
    {13, "Time Remaining"},       {0, nullptr},
};

constexpr CODE_NAME_ENTRY kCompressionCodes[] = {
    {1, "Configuration Request"}, {2, "Configuration Ack"},   {3, "Configuration Nak"},
    {4, "Configuration Reject"},  {5, "Termination Request"}, {6, "Termination Ack"},
    {7, "Code Reject"},           {14, "Reset Request"},      {15, "Reset Ack"},
    {0, nullptr},
};

constexpr CODE_NAME_ENTRY kMuxCodes[] = {
    {1, "Configuration Request"},
    {2, "Configuration Ack"},
    {0, nullptr},
};

constexpr CODE_NAME_ENTRY kCallbackCodes[] = {
    {1, "Callback Request"},
    {2, "Callback Response"},
    {3, "Callback Ack"},
    {0, nullptr},
};

constexpr CODE_NAME_ENTRY kBAPTypes[] = {
    {1, "Call Request"},
    {2, "Call Response"},
    {3, "Callback Request"},
    {4, "Callback Response"},
    {5, "Link Drop Query Request"},
    {6, "Link Drop Query Response"},
    {7, "Call Status Indication"},
    {8, "Call Status Response"},
    {0, nullptr},
};

constexpr CODE_NAME_ENTRY kCHAPCodes[] = {
    {1, "Challenge"},
    {2, "Response"},
    {3, "Success"},
    {4, "Failure"},
    {0, nullptr},
};

struct PPP_CONTROL_PROTOCOL {
    UINT Number;
    const char* Title;
    const char* CodeLabel;
    const CODE_NAME_ENTRY* Codes;
    const char* Summary;  // the summary line before the code's name
};

constexpr PPP_CONTROL_PROTOCOL kProtocols[] = {
    {0x8021, "PPP IP Control", "Code:", kControlCodes, "PPP IP Control- "},
    {0x8023, "PPP OSI Control", "Code:", kControlCodes, "PPP OSI Control- "},
    {0x8059, "PPP Mux Control", "Code:", kMuxCodes, "PPP Mux Control- "},
    {0x80FD, "PPP Compression Control", "Code:", kCompressionCodes, "PPP Compression Control- "},
    {0xC021, "PPP Link Control Protocol", "Code:", kControlCodes, "PPP Link Control- "},
    {0xC029, "PPP Callback Control", "Code:", kCallbackCodes, "PPP Callback Control- "},
    {0xC02B, "PPP Bandwidth Allocation Control", "Code:", kControlCodes, "PPP Bandwidth Allocation Control- "},
    {0xC02D, "PPP Bandwidth Allocation", "Type:", kBAPTypes, "PPP Bandwidth Allocation- "},
    {0xC223, "PPP Challenge Handshake Authentication", "Code:", kCHAPCodes, "PPP CHAP- "},
};

const PPP_CONTROL_PROTOCOL* FindProtocol(UINT number)
{
    for (const PPP_CONTROL_PROTOCOL& protocol : kProtocols)
        if (protocol.Number == number)
            return &protocol;
    return nullptr;
}

constexpr UINT kControlHeader = 4;
constexpr const char* kNodeTitle = "Point-To-Point Protocol";

}  // namespace

BOOL CPPPDecoder::Recognise(intptr_t /*start*/)
{
    if (m_Packet == nullptr)
        return FALSE;
    const int type = m_Packet->GetEtherType();
    return type > 0 && FindProtocol(static_cast<UINT>(type)) != nullptr ? TRUE : FALSE;
}

int CPPPDecoder::Decode(intptr_t /*start*/)
{
    if (!Recognise(0))
        return m_Offset;
    const APPLICATION_PAYLOAD payload = GetApplicationPayload(*this);
    if (!payload.Present) {
        // A frame that ends right after its type field holds an empty payload, not a missing one.
        const HTREEITEM node = AddProtocolNode(kNodeTitle);
        if (m_Offset < m_Length)
            AddField("(headers only)", node, 0);
        return m_Offset;
    }
    if (payload.FrameOffset >= 0)
        m_Offset = payload.FrameOffset;
    const PPP_CONTROL_PROTOCOL* protocol = FindProtocol(m_Packet->GetRawEtherType());
    if (payload.Bytes.Length() < kControlHeader || protocol == nullptr) {
        DumpRemaining(AddProtocolNode(kNodeTitle));
        return m_Offset;
    }
    const HTREEITEM node = AddProtocolNode(protocol->Title);
    ReadGuard([&] {
        const CBoundedReader& p = payload.Bytes;
        const BYTE code = p.U8(0);
        AddFormattedField(*this, protocol->CodeLabel, node, 1, TRUE, "%u (%s)", code, GetCodeName(protocol->Codes, code));
        AddFormattedField(*this, "Identifier:", node, 1, TRUE, "0x%2.2X", p.U8(1));
        AddFormattedField(*this, "Length:", node, 2, TRUE, "%u", p.BE16(2));
    });
    AddRawData("Protocol Data", node);
    return m_Offset;
}

BOOL CPPPDecoder::Summary(int /*context*/, const BYTE* payload, UINT payloadLength, char* text)
{
    if (text == nullptr || payload == nullptr || payloadLength < kControlHeader || m_Packet == nullptr)
        return FALSE;
    const PPP_CONTROL_PROTOCOL* protocol = FindProtocol(m_Packet->GetRawEtherType());
    if (protocol == nullptr)
        return FALSE;
    std::snprintf(text, DECODER_SUMMARY_TEXT_SIZE, "%s%s", protocol->Summary, GetCodeName(protocol->Codes, payload[0]));
    return TRUE;
}
