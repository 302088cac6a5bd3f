#include "SummaryGridWnd.h"

#include <wx/dc.h>
#include <wx/settings.h>

#include <algorithm>

#include "LookColours.h"
#include "FittedTextRenderer.h"
#include "PercentBar.h"
#include "SummaryGridRows.h"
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

// A counter cell with its share of the record's total as a bar under the counter's text.
class CSummaryBarRenderer : public wxGridCellStringRenderer {
public:
    void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
              bool isSelected) override
    {
        wxGridCellRenderer::Draw(grid, attr, dc, rect, row, col, isSelected);
        const auto* summary = dynamic_cast<const CSummaryGridWnd*>(&grid);
        if (summary == nullptr)
            return;
        const SUMMARY_CELL* cell = summary->Rows().GetCell(summary->RowOfShown(row), col);
        if (cell == nullptr)
            return;
        dc.SetFont(attr.GetFont());
        const wxString text = FitGridCellText(dc, WindowText(cell->Bar.GetText()), rect.width - 2, wxALIGN_LEFT);
        const wxSize extent = dc.GetTextExtent(text);
        const RECT area{rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
        const PERCENT_BAR_LAYOUT layout = LayoutPercentBar(area, cell->Bar.GetPercent(), extent.x, !text.empty());
        const wxRect bar = FromRect(layout.Bar);
        dc.GradientFillLinear(bar, FromColourRef(PERCENT_BAR_START_COLOUR), FromColourRef(PERCENT_BAR_END_COLOUR),
                              wxEAST);
        if (layout.Framed) {
            dc.SetPen(wxPen(FromColourRef(PERCENT_BAR_FRAME_COLOUR)));
            dc.SetBrush(*wxTRANSPARENT_BRUSH);
            dc.DrawRectangle(bar);
        }
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        dc.SetTextForeground(attr.GetTextColour());
        wxDCClipper clip(dc, rect);
        dc.DrawText(text, layout.TextLeft, rect.y + (rect.height - extent.y) / 2);
    }
};

// A cell of a group or text row: its text runs on to the right over the empty cells it needs, drawn
// once across them. wx's own run-on draws the text cell by cell, each piece clipped a pixel inside
// the cell it crosses into, so that the first pixel column of the next cell lost its strokes (a "0"
// turned into a "(" where a time crossed the column line).
class CSummaryRunOnRenderer : public wxGridCellStringRenderer {
public:
    void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
              bool isSelected) override
    {
        wxGridCellRenderer::Draw(grid, attr, dc, rect, row, col, isSelected);
        const wxString text = grid.GetCellValue(row, col);
        if (text.empty())
            return;
        int horizontal = wxALIGN_LEFT;
        int vertical = wxALIGN_CENTRE;
        attr.GetAlignment(&horizontal, &vertical);
        // The text keeps a pixel off each side of the cells it covers, as a cell's own text does.
        const int wanted = GetBestSize(grid, attr, dc, row, col).x + 2;
        wxGridTableBase& table = *grid.GetTable();
        wxRect area = rect;
        for (int next = col + 1; area.width < wanted && next < grid.GetNumberCols() && table.IsEmptyCell(row, next);
             ++next) {
            // The cell's ground first: the text goes over it, whichever of the two the grid painted last.
            grid.DrawCell(dc, wxGridCellCoords(row, next));
            area.width += grid.GetColSize(next);
            horizontal = wxALIGN_LEFT;
        }
        area.Deflate(1);
        SetTextColoursAndFont(grid, attr, dc, isSelected);
        wxDCClipper clip(dc, area);
        DrawFittedCellText(grid, dc, text, area, horizontal, vertical);
    }
};

class CSummaryGridWnd::Table : public wxGridTableBase {
public:
    explicit Table(CSummaryGridWnd& grid)
        : m_Grid(grid), m_Bar(new CSummaryBarRenderer), m_RunOn(new CSummaryRunOnRenderer)
    {
    }
    ~Table() override
    {
        m_Bar->DecRef();
        m_RunOn->DecRef();
    }

    int GetNumberRows() override { return m_Grid.GetShownCount(); }
    int GetNumberCols() override { return m_Grid.Rows().GetColumnCount(); }
    wxString GetValue(int row, int col) override
    {
        const SUMMARY_CELL* cell = m_Grid.Rows().GetCell(m_Grid.RowOfShown(row), col);
        if (cell == nullptr)
            return wxString();
        wxString text = WindowText(cell->Text);
        if (col == 0) {
            const SUMMARY_GRID_ROW& shown = m_Grid.Rows().GetRow(m_Grid.RowOfShown(row));
            if (shown.Group)
                text = (shown.Expanded ? wxString::FromUTF8("\u25BE ") : wxString::FromUTF8("\u25B8 ")) + text;
            else
                text = "    " + text;
        }
        return text;
    }
    void SetValue(int, int, const wxString&) override {}
    bool IsEmptyCell(int row, int col) override { return GetValue(row, col).empty(); }
    bool CanHaveAttributes() override { return true; }
    wxGridCellAttr* GetAttr(int row, int col, wxGridCellAttr::wxAttrKind) override
    {
        auto* attr = new wxGridCellAttr;
        attr->SetAlignment(wxALIGN_LEFT, wxALIGN_CENTRE);
        const int index = m_Grid.RowOfShown(row);
        const SUMMARY_CELL* cell = m_Grid.Rows().GetCell(index, col);
        if (cell != nullptr) {
            if (cell->RightAligned)
                attr->SetAlignment(wxALIGN_RIGHT, wxALIGN_CENTRE);
            if (cell->Background != SUMMARY_DEFAULT_BACKGROUND)
                attr->SetBackgroundColour(FromColourRef(cell->Background));
            if (cell->IsBar) {
                m_Bar->IncRef();
                attr->SetRenderer(m_Bar);
            }
        }
        // A group row and a text row show one text across the row.
        if (index >= 0) {
            const SUMMARY_GRID_ROW& shown = m_Grid.Rows().GetRow(index);
            // The grid asks a cell whose text runs on to draw again when a cell it covers does.
            if ((shown.Group || shown.TextRow) && (cell == nullptr || !cell->IsBar)) {
                attr->SetOverflow(true);
                m_RunOn->IncRef();
                attr->SetRenderer(m_RunOn);
            }
            // A text value (an address, a time) runs on to the right over the empty cells.
            if (shown.TextRow)
                attr->SetAlignment(wxALIGN_LEFT, wxALIGN_CENTRE);
            if (shown.Group) {
                wxFont font = m_Grid.GetDefaultCellFont();
                font.MakeBold();
                attr->SetFont(font);
                // On the screen a group row is shaded in the look's colours (exports and printouts
                // keep the plain grey); a cell beyond the shading stays as it is.
                if (const LOOK_PALETTE* look = InstalledLook(); look != nullptr) {
                    if (cell == nullptr || cell->Background == SUMMARY_GROUP_BACKGROUND)
                        attr->SetBackgroundColour(ToLookColour(look->GroupFace));
                    attr->SetTextColour(ToLookColour(look->GroupText));
                }
            }
        }
        return attr;
    }

private:
    CSummaryGridWnd& m_Grid;
    CSummaryBarRenderer* m_Bar;
    CSummaryRunOnRenderer* m_RunOn;
};

CSummaryGridWnd::CSummaryGridWnd(wxWindow* parent, wxWindowID id, CSummaryGridRows& rows)
    : CScrollRoom(parent, id, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS | wxBORDER_NONE), m_Rows(rows)
{
    m_Table = new Table(*this);
    SetTable(m_Table, true, wxGridSelectRows);
    UseFittedCellTexts(*this);
    const wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    SetDefaultCellFont(font);
    SetRowLabelSize(0);
    SetColLabelSize(0);
    EnableEditing(false);
    EnableGridLines(false);
    DisableDragRowSize();
    SetCellHighlightPenWidth(0);
    SetCellHighlightROPenWidth(0);
    SetDefaultRowSize(GetCharHeight() + FromDIP(6), true);
    SetColSize(0, FromDIP(220));
    for (int column = 1; column < GetNumberCols(); ++column)
        SetColSize(column, FromDIP(130));
    // A click on a group row folds or unfolds the rows under it.
    Bind(wxEVT_GRID_CELL_LEFT_CLICK, [this](wxGridEvent& event) {
        event.Skip();
        const int index = RowOfShown(event.GetRow());
        if (index < 0 || !m_Rows.GetRow(index).Group || event.GetCol() != 0)
            return;
        m_Rows.SetExpanded(index, !m_Rows.GetRow(index).Expanded);
        CallAfter([this] { SyncWithRows(); });
    });
    SyncWithRows();
}

int CSummaryGridWnd::RowOfShown(int shown) const
{
    return shown >= 0 && shown < GetShownCount() ? m_Shown[static_cast<size_t>(shown)] : -1;
}

std::vector<std::string> CSummaryGridWnd::DrawnSignature(int index) const
{
    const SUMMARY_GRID_ROW& row = m_Rows.GetRow(index);
    std::vector<std::string> cells;
    cells.reserve(row.Cells.size() + 1);
    cells.emplace_back(row.Group ? (row.Expanded ? "G+" : "G-") : "R");
    for (const SUMMARY_CELL& cell : row.Cells) {
        std::string signature = cell.Text;
        signature += '\x1e';
        signature += cell.Bar.GetText();
        signature += '\x1e';
        signature += std::to_string(cell.Bar.GetPercent());
        signature += '\x1e';
        signature += std::to_string(cell.Background);
        cells.push_back(std::move(signature));
    }
    return cells;
}

namespace {

// The first column whose drawing changed, or -1; the row's own state counts as column 0.
int FirstChangedColumn(const std::vector<std::string>& drawn, const std::vector<std::string>& before)
{
    if (drawn.size() != before.size() || drawn.front() != before.front())
        return 0;
    for (size_t i = 1; i < drawn.size(); ++i)
        if (drawn[i] != before[i])
            return static_cast<int>(i - 1);
    return -1;
}

}  // namespace

void CSummaryGridWnd::SyncWithRows()
{
    const int before = static_cast<int>(m_Shown.size());
    const std::vector<int> shownBefore = m_Shown;
    m_Shown = m_Rows.GetShownRows();
    const int after = static_cast<int>(m_Shown.size());
    std::vector<std::vector<std::string>> drawn(m_Shown.size());
    for (size_t i = 0; i < m_Shown.size(); ++i)
        drawn[i] = DrawnSignature(m_Shown[i]);
    if (m_Shown == shownBefore && drawn.size() == m_Drawn.size()) {
        // The same rows: only the cells whose texts, bars or colours changed are painted again, with
        // the cells to their right that a text may run on to.
        const int lastColumn = GetNumberCols() - 1;
        for (size_t i = 0; i < drawn.size(); ++i) {
            const int first = FirstChangedColumn(drawn[i], m_Drawn[i]);
            if (first >= 0)
                RefreshBlock(static_cast<int>(i), first, static_cast<int>(i), lastColumn);
        }
        m_Drawn = std::move(drawn);
        return;
    }
    m_Drawn = std::move(drawn);
    BeginBatch();
    if (after > before) {
        wxGridTableMessage message(m_Table, wxGRIDTABLE_NOTIFY_ROWS_APPENDED, after - before);
        ProcessTableMessage(message);
    } else if (after < before) {
        wxGridTableMessage message(m_Table, wxGRIDTABLE_NOTIFY_ROWS_DELETED, after, before - after);
        ProcessTableMessage(message);
    }
    EndBatch();
    ForceRefresh();
}
