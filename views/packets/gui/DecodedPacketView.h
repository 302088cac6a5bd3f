#pragma once
// The decoded pane of a capture window: the selected packet's detail tree. It registers with its
// document as the decoded view, decodes the packet that the document selects, tells the hex pane
// (through the document) which bytes the caret line covers, and selects the line the hex pane asks
// for. Copy, select all, expand and collapse all, the packet moves, go to packet and printing are
// its commands.
#include <functional>
#include <memory>

#include <wx/print.h>
#include <wx/timer.h>

#include "CoreMessageTarget.h"
#include "DecodedPacketModel.h"
#include "PacketPaneCommandRules.h"
#include "ViewCommands.h"
#include "ViewEx.h"
#include "ViewServices.h"
#include "WinTypes.h"

class CDecodedTreeCtrl;
class CCaptureDocument;

class CDecodedPacketView : public CViewEx {
public:
    // Without a document (a packet viewer's pane) the services come from the caller; with one,
    // from the document unless given.
    CDecodedPacketView(wxWindow* parent, CCaptureDocument* document, const VIEW_SERVICES* services = nullptr);
    ~CDecodedPacketView() override;

    CDecodedPacketModel& Model() { return *m_Model; }
    CDecodedTreeCtrl* Tree() const { return m_Tree; }
    // Where the document posts QRX_WM_PACKET_SELECTED and QRX_WM_SELECT_DECODE_ITEM.
    IWindowHandle* MessageHandle() { return &m_Messages; }

    // The document's views are reset for a new capture: the tree empties.
    void ResetView() override;
    // A printout of the tree titled "<document> (Packet Details View)"; null without lines.
    wxPrintout* CreatePrintout();
    // Print and Print Preview of the decoded lines.
    void Print(UINT command);

    // The pane's commands: false when the command is not one of the pane's.
    bool RunCommand(UINT command) override;
    bool GetCommandState(UINT command, bool* enabled, bool* checked) override;

    // Where "Go to Packet Number..." sends the chosen number: the window's packet list, which selects
    // its row and so the panes follow. Unset, the document selects the packet itself.
    std::function<void(ULONGLONG)> GoToPacket;

private:
    void OnPacketSelected(ULONGLONG number);
    // Takes back this pane's word that its packet is no longer in the buffer, if it gave it.
    void WithdrawNotStored();
    void BuildContextMenu() override;
    static const VIEW_ACTION<CDecodedPacketView> kActions[];
    static const CViewCommandTable<CDecodedPacketView, DECODED_PANE_STATE>& Commands();
    DECODED_PANE_STATE GatherState() const;
    void CopySelection(UINT command);
    void SelectAll(UINT command);
    void ExpandAll(UINT command);
    void MovePacket(UINT command);
    void ShowGoToPacketDialog(UINT command);

    CCaptureDocument* m_Document;
    VIEW_SERVICES m_Services;
    std::unique_ptr<CDecodedPacketModel> m_Model;
    CDecodedTreeCtrl* m_Tree = nullptr;
    CCoreMessageTarget m_Messages{this};
    // A packet whose frame a capture thread held when it was selected is decoded a moment later.
    wxTimer m_Retry;
    ULONGLONG m_RetryNumber = 0;
    // The status bar says that this pane's packet is no longer in the buffer.
    bool m_bSaidNotStored = false;
};
