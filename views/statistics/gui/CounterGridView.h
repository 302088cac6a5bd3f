#pragma once
// The base of the two tabs of the "Properties" pane: a toolbar over a summary grid of a counter
// block's fixed rows, refreshed at every tick of its document's clock while shown; copy, the three exports, pause and
// the folding of the groups. The "Network" tab and the "Capture" tab differ in where their blocks
// come from.
#include <functional>
#include <string>

#include "CounterSummaryRows.h"
#include "RefreshClock.h"
#include "StatisticsSummaryModel.h"
#include "ViewCommands.h"
#include "ViewEx.h"
#include "ViewServices.h"

class CCaptureEngine;
class CSummaryGridWnd;
class CViewToolBar;

// What the pane's tabs use of the program.
struct PROPERTIES_CONTEXT {
    CCaptureEngine* Engine = nullptr;
    VIEW_SERVICES Services;
    // The title the exports give the network-wide counters' document ("Network Statistics").
    std::string GlobalTitle = "Network Statistics";
    // The text of a network-wide time (the global summary document's form of its times).
    std::function<std::string(ULONGLONG)> FormatGlobalTime;
};

class CCounterGridView : public CViewEx {
public:
    CCounterGridView(wxWindow* parent, const PROPERTIES_CONTEXT& context, CCounterSummaryRows& rows, int toolBarId);
    ~CCounterGridView() override;

    CSummaryGridWnd* Grid() const { return m_Grid; }
    // The width that shows the labels, packets, bytes and utilisation beside the vertical scroll bar.
    int WantedWidth() const;
    CCounterSummaryRows& Rows() { return m_Rows; }
    // One refresh; force rewrites every row.
    virtual void Refresh(bool force) = 0;
    void ResetView() override { Refresh(true); }
    // Resumed by "Resume All Views": shows the present counts at once.
    void ResumeView() override
    {
        CViewEx::ResumeView();
        Refresh(false);
    }

    bool RunCommand(UINT command) override;
    bool GetCommandState(UINT command, bool* enabled, bool* checked) override;

protected:
    // The document title the HTML export names; empty: the export is refused.
    virtual std::string ExportTitle() const = 0;
    // The label of the view's tab.
    std::string TabLabel() const;
    void ShowRows();
    const PROPERTIES_CONTEXT& Context() const { return m_Context; }
    // A tick of the document's clock: the refresh, when the tab is shown (else when it is shown next).
    void OnClockTick();

private:
    static const VIEW_ACTION<CCounterGridView> kActions[];
    static const CViewCommandTable<CCounterGridView, SUMMARY_VIEW_STATE>& Commands();
    void BuildContextMenu() override;
    void Print(UINT command);
    void Copy(UINT command);
    void Export(UINT command);
    void Pause(UINT command);
    void Groups(UINT command);

    PROPERTIES_CONTEXT m_Context;
    CCounterSummaryRows& m_Rows;
    CViewToolBar* m_ToolBar = nullptr;
    CSummaryGridWnd* m_Grid = nullptr;
    CRefreshClock m_Clock{1};
};
