#pragma once
// The packet list of a capture window's "Packets" tab: the packet list grid over the window's
// document, refreshed when the document's notice says rows were added, following its end when
// "Auto Scroll" is on.
#include <memory>

#include <wx/print.h>

#include "CoreMessageTarget.h"
#include "DocumentNotice.h"
#include "PacketListCommandRules.h"
#include "ViewCommands.h"
#include "ViewEx.h"
#include "WinTypes.h"

class CPacketListCommands;
class CPacketListRowCommands;
class CPacketListGrid;
class CViewToolBar;
class CCaptureDocument;
struct CAPTURE_ITEM;
struct PACKET_INDEX_RECORD;

class CPacketView : public CViewEx, private IDocumentObserver {
public:
    CPacketView(wxWindow* parent, CCaptureDocument* document);
    ~CPacketView() override;

    CPacketListGrid* Grid() const { return m_Grid; }
    // The list's own toolbar above the grid: exports, print, copy, find, auto scroll, the capture
    // commands on the current row and the panes commands.
    CViewToolBar* ToolBar() const { return m_ToolBar; }
    // Select related, hide conversation, copy and follow stream.
    CPacketListCommands& Operations() { return *m_Operations; }
    // Copying, selecting, saving and exporting the rows, and the context menu.
    CPacketListRowCommands& ListCommands() { return *m_ListCommands; }
    // Re-reads the document's rows now.
    void RefreshList();
    // The document was emptied for a new capture.
    void ResetView() override;
    // A printout of the list (Sequence, Source over Destination, Summary, Size, Delta Time) titled
    // with the tab's label and the document's title.
    wxPrintout* CreatePrintout(const wxString& tabLabel);

    // The list's commands, reached from the window's menus through the tab view: false when the
    // command is not one of the list's.
    bool RunCommand(UINT command) override;
    bool GetCommandState(UINT command, bool* enabled, bool* checked) override;
    // The row of the packet becomes the only selected row and the current row; false when no row
    // shows it.
    bool GoToPacket(ULONGLONG number);

private:
    static const VIEW_ACTION<CPacketView> kActions[];
    static const CViewCommandTable<CPacketView, PACKET_LIST_STATE>& Commands();
    // What the rules of the list's commands look at, read once per question.
    PACKET_LIST_STATE GatherState() const;

    // The actions of the list's commands.
    void Move(UINT command);
    void MoveHighlighted(UINT command);
    void Highlight(UINT command);
    void Hide(UINT command);
    void ShowGoToPacketDialog(UINT command);
    void ShowPacketInNewWindow(UINT command);
    void SetRelativeTime(UINT command);
    void ToggleOption(UINT command);
    void SaveAsXml(UINT command);
    void ShowFindDialog(UINT command);
    void RunOperation(UINT command);
    void RunRowCommand(UINT command);
    void QuickCapture(UINT command);
    void MakeCaptureFilter(UINT command);
    bool GetCaptureItem(PACKET_INDEX_RECORD* record, CAPTURE_ITEM* item);
    void Print(UINT command);
    wxString TabLabel() const;

    // The items of the list's menu, the address items naming the current row's addresses.
    void BuildContextMenu() override;
    // row becomes the only selected row and the current row.
    void SelectOnly(int row);
    void AfterHideChange();
    void ApplySummaryOptions();
    void OnDocumentNotice(const DOCUMENT_NOTICE& notice) override;

    CCaptureDocument* m_Document;
    CPacketListGrid* m_Grid = nullptr;
    CViewToolBar* m_ToolBar = nullptr;
    std::unique_ptr<CPacketListRowCommands> m_ListCommands;
    // Where the main frame's Find dialog sends its requests while it searches this list.
    CCoreMessageTarget m_Messages{this};
    std::unique_ptr<CPacketListCommands> m_Operations;
};
