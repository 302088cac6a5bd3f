#include "LoopbackDecoder.h"

#include <cstdio>

#include "CodeNames.h"
#include "ProtocolDecoder.h"
#include "LinkDecoderSupport.h"
#include "NetworkNames.h"
#include "Packet.h"

namespace {

constexpr int kEtherTypeLoopback = 0x9000;
constexpr UINT kMinimumPayload = 4;
constexpr UINT kMinimumSummaryPayload = 6;
constexpr UINT kReply = 1;
constexpr UINT kForward = 2;
constexpr int kAddressDisplaySize = 260;

constexpr CODE_NAME_ENTRY kFunctions[] = {{1, "Reply"}, {2, "Forward Data"}, {0, nullptr}};

}  // namespace

const char* CLoopbackDecoder::GetLoopbackFunctionName(UINT function)
{
    return GetCodeName(kFunctions, static_cast<int32_t>(function));
}

BOOL CLoopbackDecoder::Recognise(intptr_t /*start*/)
{
    return m_Packet != nullptr && m_Packet->GetEtherType() == kEtherTypeLoopback ? TRUE : FALSE;
}

int CLoopbackDecoder::Decode(intptr_t /*start*/)
{
    if (!Recognise(0))
        return m_Offset;
    UINT length = 0;
    const BYTE* payload = m_Packet->GetPayload(&length);
    HTREEITEM node = 0;
    const int at = BeginDecoderNode(*this, "Configuration Test Protocol", payload, length, kMinimumPayload, &node);
    if (at < 0)
        return m_Offset;
    if (ReadGuard([&] { AddFunctionLines(node, static_cast<size_t>(at)); }))
        AddRawData("Data", node);
    AddRawData("Extra Bytes", TVI_ROOT);
    return m_Offset;
}

void CLoopbackDecoder::AddFunctionLines(HTREEITEM node, size_t p)
{
    const CBoundedReader frame = Frame();
    const UINT skip = frame.LE16(p);
    AddFormattedField(*this, "Skip Count:", node, 2, TRUE, "%u", skip);
    const size_t relevant = p + skip + 2;
    size_t i = p + 2;
    // Each function moves i on by at least 2 bytes: the walk ends at the end of the frame.
    while (m_Offset < m_Length) {
        const UINT function = frame.LE16(i);
        AddFormattedField(*this, i == relevant ? "Relevant Function:" : "Function:", node, 2, TRUE, "%u (%s)", function,
                          GetLoopbackFunctionName(function));
        i += 2;
        if (function == kReply) {
            AddFormattedField(*this, "Receipt number:", node, 2, TRUE, "%u", frame.LE16(i));
            return;
        }
        if (function != kForward)
            return;
        const BYTE* mac = frame.Bytes(i, 6);
        char text[kAddressDisplaySize];
        if (m_Names == nullptr || !m_Names->FormatAddressDisplay(0, mac, nullptr, text, kAddressDisplaySize))
            FormatMacText(mac, text);
        AddFormattedField(*this, "Forwarding address:", node, 6, TRUE, "%s", text);
        i += 6;
    }
}

BOOL CLoopbackDecoder::Summary(int /*context*/, const BYTE* payload, UINT payloadLength, char* text)
{
    if (text == nullptr || payload == nullptr || payloadLength < kMinimumSummaryPayload)
        return FALSE;
    const CBoundedReader p(payload, payloadLength);
    return ReadGuard([&] {
        const size_t relevant = static_cast<size_t>(p.LE16(0)) + 2;
        for (size_t position = 2; position < payloadLength;) {
            const UINT function = p.LE16(position);
            if (position == relevant || relevant >= payloadLength) {
                std::snprintf(text, DECODER_SUMMARY_TEXT_SIZE, "Configuration Test Protocol %s", GetLoopbackFunctionName(function));
                return;
            }
            if (function != kForward)
                break;
            position += 8;
        }
        std::snprintf(text, DECODER_SUMMARY_TEXT_SIZE, "Configuration Test Protocol %s", GetLoopbackFunctionName(p.LE16(2)));
    });
}
