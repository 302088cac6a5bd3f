#pragma once
// The hex pane of a packet window: the selected frame's bytes as offset, hex and text columns, the
// byte range of the decoded pane's selected line highlighted, and a click on a byte selecting the
// decoded line that covers it. In a capture window it registers with its document as the document's
// hex view, and alone in its window (no decoded pane) it says when the selected packet has left
// the buffer; in a packet viewer (no document) its owner passes the frame and the messages itself.
#include <functional>

#include <wx/timer.h>

#include "CoreMessageTarget.h"
#include "PacketPaneCommandRules.h"
#include "ViewCommands.h"
#include "ViewEx.h"
#include "WinTypes.h"

class CHexDumpGrid;
class CCaptureDocument;
class IFrameServices;

class CHexPacketView : public CViewEx {
public:
    // document: null in a packet viewer window.
    CHexPacketView(wxWindow* parent, CCaptureDocument* document);
    ~CHexPacketView() override;

    // Where the decoders post QRX_WM_DECODE_RESET / QRX_WM_DECODE_FIELD while they decode the frame
    // this pane shows, and where the decoded pane posts QRX_WM_DECODE_SELECT.
    IWindowHandle* NotifyHandle() { return &m_Messages; }

    // Without a document: where a clicked byte's line goes (QRX_WM_SELECT_DECODE_ITEM), and the
    // bytes to show.
    void SetDecodedPane(IWindowHandle* pane) { m_DecodedPane = pane; }
    void ShowBytes(const BYTE* data, size_t length);

    // The document was emptied for a new capture.
    void ResetView() override;
    CHexDumpGrid* Grid() const { return m_Grid; }
    // The packet number last selected, 0 before the first.
    ULONGLONG GetPacketNumber() const { return m_PacketNumber; }
    // The pane's commands: the packet moves and Go to Packet over the document's store, Copy,
    // Maximize Pane and Restore Panes. False for a command the pane does not handle.
    bool GetCommandState(UINT command, bool* enabled, bool* checked) override;
    bool RunCommand(UINT command) override;
    // Where Go to Packet Number... sends the chosen number; unset, the document selects it.
    std::function<void(ULONGLONG number)> GoToPacket;

private:
    void OnPacketSelected(ULONGLONG number);
    // Without a decoded pane beside it, this pane is the one that shows the selected packet and
    // tells when it is no longer stored.
    bool TellsOfTheSelection() const;
    // Takes back "Selected packet no longer in buffer." if this pane said it.
    void WithdrawNotStored();
    void BuildContextMenu() override;
    static const VIEW_ACTION<CHexPacketView> kActions[];
    static const CViewCommandTable<CHexPacketView, HEX_PANE_STATE>& Commands();
    HEX_PANE_STATE GatherState() const;
    void Copy(UINT command);
    void MovePacket(UINT command);
    void ShowGoToPacketDialog(UINT command);

    CCaptureDocument* m_Document;
    CHexDumpGrid* m_Grid = nullptr;
    IWindowHandle* m_DecodedPane = nullptr;
    ULONGLONG m_PacketNumber = 0;
    CCoreMessageTarget m_Messages{this};
    // A packet whose frame a capture thread held when it was selected is shown a moment later.
    wxTimer m_Retry;
    // Where the pane says that its packet left the buffer: the document's main frame, kept for
    // taking the word back as the pane goes.
    IFrameServices* m_Frame = nullptr;
    bool m_bSaidNotStored = false;
};
