#include "StatisticsListGrid.h"

#include <wx/dc.h>
#include <wx/settings.h>

#include <cstdio>
#include <vector>

#include "AddressPictureRenderer.h"
#include "FileTime.h"
#include "FittedTextRenderer.h"
#include "ListCellFormat.h"
#include "PercentBar.h"
#include "StatisticsListModel.h"
#include "WindowText.h"

namespace {

wxColour FromColourRef(COLORREF colour)
{
    return wxColour(static_cast<unsigned char>(colour & 0xFF), static_cast<unsigned char>((colour >> 8) & 0xFF),
                    static_cast<unsigned char>((colour >> 16) & 0xFF));
}

wxRect FromRect(const RECT& rect)
{
    return wxRect(static_cast<int>(rect.left), static_cast<int>(rect.top), static_cast<int>(rect.right - rect.left),
                  static_cast<int>(rect.bottom - rect.top));
}

}  // namespace

// Draws a share cell: the bar from the cell's left edge, framed under a text, and the label over it.
class CListBarRenderer : public wxGridCellStringRenderer {
public:
    void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
              bool isSelected) override
    {
        wxGridCellRenderer::Draw(grid, attr, dc, rect, row, col, isSelected);
        const auto* listGrid = dynamic_cast<const CStatisticsListGrid*>(&grid);
        if (listGrid == nullptr || row >= listGrid->List().GetRowCount())
            return;
        const STATISTICS_LIST_CELL& cell = listGrid->List().GetCell(row, col);
        dc.SetFont(attr.GetFont());
        const wxString label =
            FitGridCellText(dc, WindowText(cell.Label.empty() ? cell.Text : cell.Label), rect.width - 2, wxALIGN_LEFT);
        const wxSize extent = dc.GetTextExtent(label);
        const RECT area{rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
        const PERCENT_BAR_LAYOUT layout =
            LayoutPercentBar(area, std::max(0, cell.BarPercent), extent.x, !label.empty());
        const wxRect bar = FromRect(layout.Bar);
        dc.GradientFillLinear(bar, FromColourRef(PERCENT_BAR_START_COLOUR), FromColourRef(PERCENT_BAR_END_COLOUR),
                              wxEAST);
        if (layout.Framed) {
            dc.SetPen(wxPen(FromColourRef(PERCENT_BAR_FRAME_COLOUR)));
            dc.SetBrush(*wxTRANSPARENT_BRUSH);
            dc.DrawRectangle(bar);
        }
        // The text over the bar in the row's own colour (the bar stays light under a selected
        // row), over the rest of the cell in the cell's colour.
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        const int top = rect.y + (rect.height - extent.y) / 2;
        const COLORREF own = listGrid->List().GetRowColour(row);
        const wxColour barText =
            own != LIST_WINDOW_TEXT_COLOUR ? FromColourRef(own) : wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
        {
            wxDCClipper clip(dc, bar.Intersect(rect));
            dc.SetTextForeground(barText);
            dc.DrawText(label, layout.TextLeft, top);
        }
        if (layout.DrawRest) {
            wxDCClipper clip(dc, FromRect(layout.Rest).Intersect(rect));
            dc.SetTextForeground(attr.GetTextColour());
            dc.DrawText(label, layout.TextLeft, top);
        }
    }
};

// The control's view of the list: it reads the texts the list formatted at its last refresh.
class CStatisticsListGrid::Table : public wxGridTableBase {
public:
    explicit Table(CStatisticsList& list) : m_List(list)
    {
        m_Bar = new CListBarRenderer;
    }
    ~Table() override { m_Bar->DecRef(); }

    int m_RowCount = 0;

    int GetNumberRows() override { return m_RowCount; }
    int GetNumberCols() override { return m_List.GetColumnCount(); }
    wxString GetValue(int row, int col) override
    {
        if (row < 0 || row >= m_List.GetRowCount() || col < 0 || col >= m_List.GetColumnCount())
            return wxString();
        return WindowText(m_List.GetCell(row, col).Text);
    }
    void SetValue(int, int, const wxString&) override {}
    bool IsEmptyCell(int row, int col) override { return GetValue(row, col).empty(); }
    wxString GetColLabelValue(int col) override
    {
        if (col < 0 || col >= m_List.GetColumnCount())
            return wxString();
        return wxString::FromUTF8(StatisticsListHeadingName(&m_List.GetColumn(0), col));
    }
    bool CanHaveAttributes() override { return true; }
    wxGridCellAttr* GetAttr(int row, int col, wxGridCellAttr::wxAttrKind) override
    {
        auto* attr = new wxGridCellAttr;
        const bool known = col >= 0 && col < m_List.GetColumnCount();
        const STATISTICS_LIST_COLUMN* column = known ? &m_List.GetColumn(col) : nullptr;
        attr->SetAlignment(column != nullptr && column->RightAligned ? wxALIGN_RIGHT : wxALIGN_LEFT, wxALIGN_CENTRE);
        attr->SetOverflow(false);
        if (row >= 0 && row < m_List.GetRowCount()) {
            const COLORREF colour = m_List.GetRowColour(row);
            if (colour != LIST_WINDOW_TEXT_COLOUR)
                attr->SetTextColour(FromColourRef(colour));
        }
        if (column != nullptr && column->Bar) {
            m_Bar->IncRef();
            attr->SetRenderer(m_Bar);
        } else if (known && row >= 0 && row < m_List.GetRowCount()) {
            if (const std::optional<ADDRESS_PICTURE>& picture = m_List.GetCell(row, col).Picture) {
                CAddressPictureRenderer* renderer = CAddressPictureRenderer::Of(*picture);
                renderer->IncRef();
                attr->SetRenderer(renderer);
            }
        }
        if (const auto* grid = dynamic_cast<const CListGridCtrl*>(GetView()))
            grid->ApplyRowLook(attr, row);
        return attr;
    }

private:
    CStatisticsList& m_List;
    CListBarRenderer* m_Bar = nullptr;
};

CStatisticsListGrid::CStatisticsListGrid(wxWindow* parent, wxWindowID id, CStatisticsList& list)
    : CListGridCtrl(parent, id), m_List(list)
{
    m_Table = new Table(m_List);
    SetTable(m_Table, true, wxGridSelectRows);
    const int count = m_List.GetColumnCount();
    std::vector<std::string> headings(static_cast<size_t>(count));
    std::vector<LIST_GRID_COLUMN> columns(static_cast<size_t>(count));
    // A time with its microseconds is wider, in this display's font, than the stated widths.
    const std::string widestTime = FormatListTimestamp(m_List.Services(), FILETIME_WIDEST_TEXT);
    for (int i = 0; i < count; ++i) {
        const STATISTICS_LIST_COLUMN& column = m_List.GetColumn(i);
        headings[static_cast<size_t>(i)] = StatisticsListHeadingName(&m_List.GetColumn(0), i);
        columns[static_cast<size_t>(i)] = {headings[static_cast<size_t>(i)].c_str(), column.RightAligned,
                                           column.Width, column.Time ? widestTime.c_str() : nullptr};
    }
    SetupColumns(columns.data(), count);
    Bind(wxEVT_GRID_SELECT_CELL, [this](wxGridEvent& event) {
        event.Skip();
        if (m_bSyncing)
            return;
        m_List.SetCurrentRow(event.GetRow());
        if (m_RowChanged)
            m_RowChanged();
    });
    SyncWithList();
}

void CStatisticsListGrid::SyncWithList()
{
    m_bSyncing = true;
    const int rows = m_List.GetRowCount();
    m_Table->m_RowCount = rows;
    SyncRowCount(rows);
    const int column = m_List.GetSortColumn();
    SetSortIndicator(true, column, -1, m_List.IsAscending());
    const int current = m_List.GetCurrentRow();
    if (current >= 0 && current < rows && current != GetGridCursorRow())
        SetGridCursor(current, std::max(0, GetGridCursorCol()));
    m_bSyncing = false;
}

// The bars' labels and lengths and the address pictures besides the row's colour.
std::string CStatisticsListGrid::DrawnRowLook(int row)
{
    std::string look = GetRowColor(row);
    if (row < 0 || row >= m_List.GetRowCount())
        return look;
    for (int column = 0; column < m_List.GetColumnCount(); ++column) {
        const STATISTICS_LIST_CELL& cell = m_List.GetCell(row, column);
        if (cell.BarPercent >= 0)
            look += '\x1f' + cell.Label + '\x1f' + std::to_string(cell.BarPercent);
        if (cell.Picture)
            look += '\x1f' + std::to_string(static_cast<int>(*cell.Picture));
    }
    return look;
}

void CStatisticsListGrid::SortRows(int column, bool ascending)
{
    const int before = m_List.GetCurrentRow();
    m_List.SetSortState(column, ascending);
    m_List.Resort();
    ClearSelection();
    SyncWithList();
    if (m_List.GetCurrentRow() != before && m_RowChanged)
        m_RowChanged();
}

wxString CStatisticsListGrid::GetPrintHeading(int column)
{
    if (column < 0 || column >= m_List.GetColumnCount())
        return wxString();
    const std::string lower = m_List.GetColumn(column).Lower;
    int first = column;
    while (first > 0 && m_List.GetColumn(first).Upper[0] == '\0')
        --first;
    const std::string upper = m_List.GetColumn(first).Upper;
    if (lower.empty() || upper.empty())
        return WindowText(lower.empty() ? upper : lower);
    return WindowText(upper + "\n" + lower);
}

std::string CStatisticsListGrid::GetRowColor(int row)
{
    if (row < 0 || row >= m_List.GetRowCount())
        return std::string();
    const COLORREF colour = m_List.GetRowColour(row);
    if (colour == LIST_WINDOW_TEXT_COLOUR)
        return std::string();
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", static_cast<unsigned>(colour & 0xFF),
                  static_cast<unsigned>((colour >> 8) & 0xFF), static_cast<unsigned>((colour >> 16) & 0xFF));
    return text;
}
