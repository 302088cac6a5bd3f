#pragma once
// The "Bandwidth by IP" chart without its window: the IPv4 and IPv6 nodes of the network-wide node
// table that took the largest shares of the link, up to 200 horizontal bars, largest first, each the
// node's average bit rate over its life as a percentage of the link speed.
//
// Each node record is examined once, when the chart first reads it: a node below 1000 bytes then is
// passed over until the table is rewritten (purged, reset) or the chart is reset. At most 200
// candidates are kept in ascending order of share; every refresh brings them up to date from the
// table, ranks them and draws them.
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "ChartData.h"
#include "StatisticsRecords.h"

class CContextMenu;
class CNetworkNames;
class CQueueArray;
struct CHART_SETTINGS;

constexpr int IP_BANDWIDTH_TOP_NODES = 200;
constexpr double IP_BANDWIDTH_MIN_BYTES = 1000.0;
constexpr size_t IP_BANDWIDTH_LABEL_CHARS = 29;
constexpr int IP_BANDWIDTH_REFRESH_SECONDS = 5;
constexpr const char* IP_BANDWIDTH_STATUS_FORMAT = "%s node(s)";
constexpr const char* IP_BANDWIDTH_EXPORT_FORMAT = "%.3f";

// What a refresh reads.
struct IP_BANDWIDTH_SOURCE {
    CQueueArray* Nodes = nullptr;  // NODE_STATISTICS records
    // Copies the table's current version of the record with the same key over *record; false when
    // the table no longer holds one.
    std::function<bool(NODE_STATISTICS*)> Lookup;
    CNetworkNames* Names = nullptr;  // null: addresses without names
    double LinkSpeed = 0;            // bits per second; 0 when unknown
};

// The node's average bit rate over its life (first to last frame, whole days included, at least one
// second) in percent of the link: not limited to 100, and 0 on a link of unknown speed.
double NodeWireShare(const NODE_STATISTICS& node, double linkSpeed);
// The ranking: the larger share first; then the protocol that sorts later, the larger name text and
// the larger VLAN id. -1 puts a first.
int CompareRankedNodes(const NODE_STATISTICS& a, const NODE_STATISTICS& b);
// The top of the value axis for a largest share: the whole number at or above it up to 99, the
// share itself above 99, and never below 1.
double BandwidthAxisTop(double largestShare);
// The chart's toolbar (0 a separator) and context menu.
std::span<const UINT> IPBandwidthToolBarButtons();
void BuildIPBandwidthContextMenu(CContextMenu* menu);
// The first `chars` characters of a UTF-8 text.
std::string CutToCharacters(const std::string& text, size_t chars);

class CIPBandwidthChartModel {
public:
    explicit CIPBandwidthChartModel(CChartData& chart);

    // Gallery, titles, formats, spacing and the options record.
    void SetupChart(const CHART_SETTINGS& settings);
    // One refresh: a rewritten table is noticed even while paused; otherwise nothing else happens
    // while paused. True when the chart was drawn anew (the chart keeps what it shows when no
    // candidate is held).
    bool Refresh(const IP_BANDWIDTH_SOURCE& source, bool paused);
    // "Reset Window Contents": candidates and ranking gone, the next refresh reads the whole table.
    // The chart keeps its bars until that refresh.
    void Reset();

    int GetPointsDrawn() const { return m_PointsDrawn; }
    DWORD GetRecordsRead() const { return m_RecordsRead; }
    int GetCandidateCount() const { return static_cast<int>(m_Order.size()); }
    // The node copies of the last drawing refresh, largest share first (Total.Utilisation holds the
    // share, Total.BitsPerSecond the bit rate).
    const std::vector<NODE_STATISTICS>& Ranked() const { return m_Ranked; }

private:
    void ForgetCandidates();
    void ReadNewNodes(CQueueArray& table, double linkSpeed);
    // A node that passed the filters, if it ranks among the candidates.
    void Offer(const NODE_STATISTICS& node, double share);
    void RankAndDraw(const IP_BANDWIDTH_SOURCE& source);

    CChartData& m_Chart;
    // The candidates' copies in fixed slots, and the slots in ascending order of share.
    std::vector<NODE_STATISTICS> m_Slots;
    std::vector<int> m_Order;
    std::vector<int> m_FreeSlots;
    std::vector<NODE_STATISTICS> m_Ranked;
    // True when the table no longer holds, at the index read last, the record read there: a purge
    // or a reset moved or dropped records. Every reader sees it for itself, whoever else cleared
    // the table's purge mark first.
    bool WasRewritten(CQueueArray& table) const;

    DWORD m_RecordsRead = 0;
    // The identity of the last record read: its key and the time the engine first counted it.
    NODE_STATISTICS m_LastRead{};
    int m_PointsDrawn = 0;
};
