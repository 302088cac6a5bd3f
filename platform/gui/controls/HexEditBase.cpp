#include "HexEditBase.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <wx/caret.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dcbuffer.h>
#include <wx/menu.h>
#include <wx/settings.h>

#include "CommandIdMap.h"

namespace {

const wxDataFormat& BinaryDataFormat()
{
    static const wxDataFormat format(HEX_EDIT_CLIPBOARD_FORMAT);
    return format;
}

wxColour System(wxSystemColour which)
{
    return wxSystemSettings::GetColour(which);
}

bool IsFixedPitch(const wxFont& font)
{
    return font.IsOk() && font.IsFixedWidth();
}

// One row is drag-scrolled every (speed + 1) ticks of this period.
constexpr int kDragTickMs = 5;

}  // namespace

CHexEditBase::CHexEditBase(wxWindow* parent, wxWindowID id, const HEX_EDIT_COMMANDS& commands, const wxPoint& pos,
                           const wxSize& size, long style)
    : wxControl(parent, id, pos, size,
                (style & ~wxBORDER_MASK) | wxWANTS_CHARS | wxBORDER_THEME | wxFULL_REPAINT_ON_RESIZE |
                    ((style & wxTE_MULTILINE) != 0 ? wxVSCROLL | wxHSCROLL : 0)),
      m_Commands(commands), m_DragTimer(this)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_Model.SetMultiLine((style & wxTE_MULTILINE) != 0);
    m_AddressBackground = System(wxSYS_COLOUR_BTNFACE);
    m_AddressText = System(wxSYS_COLOUR_WINDOWTEXT);
    m_AsciiBackground = System(wxSYS_COLOUR_BTNFACE);
    m_AsciiText = System(wxSYS_COLOUR_WINDOWTEXT);
    m_HighlightBackground = System(wxSYS_COLOUR_HIGHLIGHT);
    m_HighlightText = System(wxSYS_COLOUR_HIGHLIGHTTEXT);
    m_HighlightFrame = wxColour(0, 255, 255);
    m_HexText = System(wxSYS_COLOUR_WINDOWTEXT);
    m_HexBackground = System(wxSYS_COLOUR_WINDOW);
    m_Background = System(wxSYS_COLOUR_BTNFACE);
    m_SelectionText = System(wxSYS_COLOUR_WINDOWTEXT);
    m_SelectionBackground = System(wxSYS_COLOUR_BTNFACE);
    m_FocusedSelectionText = System(wxSYS_COLOUR_HIGHLIGHTTEXT);
    m_FocusedSelectionBackground = System(wxSYS_COLOUR_HIGHLIGHT);
    m_Font = wxSystemSettings::GetFont(wxSYS_ANSI_FIXED_FONT);
    if (!IsFixedPitch(m_Font))
        m_Font = wxFont(wxFontInfo(10).Family(wxFONTFAMILY_TELETYPE));
    wxControl::SetFont(m_Font);
    SetCursor(wxCursor(wxCURSOR_IBEAM));
    SetCaret(new wxCaret(this, 1, 1));
    Relayout();

    Bind(wxEVT_PAINT, &CHexEditBase::OnPaint, this);
    Bind(wxEVT_SIZE, &CHexEditBase::OnSize, this);
    for (const wxEventTypeTag<wxScrollWinEvent>& type : {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP, wxEVT_SCROLLWIN_LINEDOWN,
                             wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN, wxEVT_SCROLLWIN_THUMBTRACK,
                             wxEVT_SCROLLWIN_THUMBRELEASE})
        Bind(type, &CHexEditBase::OnScroll, this);
    Bind(wxEVT_MOUSEWHEEL, &CHexEditBase::OnWheel, this);
    Bind(wxEVT_LEFT_DOWN, &CHexEditBase::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CHexEditBase::OnLeftUp, this);
    Bind(wxEVT_LEFT_DCLICK, &CHexEditBase::OnDoubleClick, this);
    Bind(wxEVT_MOTION, &CHexEditBase::OnMotion, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { m_DragTimer.Stop(); });
    Bind(wxEVT_KEY_DOWN, &CHexEditBase::OnKeyDown, this);
    Bind(wxEVT_CHAR, &CHexEditBase::OnChar, this);
    Bind(wxEVT_CONTEXT_MENU, &CHexEditBase::OnContextMenu, this);
    Bind(wxEVT_TIMER, &CHexEditBase::OnDragTimer, this);
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
        PlaceCaret();
        Refresh(false);
        event.Skip();
    });
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        if (GetCaret() != nullptr)
            GetCaret()->Hide();
        Refresh(false);
        event.Skip();
    });
    Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
        const UINT command = FromWxId(event.GetId());
        if (command == 0)
            event.Skip();
        else if (command == m_Commands.Copy)
            Copy();
        else if (command == m_Commands.Paste)
            Paste();
        else if (command == m_Commands.SelectAll)
            SelectAll();
        else
            event.Skip();
    });
}

CHexEditBase::~CHexEditBase()
{
    m_DragTimer.Stop();
    if (HasCapture())
        ReleaseMouse();
}

wxSize CHexEditBase::DoGetBestSize() const
{
    return FromDIP(wxSize(300, m_Model.IsMultiLine() ? 120 : 24));
}

// ---- Owner's operations ---------------------------------------------------------------------

void CHexEditBase::SetData(const BYTE* data, UINT length, bool redraw)
{
    m_Model.SetData(data, length);
    Relayout();
    PlaceCaret();
    Redraw(redraw);
}

void CHexEditBase::SetDirectData(BYTE* data, UINT length, bool redraw)
{
    m_Model.SetDirectData(data, length);
    Relayout();
    PlaceCaret();
    Redraw(redraw);
}

void CHexEditBase::SetBytesPerRow(UINT count, bool autoFit, bool redraw)
{
    m_Model.SetBytesPerRow(count, autoFit);
    Relayout();
    PlaceCaret();
    Redraw(redraw);
}

void CHexEditBase::SetShowAddress(bool show, bool redraw)
{
    m_Model.SetShowAddress(show);
    Relayout();
    PlaceCaret();
    Redraw(redraw);
}

void CHexEditBase::SetShowAscii(bool show, bool redraw)
{
    m_Model.SetShowAscii(show);
    Relayout();
    PlaceCaret();
    Redraw(redraw);
}

void CHexEditBase::SetAddressDigits(UINT digits, bool redraw)
{
    m_Model.SetAddressDigits(digits);
    Relayout();
    PlaceCaret();
    Redraw(redraw);
}

void CHexEditBase::SetSelection(UINT start, UINT end, bool makeVisible, bool redraw)
{
    m_Model.SetSelection(start, end, makeVisible);
    UpdateScrollBars();
    Redraw(redraw);
}

void CHexEditBase::SetHighlight(UINT start, UINT end, bool makeVisible, bool redraw)
{
    m_Model.SetHighlight(start, end, makeVisible);
    UpdateScrollBars();
    Redraw(redraw);
}

void CHexEditBase::SetReadOnly(bool readOnly, bool redraw)
{
    m_Model.SetReadOnly(readOnly);
    Redraw(redraw);
}

void CHexEditBase::SetAddressColors(const wxColour& background, const wxColour& text, bool redraw)
{
    m_AddressBackground = background;
    m_AddressText = text;
    Redraw(redraw);
}

void CHexEditBase::SetAsciiColors(const wxColour& background, const wxColour& text, bool redraw)
{
    m_AsciiBackground = background;
    m_AsciiText = text;
    Redraw(redraw);
}

void CHexEditBase::SetHighlightColors(const wxColour& frame, const wxColour& background, const wxColour& text, bool redraw)
{
    m_HighlightFrame = frame;
    m_HighlightBackground = background;
    m_HighlightText = text;
    Redraw(redraw);
}

void CHexEditBase::SetHexColors(const wxColour& background, const wxColour& text, bool redraw)
{
    m_HexBackground = background;
    m_HexText = text;
    Redraw(redraw);
}

void CHexEditBase::SetSelectionColors(const wxColour& background, const wxColour& text, bool redraw)
{
    m_SelectionBackground = background;
    m_SelectionText = text;
    Redraw(redraw);
}

void CHexEditBase::SetFocusedSelectionColors(const wxColour& text, const wxColour& background, bool redraw)
{
    m_FocusedSelectionText = text;
    m_FocusedSelectionBackground = background;
    Redraw(redraw);
}

void CHexEditBase::SetBackgroundColor(const wxColour& colour, bool redraw)
{
    m_Background = colour;
    Redraw(redraw);
}

bool CHexEditBase::SetFont(const wxFont& font)
{
    if (!IsFixedPitch(font))
        return false;
    m_Font = font;
    wxControl::SetFont(font);
    Relayout();
    PlaceCaret();
    Refresh(false);
    return true;
}

// ---- Layout, scrolling, caret ---------------------------------------------------------------

void CHexEditBase::Relayout()
{
    wxClientDC dc(this);
    dc.SetFont(m_Font);
    const wxSize zero = dc.GetTextExtent("0");
    const wxSize client = GetClientSize();
    m_Model.RecalcLayout(HEX_EDIT_METRICS{zero.GetWidth(), zero.GetHeight(), client.GetWidth(), client.GetHeight()});
    UpdateScrollBars();
}

void CHexEditBase::UpdateScrollBars()
{
    if (!m_Model.IsMultiLine())
        return;
    const HEX_EDIT_LAYOUT& l = m_Model.Layout();
    if (m_Model.GetMaxTopRow() > 0) {
        const int page = std::max(1, l.FullRows);
        SetScrollbar(wxVERTICAL, static_cast<int>(m_Model.GetTopRow()), page, static_cast<int>(m_Model.GetMaxTopRow()) + page);
    } else {
        SetScrollbar(wxVERTICAL, 0, 0, 0);
    }
    if (m_Model.GetMaxScrollX() > 0) {
        const int page = std::max(1, l.ContentWidth());
        SetScrollbar(wxHORIZONTAL, m_Model.GetScrollX(), page, m_Model.GetMaxScrollX() + page);
    } else {
        SetScrollbar(wxHORIZONTAL, 0, 0, 0);
    }
}

void CHexEditBase::PlaceCaret()
{
    wxCaret* caret = GetCaret();
    if (caret == nullptr)
        return;
    const HEX_EDIT_LAYOUT& l = m_Model.Layout();
    const UINT perRow = l.BytesPerRow;
    const ULONGLONG first = static_cast<ULONGLONG>(m_Model.GetTopRow()) * perRow;
    const ULONGLONG end = first + static_cast<ULONGLONG>(l.VisibleRows) * perRow;
    const UINT position = m_Model.GetCaret();
    if (!m_Model.HasData() || !HasFocus() || position < first || position >= end) {
        caret->Hide();
        return;
    }
    const int row = static_cast<int>((position - first) / perRow);
    const int column = static_cast<int>((position - first) % perRow);
    int x = l.ContentLeft + l.HexLeft + (3 * column + (m_Model.IsCaretOnHighNibble() ? 0 : 1)) * l.CharWidth - m_Model.GetScrollX();
    const int y = l.ContentTop + row * l.RowHeight + 1;
    int width = l.CharWidth;
    const int height = (row == l.VisibleRows - 1 ? l.LastRowHeight : l.RowHeight) - 1;
    const int left = l.ContentLeft - 2;
    const int right = l.ContentRight + 2;
    if (x + width <= left || x > l.ContentRight || height <= 0) {
        caret->Hide();
        return;
    }
    if (x < left) {
        width -= left - x;
        x = left;
    }
    width = std::min(width, right - x);
    if (caret->GetSize() != wxSize(width, height))
        caret->SetSize(width, height);
    caret->Move(x, y);
    if (!caret->IsVisible())
        caret->Show();
}

void CHexEditBase::AfterMove()
{
    UpdateScrollBars();
    PlaceCaret();
    Refresh(false);
}

void CHexEditBase::NotifyChange()
{
    wxCommandEvent event(wxEVT_TEXT, GetId());
    event.SetEventObject(this);
    ProcessWindowEvent(event);
}

void CHexEditBase::OnSize(wxSizeEvent& event)
{
    Relayout();
    PlaceCaret();
    event.Skip();
}

void CHexEditBase::OnScroll(wxScrollWinEvent& event)
{
    if (!m_Model.HasData())
        return;
    const wxEventType type = event.GetEventType();
    const bool vertical = event.GetOrientation() == wxVERTICAL;
    const HEX_EDIT_LAYOUT& l = m_Model.Layout();
    const int line = vertical ? 1 : l.CharWidth;
    const int page = vertical ? l.FullRows : l.ContentWidth();
    auto by = [&](LONGLONG delta) {
        if (vertical)
            m_Model.ScrollRows(delta);
        else
            m_Model.ScrollX(delta);
    };
    if (type == wxEVT_SCROLLWIN_LINEUP)
        by(-line);
    else if (type == wxEVT_SCROLLWIN_LINEDOWN)
        by(line);
    else if (type == wxEVT_SCROLLWIN_PAGEUP)
        by(-page);
    else if (type == wxEVT_SCROLLWIN_PAGEDOWN)
        by(page);
    else if (type == wxEVT_SCROLLWIN_THUMBTRACK || type == wxEVT_SCROLLWIN_THUMBRELEASE) {
        if (vertical)
            m_Model.SetTopRow(event.GetPosition());
        else
            m_Model.SetScrollX(event.GetPosition());
    } else {
        return;
    }
    AfterMove();
}

void CHexEditBase::OnWheel(wxMouseEvent& event)
{
    const int delta = event.GetWheelDelta() != 0 ? event.GetWheelRotation() / event.GetWheelDelta() : 0;
    m_Model.ScrollRows(-delta);
    AfterMove();
}

// ---- Mouse and keys -------------------------------------------------------------------------

void CHexEditBase::OnLeftDown(wxMouseEvent& event)
{
    SetFocus();
    if (!m_Model.HasData())
        return;
    m_Model.MouseDown(event.GetX(), event.GetY());
    const int dx = wxSystemSettings::GetMetric(wxSYS_DRAG_X, this);
    const int dy = wxSystemSettings::GetMetric(wxSYS_DRAG_Y, this);
    const int w = std::max(dx, 1);
    const int h = std::max(dy, 1);
    m_DragBox = wxRect(event.GetX() - w / 2, event.GetY() - h / 2, w, h);
    if (!HasCapture())
        CaptureMouse();
    AfterMove();
}

void CHexEditBase::OnLeftUp(wxMouseEvent&)
{
    if (HasCapture())
        ReleaseMouse();
    m_DragTimer.Stop();
    Refresh(false);
}

void CHexEditBase::OnDoubleClick(wxMouseEvent& event)
{
    SetFocus();
    m_Model.DoubleClick(event.GetX(), event.GetY());
    AfterMove();
}

void CHexEditBase::OnMotion(wxMouseEvent& event)
{
    if (!event.LeftIsDown() || !m_Model.HasData() || !HasCapture())
        return;
    const wxPoint point = event.GetPosition();
    if (!m_DragBox.IsEmpty()) {
        if (m_DragBox.Contains(point))
            return;
        m_DragBox = wxRect();
    }
    const HEX_EDIT_LAYOUT& l = m_Model.Layout();
    int direction = 0;
    int distance = 0;
    if (m_Model.IsMultiLine() && point.y < l.ContentTop) {
        direction = -1;
        distance = l.ContentTop - point.y + 1;
    } else if (m_Model.IsMultiLine() && point.y >= l.ContentBottom) {
        direction = 1;
        distance = point.y - l.ContentBottom + 1;
    }
    const bool sideways = point.x < l.ContentLeft || point.x >= l.ContentRight;
    if (direction != 0) {
        m_DragDirection = direction;
        m_DragSpeed = 7 - std::min(distance / 5, 6);
        m_DragPoint = point;
        if (!m_DragTimer.IsRunning()) {
            m_DragCountdown = m_DragSpeed;
            m_DragTimer.Start(kDragTickMs);
        }
    } else if (sideways && m_DragTimer.IsRunning() && m_Model.IsMultiLine()) {
        m_DragPoint = point;
    } else {
        m_DragTimer.Stop();
    }
    m_Model.MouseDrag(point.x, point.y);
    AfterMove();
}

void CHexEditBase::OnDragTimer(wxTimerEvent&)
{
    if (m_DragCountdown > 0) {
        --m_DragCountdown;
        return;
    }
    m_DragCountdown = m_DragSpeed;
    m_Model.ScrollRows(m_DragDirection);
    m_Model.MouseDrag(m_DragPoint.x, m_DragPoint.y);
    AfterMove();
}

void CHexEditBase::OnKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (event.ControlDown() && !event.AltDown()) {
        switch (key) {
        case 'A':
            SelectAll();
            return;
        case 'C':
            Copy();
            return;
        case 'V':
            Paste();
            return;
        default:
            break;
        }
    }
    const bool shift = event.ShiftDown();
    HexEditKey move = HexEditKey::Left;
    switch (key) {
    case WXK_TAB:
        Navigate(shift ? wxNavigationKeyEvent::IsBackward : wxNavigationKeyEvent::IsForward);
        return;
    case WXK_PAGEUP:
        move = HexEditKey::PageUp;
        break;
    case WXK_PAGEDOWN:
        move = HexEditKey::PageDown;
        break;
    case WXK_END:
        move = HexEditKey::End;
        break;
    case WXK_HOME:
        move = HexEditKey::Home;
        break;
    case WXK_LEFT:
        move = HexEditKey::Left;
        break;
    case WXK_RIGHT:
        move = HexEditKey::Right;
        break;
    case WXK_UP:
        move = HexEditKey::Up;
        break;
    case WXK_DOWN:
        move = HexEditKey::Down;
        break;
    default:
        event.Skip();
        return;
    }
    m_Model.KeyDown(move, shift);
    AfterMove();
}

void CHexEditBase::OnChar(wxKeyEvent& event)
{
    const int code = event.GetUnicodeKey() != WXK_NONE ? static_cast<int>(event.GetUnicodeKey()) : event.GetKeyCode();
    if (code < 0 || event.ControlDown() || !m_Model.TypeChar(static_cast<UINT>(code), event.ShiftDown()))
        return;
    AfterMove();
    NotifyChange();
}

void CHexEditBase::OnContextMenu(wxContextMenuEvent& event)
{
    wxPoint point = event.GetPosition();
    if (point == wxDefaultPosition) {
        point = wxPoint(5, 5);
    } else {
        point = ScreenToClient(point);
        m_Model.ContextClick(point.x, point.y);
        AfterMove();
    }
    wxMenu menu;
    menu.Append(ToWxId(m_Commands.Copy), "Copy");
    menu.Append(ToWxId(m_Commands.Paste), "Paste");
    menu.Enable(ToWxId(m_Commands.Copy), m_Model.HasSelection());
    menu.Enable(ToWxId(m_Commands.Paste), !m_Model.IsReadOnly() && ClipboardHasBinaryData());
    PrepareContextMenu(&menu);
    PopupMenu(&menu, point);
}

// ---- Clipboard --------------------------------------------------------------------------------

bool CHexEditBase::ClipboardHasBinaryData()
{
    wxClipboardLocker locker;
    if (!locker)
        return false;
    return wxTheClipboard->IsSupported(BinaryDataFormat());
}

void CHexEditBase::Copy()
{
    const std::vector<BYTE> block = m_Model.CopyBlock();
    if (block.empty())
        return;
    const std::string text = m_Model.CopyText();
    auto* binary = new wxCustomDataObject(BinaryDataFormat());
    binary->SetData(block.size(), block.data());
    auto* both = new wxDataObjectComposite;
    both->Add(binary, true);
    both->Add(new wxTextDataObject(wxString::FromAscii(text.c_str())));
    wxClipboardLocker locker;
    if (!locker) {
        delete both;
        return;
    }
    wxTheClipboard->SetData(both);
}

void CHexEditBase::Paste()
{
    if (m_Model.IsReadOnly() || !m_Model.HasData())
        return;
    wxCustomDataObject binary(BinaryDataFormat());
    {
        wxClipboardLocker locker;
        if (!locker || !wxTheClipboard->IsSupported(BinaryDataFormat()) || !wxTheClipboard->GetData(binary))
            return;
    }
    const UINT written = m_Model.Paste(static_cast<const BYTE*>(binary.GetData()), binary.GetSize());
    AfterMove();
    if (written > 0)
        NotifyChange();
}

void CHexEditBase::SelectAll()
{
    m_Model.SelectAll();
    Refresh(false);
}

// ---- Painting ---------------------------------------------------------------------------------

void CHexEditBase::DrawHighlightOutline(wxDC& dc, bool fill)
{
    UINT highStart = 0, highEnd = 0;
    if (!m_Model.GetHighlight(&highStart, &highEnd))
        return;
    const HEX_EDIT_LAYOUT& l = m_Model.Layout();
    const LONGLONG b = l.BytesPerRow;
    const int w = l.CharWidth;
    const int h = l.RowHeight;
    const int x0 = l.ContentLeft + l.HexLeft - m_Model.GetScrollX();
    const int right = x0 + l.HexTextWidth;
    const int top = l.ContentTop;
    const LONGLONG first = static_cast<LONGLONG>(m_Model.GetTopRow()) * b;
    const LONGLONG s = static_cast<LONGLONG>(highStart) - first;
    const LONGLONG e = static_cast<LONGLONG>(highEnd) - first + 1;
    if (e <= 0 || s >= static_cast<LONGLONG>(l.VisibleRows) * b)
        return;
    LONGLONG sr = s / b, sc = s % b, er = e / b, ec = e % b;
    if (er == sr + 1 && ec == 0) {
        er = sr;
        ec = b;
    }
    auto y = [&](LONGLONG row) { return static_cast<int>(top + row * h); };
    const int xe = static_cast<int>(x0 + (3 * ec - 1) * w + 2);
    std::vector<wxPoint> points;
    if (sr < -1) {
        points.emplace_back(x0 - 2, top - 1);
    } else {
        if (sc < 0 && sr == 0) {
            sc += b;
            sr = -1;
        }
        const int xs = sc < 0 ? x0 - 2 : static_cast<int>(x0 - 2 + 3 * sc * w);
        points.emplace_back(xs, y(sr + 1));
        points.emplace_back(xs, y(sr));
    }
    if (er == sr) {
        points.emplace_back(xe, y(er));
        points.emplace_back(xe, y(er + 1));
    } else {
        points.emplace_back(right + 1, points.back().y);
        points.emplace_back(right + 1, y(er));
        if (ec > 0) {
            points.emplace_back(xe, y(er));
            points.emplace_back(xe, y(er + 1));
        }
        points.emplace_back(x0 - 2, points.back().y);
        points.emplace_back(x0 - 2, points.front().y);
    }
    dc.SetPen(wxPen(m_HighlightFrame, 1));
    if (fill) {
        dc.SetBrush(wxBrush(m_HighlightBackground));
        dc.DrawPolygon(static_cast<int>(points.size()), points.data());
    } else {
        dc.DrawLines(static_cast<int>(points.size()), points.data());
    }
}

void CHexEditBase::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    dc.SetFont(m_Font);
    const wxSize client = GetClientSize();
    dc.SetBackground(wxBrush(m_Background));
    dc.Clear();
    if (!m_Model.HasData())
        return;
    const HEX_EDIT_LAYOUT& l = m_Model.Layout();
    dc.SetClippingRegion(l.ContentLeft - 2, l.ContentTop, l.ContentWidth() + 4, l.ContentHeight());
    dc.SetPen(*wxTRANSPARENT_PEN);

    const BYTE* data = m_Model.Data();
    const UINT length = m_Model.GetLength();
    const UINT perRow = l.BytesPerRow;
    const int scroll = m_Model.GetScrollX();
    const int w = l.CharWidth;
    const int h = l.RowHeight;
    const int height = std::min(l.ContentHeight(), client.GetHeight());
    const ULONGLONG firstByte = static_cast<ULONGLONG>(m_Model.GetTopRow()) * perRow;
    const bool focused = HasFocus();
    UINT selStart = 0, selEnd = 0;
    const bool selection = m_Model.GetSelection(&selStart, &selEnd) && (m_Model.IsMultiLine() || focused);
    UINT highStart = 0, highEnd = 0;
    const bool highlight = m_Model.GetHighlight(&highStart, &highEnd);
    static const char digits[] = "0123456789ABCDEF";

    if (m_Model.ShowsAddress()) {
        const int left = l.ContentLeft + l.AddressLeft - scroll;
        dc.SetBrush(wxBrush(m_AddressBackground));
        dc.DrawRectangle(left, l.ContentTop, l.AddressWidth - 5, height);
        dc.SetTextForeground(m_AddressText);
        dc.SetTextBackground(m_AddressBackground);
        for (int row = 0; row < l.VisibleRows; ++row) {
            const ULONGLONG at = firstByte + static_cast<ULONGLONG>(row) * perRow;
            if (at >= length)
                break;
            dc.DrawText(wxString::Format("%0*llX", static_cast<int>(m_Model.GetAddressDigits()), at), left, l.ContentTop + row * h);
        }
    }

    const int hexLeft = l.ContentLeft + l.HexLeft - scroll;
    dc.SetBrush(wxBrush(m_HexBackground));
    dc.DrawRectangle(hexLeft, l.ContentTop, l.HexWidth - 5 + 2, height);
    DrawHighlightOutline(dc, true);
    dc.SetPen(*wxTRANSPARENT_PEN);
    const wxColour& selBackground = focused ? m_FocusedSelectionBackground : m_SelectionBackground;
    const wxColour& selText = focused ? m_FocusedSelectionText : m_SelectionText;
    for (int row = 0; row < l.VisibleRows; ++row) {
        const ULONGLONG rowStart = firstByte + static_cast<ULONGLONG>(row) * perRow;
        if (rowStart >= length)
            break;
        const int y = l.ContentTop + row * h;
        const UINT count = static_cast<UINT>(std::min<ULONGLONG>(perRow, length - rowStart));
        for (UINT i = 0; i < count; ++i) {
            const UINT at = static_cast<UINT>(rowStart + i);
            const bool inHighlight = highlight && at >= highStart && at <= highEnd;
            const char pair[3] = {digits[data[at] >> 4], digits[data[at] & 0x0F], 0};
            dc.SetTextForeground(inHighlight ? m_HighlightText : m_HexText);
            dc.DrawText(pair, hexLeft + static_cast<int>(3 * i) * w, y);
        }
        if (selection && selEnd >= rowStart && selStart < rowStart + count) {
            const UINT from = static_cast<UINT>(std::max<ULONGLONG>(selStart, rowStart) - rowStart);
            const UINT to = static_cast<UINT>(std::min<ULONGLONG>(selEnd, rowStart + count - 1) - rowStart);
            const int x1 = hexLeft + static_cast<int>(3 * from) * w;
            const int x2 = hexLeft + static_cast<int>(3 * to + 2) * w;
            dc.SetBrush(wxBrush(selBackground));
            dc.DrawRectangle(x1, y + 1, x2 - x1 + 1, h - 1);
            dc.SetTextForeground(selText);
            for (UINT i = from; i <= to; ++i) {
                const UINT at = static_cast<UINT>(rowStart + i);
                const char pair[3] = {digits[data[at] >> 4], digits[data[at] & 0x0F], 0};
                dc.DrawText(pair, hexLeft + static_cast<int>(3 * i) * w, y);
            }
        }
    }
    DrawHighlightOutline(dc, false);

    if (m_Model.ShowsAscii()) {
        const int left = l.ContentLeft + l.AsciiLeft - scroll;
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(m_AsciiBackground));
        dc.DrawRectangle(left, l.ContentTop, l.AsciiWidth, height);
        dc.SetTextForeground(m_AsciiText);
        for (int row = 0; row < l.VisibleRows; ++row) {
            const ULONGLONG rowStart = firstByte + static_cast<ULONGLONG>(row) * perRow;
            if (rowStart >= length)
                break;
            const UINT count = static_cast<UINT>(std::min<ULONGLONG>(perRow, length - rowStart));
            std::string text(count, '.');
            for (UINT i = 0; i < count; ++i) {
                const BYTE byte = data[rowStart + i];
                if (byte >= 0x20 && byte < 0x7F)
                    text[i] = static_cast<char>(byte);
            }
            dc.DrawText(wxString::FromAscii(text.c_str()), left, l.ContentTop + row * h);
        }
    }
}
