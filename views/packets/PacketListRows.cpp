#include "PacketListRows.h"

#include <charconv>
#include <cstring>

#include "CaptureDocument.h"
#include "LocaleFormatter.h"
#include "NetworkNames.h"
#include "NumberText.h"
#include "Packet.h"
#include "ProtocolStyles.h"

const PACKET_LIST_COLUMN PACKET_LIST_COLUMNS[PACKET_LIST_COLUMN_COUNT] = {
    {"Sequence", true, 85, "0,000,000"},
    {"Source", false, 215},
    {"Destination", false, 215},
    {"Summary", false, 550},
    {"Size", true, 50, "00,000"},
    {"Cumulative", true, 85, "000,000,000"},
    {"IP ID", true, 50, "00000"},
    {"VLAN", true, 50, "0000"},
    // The time columns show a time of day until a relative time is set.
    {"Delta Time", true, 85, "00:00:00.000000"},
    {"Relative Time", true, 97, "00:00:00.000000"},
    {"Absolute Time", false, 160, "00/00/0000 00:00:00.000000"},
};

namespace {

// Enough rows for a tall window and the rows a scroll step brings, so a repaint never formats.
constexpr size_t kCachedRows = 512;
constexpr size_t kAddressText = 1024;
constexpr int kNameText = 81;

}  // namespace

CPacketListRows::CPacketListRows(const PACKET_LIST_CONTEXT& context) : m_Context(context), m_Cache(kCachedRows)
{
}

void CPacketListRows::SetSummaryOptions(const PACKET_SUMMARY_OPTIONS& options)
{
    m_Builder.SetOptions(options);
    Invalidate();
}

LONG CPacketListRows::GetRowCount() const
{
    return m_Context.Document != nullptr ? static_cast<LONG>(m_Context.Document->GetPacketIndex().GetCount()) : 0;
}

void CPacketListRows::Invalidate()
{
    for (PACKET_LIST_ROW& row : m_Cache)
        row.Row = -1;
}

BOOL CPacketListRows::GetRecord(LONG row, PACKET_INDEX_RECORD* out) const
{
    if (m_Context.Document == nullptr || row < 0)
        return FALSE;
    DWORD length = 0;
    PACKET_INDEX_RECORD record{};
    if (!m_Context.Document->GetPacketIndex().GetAt(row, &length, &record) || length != sizeof(record))
        return FALSE;
    *out = record;
    return TRUE;
}

const PACKET_LIST_ROW* CPacketListRows::GetRow(LONG row)
{
    if (row < 0 || row >= GetRowCount())
        return nullptr;
    PACKET_LIST_ROW& cached = m_Cache[static_cast<size_t>(row) % m_Cache.size()];
    if (cached.Row != row) {
        cached.Row = -1;
        Format(row, &cached);
    }
    return cached.Row == row ? &cached : nullptr;
}

const PACKET_LIST_ROW* CPacketListRows::GetRowNoWait(LONG row, bool* deferred)
{
    *deferred = false;
    if (m_Context.Document == nullptr || row < 0 || row >= GetRowCount())
        return nullptr;
    const PACKET_LIST_ROW& cached = m_Cache[static_cast<size_t>(row) % m_Cache.size()];
    if (cached.Row == row)
        return &cached;
    // Both locks are taken here, the store's first as everywhere: the locks are re-entrant, so the
    // formatting inside takes them again without waiting.
    CPacketArray& store = m_Context.Document->GetPacketStore();
    CPacketIndex& index = m_Context.Document->GetPacketIndex();
    if (!store.TryLock()) {
        *deferred = true;
        return nullptr;
    }
    if (!index.TryLock()) {
        store.Unlock();
        *deferred = true;
        return nullptr;
    }
    const PACKET_LIST_ROW* formatted = GetRow(row);
    index.Unlock();
    store.Unlock();
    return formatted;
}

DWORD CPacketListRows::ReadFrame(LONG row, const PACKET_INDEX_RECORD& record, BYTE* buffer) const
{
    const LONG slot = FindStoreSlot(*m_Context.Document, row, record);
    if (slot < 0)
        return 0;
    const LONG length = m_Context.Document->GetPacketStore().Get(slot, buffer, PACKET_LIST_FRAME_BYTES);
    return length > 0 ? static_cast<DWORD>(length) : 0;
}

char* CPacketListRows::BuildSummary(LONG row, const PACKET_INDEX_RECORD& record, char* text)
{
    text[0] = '\0';
    alignas(8) BYTE frame[PACKET_LIST_FRAME_BYTES];
    const DWORD length = ReadFrame(row, record, frame);
    if (length == 0)
        return text;
    CPacket packet;
    if (!packet.Attach(0, reinterpret_cast<PACKET_RECORD*>(frame), static_cast<int>(length), 0))
        return text;
    return m_Builder.BuildSummary(row, &packet, text);
}

LONG CPacketListRows::FindRowOfPacket(ULONGLONG number) const
{
    // Rows are in capture order unless hidden rows leave gaps: start where the number would be
    // without gaps and walk back.
    const LONG count = GetRowCount();
    PACKET_INDEX_RECORD record{};
    LONG row = count - 1;
    if (GetRecord(0, &record) && number >= record.SequenceNumber) {
        const ULONGLONG guess = number - record.SequenceNumber;
        if (guess < static_cast<ULONGLONG>(count))
            row = static_cast<LONG>(guess);
    }
    for (; row >= 0; --row) {
        if (!GetRecord(row, &record))
            continue;
        if (record.SequenceNumber == number)
            return row;
        if (record.SequenceNumber < number)
            break;
    }
    for (LONG i = 0; i < count; ++i)
        if (GetRecord(i, &record) && record.SequenceNumber == number)
            return i;
    return -1;
}

namespace {
// A whole number's plain digits into text (PACKET_SUMMARY_TEXT_SIZE bytes), without the printf family.
template <typename Number>
const char* PlainNumber(Number value, char* text)
{
    const auto end = std::to_chars(text, text + PACKET_SUMMARY_TEXT_SIZE - 1, value).ptr;
    *end = '\0';
    return text;
}
}  // namespace

void CPacketListRows::Format(LONG row, PACKET_LIST_ROW* out)
{
    PACKET_INDEX_RECORD& record = out->Record;
    if (!GetRecord(row, &record))
        return;
    const CLocaleFormatter* formatter = m_Context.Formatter;
    char text[PACKET_SUMMARY_TEXT_SIZE];
    auto cell = [&](PacketListColumn column) -> std::string& { return out->Cells[static_cast<int>(column)]; };

    if (formatter != nullptr)
        formatter->FormatInt64(static_cast<int64_t>(record.SequenceNumber), LOCALE_TEXT_SIZE, text, NUMBER_STYLE_FULL);
    else
        PlainNumber(record.SequenceNumber, text);
    cell(PacketListColumn::Sequence) = text;

    auto address = [&](const BYTE* bytes, std::string& target) {
        char name[kNameText] = "";
        char display[kAddressText] = "";
        if (m_Context.Names != nullptr) {
            m_Context.Names->LookupAddressName(record.EtherType, bytes, name, kNameText);
            m_Context.Names->FormatAddressDisplay(record.EtherType, bytes, name, display, kAddressText);
        }
        target = display;
    };
    address(record.SourceAddress, cell(PacketListColumn::Source));
    address(record.DestinationAddress, cell(PacketListColumn::Destination));

    cell(PacketListColumn::Summary) = BuildSummary(row, record, text);

    if (formatter != nullptr)
        formatter->FormatULong(record.CapturedLength, LOCALE_TEXT_SIZE, text, NUMBER_STYLE_FULL);
    else
        PlainNumber(record.CapturedLength, text);
    cell(PacketListColumn::Size) = text;
    if (formatter != nullptr)
        cell(PacketListColumn::Cumulative) = formatter->FormatDouble(record.TotalBytes, LOCALE_TEXT_SIZE, text, NUMBER_STYLE_WHOLE);
    else
        cell(PacketListColumn::Cumulative) = FormatFixed(record.TotalBytes, 0);

    text[0] = '\0';
    if (record.EtherType == 0x0800)
        PlainNumber(static_cast<int>(record.IpIdentification), text);
    cell(PacketListColumn::IPID) = text;
    text[0] = '\0';
    if (record.VlanId > 0)
        PlainNumber(static_cast<int>(record.VlanId), text);
    else if (record.VlanId == 0)
        std::strcpy(text, "(PRTY)");
    cell(PacketListColumn::VLAN) = text;

    PACKET_INDEX_RECORD previous{};
    const int64_t delta = row > 0 && GetRecord(row - 1, &previous)
                              ? static_cast<int64_t>(record.Timestamp - previous.Timestamp)
                              : 0;
    ULONGLONG relative = record.Timestamp;
    m_Context.Document->MakeRelativeTime(&relative);
    if (formatter != nullptr) {
        cell(PacketListColumn::DeltaTime) = formatter->FormatTimeSpan(delta, text, TIME_PRECISION_MICROSECONDS);
        cell(PacketListColumn::RelativeTime) =
            formatter->FormatTimeSpan(static_cast<int64_t>(relative), text, TIME_PRECISION_MICROSECONDS);
        cell(PacketListColumn::AbsoluteTime) =
            m_Context.Document->FormatTimestamp(record.Timestamp, 0, text, TIME_PRECISION_MICROSECONDS);
    } else {
        cell(PacketListColumn::DeltaTime) = PlainNumber(delta, text);
        cell(PacketListColumn::RelativeTime) = PlainNumber(static_cast<long long>(relative), text);
        cell(PacketListColumn::AbsoluteTime) = PlainNumber(record.Timestamp, text);
    }

    out->TextColour = m_Context.Styles != nullptr
                          ? m_Context.Styles->GetProtocolColor(record.EtherType, record.Protocol, record.Detail,
                                                              static_cast<UINT>(record.SourcePort),
                                                              static_cast<UINT>(record.DestinationPort))
                          : 0;
    out->Highlighted = (record.Flags & INDEX_FLAG_HIGHLIGHTED) != 0;
    out->Row = row;
}

// ---- Highlighting --------------------------------------------------------------------------------

namespace {

constexpr int kClear = 0;
constexpr int kSet = 1;
constexpr int kFlip = 2;

}  // namespace

bool CPacketListRows::ChangeHighlight(LONG row, int change)
{
    CPacketIndex& index = m_Context.Document->GetPacketIndex();
    PACKET_INDEX_RECORD record{};
    DWORD length = 0;
    if (!index.GetAt(row, &length, &record) || length != sizeof(record))
        return false;
    const bool was = (record.Flags & INDEX_FLAG_HIGHLIGHTED) != 0;
    const bool now = change == kFlip ? !was : change == kSet;
    if (now == was)
        return false;
    index.SetFlags(row, static_cast<BYTE>(now ? record.Flags | INDEX_FLAG_HIGHLIGHTED : record.Flags & ~INDEX_FLAG_HIGHLIGHTED));
    return true;
}

BOOL CPacketListRows::ToggleHighlight(LONG row)
{
    if (m_Context.Document == nullptr || row < 0 || row >= GetRowCount())
        return FALSE;
    CPacketIndex& index = m_Context.Document->GetPacketIndex();
    index.Lock();
    ChangeHighlight(row, kFlip);
    index.Unlock();
    Invalidate();
    return TRUE;
}

void CPacketListRows::HighlightRows(const std::vector<int>& rows)
{
    if (m_Context.Document == nullptr)
        return;
    CPacketIndex& index = m_Context.Document->GetPacketIndex();
    index.Lock();
    for (int row : rows)
        ChangeHighlight(row, kSet);
    index.Unlock();
    Invalidate();
}

void CPacketListRows::SetAllHighlights(bool on)
{
    if (m_Context.Document == nullptr)
        return;
    CPacketIndex& index = m_Context.Document->GetPacketIndex();
    index.Lock();
    const LONG count = GetRowCount();
    for (LONG row = 0; row < count; ++row)
        ChangeHighlight(row, on ? kSet : kClear);
    index.Unlock();
    Invalidate();
}

LONG CPacketListRows::FindFlagged(const std::vector<bool>& flags, Move move, LONG current)
{
    const LONG count = static_cast<LONG>(flags.size());
    auto flagged = [&](LONG row) { return row >= 0 && row < count && flags[static_cast<size_t>(row)]; };
    switch (move) {
    case Move::First:
        for (LONG row = 0; row < count; ++row)
            if (flagged(row))
                return row;
        return -1;
    case Move::Last:
        for (LONG row = count - 1; row >= 0; --row)
            if (flagged(row))
                return row;
        return -1;
    case Move::Next:
        if (current < 0)
            return -1;
        for (LONG row = current + 1; row < count; ++row)
            if (flagged(row))
                return row;
        for (LONG row = 0; row < current; ++row)
            if (flagged(row))
                return row;
        return -1;
    case Move::Previous:
        if (current < 0)
            return -1;
        for (LONG row = current - 1; row >= 0; --row)
            if (flagged(row))
                return row;
        for (LONG row = count - 1; row > current; --row)
            if (flagged(row))
                return row;
        return -1;
    }
    return -1;
}

LONG CPacketListRows::FindHighlighted(Move move, LONG current) const
{
    const LONG count = GetRowCount();
    std::vector<bool> flags(static_cast<size_t>(count));
    PACKET_INDEX_RECORD record{};
    for (LONG row = 0; row < count; ++row)
        flags[static_cast<size_t>(row)] = GetRecord(row, &record) && (record.Flags & INDEX_FLAG_HIGHLIGHTED) != 0;
    return FindFlagged(flags, move, current);
}

// ---- Hiding --------------------------------------------------------------------------------------

void CPacketListRows::HideRows(const std::vector<bool>& flags, bool hideFlagged)
{
    if (m_Context.Document == nullptr)
        return;
    CPacketIndex& index = m_Context.Document->GetPacketIndex();
    index.BeginHide();
    // The edit marks rows by their numbers before it began, so the order does not matter.
    const LONG count = static_cast<LONG>(index.GetCount());
    for (LONG row = 0; row < count; ++row) {
        const bool flagged = row < static_cast<LONG>(flags.size()) && flags[static_cast<size_t>(row)];
        if (flagged == hideFlagged)
            index.MarkHidden(row);
    }
    index.EndHide();
    Invalidate();
}

void CPacketListRows::UnhideAll()
{
    if (m_Context.Document == nullptr)
        return;
    m_Context.Document->GetPacketIndex().UnhideAll();
    Invalidate();
}

BOOL CPacketListRows::HasHiddenRows() const
{
    return m_Context.Document != nullptr && m_Context.Document->GetPacketIndex().GetHiddenCount() != 0;
}
