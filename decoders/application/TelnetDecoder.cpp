#include "TelnetDecoder.h"

#include <cstring>

#include "ApplicationPayload.h"
#include "DecoderLines.h"
#include "Packet.h"
#include "PortService.h"

namespace {

constexpr BYTE kSE = 240;
constexpr BYTE kLastTwoByteCommand = 249;  // GA: 241 to 249 stand alone after IAC
constexpr BYTE kSB = 250;
constexpr BYTE kWill = 251;
constexpr BYTE kDont = 254;
constexpr BYTE kIAC = 255;

const char* const kCommandNames[] = {"<SE>", "<NOP>", "<MARK>", "<BRK>", "<IP>",   "<AO>",   "<AYT>", "<EC>",
                                     "<EL>", "<GA>",  "<SB>",   "<WILL>", "<WONT>", "<DO>", "<DONT>", "<IAC>"};

// The command text of one line: at most 260 bytes; a line is cut (and continued) at 254.
constexpr size_t kCommandTextSize = 260;
constexpr size_t kCommandTextCut = 254;

enum class Mode { Data, AfterIAC, Subnegotiation };

// The walk's state. Lines are written in the order of their bytes: a pending command is written
// before the data after it, and pending data before the command after it.
struct TelnetWalk {
    CProtocolDecoder& Decoder;
    HTREEITEM Parent;
    const BYTE* Payload;
    char Text[kCommandTextSize] = "";
    size_t TextLength = 0;
    int Count = 0;  // the bytes the command text stands for
    UINT RunStart = 0;
    UINT RunLength = 0;
    Mode State = Mode::Data;
    BYTE LastCommand = 0;

    void Append(const char* name)
    {
        const size_t n = std::strlen(name);
        std::memcpy(Text + TextLength, name, n + 1);
        TextLength += n;
        ++Count;
    }
    void AppendByte(BYTE b)
    {
        TextLength += static_cast<size_t>(FormatFieldText(Text + TextLength, kCommandTextSize - TextLength, "<%2.2X>", b));
        ++Count;
    }
    void Flush()
    {
        if (Count == 0)
            return;
        Decoder.AddFieldLine("Command", Parent, Count, std::string_view(Text, TextLength));
        TextLength = 0;
        Text[0] = '\0';
        Count = 0;
    }
    void DumpRun()
    {
        if (RunLength == 0)
            return;
        Decoder.SetOffset(Decoder.AddHexLines(Parent, Payload + RunStart, RunLength));
        RunLength = 0;
    }
    void Data(UINT at, UINT count)
    {
        Flush();
        if (RunLength == 0)
            RunStart = at;
        RunLength += count;
    }
};

}  // namespace

BOOL CTelnetDecoder::Recognise(intptr_t /*start*/)
{
    return IsIPTransportPacket(m_Packet) && MatchPacketService(m_Packet, PORT_SERVICE_TELNET) ? TRUE : FALSE;
}

BOOL CTelnetDecoder::Summary(int /*context*/, const BYTE* /*payload*/, UINT /*payloadLength*/, char* /*text*/)
{
    return FALSE;
}

int CTelnetDecoder::Decode(intptr_t /*start*/)
{
    if (!Recognise(0))
        return m_Offset;
    const HTREEITEM node = AddProtocolNode("TELNET");
    UINT length = 0;
    const BYTE* payload = m_Packet->GetPayload(&length);
    if (payload == nullptr) {
        AddField("(headers only)", node, 0);
        return m_Offset;
    }
    const HTREEITEM data = AddExpandedField("Data:", node, 0);
    WalkPayload(data, payload, length);
    AddRawData("Extra Bytes", TVI_ROOT);
    return m_Offset;
}

// Only IAC opens a command (RFC 854): a byte of 240 or more in data is data. After IAC, a
// command of 241 to 249 stands alone and data follows; WILL, WONT, DO and DONT take one option byte;
// SB opens a subnegotiation that IAC SE ends; IAC IAC is the data byte 0xFF.
void CTelnetDecoder::WalkPayload(HTREEITEM data, const BYTE* payload, UINT length)
{
    TelnetWalk walk{*this, data, payload};
    for (UINT i = 0; i < length; ++i) {
        const BYTE b = payload[i];
        if (walk.TextLength >= kCommandTextCut)
            walk.Flush();
        if (walk.State == Mode::AfterIAC && b == kIAC && walk.LastCommand == kIAC && walk.Count == 1) {
            // The escaped 0xFF: both bytes are data.
            walk.Count = 0;
            walk.TextLength = 0;
            walk.Text[0] = '\0';
            walk.State = Mode::Data;
            walk.LastCommand = 0;
            walk.Data(i - 1, 2);
            continue;
        }
        if (b == kIAC) {
            walk.Flush();
            walk.DumpRun();
            walk.Append(kCommandNames[b - kSE]);
            walk.LastCommand = b;
            walk.State = Mode::AfterIAC;
            continue;
        }
        if (walk.State == Mode::Data) {
            walk.Data(i, 1);
            continue;
        }
        if (walk.State == Mode::AfterIAC && walk.LastCommand == kIAC && b >= kSE) {
            walk.Append(kCommandNames[b - kSE]);
            walk.LastCommand = b;
            if (b == kSB)
                walk.State = Mode::Subnegotiation;
            else if (b <= kLastTwoByteCommand)
                walk.State = Mode::Data;
            continue;
        }
        walk.AppendByte(b);
        if (walk.State == Mode::AfterIAC)
            walk.State = walk.LastCommand >= kWill && walk.LastCommand <= kDont ? Mode::Data
                         : walk.LastCommand == kIAC                                 ? Mode::Data
                                                                                    : Mode::Subnegotiation;
    }
    walk.Flush();
    walk.DumpRun();
}
