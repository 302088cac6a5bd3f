#pragma once
// The hex pane of a packet window: the selected frame's bytes as offset, hex and text columns, the
// byte range of the decoded pane's selected line highlighted, and a click on a byte selecting the
// decoded line that covers it. In a capture window it registers with its document as the document's
// hex view; in a packet viewer (no document) its owner passes the frame and the messages itself.
#include <wx/panel.h>

#include "CoreMessageTarget.h"
#include "WinTypes.h"

class CZELNADoc;

class CHexPacketView : public wxPanel {
public:
    // document: null in a packet viewer window.
    CHexPacketView(wxWindow* parent, CZELNADoc* document);
    ~CHexPacketView() override;

    // Where the decoders post QRX_WM_DECODE_RESET / QRX_WM_DECODE_FIELD while they decode the frame
    // this pane shows, and where the decoded pane posts QRX_WM_DECODE_SELECT.
    IWindowHandle* NotifyHandle() { return &m_Messages; }

private:
    CZELNADoc* m_Document;
    CCoreMessageTarget m_Messages{this};
};
