#include "LPDDecoder.h"

#include <cstring>

#include "ApplicationPayload.h"
#include "CodeNames.h"
#include "DecoderLines.h"
#include "Packet.h"
#include "PortService.h"

namespace {

const CODE_NAME_ENTRY kCommandNames[] = {{1, "Print any waiting jobs"},
                                         {2, "Receive a printer job"},
                                         {3, "Send short form queue state"},
                                         {4, "Send long form queue state"},
                                         {5, "Remove jobs"},
                                         {6, "Do control operation"},
                                         {7, "LPRng lpr: transfer a block format print job"},
                                         {8, "LPRng lpc: secure command transfer"},
                                         {9, "LPRng lpq: verbose status information"},
                                         {0, nullptr}};

const CODE_NAME_ENTRY kResponseNames[] = {{0, "Success: accepted, proceed"},
                                          {1, "Queue not accepting jobs"},
                                          {2, "Queue temporarily full, retry later"},
                                          {3, "Bad job format, do not retry"},
                                          {0, nullptr}};

constexpr BYTE kFirstCommand = 1;
constexpr BYTE kLastCommand = 9;
constexpr BYTE kFirstLPRngCommand = 6;
constexpr size_t kQueueTextSize = 260;
constexpr size_t kSummaryQueueSize = 160;

bool IsCommand(BYTE code)
{
    return code >= kFirstCommand && code <= kLastCommand;
}

bool IsPrintableByte(BYTE b)
{
    return b >= 0x20 && b <= 0x7E;
}

// The bytes up to and including the first LF or NUL, or all of them.
UINT LineLength(const BYTE* text, UINT length)
{
    for (UINT i = 0; i < length; ++i)
        if (text[i] == '\n' || text[i] == 0)
            return i + 1;
    return length;
}

}  // namespace

const char* GetLPDCommandName(UINT code)
{
    return GetCodeName(kCommandNames, static_cast<int32_t>(code & 0xFF));
}

const char* GetLPDResponseName(UINT code)
{
    return GetCodeName(kResponseNames, static_cast<int32_t>(code & 0xFF));
}

bool CLPDDecoder::IsPrintableLine(const BYTE* text, UINT length)
{
    for (UINT i = 0; i < length; ++i) {
        if (text[i] == '\n' || text[i] == 0)
            return true;
        if (!IsPrintableByte(text[i]))
            return false;
    }
    return false;
}

UINT CLPDDecoder::FormatQueueText(const BYTE* text, UINT length, char* out, size_t size)
{
    if (out == nullptr || size == 0)
        return 0;
    size_t used = 0;
    UINT i = 0;
    for (; i < length && text[i] != '\n' && text[i] != 0 && used + 1 < size; ++i) {
        const BYTE b = text[i];
        if (IsPrintableByte(b))
            out[used++] = static_cast<char>(b);
        else if (size - used >= 5)
            used += static_cast<size_t>(FormatFieldText(out + used, size - used, "\\%u%u%u", b >> 6, (b >> 3) & 7, b & 7));
    }
    out[used] = '\0';
    if (used == 0)
        FormatFieldText(out, size, "%s", "(null)");
    if (i < length && (text[i] == '\n' || text[i] == 0))
        ++i;
    return i;
}

BOOL CLPDDecoder::Recognise(intptr_t /*start*/)
{
    return IsIPTransportPacket(m_Packet) && FindPacketService(m_Packet) == PORT_SERVICE_PRINTER ? TRUE : FALSE;
}

int CLPDDecoder::Decode(intptr_t /*start*/)
{
    if (!Recognise(0))
        return m_Offset;
    const HTREEITEM node = AddProtocolNode("Line Printer Daemon Protocol");
    UINT length = 0;
    const BYTE* payload = m_Packet->GetPayload(&length);
    if (payload == nullptr) {
        AddField("(headers only)", node, 0);
        return m_Offset;
    }
    char text[96];
    if (length == 1) {
        FormatFieldText(text, sizeof(text), "%u (%s)", payload[0], GetLPDResponseName(payload[0]));
        AddFieldLine("Response Code:", node, 1, text);
    } else if (IsCommand(payload[0])) {
        AddCommand(node, payload, length);
    } else {
        AddHexLines(AddExpandedField("Data:", node, 0), payload, length);
    }
    AddRawData("Extra Bytes", TVI_ROOT);
    return m_Offset;
}

void CLPDDecoder::AddCommand(HTREEITEM node, const BYTE* payload, UINT length)
{
    const BYTE code = payload[0];
    char text[kQueueTextSize];
    FormatFieldText(text, sizeof(text), "%u (%s)", code, GetLPDCommandName(code));
    AddFieldLine("Command Code:", node, 1, text);
    const BYTE* rest = payload + 1;
    const UINT remaining = length - 1;
    UINT line = 0;
    if (IsPrintableLine(rest, remaining)) {
        line = FormatQueueText(rest, remaining, text, sizeof(text));
        AddFieldLine("Queue Name:", node, static_cast<int>(line), text);
    } else {
        line = LineLength(rest, remaining);
        AddEscapedTextLines(AddExpandedField("Options:", node, 0), rest, line);
    }
    if (line >= remaining)
        return;
    const HTREEITEM data = AddExpandedField("Data:", node, 0);
    if (code >= 3 && code <= 5)
        AddEscapedTextLines(data, rest + line, remaining - line);
    else
        AddHexLines(data, rest + line, remaining - line);
}

BOOL CLPDDecoder::Summary(int /*context*/, const BYTE* payload, UINT payloadLength, char* text)
{
    if (payload == nullptr || text == nullptr || payloadLength == 0)
        return FALSE;
    const BYTE code = payload[0];
    if (!IsCommand(code)) {
        if (payloadLength != 1)
            return FALSE;
        AppendSummaryText(text, "LPR Response %s", GetLPDResponseName(code));
        return TRUE;
    }
    const char* family = code >= kFirstLPRngCommand ? "LPRng" : "LPR";
    if (IsPrintableLine(payload + 1, payloadLength - 1)) {
        char queue[kSummaryQueueSize];
        FormatQueueText(payload + 1, payloadLength - 1, queue, sizeof(queue));
        AppendSummaryText(text, "%s %s, Queue: %s", family, GetLPDCommandName(code), queue);
    } else {
        AppendSummaryText(text, "%s %s", family, GetLPDCommandName(code));
    }
    return TRUE;
}
