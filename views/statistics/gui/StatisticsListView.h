#pragma once
// The upper pane of a statistics tab: the list of one statistics table of the window's document
// (nodes, MAC addresses, bandwidth by IP or conversations). Its list keeps its own copy of the
// table; the feed refreshes it every second tick of the document's clock while the document's kind
// wants refreshes and the list is shown, and once for a loaded file. The selected record goes to the summary pane below.
#include <functional>
#include <memory>

#include <wx/print.h>

#include "CoreMessageTarget.h"
#include "DocumentNotice.h"
#include "RefreshClock.h"
#include "StatisticsListCommandRules.h"
#include "StatisticsListFeed.h"
#include "StatisticsSummaryModel.h"
#include "ViewCommands.h"
#include "ViewEx.h"

class CCaptureDocument;
struct CAPTURE_ITEM;
class CStatisticsList;
class CStatisticsListFeed;
class CStatisticsListGrid;

class CStatisticsListView : public CViewEx, private IDocumentObserver {
public:
    CStatisticsListView(wxWindow* parent, CCaptureDocument* document, StatisticsListKind kind);
    ~CStatisticsListView() override;

    StatisticsListKind Kind() const { return m_Kind; }
    CStatisticsList& List() const { return *m_List; }
    CStatisticsListGrid* Grid() const { return m_Grid; }
    CStatisticsListFeed& Feed() const { return *m_Feed; }

    // The current row's record changed: handler receives a copy of it.
    void SetSelectionHandler(std::function<void(const SUMMARY_SELECTION&)> handler)
    {
        m_Selected = std::move(handler);
    }
    // Every refresh of the list, after its rows changed.
    void SetRefreshHandler(std::function<void()> handler) { m_Refreshed = std::move(handler); }

    // One refresh from the document's table now, as the clock does.
    void RefreshList();
    // Whether the list follows the document's clock.
    bool IsRefreshing() const { return m_Following; }
    void ResetView() override;
    void ResortView() override;
    void ResumeView() override;
    // The current row's record; false without one.
    bool GetCurrentSelection(SUMMARY_SELECTION* selection) const;

    bool RunCommand(UINT command) override;
    bool GetCommandState(UINT command, bool* enabled, bool* checked) override;
    // A printout of the list's first columns, titled with the tab's label and the document's title.
    wxPrintout* CreatePrintout();
    // The label of the tab that holds the list.
    wxString TabLabel() const;

private:
    static const VIEW_ACTION<CStatisticsListView> kActions[];
    static const VIEW_ACTION<CStatisticsListView> kAddressActions[];
    static std::span<const VIEW_ACTION<CStatisticsListView>> ActionsOf(StatisticsListKind kind);
    const CViewCommandTable<CStatisticsListView, STATISTICS_LIST_STATE>& Commands() const;
    STATISTICS_LIST_STATE CommandState() const;

    void Start();
    // A tick of the document's clock, or the list shown again: the refresh that is due, if any.
    void RefreshOnClock(bool tick);
    void AfterRefresh();
    void ShowStatusText();
    void TellSelection();
    void BuildContextMenu() override;
    void OnDocumentNotice(const DOCUMENT_NOTICE& notice) override;

    void Print(UINT command);
    void Export(UINT command);
    void Copy(UINT command);
    void SelectAll(UINT command);
    void ShowFindDialog(UINT command);
    void SortNow(UINT) { ResortView(); }
    void QuickCapture(UINT command);
    void AddressTool(UINT command);
    void MakeCaptureFilter(UINT command);
    void StatisticsFilters(UINT command);
    void FollowStream(UINT command);
    void Pause(UINT command);
    bool GetCaptureItem(SUMMARY_SELECTION* selection, CAPTURE_ITEM* item);

    CCaptureDocument* m_Document;
    StatisticsListKind m_Kind;
    std::unique_ptr<CStatisticsList> m_List;
    std::unique_ptr<CStatisticsListFeed> m_Feed;
    CStatisticsListGrid* m_Grid = nullptr;
    bool m_Following = false;
    CRefreshClock m_Clock{LIST_REFRESH_SECONDS};
    std::function<void(const SUMMARY_SELECTION&)> m_Selected;
    std::function<void()> m_Refreshed;
    CCoreMessageTarget m_Messages{this};
};
