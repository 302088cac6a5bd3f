#include "IPBandwidthChartModel.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "AddressText.h"
#include "ChartSettings.h"
#include "CommandIds.h"
#include "Compare.h"
#include "ContextMenu.h"
#include "ListCellFormat.h"
#include "NetworkNames.h"
#include "QueueArray.h"
#include "StatisticsListRates.h"

namespace {

constexpr int kNameWidth = 61;
// Records examined per hold of the table's lock: the counting of frames waits on it.
constexpr DWORD kRecordsPerLock = 2048;
constexpr int kPointSpacing = 20;
constexpr CHART_COLOUR kBarColour{0, 102, 204};

bool IsIpNode(const NODE_STATISTICS& node)
{
    return node.EtherType == 0x0800 || node.EtherType == 0x86DD;
}

double ShareOf(const NODE_STATISTICS& node)
{
    return node.Total.Utilisation;
}

void ComputeShare(NODE_STATISTICS* node, double linkSpeed)
{
    const double seconds = ActiveSpanSeconds(node->FirstSeen, node->LastSeen);
    node->Total.BitsPerSecond = node->Total.Bytes / seconds * 8.0;
    node->Total.Utilisation = NodeWireShare(*node, linkSpeed);
}

constexpr UINT kButtons[] = {
    ID_STATISTICS_FILTERS, 0, ID_SAVE_VIEW_AS_TAB_DELIMITED, ID_SAVE_VIEW_AS_XML, ID_SAVE_VIEW_AS_BITMAP,
    ID_FILE_PRINT, 0, ID_EDIT_COPY, 0, ID_PAUSE_ACTIVE_VIEW, 0, ID_CHART_DATA_VIEWER, ID_INTERLACED_Y_AXIS,
};

constexpr UINT kMenu[] = {
    ID_STATISTICS_FILTERS, 0, ID_PAUSE_ACTIVE_VIEW, 0, ID_CHART_DATA_VIEWER, ID_INTERLACED_Y_AXIS, 0, ID_EDIT_COPY, 0,
    ID_SAVE_VIEW_AS_TAB_DELIMITED, ID_SAVE_VIEW_AS_XML, ID_SAVE_VIEW_AS_BITMAP, 0, ID_FILE_PRINT,
};

}  // namespace

std::span<const UINT> IPBandwidthToolBarButtons()
{
    return kButtons;
}

void BuildIPBandwidthContextMenu(CContextMenu* menu)
{
    for (UINT command : kMenu)
        if (command == 0)
            menu->AddMenuSeparator();
        else
            menu->AddMenuCommand(command);
}

double NodeWireShare(const NODE_STATISTICS& node, double linkSpeed)
{
    const double share = AverageUtilisation(node.Total.Bytes, ActiveSpanSeconds(node.FirstSeen, node.LastSeen), linkSpeed);
    return std::isfinite(share) && share > 0.0 ? share : 0.0;
}

int CompareRankedNodes(const NODE_STATISTICS& a, const NODE_STATISTICS& b)
{
    if (ShareOf(a) != ShareOf(b))
        return ShareOf(a) > ShareOf(b) ? -1 : 1;
    const int protocol = CompareProtocolOrder(static_cast<int>(a.EtherType), static_cast<int>(b.EtherType));
    if (protocol != 0)
        return protocol > 0 ? -1 : 1;
    const int name = CompareAddressText(static_cast<int>(a.EtherType), a.DisplayName, b.DisplayName);
    if (name != 0)
        return name > 0 ? -1 : 1;
    if (a.VlanId != b.VlanId)
        return a.VlanId > b.VlanId ? -1 : 1;
    return 0;
}

double BandwidthAxisTop(double largestShare)
{
    if (!std::isfinite(largestShare) || largestShare <= 1.0)
        return 1.0;
    return largestShare > 99.0 ? largestShare : std::ceil(largestShare);
}

std::string CutToCharacters(const std::string& text, size_t chars)
{
    size_t at = 0;
    for (size_t count = 0; at < text.size() && count < chars; ++count) {
        ++at;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
            ++at;
    }
    return text.substr(0, at);
}

CIPBandwidthChartModel::CIPBandwidthChartModel(CChartData& chart) : m_Chart(chart)
{
    m_Slots.resize(IP_BANDWIDTH_TOP_NODES);
    m_Order.reserve(IP_BANDWIDTH_TOP_NODES + 1);
    m_FreeSlots.reserve(IP_BANDWIDTH_TOP_NODES);
    m_Ranked.reserve(IP_BANDWIDTH_TOP_NODES);
    ForgetCandidates();
}

void CIPBandwidthChartModel::SetupChart(const CHART_SETTINGS& settings)
{
    m_Chart.Clear();
    m_Chart.SetGallery(ChartGallery::HorizontalBars);
    // In the horizontal bar layout the category axis carries the addresses and the value axis the
    // percentages; the control shows each title beside the other axis's scale.
    m_Chart.CategoryAxis().Title = "% of Wire Speed";
    m_Chart.ValueAxis().Title = "Address (top " + std::to_string(IP_BANDWIDTH_TOP_NODES) + " addresses)";
    m_Chart.ValueAxis().Format = MakeNumberPicture("##0.000", 3);
    m_Chart.ValueAxis().FixedMaximum = 1.0;
    m_Chart.ValueAxis().FixedStep = 0.1;
    m_Chart.SetLabelStep(1);
    m_Chart.SetPointSpacing(kPointSpacing);
    m_Chart.ShowDataViewer(settings.DataViewer != 0);
    m_Chart.SetValueAxisInterlaced(settings.InterlacedValueAxis != 0);
}

void CIPBandwidthChartModel::ForgetCandidates()
{
    m_Order.clear();
    m_FreeSlots.clear();
    for (int slot = IP_BANDWIDTH_TOP_NODES - 1; slot >= 0; --slot)
        m_FreeSlots.push_back(slot);
    m_RecordsRead = 0;
}

void CIPBandwidthChartModel::Reset()
{
    ForgetCandidates();
    m_Ranked.clear();
    m_PointsDrawn = 0;
}

bool CIPBandwidthChartModel::Refresh(const IP_BANDWIDTH_SOURCE& source, bool paused)
{
    if (source.Nodes == nullptr)
        return false;
    CQueueArray& table = *source.Nodes;
    // A purge or reset of the table moved its records: read it again from the first.
    if (WasRewritten(table))
        ForgetCandidates();
    if (paused)
        return false;
    ReadNewNodes(table, source.LinkSpeed);
    if (m_Order.empty())
        return false;
    RankAndDraw(source);
    return true;
}

bool CIPBandwidthChartModel::WasRewritten(CQueueArray& table) const
{
    if (m_RecordsRead == 0)
        return false;
    table.Lock();
    const void* record = m_RecordsRead <= table.GetCount() ? table.LockedRecordAt(static_cast<LONG>(m_RecordsRead - 1)) : nullptr;
    bool same = false;
    if (record != nullptr) {
        const auto& node = *static_cast<const NODE_STATISTICS*>(record);
        same = node.EtherType == m_LastRead.EtherType && node.VlanId == m_LastRead.VlanId &&
               node.FirstSeen == m_LastRead.FirstSeen &&
               std::memcmp(node.Address, m_LastRead.Address, sizeof node.Address) == 0;
    }
    table.Unlock();
    return !same;
}

// Records from the first one not yet read to the table's present end, a run at a time under the
// table's lock; only what can rank is copied.
void CIPBandwidthChartModel::ReadNewNodes(CQueueArray& table, double linkSpeed)
{
    for (;;) {
        table.Lock();
        const DWORD count = table.GetCount();
        if (m_RecordsRead >= count) {
            table.Unlock();
            return;
        }
        const DWORD end = std::min(count, m_RecordsRead + kRecordsPerLock);
        const CQueueArray::CLockedView view = table.LockedView();
        const NODE_STATISTICS* last = nullptr;
        for (; m_RecordsRead < end; ++m_RecordsRead) {
            const void* record = view.At(static_cast<LONG>(m_RecordsRead));
            if (record == nullptr)
                record = table.LockedRecordAt(static_cast<LONG>(m_RecordsRead));
            if (record == nullptr) {
                m_RecordsRead = end;
                break;
            }
            const auto& node = *static_cast<const NODE_STATISTICS*>(record);
            last = &node;
            if (!IsIpNode(node) || !(node.Total.Bytes >= IP_BANDWIDTH_MIN_BYTES))
                continue;
            Offer(node, NodeWireShare(node, linkSpeed));
        }
        if (last != nullptr)
            std::memcpy(&m_LastRead, last, sizeof m_LastRead);
        table.Unlock();
    }
}

void CIPBandwidthChartModel::Offer(const NODE_STATISTICS& node, double share)
{
    int slot = 0;
    if (m_FreeSlots.empty()) {
        // Full: a node as large as the smallest candidate takes its place.
        if (share < ShareOf(m_Slots[static_cast<size_t>(m_Order.front())]))
            return;
        slot = m_Order.front();
        m_Order.erase(m_Order.begin());
    } else {
        slot = m_FreeSlots.back();
        m_FreeSlots.pop_back();
    }
    NODE_STATISTICS& copy = m_Slots[static_cast<size_t>(slot)];
    std::memcpy(&copy, &node, sizeof copy);
    copy.DisplayName[0] = '\0';
    copy.NameFound = 0;
    copy.Total.Utilisation = share;
    // After the candidates of the same share.
    const auto at = std::upper_bound(m_Order.begin(), m_Order.end(), share,
                                     [this](double value, int other) { return value < ShareOf(m_Slots[static_cast<size_t>(other)]); });
    m_Order.insert(at, slot);
}

void CIPBandwidthChartModel::RankAndDraw(const IP_BANDWIDTH_SOURCE& source)
{
    CNetworkNames* names = source.Names;
    m_Ranked.clear();
    for (int slot : m_Order) {
        NODE_STATISTICS& copy = m_Slots[static_cast<size_t>(slot)];
        NODE_STATISTICS fresh = copy;
        if (source.Lookup && source.Lookup(&fresh)) {
            std::memcpy(fresh.DisplayName, copy.DisplayName, sizeof fresh.DisplayName);
            fresh.NameFound = copy.NameFound;
            copy = fresh;
        }
        if (copy.NameFound == 0 && names != nullptr) {
            copy.NameFound = names->LookupAddressName(static_cast<int>(copy.EtherType), copy.Address, copy.DisplayName,
                                                      kNameWidth)
                                 ? 1
                                 : 0;
            if (copy.NameFound == 0)
                copy.DisplayName[0] = '\0';
        }
        ComputeShare(&copy, source.LinkSpeed);
        m_Ranked.push_back(copy);
    }
    std::stable_sort(m_Ranked.begin(), m_Ranked.end(),
                     [](const NODE_STATISTICS& a, const NODE_STATISTICS& b) { return CompareRankedNodes(a, b) < 0; });

    // The candidates again, smallest first, with the shares of this refresh.
    m_Order.clear();
    m_FreeSlots.clear();
    for (size_t index = m_Ranked.size(); index-- > 0;) {
        const int slot = static_cast<int>(m_Ranked.size() - 1 - index);
        m_Slots[static_cast<size_t>(slot)] = m_Ranked[index];
        m_Order.push_back(slot);
    }
    for (int slot = IP_BANDWIDTH_TOP_NODES - 1; slot >= static_cast<int>(m_Order.size()); --slot)
        m_FreeSlots.push_back(slot);

    double largest = 0.0;
    int drawn = 0;
    for (const NODE_STATISTICS& node : m_Ranked)
        if (node.Total.Bytes >= IP_BANDWIDTH_MIN_BYTES) {
            largest = std::max(largest, ShareOf(node));
            if (ShareOf(node) > 0.0)
                ++drawn;
        }
    const double top = BandwidthAxisTop(largest);
    m_Chart.ValueAxis().FixedMaximum = top;
    m_Chart.ValueAxis().FixedStep = top / 10.0;

    m_Chart.OpenValues(1, drawn);
    m_Chart.Series(0).Colour = kBarColour;
    m_Chart.Series(0).Gallery = ChartGallery::HorizontalBars;
    CNetworkNames& display = ListNames(names);
    int point = 0;
    for (const NODE_STATISTICS& node : m_Ranked) {
        if (point >= drawn)
            break;
        if (!(ShareOf(node) > 0.0) || node.Total.Bytes < IP_BANDWIDTH_MIN_BYTES)
            continue;
        char text[kNameWidth + 3] = {};
        display.FormatAddressDisplay(static_cast<int>(node.EtherType), node.Address, node.DisplayName, text, kNameWidth);
        m_Chart.SetLabel(point, CutToCharacters(text, IP_BANDWIDTH_LABEL_CHARS));
        m_Chart.SetValue(0, point, ShareOf(node));
        ++point;
    }
    m_PointsDrawn = point;
    m_Chart.Touch();
}
