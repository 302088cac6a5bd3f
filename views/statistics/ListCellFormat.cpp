#include "ListCellFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "CaptureDocument.h"
#include "LocaleFormatter.h"
#include "NetworkNames.h"
#include "StatisticsListRates.h"

std::string FormatListNumber(const CLocaleFormatter* formatter, double value, int style)
{
    char text[LOCALE_TEXT_SIZE];
    if (!std::isfinite(value))
        value = 0.0;
    if (formatter != nullptr)
        return formatter->FormatDouble(value, sizeof text, text, style);
    std::snprintf(text, sizeof text, style == NUMBER_STYLE_WHOLE ? "%.0f" : "%.3f", value);
    return text;
}

STATISTICS_LIST_CELL MakeBarCell(double percent, std::string label)
{
    if (!std::isfinite(percent))
        percent = 0.0;
    STATISTICS_LIST_CELL cell;
    char text[64];
    std::snprintf(text, sizeof text, "%3.3f", percent);
    cell.Text = text;
    cell.Label = std::move(label);
    cell.BarPercent = static_cast<int>(std::clamp(std::trunc(percent), 0.0, 100.0));
    return cell;
}

STATISTICS_LIST_CELL CountShareCell(const CLocaleFormatter* formatter, double count, double total)
{
    return MakeBarCell(ListShare(count, total), FormatListNumber(formatter, count, NUMBER_STYLE_WHOLE));
}

STATISTICS_LIST_CELL PercentCell(const CLocaleFormatter* formatter, double percent)
{
    return MakeBarCell(percent, FormatListNumber(formatter, percent, NUMBER_STYLE_3_DECIMALS));
}

bool ListSortsByName(CNetworkNames* names)
{
    const NETWORK_NAME_OPTIONS options = ListNames(names).GetOptions();
    return options.ShowHostName != 0 && options.ShowHostNameAndAddress == 0;
}

std::string FormatListElapsed(const CLocaleFormatter* formatter, ULONGLONG firstSeen, ULONGLONG lastSeen)
{
    if (formatter == nullptr)
        return std::to_string(lastSeen > firstSeen ? (lastSeen - firstSeen) / 10000000ULL : 0);
    char text[LOCALE_TEXT_SIZE];
    return formatter->FormatElapsed(static_cast<int64_t>(firstSeen), static_cast<int64_t>(lastSeen), text);
}

std::string FormatListTimestamp(const STATISTICS_LIST_SERVICES& services, ULONGLONG time)
{
    char text[LOCALE_TEXT_SIZE];
    if (services.Document != nullptr)
        return services.Document->FormatTimestamp(time, 0, text, TIME_PRECISION_MICROSECONDS);
    if (services.Formatter != nullptr)
        return services.Formatter->FormatDateTime(static_cast<int64_t>(time), sizeof text, text,
                                                  TIME_PRECISION_MICROSECONDS);
    return std::to_string(time);
}

CNetworkNames& ListNames(CNetworkNames* names)
{
    if (names != nullptr)
        return *names;
    static CNetworkNames nameless;
    return nameless;
}

std::string VlanSuffix(int32_t vlanId)
{
    if (vlanId < 0)
        return {};
    return " [VLAN: " + std::to_string(vlanId) + "]";
}

std::string NodeAddressMarks(DWORD etherType, int32_t vlanId)
{
    const char* mark = etherType == 0x0806 ? " (ARP)" : etherType == 0x8035 ? " (RARP)" : "";
    return mark + VlanSuffix(vlanId);
}
