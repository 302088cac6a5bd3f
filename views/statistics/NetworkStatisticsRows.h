#pragma once
// The "Network" tab of the "Properties" pane without its window: the engine's network-wide counters
// as a fixed tree of 84 rows (summary, the adapter's error counters, packet types and sizes, and the
// frame classes of every protocol family), refreshed from a copy of the engine's block once a second:
// the two time rows on every call, the counters on every third.
#include <functional>
#include <string>

#include "CounterSummaryRows.h"

// Text rows of the summary group; the adapter's eleven error counters follow as 4 to 14.
enum NetworkTextRow : int {
    NETWORK_TEXT_TIME_STARTED = 0,
    NETWORK_TEXT_ELAPSED = 1,
    NETWORK_TEXT_PACKETS = 2,
    NETWORK_TEXT_BYTES = 3,
    NETWORK_TEXT_FIRST_ERROR = 4,
};

// What a refresh needs besides the block: the clock, the link and the texts of times.
struct COUNTER_SHOW_CONTEXT {
    const CLocaleFormatter* Formatter = nullptr;
    // The text of a FILETIME as the document that owns the times formats it (date and time).
    std::function<std::string(ULONGLONG)> FormatTime;
    ULONGLONG Now = 0;       // the current time, a FILETIME
    double LinkSpeed = 0.0;  // bits per second, 0 when not known
};

class CNetworkStatisticsRows : public CCounterSummaryRows {
public:
    CNetworkStatisticsRows();

    // Shows a copy of the engine's block: the time rows always, every counter when force is set or
    // the rhythm says so (then true).
    bool ShowStatistics(const NETWORK_STATISTICS& statistics, const COUNTER_SHOW_CONTEXT& context, bool force);
    // The grid's copy: the block last shown, with its elapsed time and the shown counters' rates.
    const NETWORK_STATISTICS& Statistics() const { return m_Statistics; }

private:
    NETWORK_STATISTICS m_Statistics{};
};
