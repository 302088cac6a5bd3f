#pragma once
// The "History" tab of the global window: the engine's activity log as it stands, one row per
// record, read from the log when a cell is drawn; refreshed every second tick of the document's clock.
#include "CoreMessageTarget.h"
#include "DocumentClock.h"
#include "HistoryRows.h"
#include "ListGridCtrl.h"
#include "ViewCommands.h"
#include "ViewEx.h"

class CCaptureDocument;
class CQueueArray;
class CViewToolBar;

class CHistoryGrid : public CListGridCtrl {
public:
    CHistoryGrid(wxWindow* parent, wxWindowID id, CHistoryRows& rows, CCaptureDocument* document, CQueueArray* log);

    // The rows follow the log; with autoScroll new records make the last row current.
    void UpdateRows(bool autoScroll);
    BOOL GetCurrentRecord(ACTIVITY_RECORD* out);
    std::string GetRowColor(int row) override;

private:
    class Table;
    CHistoryRows& m_Rows;
    Table* m_Table = nullptr;
};

constexpr int HISTORY_REFRESH_TICKS = 2;

class CHistoryView : public CViewEx {
public:
    CHistoryView(wxWindow* parent, CCaptureDocument* document);
    ~CHistoryView() override;

    CHistoryGrid* Grid() const { return m_Grid; }
    void Refresh();
    // Empties the engine's log, which logs its adapter line again.
    void ResetView() override;
    // Resumed by "Resume All Views": shows the log as it is now.
    void ResumeView() override
    {
        CViewEx::ResumeView();
        Refresh();
    }
    bool RunCommand(UINT command) override;
    bool GetCommandState(UINT command, bool* enabled, bool* checked) override;

private:
    static const VIEW_ACTION<CHistoryView> kActions[];
    static const CViewCommandTable<CHistoryView, HISTORY_VIEW_STATE>& Commands();
    HISTORY_VIEW_STATE State();
    void BuildContextMenu() override;
    void ShowStatusCount();

    void Export(UINT command);
    void Copy(UINT command);
    void SelectAll(UINT command);
    void Find(UINT command);
    void Reset(UINT command);
    void AutoScroll(UINT command);
    void Pause(UINT command);
    void QuickCapture(UINT command);
    void StatisticsFilters(UINT command);
    void AddressTool(UINT command);
    void Print(UINT command);

    CCaptureDocument* m_Document;
    CQueueArray* m_Log = nullptr;
    CHistoryRows m_Rows;
    CViewToolBar* m_ToolBar = nullptr;
    CHistoryGrid* m_Grid = nullptr;
    CCoreMessageTarget m_Messages{this};
    CDocumentClock m_Clock{this, HISTORY_REFRESH_TICKS, [this] { Refresh(); }};
};
