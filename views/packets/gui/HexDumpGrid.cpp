#include "HexDumpGrid.h"

#include <algorithm>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dcclient.h>
#include <wx/settings.h>

#include "FittedTextRenderer.h"

namespace {

const wxColour kOddRowColour(255, 255, 128);

}  // namespace

class CHexDumpGrid::Table : public wxGridTableBase {
public:
    explicit Table(CHexDumpGrid& grid) : m_Grid(grid) {}

    int GetNumberRows() override { return static_cast<int>(m_Grid.m_Rows.GetRowCount()); }
    int GetNumberCols() override { return HEX_COLUMN_COUNT; }
    wxString GetValue(int row, int col) override { return wxString::FromAscii(m_Grid.m_Rows.CellText(row, col).c_str()); }
    void SetValue(int, int, const wxString&) override {}
    wxString GetRowLabelValue(int row) override { return CHexDumpRows::RowHeading(row); }
    wxString GetColLabelValue(int col) override
    {
        return col < HEX_TEXT_COLUMN ? wxString::Format("%X", col) : wxString("ASCII");
    }
    bool CanHaveAttributes() override { return true; }
    wxGridCellAttr* GetAttr(int row, int col, wxGridCellAttr::wxAttrKind) override
    {
        auto* attr = new wxGridCellAttr;
        if (m_Grid.m_Rows.IsHighlighted(row, col)) {
            // The grid keeps the focus colours only while it has the focus, as a list does.
            const bool focused = m_Grid.HasFocus() || m_Grid.GetGridWindow()->HasFocus();
            // Without the focus: the button face, darkened, since many themes paint it as light as
            // the window and the range would vanish.
            attr->SetBackgroundColour(focused ? wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT)
                                              : wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE).ChangeLightness(82));
            attr->SetTextColour(wxSystemSettings::GetColour(focused ? wxSYS_COLOUR_HIGHLIGHTTEXT : wxSYS_COLOUR_WINDOWTEXT));
        } else {
            attr->SetBackgroundColour(row % 2 == 1 ? kOddRowColour : wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
            attr->SetTextColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
        }
        attr->SetAlignment(col < HEX_TEXT_COLUMN ? wxALIGN_CENTRE : wxALIGN_LEFT, wxALIGN_CENTRE);
        return attr;
    }

private:
    CHexDumpGrid& m_Grid;
};

CHexDumpGrid::CHexDumpGrid(wxWindow* parent, wxWindowID id)
    : CScrollRoom(parent, id, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS | wxBORDER_NONE)
{
    m_Table = new Table(*this);
    SetTable(m_Table, true, wxGridSelectCells);
    UseFittedCellTexts(*this);
    const wxFont font(wxFontInfo(wxSize(0, FromDIP(15))).Family(wxFONTFAMILY_TELETYPE).FaceName("Courier New"));
    SetDefaultCellFont(font);
    SetLabelFont(font);
    SetLabelTextColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    SetDefaultCellTextColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    SetDefaultRowSize(std::max(FromDIP(18), GetCharHeight() + FromDIP(4)), true);
    SetColLabelSize(FromDIP(18));
    DisableDragColSize();
    DisableDragRowSize();
    EnableEditing(false);
    SetCellHighlightPenWidth(0);
    SetCellHighlightROPenWidth(0);

    wxClientDC dc(this);
    dc.SetFont(font);
    const int digitWidth = dc.GetTextExtent("00").GetWidth();
    SetRowLabelSize(std::max(FromDIP(40), dc.GetTextExtent("00000").GetWidth() + FromDIP(8)));
    for (int column = 0; column < HEX_TEXT_COLUMN; ++column)
        SetColSize(column, std::max(FromDIP(25), digitWidth + FromDIP(8)));
    SetColSize(HEX_TEXT_COLUMN, std::max(FromDIP(200), dc.GetTextExtent(wxString('W', 16)).GetWidth() + FromDIP(12)));

    Bind(wxEVT_GRID_CELL_LEFT_CLICK, [this](wxGridEvent& event) {
        ClickByte(event.GetRow(), event.GetCol());
        event.Skip();
    });
    // Double clicks do nothing beyond the click itself.
    Bind(wxEVT_GRID_CELL_LEFT_DCLICK, [](wxGridEvent&) {});
    auto refocus = [this](wxFocusEvent& event) {
        const HEX_CELL_SPAN& span = m_Rows.GetHighlight();
        if (!span.IsEmpty())
            RefreshRows(span.FirstRow, span.LastRow);
        event.Skip();
    };
    GetGridWindow()->Bind(wxEVT_SET_FOCUS, refocus);
    GetGridWindow()->Bind(wxEVT_KILL_FOCUS, refocus);
}

void CHexDumpGrid::SyncRows()
{
    const int rows = static_cast<int>(m_Rows.GetRowCount());
    const int shown = GetNumberRows();
    if (rows > shown) {
        wxGridTableMessage message(m_Table, wxGRIDTABLE_NOTIFY_ROWS_APPENDED, rows - shown);
        ProcessTableMessage(message);
    } else if (rows < shown) {
        wxGridTableMessage message(m_Table, wxGRIDTABLE_NOTIFY_ROWS_DELETED, rows, shown - rows);
        ProcessTableMessage(message);
    }
    ForceRefresh();
}

void CHexDumpGrid::RefreshRows(LONG first, LONG last)
{
    if (first < 0 || last < first)
        return;
    const wxRect top = CellToRect(static_cast<int>(first), 0);
    const wxRect bottom = CellToRect(static_cast<int>(std::min<LONG>(last, GetNumberRows() - 1)), HEX_TEXT_COLUMN);
    int x = 0, y = 0;
    CalcScrolledPosition(0, top.GetTop(), &x, &y);
    GetGridWindow()->RefreshRect(wxRect(0, y, GetGridWindow()->GetClientSize().GetWidth(), bottom.GetBottom() - top.GetTop() + 1));
}

void CHexDumpGrid::LoadBytes(const BYTE* data, size_t length)
{
    ClearSelection();
    m_Rows.Load(data, length);
    SyncRows();
}

bool CHexDumpGrid::HighlightRange(FIELD_ITEM_DATA range)
{
    const HEX_CELL_SPAN before = m_Rows.GetHighlight();
    if (!m_Rows.Highlight(range))
        return false;
    const HEX_CELL_SPAN& after = m_Rows.GetHighlight();
    if (before.IsEmpty())
        RefreshRows(after.FirstRow, after.LastRow);
    else
        RefreshRows(std::min(before.FirstRow, after.FirstRow), std::max(before.LastRow, after.LastRow));
    if (after.FirstRow < GetNumberRows()) {
        // The cursor follows without moving the highlight: a cursor move is no click.
        SetGridCursor(static_cast<int>(after.FirstRow), static_cast<int>(after.FirstColumn));
        MakeCellVisible(static_cast<int>(after.FirstRow), static_cast<int>(after.FirstColumn));
    }
    return true;
}

void CHexDumpGrid::ResetHighlight()
{
    const HEX_CELL_SPAN before = m_Rows.GetHighlight();
    m_Rows.ResetHighlight();
    RefreshRows(before.FirstRow, before.LastRow);
}

void CHexDumpGrid::Clear()
{
    m_Rows.Clear();
    SyncRows();
}

void CHexDumpGrid::ClickByte(int row, int column)
{
    const HEX_FIELD_RANGE* found = m_Ranges.FindCell(row, column);
    if (found == nullptr)
        return;
    const HEX_FIELD_RANGE range = *found;
    HighlightRange(range.Range);
    if (m_OnLine)
        m_OnLine(range.Line);
}

void CHexDumpGrid::CopyToClipboard()
{
    const int current = GetGridCursorRow();
    {
        wxClipboardLocker locker;
        if (!locker)
            return;
        wxTheClipboard->SetData(new wxTextDataObject(wxString::FromAscii(m_Rows.CopyText().c_str())));
    }
    ClearSelection();
    if (current >= 0 && current < GetNumberRows())
        MakeCellVisible(current, 0);
}
