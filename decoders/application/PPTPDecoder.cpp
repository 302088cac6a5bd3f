#include "PPTPDecoder.h"

#include <iterator>
#include <span>

#include "PortServiceDecoder.h"
#include "CodeNames.h"
#include "DecoderLines.h"
#include "FieldTable.h"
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

using S = FieldShown;

constexpr FIELD_LINE kStartRequest[] = {
    {"Protocol version:", 2, S::Version},
    {"Reserved:", 2, S::Decimal},
    {"Framing capabilities:", 4, S::Named, kFramingCapabilities},
    {"Bearer capabilities:", 4, S::Named, kBearerCapabilities},
    {"Maximum channels:", 2, S::Decimal},
    {"Firmware revision:", 2, S::Decimal},
    {"Hostname:", 64, S::Text},
    {"Vendor:", 64, S::Text},
};

constexpr FIELD_LINE kStartReply[] = {
    {"Protocol version:", 2, S::Version},
    {"Result:", 1, S::Named, kStartReplyResults},
    {"Error:", 1, S::Named, kErrors},
    {"Framing capabilities:", 4, S::Named, kFramingCapabilities},
    {"Bearer capabilities:", 4, S::Named, kBearerCapabilities},
    {"Maximum channels:", 2, S::Decimal},
    {"Firmware revision:", 2, S::Decimal},
    {"Hostname:", 64, S::Text},
    {"Vendor:", 64, S::Text},
};

constexpr FIELD_LINE kStopRequest[] = {
    {"Reason:", 1, S::Named, kStopReasons},
    {"Reserved:", 1, S::Decimal},
    {"Reserved:", 2, S::Decimal},
};

constexpr FIELD_LINE kStopReply[] = {
    {"Result:", 1, S::Named, kStopReplyResults},
    {"Error:", 1, S::Named, kErrors},
    {"Reserved:", 2, S::Decimal},
};

constexpr FIELD_LINE kEchoRequest[] = {
    {"Identifier:", 4, S::Decimal},
};

constexpr FIELD_LINE kEchoReply[] = {
    {"Identifier:", 4, S::Decimal},
    {"Result:", 1, S::Named, kEchoResults},
    {"Error:", 1, S::Named, kErrors},
    {"Reserved:", 2, S::Decimal},
};

constexpr FIELD_LINE kOutgoingRequest[] = {
    {"Call ID:", 2, S::Decimal},
    {"Call Serial Number:", 2, S::Decimal},
    {"Minimum BPS:", 4, S::Decimal},
    {"Maximum BPS:", 4, S::Decimal},
    {"Bearer capabilities:", 4, S::Named, kBearerCapabilities},
    {"Framing capabilities:", 4, S::Named, kFramingCapabilities},
    {"Receive window size:", 2, S::Decimal},
    {"Processing delay:", 2, S::Decimal},
    {"Phone number length:", 2, S::Decimal},
    {"Reserved:", 2, S::Decimal},
    {"Phone number:", 64, S::Text},
    {"Subaddress:", 64, S::Text},
};

constexpr FIELD_LINE kOutgoingReply[] = {
    {"Call ID:", 2, S::Decimal},
    {"Peer's call ID:", 2, S::Decimal},
    {"Result:", 1, S::Named, kOutgoingResults},
    {"Error:", 1, S::Named, kErrors},
    {"Cause code:", 2, S::Decimal},
    {"Connect speed:", 4, S::Decimal},
    {"Receive window size:", 2, S::Decimal},
    {"Processing delay:", 2, S::Decimal},
    {"Physical channel ID:", 4, S::Decimal},
};

constexpr FIELD_LINE kIncomingRequest[] = {
    {"Call ID:", 2, S::Decimal},
    {"Call serial number:", 2, S::Decimal},
    {"Bearer capabilities:", 4, S::Named, kBearerCapabilities},
    {"Physical channel ID:", 4, S::Decimal},
    {"Dialed number length:", 2, S::Decimal},
    {"Dialing number length:", 2, S::Decimal},
    {"Dialed number:", 64, S::Text},
    {"Dialing number:", 64, S::Text},
    {"Subaddress:", 64, S::Text},
};

constexpr FIELD_LINE kIncomingReply[] = {
    {"Call ID:", 2, S::Decimal},
    {"Peer's call ID:", 2, S::Decimal},
    {"Result:", 1, S::Named, kIncomingResults},
    {"Error:", 1, S::Named, kErrors},
    {"Receive window size:", 2, S::Decimal},
    {"Processing delay:", 2, S::Decimal},
    {"Reserved:", 2, S::Decimal},
};

constexpr FIELD_LINE kIncomingConnected[] = {
    {"Peer's call ID:", 2, S::Decimal},
    {"Reserved:", 2, S::Decimal},
    {"Connect speed:", 4, S::Decimal},
    {"Receive window size:", 2, S::Decimal},
    {"Processing delay:", 2, S::Decimal},
    {"Framing capabilities:", 4, S::Named, kFramingCapabilities},
};

constexpr FIELD_LINE kClearRequest[] = {
    {"Call ID:", 2, S::Decimal},
    {"Reserved:", 2, S::Decimal},
};

constexpr FIELD_LINE kDisconnectNotify[] = {
    {"Call ID:", 2, S::Decimal},
    {"Result:", 1, S::Named, kDisconnectResults},
    {"Error:", 1, S::Named, kErrors},
    {"Cause code:", 2, S::Decimal},
    {"Reserved:", 2, S::Decimal},
    {"Call statistics:", 128, S::Text},
};

constexpr FIELD_LINE kWANErrorNotify[] = {
    {"Peer's call ID:", 2, S::Decimal},
    {"Reserved:", 2, S::Decimal},
    {"CRC errors:", 4, S::Decimal},
    {"Framing errors:", 4, S::Decimal},
    {"Hardware overruns:", 4, S::Decimal},
    {"Buffer overruns:", 4, S::Decimal},
    {"Time-out errors:", 4, S::Decimal},
    {"Alignment errors:", 4, S::Decimal},
};

constexpr FIELD_LINE kSetLinkInfo[] = {
    {"Peer's call ID:", 2, S::Decimal},
    {"Reserved:", 2, S::Decimal},
    {"Send ACCM:", 4, S::Hex8},
    {"Recv ACCM:", 4, S::Hex8},
};

// The body of control types 1 to 15, by type - 1.
constexpr std::span<const FIELD_LINE> kBodies[] = {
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
        ReadGuard([&] { AddFieldLines(*this, node, message, kHeader, kBodies[controlType - 1]); });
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

BOOL CPPTPDecoder::Summary(int /*context*/, const BYTE* payload, UINT payloadLength, char* text)
{
    if (text == nullptr || payload == nullptr || payloadLength < kHeader)
        return FALSE;
    const CBoundedReader m(payload, payloadLength);
    AppendSummaryText(text, "%s (%s)", GetCodeName(kControlTypes, m.BE16(8)), GetCodeName(kMessageTypes, m.BE16(2)));
    return TRUE;
}
