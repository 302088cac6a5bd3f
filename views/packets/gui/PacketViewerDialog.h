#pragma once
// The packet viewer: one frame in a window of its own, decoded above and in hex below, with its own
// copy of the frame so that the capture may go on and overwrite it. The two panes talk through the
// window, without a document. Every viewer is closed with the main window.
#include <functional>
#include <memory>
#include <string>

#include <wx/dialog.h>

#include "PacketCopy.h"
#include "WinTypes.h"

class wxSplitterWindow;
class CHexPacketView;
class CCaptureDocument;
class IWindowHandle;

// What the viewer gives its decoded pane: the frame (the viewer's copy, which it keeps for its
// lifetime), the document it came from (it may close before the viewer: use it while the pane is
// made only), where the pane posts the hex pane's messages, whether the capture kept headers only,
// and the frame's times as the capture window shows them: since the frame before it and since the
// document's time reference.
struct VIEWER_PANE_CONTEXT {
    CPacketCopy* Packet = nullptr;
    CCaptureDocument* Document = nullptr;
    IWindowHandle* HexPane = nullptr;
    bool HeadersOnly = false;
    LONGLONG DeltaTime = 0;
    LONGLONG RelativeTime = 0;
};
// The decoded pane: its window, a child of parent, and the handle that takes QRX_WM_SELECT_DECODE_ITEM.
struct VIEWER_DECODED_PANE {
    wxWindow* Window = nullptr;
    IWindowHandle* Handle = nullptr;
};
using ViewerDecodedPaneFactory = std::function<VIEWER_DECODED_PANE(wxWindow* parent, const VIEWER_PANE_CONTEXT&)>;

class CPacketViewerDialog : public wxDialog {
public:
    // Opens a viewer of packet `number` of the document; nullptr, with the status text
    // "Selected packet no longer in buffer.", when the store no longer holds it.
    static CPacketViewerDialog* Open(CCaptureDocument* document, ULONGLONG number);
    // The main window is closing: every viewer goes.
    static void CloseAll();
    static size_t GetOpenCount();
    // Replaces the decoded pane above the hex pane (the capture window's decoded view without a
    // document); null restores it.
    static void SetDecodedPaneFactory(ViewerDecodedPaneFactory factory);

    ~CPacketViewerDialog() override;

    CHexPacketView* HexPane() const { return m_HexPane; }
    wxWindow* DecodedPane() const { return m_DecodedPane; }
    wxSplitterWindow* Splitter() const { return m_Splitter; }
    ULONGLONG GetPacketNumber() const { return m_Copy->GetNumber(); }

private:
    CPacketViewerDialog(std::unique_ptr<CPacketCopy> copy, CCaptureDocument* document);
    static VIEWER_DECODED_PANE MakeDecodedPane(wxWindow* parent, const VIEWER_PANE_CONTEXT& context);

    std::unique_ptr<CPacketCopy> m_Copy;
    wxSplitterWindow* m_Splitter = nullptr;
    CHexPacketView* m_HexPane = nullptr;
    wxWindow* m_DecodedPane = nullptr;
};
