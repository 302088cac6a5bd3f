#pragma once
// The hex edit control without its window: the bytes it edits in place (their count never changes),
// the caret on a nibble, the selection and the highlight, the layout of the address, hex and
// character columns for a font and a client size, scrolling, and what keys, typed digits, clicks,
// Copy and Paste do. The window draws this state and turns its events into these calls.
#include <cstddef>
#include <string>
#include <vector>

#include "WinTypes.h"

// The clipboard format of copied bytes: a 32-bit byte count, then the bytes.
inline constexpr char HEX_EDIT_CLIPBOARD_FORMAT[] = "BinaryData";
// The inner margin of a multi-line control.
constexpr int HEX_EDIT_MARGIN = 5;
constexpr UINT HEX_EDIT_NONE = 0xFFFFFFFF;

// What the layout needs of the window: the width and height of "0" in the control's font, the client size.
struct HEX_EDIT_METRICS {
    int CharWidth = 8;
    int RowHeight = 16;
    int ClientWidth = 0;
    int ClientHeight = 0;
};

struct HEX_EDIT_LAYOUT {
    int FullRows = 0;         // rows wholly inside the content rectangle
    int VisibleRows = 0;      // counting a partly visible last row
    int LastRowHeight = 0;
    int CharWidth = 8;
    int RowHeight = 16;
    UINT BytesPerRow = 1;
    int AddressLeft = 0, AddressWidth = 0;
    int HexLeft = 0, HexWidth = 0, HexTextWidth = 0;
    int AsciiLeft = 0, AsciiWidth = 0;
    int TotalWidth = 0;
    int ContentLeft = 0, ContentTop = 0, ContentRight = 0, ContentBottom = 0;
    int ContentWidth() const { return ContentRight - ContentLeft; }
    int ContentHeight() const { return ContentBottom - ContentTop; }
};

enum class HexEditKey { Left, Right, Up, Down, Home, End, PageUp, PageDown };

class CHexEditModel {
public:
    // ---- Data
    // A copy of the bytes; null or 0 empties the control. Selection, highlight and drag go, the caret
    // goes to byte 0, high nibble.
    void SetData(const BYTE* data, UINT length);
    // The caller's bytes, edited in place; they must outlive their use here.
    void SetDirectData(BYTE* data, UINT length);
    // Copies min(size, length) bytes; the full length, 0 without data.
    UINT GetData(BYTE* buffer, UINT size) const;
    UINT GetLength() const { return m_Length; }
    bool HasData() const { return m_Data != nullptr && m_Length > 0; }
    const BYTE* Data() const { return m_Data; }
    void SetReadOnly(bool readOnly) { m_ReadOnly = readOnly; }
    bool IsReadOnly() const { return m_ReadOnly; }

    // ---- Ranges (HEX_EDIT_NONE in both ends clears one). An end past the data becomes its last byte.
    void SetSelection(UINT start, UINT end, bool makeVisible);
    bool GetSelection(UINT* start, UINT* end) const;
    bool HasSelection() const { return m_SelStart != HEX_EDIT_NONE && m_SelEnd != HEX_EDIT_NONE; }
    void SetHighlight(UINT start, UINT end, bool makeVisible);
    bool GetHighlight(UINT* start, UINT* end) const;
    bool HasHighlight() const { return m_HighStart != HEX_EDIT_NONE && m_HighEnd != HEX_EDIT_NONE; }

    // ---- Layout and scrolling
    void SetMultiLine(bool multiLine)
    {
        m_MultiLine = multiLine;
        RecalcLayout(m_Metrics);
    }
    bool IsMultiLine() const { return m_MultiLine; }
    void SetBytesPerRow(UINT count, bool autoFit);
    void SetShowAddress(bool show)
    {
        m_ShowAddress = show;
        RecalcLayout(m_Metrics);
    }
    void SetShowAscii(bool show)
    {
        m_ShowAscii = show;
        RecalcLayout(m_Metrics);
    }
    bool ShowsAddress() const { return m_ShowAddress; }
    bool ShowsAscii() const { return m_ShowAscii; }
    void SetAddressDigits(UINT digits)
    {
        m_AddressDigits = digits & 0xFF;
        RecalcLayout(m_Metrics);
    }
    UINT GetAddressDigits() const { return m_AddressDigits; }
    void RecalcLayout(const HEX_EDIT_METRICS& metrics);
    const HEX_EDIT_LAYOUT& Layout() const { return m_Layout; }
    UINT GetTopRow() const { return m_TopRow; }
    UINT GetMaxTopRow() const { return m_MaxTopRow; }
    int GetScrollX() const { return m_ScrollX; }
    int GetMaxScrollX() const { return m_MaxScrollX; }
    void SetTopRow(LONGLONG row);
    void SetScrollX(LONGLONG pixels);
    void ScrollRows(LONGLONG delta) { SetTopRow(static_cast<LONGLONG>(m_TopRow) + delta); }
    void ScrollX(LONGLONG delta) { SetScrollX(static_cast<LONGLONG>(m_ScrollX) + delta); }
    // Scrolls so that the bytes from start to end are in view, as far as they fit.
    void MakeVisible(UINT start, UINT end);

    // ---- Caret and input
    UINT GetCaret() const { return m_Caret; }
    bool IsCaretOnHighNibble() const { return m_HighNibble; }
    void SetCaret(UINT position, bool highNibble);
    // Moves the caret by delta bytes to the given nibble, held to the data; with extend (Shift) the
    // selection spans the anchor and the new position, else the selection goes.
    void MoveCaret(LONGLONG delta, bool highNibble, bool extend);
    void KeyDown(HexEditKey key, bool shift);
    // A typed character: TRUE when it changed a byte (a hex digit, with data, not read-only).
    bool TypeChar(UINT character, bool shift);
    // The byte and nibble under a client point.
    UINT HitTest(int x, int y, bool* highNibble) const;
    void MouseDown(int x, int y);
    void MouseDrag(int x, int y);
    void DoubleClick(int x, int y);
    // A right click: the caret moves to the byte under the point unless it lies in the selection.
    void ContextClick(int x, int y);
    void SelectAll();

    // ---- Clipboard
    // The selected bytes as hex pairs, one line a row, each ended by CR LF; empty without a selection.
    std::string CopyText() const;
    // The "BinaryData" block of the selection: count, then the bytes; empty without a selection.
    std::vector<BYTE> CopyBlock() const;
    // Writes a "BinaryData" block over the data from the selection start (else the caret), never past
    // the data's end nor past the bytes the block really holds: the bytes written.
    UINT Paste(const BYTE* block, size_t blockSize);

private:
    void ResetRanges();
    void SetRange(UINT* first, UINT* last, UINT start, UINT end);
    UINT RowCount() const;

    std::vector<BYTE> m_Owned;
    BYTE* m_Data = nullptr;
    UINT m_Length = 0;
    bool m_ReadOnly = false;
    bool m_MultiLine = true;
    bool m_ShowAddress = false;
    bool m_ShowAscii = false;
    bool m_AutoFit = false;
    UINT m_ConfiguredBytesPerRow = 16;
    UINT m_AddressDigits = 8;
    UINT m_HighStart = HEX_EDIT_NONE, m_HighEnd = HEX_EDIT_NONE;
    UINT m_SelStart = HEX_EDIT_NONE, m_SelEnd = HEX_EDIT_NONE;
    UINT m_Caret = 0;
    bool m_HighNibble = true;
    UINT m_Anchor = HEX_EDIT_NONE;
    UINT m_DragPos = HEX_EDIT_NONE;
    UINT m_TopRow = 0, m_MaxTopRow = 0;
    int m_ScrollX = 0, m_MaxScrollX = 0;
    HEX_EDIT_METRICS m_Metrics;
    HEX_EDIT_LAYOUT m_Layout;
};
