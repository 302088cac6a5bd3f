#include "StatisticsListFeed.h"

#include "CaptureDocument.h"
#include "CaptureEngine.h"

SORTED_LIST StatisticsSortSetting(StatisticsListKind kind, bool globalSummary)
{
    switch (kind) {
    case StatisticsListKind::MacAddresses:
        return globalSummary ? SORT_GLOBAL_MAC : SORT_CAPTURE_MAC;
    case StatisticsListKind::IPBandwidth:
        return SORT_IP_BANDWIDTH;
    case StatisticsListKind::AddressPairs:
        return globalSummary ? SORT_GLOBAL_ADDRESS_PAIRS : SORT_CAPTURE_ADDRESS_PAIRS;
    case StatisticsListKind::Connections:
        return globalSummary ? SORT_GLOBAL_TCP_PAIRS : SORT_CAPTURE_TCP_PAIRS;
    case StatisticsListKind::PortActivity:
        return SORT_PORT_ACTIVITY;
    case StatisticsListKind::Protocols:
        return globalSummary ? SORT_GLOBAL_PROTOCOL : SORT_CAPTURE_PROTOCOL;
    case StatisticsListKind::Nodes:
        break;
    }
    return globalSummary ? SORT_GLOBAL_NODE : SORT_CAPTURE_NODE;
}

void RestoreListSortState(const APP_SETTINGS& settings, StatisticsListKind kind, bool globalSummary,
                          CStatisticsList* list)
{
    const SORT_SETTING& sort = settings.Sort[StatisticsSortSetting(kind, globalSummary)];
    const int column = static_cast<int>(sort.SortType) < list->GetColumnCount() ? static_cast<int>(sort.SortType) : 0;
    list->SetSortState(column, sort.SortAscending != 0);
}

void KeepListSortState(const CStatisticsList& list, StatisticsListKind kind, bool globalSummary,
                       APP_SETTINGS* settings)
{
    SORT_SETTING& sort = settings->Sort[StatisticsSortSetting(kind, globalSummary)];
    sort.SortType = static_cast<DWORD>(list.GetSortColumn() >= 0 ? list.GetSortColumn() : 0);
    sort.SortAscending = list.IsAscending() ? 1 : 0;
}

CStatisticsListFeed::CStatisticsListFeed(StatisticsListKind kind, CCaptureDocument& document, CStatisticsList& list,
                                         APP_SETTINGS* settings)
    : m_Kind(kind), m_Document(document), m_List(list), m_Settings(settings)
{
}

bool CStatisticsListFeed::IsGlobal() const
{
    return m_Document.IsGlobalSummaryDocument() != FALSE;
}

CQueueArray& CStatisticsListFeed::Table() const
{
    switch (m_Kind) {
    case StatisticsListKind::MacAddresses:
        return m_Document.GetMacTable();
    case StatisticsListKind::AddressPairs:
    case StatisticsListKind::PortActivity:
        return m_Document.GetPairTable();
    case StatisticsListKind::Connections:
        return m_Document.GetTcpPairTable();
    case StatisticsListKind::Protocols:
        return m_Document.GetProtocolTable();
    case StatisticsListKind::Nodes:
    case StatisticsListKind::IPBandwidth:
        break;
    }
    return m_Document.GetNodeTable();
}

bool CStatisticsListFeed::Start()
{
    if (m_Settings != nullptr)
        RestoreListSortState(*m_Settings, m_Kind, IsGlobal(), &m_List);
    if (FollowsCapture() && m_Document.IsFileDocument()) {
        m_List.SetStaticData(true);
        RefreshOnce();
        return false;
    }
    return true;
}

bool CStatisticsListFeed::Refresh()
{
    RefreshOnce();
    if (FollowsCapture() && !IsGlobal() && m_Document.IsCaptureStopped())
        return false;
    return true;
}

bool CStatisticsListFeed::FollowsCapture() const
{
    return m_Kind != StatisticsListKind::IPBandwidth && m_Kind != StatisticsListKind::PortActivity;
}

void CStatisticsListFeed::RefreshOnce()
{
    double packets = 0.0;
    double bytes = 0.0;
    // Port activity shares are of the network's IPv4 traffic, the other lists' of all frames.
    if (m_Kind == StatisticsListKind::PortActivity && m_Document.GetContext().Engine != nullptr)
        m_Document.UpdateGlobalStatistics(0, &packets, &bytes);
    else
        m_Document.UpdateStatistics(0, &packets, &bytes);
    STATISTICS_REFRESH refresh;
    refresh.TotalPackets = packets;
    refresh.TotalBytes = bytes;
    if (CCaptureEngine* engine = m_Document.GetContext().Engine)
        refresh.LinkSpeed = static_cast<double>(engine->GetLinkSpeed());
    if (m_Settings != nullptr) {
        refresh.SortType = m_Settings->SortType;
        refresh.ReportNewAddresses = IsGlobal() && m_Settings->EnableNetworkNames != 0;
    }
    m_Last = m_List.RefreshFrom(Table(), refresh);
}

void CStatisticsListFeed::Stop()
{
    if (m_Settings != nullptr)
        KeepListSortState(m_List, m_Kind, IsGlobal(), m_Settings);
}

STATISTICS_LIST_STATE CStatisticsListFeed::CommandState() const
{
    STATISTICS_LIST_STATE state;
    state.Kind = m_Kind;
    state.GlobalSummary = IsGlobal();
    state.LiveCapture = m_Document.IsLiveCaptureDocument() != FALSE;
    if (CCaptureEngine* engine = m_Document.GetContext().Engine)
        state.CaptureState = engine->GetCaptureState();
    state.Rows = m_List.GetRowCount();
    state.Current = m_List.GetCurrentRow();
    state.CurrentIPv4 = m_List.IsCurrentIPv4();
    return state;
}
