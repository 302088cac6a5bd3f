#pragma once
// The "Diagnosis" tab of a capture window: the document's diagnosis events in a list grid, with the
// severity switches and their counts on the toolbar, refreshed every two seconds while the capture
// runs (filled once for a loaded file); a row leads to its event's packet in the window's panes and
// packet list.
#include <functional>
#include <memory>

#include "CoreMessageTarget.h"
#include "DiagnosisEventRows.h"
#include "DocumentNotice.h"
#include "ListGridCtrl.h"
#include "ViewCommands.h"
#include "ViewEx.h"

class CCaptureDocument;
class CViewToolBar;

class CDiagnosisGrid : public CListGridCtrl {
public:
    CDiagnosisGrid(wxWindow* parent, wxWindowID id, CDiagnosisEventRows& rows, CCaptureDocument* document);

    const CDiagnosisEventRows& Rows() const { return m_Rows; }
    // The control takes the rows' count again and repaints the rows on screen that changed.
    void SyncWithRows();
    void SortRows(int column, bool ascending) override;
    std::string GetRowColor(int row) override;
    std::string DrawnRowLook(int row) override;
    DIAGNOSIS_SOURCE Source() const;
    DIAGNOSIS_TEXT_CONTEXT TextContext() const;

private:
    class Table;
    CDiagnosisEventRows& m_Rows;
    CCaptureDocument* m_Document;
    Table* m_Table = nullptr;
};

class CDiagnosisView : public CViewEx, private IDocumentObserver {
public:
    CDiagnosisView(wxWindow* parent, CCaptureDocument* document);
    ~CDiagnosisView() override;

    CDiagnosisGrid* Grid() const { return m_Grid; }
    CDiagnosisEventRows& Rows() { return m_Rows; }
    CViewToolBar* ToolBar() const { return m_ToolBar; }
    // What the packet window does to show a packet in its list (set by the window).
    std::function<void(ULONGLONG)> GoToPacket;

    // Reads the events added since the last refresh.
    void Refresh();
    void ResetView() override;
    bool RunCommand(UINT command) override;
    bool GetCommandState(UINT command, bool* enabled, bool* checked) override;

private:
    static const VIEW_ACTION<CDiagnosisView> kActions[];
    static const CViewCommandTable<CDiagnosisView, DIAGNOSIS_VIEW_STATE>& Commands();
    DIAGNOSIS_VIEW_STATE State() const;
    void BuildContextMenu() override;
    void OnDocumentNotice(const DOCUMENT_NOTICE& notice) override;
    void UpdateSeverityButtons();
    void ShowStatusCount();
    void SelectPacket(ULONGLONG number);
    bool IsActiveTab() const;
    int EngineState() const;

    void Export(UINT command);
    void Copy(UINT command);
    void SelectAll(UINT command);
    void Find(UINT command);
    void Nothing(UINT) {}
    void AutoScroll(UINT command);
    void SwitchSeverity(UINT command);
    void ShowPacket(UINT command);
    void SetRelativeTime(UINT command);
    void QuickCapture(UINT command);
    void AddressTool(UINT command);
    void Print(UINT command);

    CCaptureDocument* m_Document;
    CDiagnosisEventRows m_Rows;
    CViewToolBar* m_ToolBar = nullptr;
    CDiagnosisGrid* m_Grid = nullptr;
    bool m_bTimer = false;
    CCoreMessageTarget m_Messages{this};
    bool m_RefreshWaiting = false;
};
