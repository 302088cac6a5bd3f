#include "StatisticsListFeed.h"

#include "CaptureDocument.h"
#include "CaptureEngine.h"
#include "StatisticsListKinds.h"

SORTED_LIST StatisticsSortSetting(StatisticsListKind kind, bool globalSummary)
{
    const STATISTICS_LIST_KIND_INFO& info = StatisticsListKindInfo(kind);
    return globalSummary ? info.GlobalSort : info.CaptureSort;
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
    return (m_Document.*StatisticsListKindInfo(m_Kind).Table)();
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

bool CStatisticsListFeed::Refresh(bool wait)
{
    if (!RefreshOnce(wait))
        return true;
    if (FollowsCapture() && !IsGlobal() && m_Document.IsCaptureStopped())
        return false;
    return true;
}

bool CStatisticsListFeed::FollowsCapture() const
{
    return StatisticsListKindInfo(m_Kind).FollowsCapture;
}

bool CStatisticsListFeed::RefreshOnce(bool wait)
{
    double packets = 0.0;
    double bytes = 0.0;
    // Port activity shares are of the network's IPv4 traffic, the other lists' of all frames.
    if (StatisticsListKindInfo(m_Kind).NetworkShares && m_Document.GetContext().Engine != nullptr)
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
    refresh.Wait = wait;
    const STATISTICS_REFRESH_RESULT result = m_List.RefreshFrom(Table(), refresh);
    m_Busy = result.Busy;
    if (!m_Busy)
        m_Last = result;
    return !m_Busy;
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
