#include "FollowStream.h"

#include <pthread.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "CaptureDocument.h"
#include "EtherTypes.h"
#include "IPProtocols.h"
#include "LocaleFormatter.h"
#include "Packet.h"
#include "PacketIndexer.h"
#include "PacketListOperations.h"
#include "PacketListRows.h"
#include "ProgressMeter.h"
#include "StoredFrames.h"
#include "WindowHandle.h"
#include "WindowMessages.h"

const char FOLLOW_STREAM_LIMIT_MESSAGE[] = "The Follow Stream feature can display a maximum of 12 MB of data.";

FOLLOW_CONVERSATION ConversationOfRecord(const PACKET_INDEX_RECORD& record)
{
    const PACKET_INDEX_RECORD own = WithOwnDdpAddresses(record);
    FOLLOW_CONVERSATION conversation;
    conversation.Kind = own.EtherType;
    conversation.SubProtocol = own.Protocol;
    conversation.Detail = own.Detail;
    conversation.PortA = own.SourcePort;
    conversation.PortB = own.DestinationPort;
    conversation.AddressKind = own.AddressKind;
    std::memcpy(conversation.AddressA, own.SourceAddress, sizeof conversation.AddressA);
    std::memcpy(conversation.AddressB, own.DestinationAddress, sizeof conversation.AddressB);
    return conversation;
}

PACKET_INDEX_RECORD FrameRecordOfConversation(int etherType, int subProtocol, int detail, int port1, int port2,
                                              const BYTE* address1, const BYTE* address2)
{
    PACKET_INDEX_RECORD record{};
    record.EtherType = static_cast<WORD>(etherType);
    record.Protocol = subProtocol;
    record.Detail = detail;
    record.SourcePort = static_cast<WORD>(port1);
    record.DestinationPort = static_cast<WORD>(port2);
    record.VlanId = -1;
    switch (etherType) {
    case ETHERTYPE_IPV4: record.AddressKind = INDEX_ADDRESS_IPV4; break;
    case ETHERTYPE_IPV6: record.AddressKind = INDEX_ADDRESS_IPV6; break;
    case ETHERTYPE_IPX: record.AddressKind = INDEX_ADDRESS_IPX; break;
    case ETHERTYPE_APPLETALK:
    case ETHERTYPE_AARP: record.AddressKind = INDEX_ADDRESS_APPLETALK; break;
    default: record.AddressKind = INDEX_ADDRESS_MAC; break;
    }
    if (address1 != nullptr)
        std::memcpy(record.SourceAddress, address1, sizeof record.SourceAddress);
    if (address2 != nullptr)
        std::memcpy(record.DestinationAddress, address2, sizeof record.DestinationAddress);
    return record;
}

namespace {

bool IsAddress(const FOLLOW_CONVERSATION& conversation, WORD kind, const BYTE* address, const BYTE* side)
{
    return kind != INDEX_ADDRESS_NONE && kind == conversation.AddressKind && std::memcmp(address, side, 16) == 0;
}

}  // namespace

bool IsFrameOfConversation(const PACKET_INDEX_RECORD& record, const FOLLOW_CONVERSATION& conversation)
{
    if (record.EtherType != conversation.Kind || record.AddressKind == INDEX_ADDRESS_NONE)
        return false;
    const PACKET_INDEX_RECORD frame = WithOwnDdpAddresses(record);
    const bool forward = IsAddress(conversation, frame.AddressKind, frame.SourceAddress, conversation.AddressA) &&
                         IsAddress(conversation, frame.AddressKind, frame.DestinationAddress, conversation.AddressB);
    const bool backward = IsAddress(conversation, frame.AddressKind, frame.SourceAddress, conversation.AddressB) &&
                          IsAddress(conversation, frame.AddressKind, frame.DestinationAddress, conversation.AddressA);
    if (!forward && !backward)
        return false;
    switch (frame.EtherType) {
    case ETHERTYPE_IPV4:
    case ETHERTYPE_IPV6:
        // Another IP protocol between the two hosts (an ICMP error about the connection) belongs.
        if (frame.Protocol != IP_PROTOCOL_TCP && frame.Protocol != IP_PROTOCOL_UDP)
            return true;
        [[fallthrough]];
    case ETHERTYPE_IPX:
        return (forward && frame.SourcePort == conversation.PortA && frame.DestinationPort == conversation.PortB) ||
               (backward && frame.SourcePort == conversation.PortB && frame.DestinationPort == conversation.PortA);
    case ETHERTYPE_NETBEUI:
        return frame.Protocol == conversation.SubProtocol && frame.Detail == conversation.Detail;
    case ETHERTYPE_OTHER_LLC:
        return frame.Detail == conversation.Detail &&
               (frame.Detail != 0xAAAA || frame.Protocol == conversation.SubProtocol);
    case ETHERTYPE_XNS:
    case ETHERTYPE_APPLETALK:
    case ETHERTYPE_AARP:
        return frame.Detail != -1 && frame.Detail == conversation.Detail;
    default:
        return true;
    }
}

bool IsFrameFromA(const PACKET_INDEX_RECORD& record, const FOLLOW_CONVERSATION& conversation)
{
    const PACKET_INDEX_RECORD frame = WithOwnDdpAddresses(record);
    return IsAddress(conversation, frame.AddressKind, frame.SourceAddress, conversation.AddressA);
}

// ---- Renderings ------------------------------------------------------------------------------------

namespace {

bool IsPrintable(BYTE b)
{
    return b >= 32 && b <= 126;
}

}  // namespace

bool IsTextPayload(const BYTE* data, size_t length)
{
    for (size_t i = 0; i < length; ++i) {
        const BYTE b = data[i];
        if (!((b >= 20 && b <= 127) || b == '\t' || b == '\r' || b == '\n'))
            return false;
    }
    return true;
}

std::string RenderAscii(const BYTE* data, size_t length)
{
    std::string text;
    text.reserve(length + length / 32 + 2);
    size_t line = 0;
    for (size_t i = 0; i < length; ++i) {
        const BYTE b = data[i];
        if (b == '\n' && (i == 0 || data[i - 1] == '\r'))
            continue;  // the second half of a CR LF, or an LF that opens the frame
        if (b != '\r' && b != '\n') {
            text += IsPrintable(b) ? static_cast<char>(b) : '.';
            ++line;
            continue;
        }
        // A line break. After an empty line, the frame's closing CR LF or LF ends its text rather
        // than adding an empty line.
        if (line == 0 && ((b == '\r' && length - i - 1 == 1) || (b == '\n' && i == length - 1)))
            return text;
        text += "\r\n";
        line = 0;
    }
    if (line > 0)
        text += "\r\n";
    return text;
}

std::string RenderHex(const BYTE* data, size_t length)
{
    std::string text;
    text.reserve((length / 16 + 1) * 76);
    char cell[8];
    for (size_t start = 0; start < length; start += 16) {
        const size_t count = std::min<size_t>(16, length - start);
        std::snprintf(cell, sizeof cell, "%4.4X ", static_cast<unsigned>(start & 0xFFFF));
        text += cell;
        for (size_t i = 0; i < count; ++i) {
            std::snprintf(cell, sizeof cell, i == 7 ? "%2.2X-" : "%2.2X ", data[start + i]);
            text += cell;
        }
        // A short last line keeps its characters under those of the full lines.
        text.append(50 - 3 * count, ' ');
        for (size_t i = 0; i < count; ++i)
            text += IsPrintable(data[start + i]) ? static_cast<char>(data[start + i]) : '.';
        text += "\r\n";
    }
    return text;
}

std::string RenderCArray(const BYTE* data, size_t length, bool fromA, C_ARRAY_COUNTERS* counters)
{
    if (counters->Restart) {
        counters->Restart = false;
        counters->SideA = 0;
        counters->SideB = 0;
    } else if (fromA) {
        ++counters->SideA;
    } else {
        ++counters->SideB;
    }
    char cell[48];
    std::snprintf(cell, sizeof cell, "char peer%d_%d[] = { ", counters->SideA, counters->SideB);
    std::string text = cell;
    text.reserve(text.size() + length * 6 + length / 16 * 2 + 6);
    for (size_t i = 0; i < length; ++i) {
        const bool firstOfLine = i % 16 == 0;
        std::snprintf(cell, sizeof cell, "%s0x%2.2X%s", firstOfLine ? "" : " ", data[i], i + 1 < length ? "," : "");
        text += cell;
        if ((i + 1) % 16 == 0 && i + 1 < length)
            text += "\r\n";
    }
    text += " };\r\n";
    return text;
}

// ---- The text of a window --------------------------------------------------------------------------

void CFollowStreamText::Restart()
{
    m_Segments.clear();
    m_Arrays = C_ARRAY_COUNTERS{};
    m_Total = m_AToB = m_BToA = 0;
}

bool CFollowStreamText::Append(const FOLLOW_FRAME& frame)
{
    if ((m_Direction == FollowDirection::AToB && !frame.FromA) || (m_Direction == FollowDirection::BToA && frame.FromA))
        return false;
    if (frame.Payload.empty())
        return false;
    const BYTE* data = frame.Payload.data();
    const size_t length = frame.Payload.size();
    m_Total += length;
    (frame.FromA ? m_AToB : m_BToA) += length;
    FOLLOW_SEGMENT segment;
    segment.FromA = frame.FromA;
    switch (m_Mode) {
    case FollowMode::Ascii:
        segment.Text = RenderAscii(data, length);
        break;
    case FollowMode::Hex:
        segment.Text = RenderHex(data, length);
        break;
    case FollowMode::Auto:
        segment.Text = IsTextPayload(data, length) ? RenderAscii(data, length) : RenderHex(data, length);
        break;
    case FollowMode::CArrays:
        segment.Text = RenderCArray(data, length, frame.FromA, &m_Arrays);
        break;
    }
    m_Segments.push_back(std::move(segment));
    return true;
}

void CFollowStreamText::Rebuild(const std::vector<FOLLOW_FRAME>& frames)
{
    Restart();
    for (const FOLLOW_FRAME& frame : frames)
        Append(frame);
}

std::string CFollowStreamText::Text() const
{
    std::string text;
    for (const FOLLOW_SEGMENT& segment : m_Segments)
        text += segment.Text;
    return text;
}

std::vector<std::string> MakeDirectionEntries(const std::string& nameA, const std::string& nameB, uint64_t total,
                                              uint64_t aToB, uint64_t bToA, const CLocaleFormatter* formatter)
{
    auto number = [formatter](uint64_t value) {
        char text[LOCALE_TEXT_SIZE];
        if (formatter != nullptr)
            formatter->FormatInt64(static_cast<int64_t>(value), LOCALE_TEXT_SIZE, text, NUMBER_STYLE_FULL);
        else
            std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(value));
        return std::string(text);
    };
    return {
        "Entire conversation (" + number(total) + " bytes)",
        nameA + " --> " + nameB + " (" + number(aToB) + " bytes)",
        nameB + " --> " + nameA + " (" + number(bToA) + " bytes)",
    };
}

size_t FindInText(const std::string& text, const std::string& what, size_t from, bool down, bool matchCase)
{
    if (what.empty() || what.size() > text.size())
        return std::string::npos;
    auto fold = [matchCase](char c) {
        return matchCase || c < 'A' || c > 'Z' ? c : static_cast<char>(c - 'A' + 'a');
    };
    auto matchesAt = [&](size_t at) {
        for (size_t i = 0; i < what.size(); ++i)
            if (fold(text[at + i]) != fold(what[i]))
                return false;
        return true;
    };
    const size_t last = text.size() - what.size();
    if (down) {
        for (size_t at = from; at <= last; ++at)
            if (matchesAt(at))
                return at;
        return std::string::npos;
    }
    // Up: a match that starts before `from`.
    for (size_t at = std::min(from, last + 1); at-- > 0;)
        if (matchesAt(at))
            return at;
    return std::string::npos;
}

// ---- The scan --------------------------------------------------------------------------------------

namespace {

// The payload of a frame of the conversation, or empty: IP frames whose header cannot be found or
// is cut short carry none that can be trusted.
std::vector<BYTE> PayloadOf(CPacket& packet, int kind)
{
    if (kind == ETHERTYPE_IPV4) {
        const CBoundedReader ip = packet.GetIPReader();
        if (ip.Length() < 20 || ip.BE16(2) < 20)
            return {};
    } else if (kind == ETHERTYPE_IPV6) {
        const CBoundedReader network = packet.GetNetworkReader();
        if (network.Length() < 40 || network.Length() - std::min<size_t>(network.Length(), network.BE16(4)) < 40)
            return {};
    }
    UINT length = 0;
    const BYTE* payload = packet.GetPayload(&length);
    if (payload == nullptr || length == 0)
        return {};
    return std::vector<BYTE>(payload, payload + length);
}

}  // namespace

FOLLOW_SCAN ScanConversation(CCaptureDocument& document, const FOLLOW_CONVERSATION& conversation,
                             const std::atomic<bool>* stop, IWindowHandle* progress)
{
    FOLLOW_SCAN scan;
    CPacketIndex& index = document.GetPacketIndex();
    // The visible rows at the start: every row read below is one of them, hidden frames take no part.
    const LONG count = static_cast<LONG>(index.GetCount());
    CProgressMeter meter;
    meter.BeginProgress(static_cast<DWORD>(std::max<LONG>(count, 0)));
    PostToWindow(progress, QRX_WM_PROGRESS_BEGIN, 0, std::max<LONG>(count, 0));
    CPacketIndexer indexer;
    CPacket packet;
    alignas(8) BYTE frame[PACKET_LIST_FRAME_BYTES];
    DWORD done = 0;
    try {
        for (LONG row = 0; row < count; ++row) {
            if (stop != nullptr && stop->load(std::memory_order_relaxed)) {
                scan.Stopped = true;
                break;
            }
            PACKET_INDEX_RECORD stored{};
            bool ofKind = false;
            FOLLOW_FRAME follow;
            const StoredFrameRead read = ReadStoredFrame(
                document, row, indexer, frame, sizeof frame, &stored, [&](PACKET_RECORD* header, UINT length) {
                    if (stored.EtherType != conversation.Kind)
                        return;
                    ofKind = true;
                    if (IsFrameOfConversation(stored, conversation) &&
                        packet.Attach(0, header, static_cast<int>(length), 0)) {
                        follow.FromA = IsFrameFromA(stored, conversation);
                        follow.Payload = PayloadOf(packet, conversation.Kind);
                    }
                });
            if (read == StoredFrameRead::NotStored)
                continue;
            if (!ofKind) {
                if (meter.SetProgress(done = static_cast<DWORD>(row)))
                    PostToWindow(progress, QRX_WM_PROGRESS_SET, 0, done);
                continue;
            }
            if (!follow.Payload.empty()) {
                scan.TotalBytes += follow.Payload.size();
                scan.Frames.push_back(std::move(follow));
            }
            if (scan.TotalBytes >= FOLLOW_STREAM_LIMIT) {
                scan.Limited = true;
                break;
            }
            ++done;
            if (meter.StepProgress())
                PostToWindow(progress, QRX_WM_PROGRESS_SET, 0, done);
        }
    } catch (const std::bad_alloc&) {
        // What was collected stays; the scan ends quietly.
    }
    PostToWindow(progress, QRX_WM_PROGRESS_END, 0, 0);
    return scan;
}

BOOL CFollowStreamScan::Start(CCaptureDocument& document, const FOLLOW_CONVERSATION& conversation,
                              IWindowHandle* window, IWindowHandle* progress)
{
    bool idle = false;
    if (!m_Running.compare_exchange_strong(idle, true))
        return FALSE;
    if (m_Thread.joinable())
        m_Thread.join();
    m_Stop.store(false);
    m_Result = FOLLOW_SCAN{};
    try {
        m_Thread = std::thread([this, &document, conversation, window, progress] {
            pthread_setname_np(pthread_self(), "follow stream");
            m_Result = ScanConversation(document, conversation, &m_Stop, progress);
            m_Running.store(false);
            PostToWindow(window, QRX_WM_WORKER_UPDATE, WORKER_UPDATE_FINISHED, 0);
        });
    } catch (const std::system_error&) {
        m_Running.store(false);
        return FALSE;
    }
    return TRUE;
}

void CFollowStreamScan::Stop()
{
    m_Stop.store(true);
    if (m_Thread.joinable())
        m_Thread.join();
}

FOLLOW_SCAN CFollowStreamScan::Take()
{
    if (m_Thread.joinable())
        m_Thread.join();
    FOLLOW_SCAN result = std::move(m_Result);
    m_Result = FOLLOW_SCAN{};
    return result;
}
