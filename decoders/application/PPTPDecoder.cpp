#include "PPTPDecoder.h"

#include <iterator>
#include <span>

#include "PortServiceDecoder.h"
#include "CodeNames.h"
#include "DecoderLines.h"
#include "Packet.h"
#include "PortService.h"

namespace {

constexpr CODE_NAME_ENTRY kMessageTypes[] = {{1, "Control Message"}, {2, "Management Message"}, {0, nullptr}};

constexpr CODE_NAME_ENTRY kControlTypes[] = {
    {0, "Unknown control type"},
    {1, "Start Control Connection Request"},
    {2, "Start Control Connection Reply"},
    {3, "Stop Control Connection Request"},
    {4, "Stop Control Connection Reply"},
    {5, "Echo Request"},
    {6, "Echo Reply"},
    {7, "Outgoing Call Request"},
    {8, "Outgoing Call Reply"},
    {9, "Incoming Call Request"},
    {10, "Incoming Call Reply"},
    {11, "Incoming Call Connected"},
    {12, "Call Clear Request"},
    {13, "Call Disconnect Notify"},
    {14, "WAN Error Notify"},
    {15, "Set Link Info"},
    {0, nullptr},
};

constexpr CODE_NAME_ENTRY kFramingCapabilities[] = {
    {0, "Unknown framing type"},           {1, "Asynchronous Framing supported"},
    {2, "Synchronous Framing supported"},  {3, "Either Framing supported"},
    {0, nullptr},
};

constexpr CODE_NAME_ENTRY kBearerCapabilities[] = {
    {0, "Unknown bearer type"},       {1, "Analog access supported"}, {2, "Digital access supported"},
    {3, "Either access supported"},   {0, nullptr},
};

constexpr CODE_NAME_ENTRY kStartReplyResults[] = {
    {0, "Unknown Start Control connection Reply result code"},
    {1, "Successful channel establishment"},
    {2, "General error"},
    {3, "Command channel already exists"},
    {4, "Requester not authorized"},
    {5, "Protocol version not supported"},
    {0, nullptr},
};

constexpr CODE_NAME_ENTRY kErrors[] = {
    {0, "None"},        {1, "Not connected"}, {2, "Bad format"}, {3, "Bad value"},
    {4, "No resource"}, {5, "Bad call ID"},   {6, "PAC error"},  {0, nullptr},
};

constexpr CODE_NAME_ENTRY kStopReasons[] = {
    {0, "Unknown Stop Control Connection Request reason code"},
    {1, "None"},
    {2, "Stop Protocol"},
    {3, "Stop Local Shutdown"},
    {0, nullptr},
};

constexpr CODE_NAME_ENTRY kStopReplyResults[] = {
    {0, "Unknown Stop Control Connection Reply result code"},
    {1, "OK"},
    {2, "General error"},
    {0, nullptr},
};

constexpr CODE_NAME_ENTRY kEchoResults[] = {
    {0, "Unknown Echo Reply result code"},
    {1, "OK"},
    {2, "General error"},
    {0, nullptr},
};

constexpr CODE_NAME_ENTRY kOutgoingResults[] = {
    {0, "Unknown Outgoing Call Reply result code"},
    {1, "Connected"},
    {2, "General Error"},
    {3, "No Carrier"},
    {4, "Busy"},
    {5, "No Dial Tone"},
    {6, "Time out"},
    {7, "Do Not Accept"},
    {0, nullptr},
};

constexpr CODE_NAME_ENTRY kIncomingResults[] = {
    {0, "Unknown Incoming Call Reply result code"},
    {1, "Connect"},
    {2, "General Error"},
    {3, "Do Not Accept"},
    {0, nullptr},
};

constexpr CODE_NAME_ENTRY kDisconnectResults[] = {
    {0, "Unknown Call Disconnect Notify result code"},
    {1, "Lost Carrier"},
    {2, "General Error"},
    {3, "Admin Shutdown"},
    {4, "Request"},
    {0, nullptr},
};

enum class Shown { Number, Named, Version, Mask, Text };

// One line of a message body: where the field lies in the message and how its value reads.
struct PPTP_FIELD {
    int Offset;
    int Size;
    const char* Label;
    Shown How;
    const CODE_NAME_ENTRY* Names = nullptr;  // for Named
};

using S = Shown;

constexpr PPTP_FIELD kStartRequest[] = {
    {12, 2, "Protocol version:", S::Version},
    {14, 2, "Reserved:", S::Number},
    {16, 4, "Framing capabilities:", S::Named, kFramingCapabilities},
    {20, 4, "Bearer capabilities:", S::Named, kBearerCapabilities},
    {24, 2, "Maximum channels:", S::Number},
    {26, 2, "Firmware revision:", S::Number},
    {28, 64, "Hostname:", S::Text},
    {92, 64, "Vendor:", S::Text},
};

constexpr PPTP_FIELD kStartReply[] = {
    {12, 2, "Protocol version:", S::Version},
    {14, 1, "Result:", S::Named, kStartReplyResults},
    {15, 1, "Error:", S::Named, kErrors},
    {16, 4, "Framing capabilities:", S::Named, kFramingCapabilities},
    {20, 4, "Bearer capabilities:", S::Named, kBearerCapabilities},
    {24, 2, "Maximum channels:", S::Number},
    {26, 2, "Firmware revision:", S::Number},
    {28, 64, "Hostname:", S::Text},
    {92, 64, "Vendor:", S::Text},
};

constexpr PPTP_FIELD kStopRequest[] = {
    {12, 1, "Reason:", S::Named, kStopReasons},
    {13, 1, "Reserved:", S::Number},
    {14, 2, "Reserved:", S::Number},
};

constexpr PPTP_FIELD kStopReply[] = {
    {12, 1, "Result:", S::Named, kStopReplyResults},
    {13, 1, "Error:", S::Named, kErrors},
    {14, 2, "Reserved:", S::Number},
};

constexpr PPTP_FIELD kEchoRequest[] = {
    {12, 4, "Identifier:", S::Number},
};

constexpr PPTP_FIELD kEchoReply[] = {
    {12, 4, "Identifier:", S::Number},
    {16, 1, "Result:", S::Named, kEchoResults},
    {17, 1, "Error:", S::Named, kErrors},
    {18, 2, "Reserved:", S::Number},
};

constexpr PPTP_FIELD kOutgoingRequest[] = {
    {12, 2, "Call ID:", S::Number},
    {14, 2, "Call Serial Number:", S::Number},
    {16, 4, "Minimum BPS:", S::Number},
    {20, 4, "Maximum BPS:", S::Number},
    {24, 4, "Bearer capabilities:", S::Named, kBearerCapabilities},
    {28, 4, "Framing capabilities:", S::Named, kFramingCapabilities},
    {32, 2, "Receive window size:", S::Number},
    {34, 2, "Processing delay:", S::Number},
    {36, 2, "Phone number length:", S::Number},
    {38, 2, "Reserved:", S::Number},
    {40, 64, "Phone number:", S::Text},
    {104, 64, "Subaddress:", S::Text},
};

constexpr PPTP_FIELD kOutgoingReply[] = {
    {12, 2, "Call ID:", S::Number},
    {14, 2, "Peer's call ID:", S::Number},
    {16, 1, "Result:", S::Named, kOutgoingResults},
    {17, 1, "Error:", S::Named, kErrors},
    {18, 2, "Cause code:", S::Number},
    {20, 4, "Connect speed:", S::Number},
    {24, 2, "Receive window size:", S::Number},
    {26, 2, "Processing delay:", S::Number},
    {28, 4, "Physical channel ID:", S::Number},
};

constexpr PPTP_FIELD kIncomingRequest[] = {
    {12, 2, "Call ID:", S::Number},
    {14, 2, "Call serial number:", S::Number},
    {16, 4, "Bearer capabilities:", S::Named, kBearerCapabilities},
    {20, 4, "Physical channel ID:", S::Number},
    {24, 2, "Dialed number length:", S::Number},
    {26, 2, "Dialing number length:", S::Number},
    {28, 64, "Dialed number:", S::Text},
    {92, 64, "Dialing number:", S::Text},
    {156, 64, "Subaddress:", S::Text},
};

constexpr PPTP_FIELD kIncomingReply[] = {
    {12, 2, "Call ID:", S::Number},
    {14, 2, "Peer's call ID:", S::Number},
    {16, 1, "Result:", S::Named, kIncomingResults},
    {17, 1, "Error:", S::Named, kErrors},
    {18, 2, "Receive window size:", S::Number},
    {20, 2, "Processing delay:", S::Number},
    {22, 2, "Reserved:", S::Number},
};

constexpr PPTP_FIELD kIncomingConnected[] = {
    {12, 2, "Peer's call ID:", S::Number},
    {14, 2, "Reserved:", S::Number},
    {16, 4, "Connect speed:", S::Number},
    {20, 2, "Receive window size:", S::Number},
    {22, 2, "Processing delay:", S::Number},
    {24, 4, "Framing capabilities:", S::Named, kFramingCapabilities},
};

constexpr PPTP_FIELD kClearRequest[] = {
    {12, 2, "Call ID:", S::Number},
    {14, 2, "Reserved:", S::Number},
};

constexpr PPTP_FIELD kDisconnectNotify[] = {
    {12, 2, "Call ID:", S::Number},
    {14, 1, "Result:", S::Named, kDisconnectResults},
    {15, 1, "Error:", S::Named, kErrors},
    {16, 2, "Cause code:", S::Number},
    {18, 2, "Reserved:", S::Number},
    {20, 128, "Call statistics:", S::Text},
};

constexpr PPTP_FIELD kWANErrorNotify[] = {
    {12, 2, "Peer's call ID:", S::Number},
    {14, 2, "Reserved:", S::Number},
    {16, 4, "CRC errors:", S::Number},
    {20, 4, "Framing errors:", S::Number},
    {24, 4, "Hardware overruns:", S::Number},
    {28, 4, "Buffer overruns:", S::Number},
    {32, 4, "Time-out errors:", S::Number},
    {36, 4, "Alignment errors:", S::Number},
};

constexpr PPTP_FIELD kSetLinkInfo[] = {
    {12, 2, "Peer's call ID:", S::Number},
    {14, 2, "Reserved:", S::Number},
    {16, 4, "Send ACCM:", S::Mask},
    {20, 4, "Recv ACCM:", S::Mask},
};

// The body of control types 1 to 15, by type - 1.
constexpr std::span<const PPTP_FIELD> kBodies[] = {
    kStartRequest,    kStartReply,    kStopRequest,       kStopReply,    kEchoRequest,
    kEchoReply,       kOutgoingRequest, kOutgoingReply,   kIncomingRequest, kIncomingReply,
    kIncomingConnected, kClearRequest, kDisconnectNotify, kWANErrorNotify, kSetLinkInfo,
};

constexpr UINT kHeader = 12;
constexpr uint32_t kMagicCookie = 0x1A2B3C4D;
constexpr const char* kTitle = "Point-to-Point Tunneling Protocol";
// The node that holds the dump of a message of unknown control type; its capital "To" sets it
// apart from the node of the header lines.
constexpr const char* kUnknownTypeTitle = "Point-To-Point Tunneling Protocol";
// The longest text field and its terminator.
constexpr int kTextRoom = 128 + 1;

}  // namespace

BOOL CPPTPDecoder::Recognise(intptr_t /*start*/)
{
    return IsServicePacket(PORT_SERVICE_PPTP);
}

int CPPTPDecoder::Decode(intptr_t /*start*/)
{
    if (!Recognise(0))
        return m_Offset;
    const APPLICATION_PAYLOAD payload = GetApplicationPayload(*this);
    HTREEITEM node = AddProtocolNode(kTitle);
    if (!payload.Present) {
        AddField("(headers only)", node, 0);
        return m_Offset;
    }
    if (payload.FrameOffset >= 0)
        m_Offset = payload.FrameOffset;
    if (payload.Bytes.Length() < kHeader) {
        DumpRemaining(node);
        return m_Offset;
    }
    const CBoundedReader& message = payload.Bytes;
    const UINT controlType = message.BE16(8);
    ReadGuard([&] { AddHeaderLines(node, message); });
    if (controlType >= 1 && controlType <= std::size(kBodies))
        ReadGuard([&] { AddBodyLines(node, message, controlType); });
    else
        node = AddProtocolNode(kUnknownTypeTitle);
    AddRawData("Protocol Data", node);
    return m_Offset;
}

void CPPTPDecoder::AddHeaderLines(HTREEITEM node, const CBoundedReader& m)
{
    AddFormattedField(*this, "Length:", node, 2, TRUE, "%u", m.BE16(0));
    const UINT messageType = m.BE16(2);
    AddFormattedField(*this, "Message Type:", node, 2, TRUE, "%u (%s)", messageType,
                      GetCodeName(kMessageTypes, static_cast<int32_t>(messageType)));
    const uint32_t cookie = m.BE32(4);
    AddFormattedField(*this, "Cookie:", node, 4, TRUE, "0x%8.8X (%s)", cookie,
                      cookie == kMagicCookie ? "correct" : "incorrect");
    const UINT controlType = m.BE16(8);
    AddFormattedField(*this, "Control Type:", node, 2, TRUE, "%u (%s)", controlType,
                      GetCodeName(kControlTypes, static_cast<int32_t>(controlType)));
    AddFormattedField(*this, "Reserved:", node, 2, TRUE, "%u", m.BE16(10));
}

void CPPTPDecoder::AddBodyLines(HTREEITEM node, const CBoundedReader& m, UINT controlType)
{
    char text[kTextRoom];
    for (const PPTP_FIELD& field : kBodies[controlType - 1]) {
        const size_t at = static_cast<size_t>(field.Offset);
        const size_t size = static_cast<size_t>(field.Size);
        // A field that the payload does not hold whole ends the lines; the dump takes the rest.
        m.Require(at, size);
        switch (field.How) {
        case S::Number:
            AddFormattedField(*this, field.Label, node, field.Size, TRUE, "%u", static_cast<UINT>(m.BigEndian(at, size)));
            break;
        case S::Named: {
            const UINT value = static_cast<UINT>(m.BigEndian(at, size));
            AddFormattedField(*this, field.Label, node, field.Size, TRUE, "%u (%s)", value,
                              GetCodeName(field.Names, static_cast<int32_t>(value)));
            break;
        }
        case S::Version:
            AddFormattedField(*this, field.Label, node, field.Size, TRUE, "%u.%u", m.U8(at), m.U8(at + 1));
            break;
        case S::Mask:
            AddFormattedField(*this, field.Label, node, field.Size, TRUE, "0x%8.8X", m.BE32(at));
            break;
        case S::Text:
            CPacket::GetPrintableText(m.Bytes(at, size), field.Size, text, sizeof(text));
            AddFormattedField(*this, field.Label, node, field.Size, TRUE, "%s", text);
            break;
        }
    }
}

BOOL CPPTPDecoder::Summary(int /*context*/, const BYTE* payload, UINT payloadLength, char* text)
{
    if (text == nullptr || payload == nullptr || payloadLength < kHeader)
        return FALSE;
    const CBoundedReader m(payload, payloadLength);
    AppendSummaryText(text, "%s (%s)", GetCodeName(kControlTypes, m.BE16(8)), GetCodeName(kMessageTypes, m.BE16(2)));
    return TRUE;
}
