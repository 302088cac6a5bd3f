#pragma once
// The column kinds the statistics lists share, for the kinds' column tables: sort keys and cell
// texts over a value a small accessor reads from the record (a count, a share, a rate, a time), so
// that a column is one row: {look, sort key, cell}. Accessors are generic: one serves every record
// type that has the field.
#include <strings.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "ListCellFormat.h"
#include "ListGridRules.h"
#include "LocaleFormatter.h"
#include "StatisticsListModel.h"

namespace ListColumns {

using CONTEXT = STATISTICS_LIST_CONTEXT;

inline int Sign(int value)
{
    return value < 0 ? -1 : value > 0 ? 1 : 0;
}

// ---- What a column reads ------------------------------------------------------------------------
inline constexpr auto kTotalPackets = [](const auto& r) { return r.Total.Packets; };
inline constexpr auto kTotalBytes = [](const auto& r) { return r.Total.Bytes; };
inline constexpr auto kUtilisation = [](const auto& r) { return r.Total.Utilisation; };
inline constexpr auto kReceivedUtilisation = [](const auto& r) { return r.Received.Utilisation; };
inline constexpr auto kSentUtilisation = [](const auto& r) { return r.Sent.Utilisation; };
inline constexpr auto kReceivedPackets = [](const auto& r) { return r.Received.Packets; };
inline constexpr auto kSentPackets = [](const auto& r) { return r.Sent.Packets; };
inline constexpr auto kReceivedBytes = [](const auto& r) { return r.Received.Bytes; };
inline constexpr auto kSentBytes = [](const auto& r) { return r.Sent.Bytes; };
inline constexpr auto kPacketShare = [](const auto& r) { return r.PacketShare; };
inline constexpr auto kByteShare = [](const auto& r) { return r.ByteShare; };
inline constexpr auto kPackets1To2 = [](const auto& r) { return r.FromAddress1.Packets; };
inline constexpr auto kPackets2To1 = [](const auto& r) { return r.FromAddress2.Packets; };
inline constexpr auto kBytes1To2 = [](const auto& r) { return r.FromAddress1.Bytes; };
inline constexpr auto kBytes2To1 = [](const auto& r) { return r.FromAddress2.Bytes; };
inline constexpr auto kFirstSeen = [](const auto& r) { return r.FirstSeen; };
inline constexpr auto kLastSeen = [](const auto& r) { return r.LastSeen; };

// The totals a count's share is of: the document's frames, or twice them where every frame counts
// for both its ends.
inline constexpr auto kAllPackets = [](const STATISTICS_REFRESH& r) { return r.TotalPackets; };
inline constexpr auto kAllBytes = [](const STATISTICS_REFRESH& r) { return r.TotalBytes; };
inline constexpr auto kBothEndsPackets = [](const STATISTICS_REFRESH& r) { return 2.0 * r.TotalPackets; };
inline constexpr auto kBothEndsBytes = [](const STATISTICS_REFRESH& r) { return 2.0 * r.TotalBytes; };

// ---- Sort keys ----------------------------------------------------------------------------------
// A column whose order is the kind's tie-break alone (its address column).
template <class R>
int ByTieBreak(const CONTEXT&, const R&, const R&)
{
    return 0;
}

template <auto Get, class R>
int ByNumber(const CONTEXT&, const R& a, const R& b)
{
    return ListGridSort::CompareDouble(Get(a), Get(b));
}

template <auto Get, class R>
int ByWhole(const CONTEXT&, const R& a, const R& b)
{
    return ListGridSort::CompareInt64(static_cast<int64_t>(Get(a)), static_cast<int64_t>(Get(b)));
}

template <class R>
int ByDuration(const CONTEXT&, const R& a, const R& b)
{
    return ListGridSort::CompareDuration(static_cast<int64_t>(a.FirstSeen), static_cast<int64_t>(a.LastSeen),
                                         static_cast<int64_t>(b.FirstSeen), static_cast<int64_t>(b.LastSeen));
}

// The protocol text without regard to case.
template <class R>
int ByProtocolName(const CONTEXT&, const R& a, const R& b)
{
    return Sign(strncasecmp(a.Name, b.Name, sizeof a.Name));
}

template <class R>
int ByMacAddress(const CONTEXT&, const R& a, const R& b)
{
    return Sign(std::memcmp(a.MacAddress, b.MacAddress, sizeof a.MacAddress));
}

template <class R>
int ByVlan(const CONTEXT&, const R& a, const R& b)
{
    return a.VlanId < b.VlanId ? -1 : a.VlanId > b.VlanId ? 1 : 0;
}

// ---- Cell texts ---------------------------------------------------------------------------------
// A count with its share of a total as a bar.
template <auto Get, auto Total, class R>
STATISTICS_LIST_CELL CountCell(const CONTEXT& context, R& record)
{
    return CountShareCell(context.Services.Formatter, Get(record), Total(context.Refresh));
}

// A percentage (a share or a utilisation) as a bar.
template <auto Get, class R>
STATISTICS_LIST_CELL PercentBarCell(const CONTEXT& context, R& record)
{
    return PercentCell(context.Services.Formatter, Get(record));
}

template <auto Get, class R>
STATISTICS_LIST_CELL WholeCell(const CONTEXT& context, R& record)
{
    STATISTICS_LIST_CELL cell;
    cell.Text = FormatListNumber(context.Services.Formatter, Get(record), NUMBER_STYLE_WHOLE);
    return cell;
}

template <class R>
STATISTICS_LIST_CELL DurationCell(const CONTEXT& context, R& record)
{
    STATISTICS_LIST_CELL cell;
    cell.Text = FormatListElapsed(context.Services.Formatter, record.FirstSeen, record.LastSeen);
    return cell;
}

template <auto Get, class R>
STATISTICS_LIST_CELL TimeCell(const CONTEXT& context, R& record)
{
    STATISTICS_LIST_CELL cell;
    cell.Text = FormatListTimestamp(context.Services, Get(record));
    return cell;
}

// The record's protocol text and its VLAN.
template <class R>
STATISTICS_LIST_CELL ProtocolNameCell(const CONTEXT&, R& record)
{
    STATISTICS_LIST_CELL cell;
    cell.Text = std::string(record.Name, strnlen(record.Name, sizeof record.Name)) + VlanSuffix(record.VlanId);
    return cell;
}

// The same with the picture of the record's address family before it.
template <class R>
STATISTICS_LIST_CELL PicturedProtocolNameCell(const CONTEXT& context, R& record)
{
    STATISTICS_LIST_CELL cell = ProtocolNameCell(context, record);
    cell.Picture = GetAddressPicture(static_cast<int>(record.EtherType));
    return cell;
}

// ---- Rows ---------------------------------------------------------------------------------------
template <class R>
bool IsIPv4Record(const R& record)
{
    return record.EtherType == 0x0800;
}

}  // namespace ListColumns
