#include "PayloadLines.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "CaptureDocument.h"
#include "CaptureFilterProfile.h"
#include "CriticalSection.h"
#include "EtherTypes.h"
#include "Packet.h"
#include "QueueArray.h"

static_assert(sizeof(PAYLOAD_LINE) == PAYLOAD_LINE_BYTES);

namespace {

constexpr int kIpv4HeaderBytes = 20;
constexpr int kIpv6HeaderBytes = 40;

bool Printable(BYTE c)
{
    return c >= 0x20 && c <= 0x7E;
}

// Whether the data kind takes the frame, and whether it is an IP frame; false for an IP frame whose
// header is shorter than its version's.
bool Chosen(DWORD kind, CPacket& packet, bool* ip)
{
    const int etherType = packet.GetEtherType();
    *ip = etherType == ETHERTYPE_IPV4 || etherType == ETHERTYPE_IPV6;
    if (*ip) {
        UINT length = 0;
        if (packet.GetIPHeader(&length) == nullptr)
            return false;
        if (length < static_cast<UINT>(etherType == ETHERTYPE_IPV4 ? kIpv4HeaderBytes : kIpv6HeaderBytes))
            return false;
        switch (packet.GetIPProtocol()) {
        case 6: return kind == PAYLOAD_DATA_TCP || kind == PAYLOAD_DATA_TCP_AND_UDP;
        case 17: return kind == PAYLOAD_DATA_UDP || kind == PAYLOAD_DATA_TCP_AND_UDP;
        default: return kind == PAYLOAD_DATA_OTHER;
        }
    }
    if (etherType == ETHERTYPE_IPX)
        return kind == PAYLOAD_DATA_IPX;
    if (etherType == ETHERTYPE_NETBEUI)
        return kind == PAYLOAD_DATA_NETBIOS;
    return kind == PAYLOAD_DATA_OTHER;
}

class CLineWriter {
public:
    CLineWriter(std::vector<PAYLOAD_LINE>& lines, const PAYLOAD_LINE& frame) : m_Lines(lines), m_Frame(frame) {}

    void Add(DWORD kind, DWORD offset, const char* text, size_t length)
    {
        PAYLOAD_LINE line = m_Frame;
        line.Kind = kind;
        line.Offset = offset;
        line.LineNumber = static_cast<DWORD>(m_Lines.size());
        length = std::min(length, sizeof(line.Text) - 1);
        std::memcpy(line.Text, text, length);
        line.Text[length] = '\0';
        line.Length = static_cast<DWORD>(length);
        m_Lines.push_back(line);
    }

private:
    std::vector<PAYLOAD_LINE>& m_Lines;
    const PAYLOAD_LINE& m_Frame;
};

void AddSizeLine(CLineWriter& out, UINT payloadLength)
{
    char text[64];
    const int n = std::snprintf(text, sizeof(text), "Packet size is %d (0x%X) bytes", static_cast<int>(payloadLength),
                                payloadLength);
    out.Add(PAYLOAD_LINE_SIZE, 0, text, static_cast<size_t>(n));
}

void AddHexLines(CLineWriter& out, const BYTE* bytes, UINT length, bool text)
{
    for (UINT at = 0; at < length; at += PAYLOAD_HEX_LINE_BYTES)
        out.Add(text ? PAYLOAD_LINE_HEX_OF_TEXT : PAYLOAD_LINE_HEX, at, reinterpret_cast<const char*>(bytes + at),
                std::min(PAYLOAD_HEX_LINE_BYTES, length - at));
}

// CR, and LF without a CR before it, end a line (the LF of CR LF is dropped); a payload longer than
// a line is also broken every 80 characters. A line end at the payload's end is its last line.
void AddTextLines(CLineWriter& out, const BYTE* bytes, UINT length)
{
    const bool wrap = length > PAYLOAD_TEXT_LINE_WIDTH;
    char line[PAYLOAD_TEXT_LINE_WIDTH + 1];
    size_t used = 0;
    UINT start = 0;
    for (UINT i = 0; i < length; ++i) {
        const BYTE c = bytes[i];
        if (c == '\r' || c == '\n') {
            out.Add(PAYLOAD_LINE_TEXT, start, line, used);
            used = 0;
            if (c == '\r' && i + 1 < length && bytes[i + 1] == '\n')
                ++i;
            if (i + 1 == length)
                return;
            start = i + 1;
            continue;
        }
        line[used++] = Printable(c) ? static_cast<char>(c) : '.';
        if (wrap && used == PAYLOAD_TEXT_LINE_WIDTH) {
            out.Add(PAYLOAD_LINE_TEXT, start, line, used);
            used = 0;
            start = i + 1;
        }
    }
    if (used > 0)
        out.Add(PAYLOAD_LINE_TEXT, start, line, used);
}

}  // namespace

PAYLOAD_LINE_SETTINGS PayloadLineSettings(const CAPTURE_FILTER_PROFILE& profile)
{
    PAYLOAD_LINE_SETTINGS s;
    s.Capacity = profile.PayloadStoreCapacity;
    s.DataKind = profile.PayloadKind;
    s.HexSwitch = profile.PayloadOption;
    s.SizeThreshold = profile.PayloadSizeThreshold;
    s.MaxBytes = profile.PayloadByteLimit;
    s.MaxBytesSwitch = profile.PayloadLimitOn;
    s.SizeThresholdSwitch = profile.PayloadOption2;
    s.SizeMode = profile.PayloadOption3;
    return s;
}

bool IsTextPayload(const BYTE* bytes, UINT length)
{
    for (UINT i = 0; i < length; ++i) {
        const BYTE c = bytes[i];
        if ((c < 0x20 || c > 0x7F) && c != '\t' && c != '\r' && c != '\n')
            return false;
    }
    return true;
}

std::vector<PAYLOAD_LINE> MakePayloadLines(const PAYLOAD_LINE_SETTINGS& settings, CPacket& packet,
                                           const PACKET_INDEX_RECORD& facts, ULONGLONG value1, ULONGLONG value2)
{
    std::vector<PAYLOAD_LINE> lines;
    bool ip = false;
    if (!Chosen(settings.DataKind, packet, &ip))
        return lines;
    UINT length = 0;
    const BYTE* payload = packet.GetPayload(&length);
    if (payload == nullptr || length == 0)
        return lines;
    // The maximum-bytes switch bounds every payload; without it an IP payload still stops at 2048.
    UINT taken = length;
    if (settings.MaxBytesSwitch == 1)
        taken = std::min<UINT>(taken, settings.MaxBytes);
    else if (ip)
        taken = std::min(taken, PAYLOAD_IP_BYTE_LIMIT);
    if (taken == 0)
        return lines;

    PAYLOAD_LINE frame{};
    frame.Value1 = value1;
    frame.Value2 = value2;
    frame.Timestamp = facts.Timestamp;
    frame.CapturedLength = facts.CapturedLength;
    if (const PACKET_RECORD* record = packet.GetRecord())
        frame.WireLength = record->WireLength;
    frame.SourcePort = facts.SourcePort;
    frame.DestinationPort = facts.DestinationPort;
    frame.Protocol = facts.Protocol;
    frame.Detail = facts.Detail;
    frame.EtherType = facts.EtherType;
    frame.AddressKind = facts.AddressKind;
    std::memcpy(frame.SourceAddress, facts.SourceAddress, sizeof(frame.SourceAddress));
    std::memcpy(frame.DestinationAddress, facts.DestinationAddress, sizeof(frame.DestinationAddress));

    CLineWriter out(lines, frame);
    const bool text = IsTextPayload(payload, taken);
    if (settings.SizeMode != 1) {
        if (settings.SizeThresholdSwitch == 1 && length > settings.SizeThreshold)
            AddSizeLine(out, length);
        else if (settings.HexSwitch == 1 || !text)
            AddHexLines(out, payload, taken, text);
        else
            AddTextLines(out, payload, taken);
    } else if (!text) {
        AddSizeLine(out, length);
    } else {
        AddTextLines(out, payload, taken);
    }
    // A frame of one line closes with an empty line of its kind (a size line's: of kind 0).
    if (lines.size() == 1) {
        const PAYLOAD_LINE& only = lines.front();
        out.Add(only.Kind == PAYLOAD_LINE_SIZE ? PAYLOAD_LINE_HEX_OF_TEXT : only.Kind, taken, "", 0);
    }
    return lines;
}

int StorePayloadLines(CQueueArray& store, const PAYLOAD_LINE_SETTINGS& settings, CPacket& packet,
                      const PACKET_INDEX_RECORD& facts, ULONGLONG value1, ULONGLONG value2)
{
    if (store.GetCount() >= settings.Capacity)
        return 0;
    const std::vector<PAYLOAD_LINE> lines = MakePayloadLines(settings, packet, facts, value1, value2);
    if (lines.empty())
        return 0;
    // The store is a ring of its capacity: a line past it would push out the first ones.
    const DWORD room = std::min<DWORD>(settings.Capacity, store.GetAllocatedSlots());
    int added = 0;
    store.Lock();
    for (const PAYLOAD_LINE& line : lines) {
        if (store.GetCount() >= room || store.Add(sizeof(line), &line) < 0)
            break;
        ++added;
    }
    store.Unlock();
    return added;
}
