#pragma once
// The fixed tree of a counter block's summary grid (the network-wide counters of the "Network" tab,
// a capture's counters of the "Capture" tab): group rows with their captions, text rows, and counter
// rows whose packets and bytes are bars of the block's totals, with the average utilisation and bits
// per second beside them. The two grids differ in their row tables and text rows; the counter rows,
// their averages and the refresh rhythm are the same and live here.
#include <span>
#include <string>
#include <vector>

#include "StatisticsRecords.h"
#include "SummaryGridRows.h"

class CLocaleFormatter;

enum class CounterRowKind {
    SummaryGroup,  // a narrow group whose value cell is an empty text
    TrafficGroup,  // captions "Packets", "Bytes", "Utilization", "Bits per second"
    NarrowGroup,   // the one caption the grid names
    Text,          // one value cell; Value says which text
    Count,         // four cells of which the first shows a count; Value says which
    Traffic,       // a traffic counter; Value is its slot, or a COUNTER_SOURCE_* below
};

// A traffic row that adds two slots: the interior gateway protocols of the "IGRP/EIGRP" row.
constexpr int COUNTER_SOURCE_IGP_AND_EIGRP = 1000;

struct COUNTER_ROW {
    const char* Label;
    CounterRowKind Kind;
    int Value;
};

// The counter a traffic row shows of a block.
STATISTICS_COUNTER TrafficCounterOf(const NETWORK_STATISTICS& statistics, int source);

class CCounterSummaryRows : public CSummaryGridRows {
public:
    // The rows that show a kind and value, -1 when none does.
    int FindRow(CounterRowKind kind, int value) const;
    const std::vector<COUNTER_ROW>& Table() const { return m_Table; }
    // 1, 2, 3 -> 0 for the calls that do not force, 1 after one that does.
    int GetRefreshCount() const { return m_RefreshCount; }

protected:
    CCounterSummaryRows(std::span<const COUNTER_ROW> table, const char* narrowCaption);

    // The refresh rhythm: a forced call, and every third call after it, rewrites the counters; the
    // others only the time rows.
    bool CountersDue(bool force);
    // Every traffic row of statistics: bars of the block's totals, the averages over seconds on a
    // link of linkSpeed bits per second (written into the rows' counters of statistics too).
    void ShowTrafficRows(NETWORK_STATISTICS* statistics, double seconds, double linkSpeed,
                         const CLocaleFormatter* formatter);

private:
    std::vector<COUNTER_ROW> m_Table;
    int m_RefreshCount = 0;
};
