#pragma once
// The program's hex editor control: address, hex and character columns over a block of bytes whose
// length never changes; the caret moves over the nibbles, typed hex digits and pasted "BinaryData"
// overwrite bytes in place. The owner hands the bytes in with SetData, reads them back with GetData
// and hears of every change through wxEVT_TEXT. Without wxTE_MULTILINE all bytes stand on one row.
// The owner also names the program's commands that copy, paste and select all: the control's own
// popup menu sends them, and the control answers them when they reach it from the owner's menus.
#include <wx/control.h>
#include <wx/timer.h>

#include "HexEditModel.h"

class wxMenu;

// The program's command ids (before their mapping to window ids) of the control's edit commands.
struct HEX_EDIT_COMMANDS {
    UINT Copy = 0;
    UINT Paste = 0;
    UINT SelectAll = 0;
};

class CHexEditBase : public wxControl {
public:
    CHexEditBase(wxWindow* parent, wxWindowID id, const HEX_EDIT_COMMANDS& commands,
                 const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = wxTE_MULTILINE);
    ~CHexEditBase() override;

    void SetData(const BYTE* data, UINT length, bool redraw = true);
    void SetDirectData(BYTE* data, UINT length, bool redraw = true);
    UINT GetData(BYTE* buffer, UINT size) const { return m_Model.GetData(buffer, size); }
    void SetBytesPerRow(UINT count, bool autoFit, bool redraw = true);
    void SetShowAddress(bool show, bool redraw = true);
    void SetShowAscii(bool show, bool redraw = true);
    void SetAddressDigits(UINT digits, bool redraw = true);
    void SetSelection(UINT start, UINT end, bool makeVisible = true, bool redraw = true);
    bool HasSelection() const { return m_Model.HasSelection(); }
    bool GetSelection(UINT* start, UINT* end) const { return m_Model.GetSelection(start, end); }
    void SetHighlight(UINT start, UINT end, bool makeVisible = true, bool redraw = true);
    bool HasHighlight() const { return m_Model.HasHighlight(); }
    bool GetHighlight(UINT* start, UINT* end) const { return m_Model.GetHighlight(start, end); }
    virtual void SetReadOnly(bool readOnly, bool redraw = true);
    bool IsReadOnly() const { return m_Model.IsReadOnly(); }

    void SetAddressColors(const wxColour& background, const wxColour& text, bool redraw = true);
    void SetAsciiColors(const wxColour& background, const wxColour& text, bool redraw = true);
    void SetHighlightColors(const wxColour& frame, const wxColour& background, const wxColour& text, bool redraw = true);
    void SetHexColors(const wxColour& background, const wxColour& text, bool redraw = true);
    void SetSelectionColors(const wxColour& background, const wxColour& text, bool redraw = true);
    void SetFocusedSelectionColors(const wxColour& text, const wxColour& background, bool redraw = true);
    void SetBackgroundColor(const wxColour& colour, bool redraw = true);

    // Only a fixed-pitch font is taken; false, keeping the font, for any other.
    bool SetFont(const wxFont& font) override;

    void Copy();
    void Paste();
    void SelectAll();
    // Whether the clipboard holds bytes this control can paste.
    static bool ClipboardHasBinaryData();

    const CHexEditModel& Model() const { return m_Model; }

protected:
    // Called with the popup menu after its two items are added and before it is shown.
    virtual void PrepareContextMenu(wxMenu* /*menu*/) {}
    wxSize DoGetBestSize() const override;

private:
    void Relayout();
    void UpdateScrollBars();
    void PlaceCaret();
    void Redraw(bool redraw)
    {
        if (redraw)
            Refresh(false);
    }
    void NotifyChange();
    void AfterMove();

    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnScroll(wxScrollWinEvent& event);
    void OnWheel(wxMouseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnDoubleClick(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnChar(wxKeyEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    void OnDragTimer(wxTimerEvent& event);
    void DrawHighlightOutline(wxDC& dc, bool fill);

    HEX_EDIT_COMMANDS m_Commands;
    CHexEditModel m_Model;
    wxFont m_Font;
    wxTimer m_DragTimer;
    wxRect m_DragBox;
    wxPoint m_DragPoint;
    int m_DragDirection = 0;
    int m_DragSpeed = 0;
    int m_DragCountdown = 0;

    wxColour m_AddressBackground, m_AddressText;
    wxColour m_AsciiBackground, m_AsciiText;
    wxColour m_HighlightFrame, m_HighlightBackground, m_HighlightText;
    wxColour m_HexBackground, m_HexText;
    wxColour m_SelectionBackground, m_SelectionText;
    wxColour m_FocusedSelectionBackground, m_FocusedSelectionText;
    wxColour m_Background;
};
