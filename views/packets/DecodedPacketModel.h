#pragma once
// The decoded pane of a capture window without its window: it decodes the packet that the document
// selects into the dissector's tree, keeps the top line and the caret line's position across frames,
// keeps the selected lines, and tells the hex pane, through the document, which bytes the caret line
// covers. The window draws the shown rows and turns clicks and keys into the calls below.
#include <string>
#include <vector>

#include "FrameCopyTable.h"
#include "Packet.h"
#include "PacketDissectorView.h"
#include "PacketRecord.h"
#include "WindowHandle.h"

class CCaptureDocument;
struct CAPTURE_HEADER;

// What a selection did.
enum class PacketDecodeResult {
    Decoded,
    NoHeader,    // no capture header: nothing changed
    NotStored,   // the frame is no longer stored: "Selected packet no longer in buffer."
    Unreadable,  // the store refused the record: nothing changed
    Busy,        // a capture thread holds the store at the moment: nothing changed, ask again shortly
};

// The packet moves of the decoded and hex panes: enabled, and the number they select.
struct PACKET_MOVE_STATE {
    bool Enabled = false;
    ULONGLONG Target = 0;
};

// The move `command` (ID_MOVE_FIRST, _PREVIOUS, _NEXT, _LAST) from the document's selected packet
// over the packets its store holds, hidden records counted; disabled without a document.
PACKET_MOVE_STATE PacketMoveState(CCaptureDocument* document, UINT command);

class CDecodedPacketModel : public CPacketDissectorView {
public:
    // document may be null (a packet viewer): frames then come through DecodeRecord.
    explicit CDecodedPacketModel(CCaptureDocument* document);

    CCaptureDocument* GetDocument() const { return m_Document; }

    // ---- Decoding
    // The packet numbered `number` of the document's store.
    PacketDecodeResult OnPacketSelected(ULONGLONG number);
    // A record the caller holds (the viewer's own copy): the record and the one before it (its
    // timestamp only; 0 when none). The record stays the caller's and must outlive the tree.
    void DecodeRecord(PACKET_RECORD* record, DWORD length, ULONGLONG previousTimestamp);
    // Without a document: the time the relative times count from (the document's time reference
    // when the frame was copied out of it).
    void SetTimeReference(ULONGLONG reference) { m_TimeReference = reference; }
    // Empties the tree and tells the hex pane (the document's views are reset for a new capture).
    void Reset();
    ULONGLONG GetPacketNumber() const { return m_PacketNumber; }
    DWORD GetShownIndex() const { return m_ShownIndex; }

    // ---- The shown rows: the lines whose ancestors are all expanded, in display order
    const std::vector<HTREEITEM>& ShownRows() const { return m_Shown; }
    // The row of an item, -1 when it is not shown.
    int RowOf(HTREEITEM item) const;
    void RebuildShownRows();
    void ToggleExpanded(HTREEITEM item);
    void ExpandAll(bool expand);

    // ---- Caret and selection
    HTREEITEM GetCaret() const { return m_Caret; }
    // item becomes the caret line; the hex pane is told its bytes when it is bound to some.
    void SetCaret(HTREEITEM item);
    // A plain click or key: item becomes the only selected line and the caret.
    void SelectOnly(HTREEITEM item);
    // A ctrl-click: item's selection flips; it becomes the caret.
    void ToggleSelection(HTREEITEM item);
    // A shift-click: the shown rows from the anchor to item become the selection.
    void SelectRange(HTREEITEM item);
    // Every line, collapsed ones included.
    void SelectAll();
    bool HasSelection() const;
    // The hex pane asks for a line (a click on a byte): it becomes the only selected line and the
    // caret, its ancestors expanded; false for an item the tree does not have.
    bool SelectDecodeItem(HTREEITEM item);
    // The selected shown lines as text: column 0, TAB, column 1, TAB, column 2, CR LF each.
    std::string CopySelectedText() const;
    // After a copy: nothing selected but the first of the lines that were.
    void CollapseSelectionToFirst();

    // ---- Packet moves over the document's store (hidden records counted)
    PACKET_MOVE_STATE MoveState(UINT command) const;

protected:
    // The capture header the frame counter comes from: the document's for a loaded file or a
    // capture that is not the engine's, else the engine's. False when there is none.
    virtual bool GetCaptureHeader(CAPTURE_HEADER* out) const;

private:
    // Decodes the attached record; the caret's position and the top line are kept.
    void DecodeAttached(ULONGLONG previousTimestamp);
    int PositionInTree(HTREEITEM item) const;
    HTREEITEM ItemAtTreePosition(int position) const;

    // Where the decoders' line messages go: the document's hex pane of the moment, so that a new
    // hex pane needs no new outputs.
    class CHexRelay : public IWindowHandle {
    public:
        explicit CHexRelay(CCaptureDocument* document) : m_Document(document) {}
        void PostMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    private:
        CCaptureDocument* m_Document;
    };

    CCaptureDocument* m_Document;
    CHexRelay m_HexRelay;
    // The record header and the inline frame bytes; a long frame is read through its copy, of
    // which this view holds a reference of its own while the tree shows it.
    alignas(8) BYTE m_Record[MAX_PACKET_RECORD_SIZE] = {};
    CFrameCopyRef m_FrameCopy;
    CPacket m_Packet;
    DWORD m_ShownIndex = 0;
    ULONGLONG m_TimeReference = 0;
    ULONGLONG m_PacketNumber = 0;
    std::vector<HTREEITEM> m_Shown;
    HTREEITEM m_Caret = 0;
    HTREEITEM m_Anchor = 0;
};
