#pragma once
// The decoded pane of a packet viewer window: one frame of its own, decoded once, with no document.
// The viewer gives it the frame (a copy that the store may overwrite at will afterwards) and its hex
// pane; the line messages go to that pane, and the pane's line requests come back here.
#include <vector>

#include "DecodedPacketView.h"
#include "FrameCopyTable.h"
#include "PacketRecord.h"

class CSingleDecodedPacketView : public CDecodedPacketView {
public:
    explicit CSingleDecodedPacketView(wxWindow* parent);

    // Where QRX_WM_DECODE_RESET, _FIELD and _SELECT go; set before ShowRecord.
    void SetHexPane(IWindowHandle* hexPane, BOOL headersOnly);
    // Copies the record (header and inline bytes) and keeps a reference of its own to a long
    // frame's out-of-line copy, then decodes it. previousTimestamp: the frame before it, 0 when none.
    // Call it while the record's store is locked, or with a record no store can change.
    void ShowRecord(const PACKET_RECORD* record, DWORD length, ULONGLONG previousTimestamp);

private:
    std::vector<BYTE> m_Record;
    CFrameCopyRef m_FrameCopy;
};
