#include "DecodedTreeCtrl.h"

#include <algorithm>
#include <iterator>

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/renderer.h>
#include <wx/settings.h>

#include "DecodedPacketModel.h"
#include "ProtocolDecoder.h"
#include "WindowText.h"

namespace {

constexpr int kImageSize = 16;
// Space between a column's edge and its text.
constexpr int kPadding = 4;
// The labels' column in a narrow pane: the value column starts within this share of the pane,
// and the labels keep at least the least width.
constexpr int kValueStartPercent = 60;
constexpr int kLeastLabelWidth = 80;

wxColour ColourOf(COLORREF colour)
{
    return wxColour(static_cast<unsigned char>(colour & 0xFF), static_cast<unsigned char>((colour >> 8) & 0xFF),
                    static_cast<unsigned char>((colour >> 16) & 0xFF));
}

// The seven line icons, drawn rather than loaded so that they look the same under every theme:
// link-layer node, protocol node, packet summary node, summary line, field, text dump, hex dump.
wxBitmap DrawImage(int image)
{
    const wxColour key(255, 0, 255);
    wxBitmap bitmap(kImageSize, kImageSize, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(key));
        dc.Clear();
        dc.SetPen(*wxTRANSPARENT_PEN);
        switch (image) {
        case DECODE_IMAGE_LINK_LAYER:
            dc.SetBrush(wxBrush(wxColour(96, 112, 136)));
            dc.DrawRectangle(1, 4, 14, 9);
            dc.SetBrush(wxBrush(wxColour(200, 210, 225)));
            for (int x = 3; x < 14; x += 3)
                dc.DrawRectangle(x, 13, 2, 2);
            break;
        case DECODE_IMAGE_PROTOCOL:
            dc.SetBrush(wxBrush(wxColour(52, 101, 164)));
            dc.DrawRoundedRectangle(1, 2, 14, 12, 2);
            dc.SetBrush(wxBrush(wxColour(170, 200, 240)));
            dc.DrawRectangle(4, 5, 8, 2);
            dc.DrawRectangle(4, 9, 6, 2);
            break;
        case DECODE_IMAGE_SUMMARY:
            dc.SetBrush(wxBrush(wxColour(78, 154, 6)));
            dc.DrawCircle(8, 8, 7);
            dc.SetBrush(*wxWHITE_BRUSH);
            dc.DrawRectangle(7, 7, 2, 6);
            dc.DrawRectangle(7, 4, 2, 2);
            break;
        case DECODE_IMAGE_SUMMARY_LINE:
            dc.SetBrush(wxBrush(wxColour(115, 185, 60)));
            dc.DrawCircle(8, 8, 3);
            break;
        case DECODE_IMAGE_FIELD:
            dc.SetBrush(wxBrush(wxColour(120, 140, 170)));
            dc.DrawRectangle(5, 5, 6, 6);
            break;
        case DECODE_IMAGE_TEXT_DUMP:
            dc.SetBrush(wxBrush(wxColour(140, 110, 60)));
            for (int y = 3; y < 14; y += 3)
                dc.DrawRectangle(3, y, y == 12 ? 6 : 10, 2);
            break;
        default:
            dc.SetBrush(wxBrush(wxColour(117, 80, 123)));
            for (int y = 3; y < 14; y += 3)
                for (int x = 2; x < 14; x += 4)
                    dc.DrawRectangle(x, y, 3, 2);
            break;
        }
    }
    bitmap.SetMask(new wxMask(bitmap, key));
    return bitmap;
}

}  // namespace

CDecodedTreeCtrl::CDecodedTreeCtrl(wxWindow* parent, wxWindowID id, CDecodedPacketModel& model)
    : CScrollRoom(parent, id, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS | wxBORDER_THEME | wxHSCROLL | wxVSCROLL),
      m_Model(model)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOX));
    m_NormalFont = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    m_BoldFont = m_NormalFont.Bold();
    m_FixedFont = wxFont(wxFontInfo(m_NormalFont.GetPointSize()).Family(wxFONTFAMILY_TELETYPE).FaceName("Courier New"));
    if (!m_FixedFont.IsOk() || !m_FixedFont.IsFixedWidth())
        m_FixedFont = wxFont(wxFontInfo(m_NormalFont.GetPointSize()).Family(wxFONTFAMILY_TELETYPE));
    int height = kImageSize;
    for (const wxFont* font : {&m_NormalFont, &m_BoldFont, &m_FixedFont}) {
        SetFont(*font);
        height = std::max(height, GetCharHeight());
    }
    SetFont(m_NormalFont);
    m_RowHeight = height + 4;
    m_Indent = kImageSize + 2;
    for (int column = 0; column < TREE_COLUMN_COUNT; ++column)
        m_FittedWidths[column] = m_ColumnWidths[column] = DECODE_TREE_COLUMNS[column].width;
    MakeImages();
    // Whole rows vertically, so that the top row is the view start; fine steps sideways.
    SetScrollRate(8, m_RowHeight);

    Bind(wxEVT_PAINT, &CDecodedTreeCtrl::OnPaint, this);
    // A narrower or wider pane moves the value column.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        const int valueLeft = m_ColumnWidths[0] + m_ColumnWidths[1];
        FitColumnsToPane();
        if (m_ColumnWidths[0] + m_ColumnWidths[1] != valueLeft) {
            UpdateVirtualSize();
            Refresh(false);
        }
    });
    Bind(wxEVT_LEFT_DOWN, &CDecodedTreeCtrl::OnLeftDown, this);
    Bind(wxEVT_LEFT_DCLICK, &CDecodedTreeCtrl::OnLeftDClick, this);
    Bind(wxEVT_RIGHT_UP, &CDecodedTreeCtrl::OnRightUp, this);
    Bind(wxEVT_KEY_DOWN, &CDecodedTreeCtrl::OnKeyDown, this);
    Bind(wxEVT_SET_FOCUS, &CDecodedTreeCtrl::OnFocus, this);
    Bind(wxEVT_KILL_FOCUS, &CDecodedTreeCtrl::OnFocus, this);
    Bind(wxEVT_SCROLLWIN_TOP, &CDecodedTreeCtrl::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_BOTTOM, &CDecodedTreeCtrl::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_LINEUP, &CDecodedTreeCtrl::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_LINEDOWN, &CDecodedTreeCtrl::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_PAGEUP, &CDecodedTreeCtrl::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_PAGEDOWN, &CDecodedTreeCtrl::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_THUMBTRACK, &CDecodedTreeCtrl::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_THUMBRELEASE, &CDecodedTreeCtrl::OnScroll, this);
    Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& event) {
        event.Skip();
        CallAfter([this] { RememberTopLine(); });
    });
}

void CDecodedTreeCtrl::MakeImages()
{
    m_Images.clear();
    for (int image = 0; image <= DECODE_IMAGE_HEX_DUMP; ++image)
        m_Images.push_back(DrawImage(image));
}

const wxFont& CDecodedTreeCtrl::FontOf(int font) const
{
    switch (static_cast<TreeFont>(font)) {
    case TreeFont::Bold:
        return m_BoldFont;
    case TreeFont::Fixed:
        return m_FixedFont;
    default:
        return m_NormalFont;
    }
}

int CDecodedTreeCtrl::IndentOf(HTREEITEM item) const
{
    return kPadding + m_Model.GetTree().GetItemDepth(item) * m_Indent;
}

int CDecodedTreeCtrl::TextLeftOf(HTREEITEM item) const
{
    return IndentOf(item) + m_Indent + kImageSize + kPadding;
}

// The stated widths hold the lines in the fonts they were chosen for; other fonts need more. The
// columns never narrow again, so that they keep still from frame to frame.
void CDecodedTreeCtrl::FitColumnsToRows()
{
    const COXTreeCtrl& tree = m_Model.GetTree();
    wxClientDC dc(this);
    for (HTREEITEM item : m_Model.ShownRows()) {
        for (int column = 0; column < TREE_COLUMN_COUNT - 1; ++column) {
            const std::string_view value = tree.GetItemText(item, column);
            if (value.empty())
                continue;
            const int most = DECODE_TREE_COLUMNS[column].width * 3 / 2;
            if (m_FittedWidths[column] >= most)
                continue;
            dc.SetFont(FontOf(static_cast<int>(tree.GetItemFont(item, column))));
            const int text = dc.GetTextExtent(WindowText(value)).x;
            const int needed = (column == 0 ? TextLeftOf(item) : kPadding) + text + kPadding;
            m_FittedWidths[column] = std::min(most, std::max(m_FittedWidths[column], needed));
        }
    }
}

void CDecodedTreeCtrl::FitColumnsToPane()
{
    std::copy(std::begin(m_FittedWidths), std::end(m_FittedWidths), std::begin(m_ColumnWidths));
    const int width = GetClientSize().x;
    if (width <= 0)
        return;
    const int labels = width * kValueStartPercent / 100 - m_ColumnWidths[1];
    if (m_ColumnWidths[0] > labels)
        m_ColumnWidths[0] = std::max(std::min(kLeastLabelWidth, m_FittedWidths[0]), labels);
}

void CDecodedTreeCtrl::UpdateVirtualSize()
{
    int width = 0;
    for (int column : m_ColumnWidths)
        width += column;
    SetVirtualSize(width, static_cast<int>(m_Model.ShownRows().size()) * m_RowHeight);
}

void CDecodedTreeCtrl::ModelChanged()
{
    FitColumnsToRows();
    FitColumnsToPane();
    UpdateVirtualSize();
    const int top = m_Model.RowOf(m_Model.GetFirstVisibleItem());
    int x = 0;
    GetViewStart(&x, nullptr);
    Scroll(x, top > 0 ? top : 0);
    Refresh(false);
}

int CDecodedTreeCtrl::GetTopRow() const
{
    int y = 0;
    GetViewStart(nullptr, &y);
    return y;
}

wxRect CDecodedTreeCtrl::GetRowRect(int row) const
{
    const int width = std::max(GetClientSize().x, GetVirtualSize().x);
    wxPoint at = CalcScrolledPosition(wxPoint(0, row * m_RowHeight));
    return wxRect(at.x, at.y, width, m_RowHeight);
}

int CDecodedTreeCtrl::HitRow(const wxPoint& point) const
{
    const wxPoint at = CalcUnscrolledPosition(point);
    const int row = at.y / m_RowHeight;
    return at.y >= 0 && row < static_cast<int>(m_Model.ShownRows().size()) ? row : -1;
}

void CDecodedTreeCtrl::RememberTopLine()
{
    const auto& rows = m_Model.ShownRows();
    const int top = GetTopRow();
    m_Model.SetFirstVisibleItem(top >= 0 && top < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(top)] : 0);
}

void CDecodedTreeCtrl::DoScroll(int x, int y)
{
    CScrollRoom::DoScroll(x, y);
    RememberTopLine();
}

void CDecodedTreeCtrl::OnScroll(wxScrollWinEvent& event)
{
    event.Skip();
    CallAfter([this] { RememberTopLine(); });
}

void CDecodedTreeCtrl::EnsureCaretVisible()
{
    const int row = m_Model.RowOf(m_Model.GetCaret());
    if (row < 0)
        return;
    const int top = GetTopRow();
    const int visible = std::max(1, GetClientSize().y / m_RowHeight);
    int x = 0;
    GetViewStart(&x, nullptr);
    if (row < top)
        Scroll(x, row);
    else if (row >= top + visible)
        Scroll(x, row - visible + 1);
    RememberTopLine();
}

void CDecodedTreeCtrl::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    PrepareDC(dc);
    const wxColour background = wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOX);
    const wxColour text = wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOXTEXT);
    const wxColour selectedText = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT);
    const wxSize client = GetClientSize();
    const wxPoint origin = CalcUnscrolledPosition(wxPoint(0, 0));
    const int width = std::max(client.x + origin.x, GetVirtualSize().x);
    dc.SetBackground(wxBrush(background));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(background));
    dc.DrawRectangle(origin.x, origin.y, client.x, client.y);

    const COXTreeCtrl& tree = m_Model.GetTree();
    const auto& rows = m_Model.ShownRows();
    const int first = std::max(0, origin.y / m_RowHeight);
    const int last = std::min(static_cast<int>(rows.size()), (origin.y + client.y) / m_RowHeight + 1);
    wxRendererNative& renderer = wxRendererNative::Get();
    const bool focused = HasFocus();
    for (int row = first; row < last; ++row) {
        const HTREEITEM item = rows[static_cast<size_t>(row)];
        const wxRect rect(0, row * m_RowHeight, width, m_RowHeight);
        const bool selected = m_Model.IsItemSelected(item);
        const bool caret = item == m_Model.GetCaret();
        if (selected) {
            int flags = wxCONTROL_SELECTED;
            if (focused)
                flags |= wxCONTROL_FOCUSED;
            if (caret)
                flags |= wxCONTROL_CURRENT;
            renderer.DrawItemSelectionRect(this, dc, rect, flags);
        }
        else if (caret && focused)
            renderer.DrawFocusRect(this, dc, rect);

        int x = IndentOf(item);
        if (tree.GetChildItem(item) != 0) {
            const wxRect button(x, rect.y + (m_RowHeight - 12) / 2, 12, 12);
            renderer.DrawTreeItemButton(this, dc, button, tree.IsExpanded(item) ? static_cast<int>(wxCONTROL_EXPANDED) : 0);
        }
        x += m_Indent;
        const int image = tree.GetItemImage(item);
        if (image >= 0 && image < static_cast<int>(m_Images.size()))
            dc.DrawBitmap(m_Images[static_cast<size_t>(image)], x, rect.y + (m_RowHeight - kImageSize) / 2, true);
        x += kImageSize + kPadding;

        // Column 0 in the line's colour; black, the decoders' default, is the theme's text colour.
        const COLORREF colour = tree.GetItemColor(item);
        const wxColour labelColour = selected ? selectedText : colour == 0 ? text : ColourOf(colour);
        int columnLeft = 0;
        for (int column = 0; column < TREE_COLUMN_COUNT; ++column) {
            const int columnRight = columnLeft + m_ColumnWidths[column];
            const std::string_view value = tree.GetItemText(item, column);
            if (!value.empty()) {
                dc.SetFont(FontOf(static_cast<int>(tree.GetItemFont(item, column))));
                dc.SetTextForeground(column == 0 ? labelColour : selected ? selectedText : text);
                const wxString label = WindowText(value);
                const int left = column == 0 ? x : columnLeft + kPadding;
                // The last column runs to the end of the row; the others stop at their edge.
                const int right = column == TREE_COLUMN_COUNT - 1 ? width : columnRight - kPadding;
                const wxRect cell(left, rect.y, std::max(0, right - left), m_RowHeight);
                wxDCClipper clip(dc, cell);
                const wxSize extent = dc.GetTextExtent(label);
                const int textX = DECODE_TREE_COLUMNS[column].rightAligned ? right - extent.x : left;
                dc.DrawText(label, textX, rect.y + (m_RowHeight - extent.y) / 2);
            }
            columnLeft = columnRight;
        }
    }
    RememberTopLine();
}

void CDecodedTreeCtrl::ChooseRow(int row, bool shift, bool control)
{
    const auto& rows = m_Model.ShownRows();
    if (row < 0 || row >= static_cast<int>(rows.size()))
        return;
    const HTREEITEM item = rows[static_cast<size_t>(row)];
    if (shift)
        m_Model.SelectRange(item);
    else if (control)
        m_Model.ToggleSelection(item);
    else
        m_Model.SelectOnly(item);
    EnsureCaretVisible();
    AfterUserChange();
}

void CDecodedTreeCtrl::AfterUserChange()
{
    Refresh(false);
    if (OnSelectionChanged)
        OnSelectionChanged();
}

void CDecodedTreeCtrl::OnLeftDown(wxMouseEvent& event)
{
    SetFocus();
    if (OnUserInput)
        OnUserInput();
    const int row = HitRow(event.GetPosition());
    if (row < 0)
        return;
    const HTREEITEM item = m_Model.ShownRows()[static_cast<size_t>(row)];
    const int x = CalcUnscrolledPosition(event.GetPosition()).x;
    const int indent = IndentOf(item);
    if (m_Model.GetTree().GetChildItem(item) != 0 && x >= indent && x < indent + m_Indent) {
        m_Model.ToggleExpanded(item);
        ModelChanged();
        AfterUserChange();
        return;
    }
    ChooseRow(row, event.ShiftDown(), event.ControlDown());
}

void CDecodedTreeCtrl::OnLeftDClick(wxMouseEvent& event)
{
    const int row = HitRow(event.GetPosition());
    if (row < 0)
        return;
    m_Model.ToggleExpanded(m_Model.ShownRows()[static_cast<size_t>(row)]);
    ModelChanged();
    AfterUserChange();
}

void CDecodedTreeCtrl::OnRightUp(wxMouseEvent& event)
{
    if (OnUserInput)
        OnUserInput();
    const int row = HitRow(event.GetPosition());
    // A right click on a line outside the selection selects it, as list controls do.
    if (row >= 0 && !m_Model.IsItemSelected(m_Model.ShownRows()[static_cast<size_t>(row)]))
        ChooseRow(row, false, false);
    if (OnContextMenu)
        OnContextMenu(event.GetPosition());
}

void CDecodedTreeCtrl::OnKeyDown(wxKeyEvent& event)
{
    if (OnUserInput)
        OnUserInput();
    const auto& rows = m_Model.ShownRows();
    const int count = static_cast<int>(rows.size());
    if (count == 0) {
        event.Skip();
        return;
    }
    const HTREEITEM caret = m_Model.GetCaret();
    const int row = std::max(0, m_Model.RowOf(caret));
    const int page = std::max(1, GetClientSize().y / m_RowHeight - 1);
    const COXTreeCtrl& tree = m_Model.GetTree();
    int target = -1;
    switch (event.GetKeyCode()) {
    case WXK_UP:
        target = row - 1;
        break;
    case WXK_DOWN:
        target = row + 1;
        break;
    case WXK_PAGEUP:
        target = std::max(0, row - page);
        break;
    case WXK_PAGEDOWN:
        target = std::min(count - 1, row + page);
        break;
    case WXK_HOME:
        target = 0;
        break;
    case WXK_END:
        target = count - 1;
        break;
    case WXK_LEFT:
        if (tree.GetChildItem(caret) != 0 && tree.IsExpanded(caret)) {
            m_Model.ToggleExpanded(caret);
            ModelChanged();
            AfterUserChange();
            return;
        }
        target = m_Model.RowOf(tree.GetParentItem(caret));
        break;
    case WXK_RIGHT:
        if (tree.GetChildItem(caret) != 0 && !tree.IsExpanded(caret)) {
            m_Model.ToggleExpanded(caret);
            ModelChanged();
            AfterUserChange();
            return;
        }
        target = tree.GetChildItem(caret) != 0 ? row + 1 : -1;
        break;
    case WXK_SPACE:
        if (event.ControlDown()) {
            m_Model.ToggleSelection(caret);
            AfterUserChange();
            return;
        }
        break;
    default:
        break;
    }
    if (target < 0 || target >= count) {
        event.Skip();
        return;
    }
    ChooseRow(target, event.ShiftDown(), false);
}

void CDecodedTreeCtrl::OnFocus(wxFocusEvent& event)
{
    Refresh(false);
    event.Skip();
}
