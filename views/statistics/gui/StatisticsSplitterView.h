#pragma once
// A statistics tab: the list's toolbar along the top and, below it, the list of one statistics table
// over the summary of its selected record. The toolbar's buttons belong to the list; the window's
// menus reach the pane that had the keyboard focus last (the summary, else the list).
#include <wx/print.h>
#include <wx/splitter.h>

#include "StatisticsListCommandRules.h"
#include "ViewEx.h"

class CCaptureDocument;
class CStatisticsListView;
class CStatisticsSummaryView;
class CViewToolBar;

class CStatisticsSplitterView : public CViewEx {
public:
    // globalWindow: the tab is in the network-wide window (its document does not know its kind yet
    // while its windows are made).
    CStatisticsSplitterView(wxWindow* parent, CCaptureDocument* document, StatisticsListKind kind,
                            bool globalWindow = false);

    CStatisticsListView* ListView() const { return m_List; }
    CStatisticsSummaryView* SummaryView() const { return m_Summary; }
    CViewToolBar* ToolBar() const { return m_ToolBar; }
    wxSplitterWindow* Splitter() const { return m_Splitter; }

    bool RunCommand(UINT command) override;
    bool GetCommandState(UINT command, bool* enabled, bool* checked) override;
    void ResetView() override;
    void ResortView() override;
    wxPrintout* CreatePrintout();

private:
    CViewEx* ActivePane() const;

    CViewToolBar* m_ToolBar = nullptr;
    wxSplitterWindow* m_Splitter = nullptr;
    CStatisticsListView* m_List = nullptr;
    CStatisticsSummaryView* m_Summary = nullptr;
};
