#pragma once
// The lower pane of a statistics tab: every counter of the record selected in the list above it,
// grouped, with bars where a counter has a share of the record's total. It holds the list's copy of
// the record and brings it up to date from the document's table after each refresh of the list. Its
// toolbar's buttons are the pane's own commands.
#include "StatisticsSummaryModel.h"
#include "ViewCommands.h"
#include "ViewEx.h"

class CCaptureDocument;
class CSummaryGridWnd;
class CViewToolBar;

class CStatisticsSummaryView : public CViewEx {
public:
    CStatisticsSummaryView(wxWindow* parent, CCaptureDocument* document, SummaryRecordKind kind);

    CStatisticsSummaryModel& Model() { return m_Model; }
    CSummaryGridWnd* Grid() const { return m_Grid; }
    CViewToolBar* ToolBar() const { return m_ToolBar; }

    // The list's current record changed.
    void ShowSelection(const SUMMARY_SELECTION& selection);
    // The list refreshed.
    void ListRefreshed();
    void ResetView() override;
    // Resumed by "Resume All Views": follows the list again, from its current record at once.
    void ResumeView() override;

    bool RunCommand(UINT command) override;
    bool GetCommandState(UINT command, bool* enabled, bool* checked) override;

    // The label of the tab that holds the pane, which names its exports.
    void SetTabLabel(const std::string& label) { m_TabLabel = label; }

private:
    static const VIEW_ACTION<CStatisticsSummaryView> kActions[];
    static const CViewCommandTable<CStatisticsSummaryView, SUMMARY_VIEW_STATE>& Commands();
    void BuildContextMenu() override;

    void Print(UINT command);
    void Copy(UINT command);
    void Export(UINT command);
    void Pause(UINT command);
    void Groups(UINT command);

    CCaptureDocument* m_Document;
    CStatisticsSummaryModel m_Model;
    CViewToolBar* m_ToolBar = nullptr;
    CSummaryGridWnd* m_Grid = nullptr;
    std::string m_TabLabel;
};
