#pragma once
// What a statistics list view does with its document, without the window: which table it shows, the
// order it keeps in the settings, and its refreshes by document kind. The global summary's lists
// follow the engine's network-wide tables (and the node list has them aged once a minute); a live
// capture's lists follow their capture and stop at the first refresh after it stopped; a loaded
// file's lists are filled once, sorted, and never change.
#include "AppSettings.h"
#include "StatisticsListCommandRules.h"
#include "StatisticsListModel.h"

class CCaptureDocument;
class CCaptureEngine;

// The settings pair that keeps a list's sort column and direction in a window of the document's
// kind (the bandwidth list has one pair for every window).
SORTED_LIST StatisticsSortSetting(StatisticsListKind kind, bool globalSummary);
// The order kept in the settings, given to the list; the list sorts by it at its first sort.
void RestoreListSortState(const APP_SETTINGS& settings, StatisticsListKind kind, bool globalSummary,
                          CStatisticsList* list);
// The list's order into the settings, when its window closes.
void KeepListSortState(const CStatisticsList& list, StatisticsListKind kind, bool globalSummary,
                       APP_SETTINGS* settings);

// Seconds between two refreshes of a list.
constexpr int LIST_REFRESH_SECONDS = 2;

class CStatisticsListFeed {
public:
    // settings may be null: no automatic sorting, no names reported, the order not kept.
    CStatisticsListFeed(StatisticsListKind kind, CCaptureDocument& document, CStatisticsList& list,
                        APP_SETTINGS* settings);

    // The first update: the order from the settings; a loaded file's list is filled and sorted now.
    // True when the view wants the refresh timer (every kind but a loaded file).
    bool Start();
    // One timer refresh. False when the view should release its timer: a capture window whose
    // capture has stopped keeps the rows of this last refresh. Without wait, a table that a capture
    // thread holds leaves the rows as they are: Busy() says so, and the next refresh tries again.
    bool Refresh(bool wait = true);
    bool Busy() const { return m_Busy; }
    // The window closes: its order goes into the settings.
    void Stop();

    CQueueArray& Table() const;
    // False for the lists of the network-wide tables in every window (bandwidth, port activity):
    // they never stop with a capture and never hold a loaded file's fixed rows.
    bool FollowsCapture() const;
    STATISTICS_LIST_STATE CommandState() const;
    const STATISTICS_REFRESH_RESULT& LastResult() const { return m_Last; }

private:
    bool IsGlobal() const;
    // False when the table was busy and nothing was refreshed.
    bool RefreshOnce(bool wait = true);

    StatisticsListKind m_Kind;
    CCaptureDocument& m_Document;
    CStatisticsList& m_List;
    APP_SETTINGS* m_Settings;
    STATISTICS_REFRESH_RESULT m_Last;
    bool m_Busy = false;
};
