#include "RuleGridCtrl.h"

#include <algorithm>

#include <wx/artprov.h>
#include <wx/dc.h>
#include <wx/dcclient.h>
#include <wx/menu.h>
#include <wx/renderer.h>
#include <wx/settings.h>

#include "CommandIdMap.h"
#include "FittedTextRenderer.h"

namespace {

constexpr int kHeadingRowHeight = 18;

// "Include" with a tick, "Exclude" with a cross, the text after the image.
class RuleCellRenderer : public wxGridCellStringRenderer {
public:
    void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
              bool isSelected) override
    {
        wxGridCellRenderer::Draw(grid, attr, dc, rect, row, col, isSelected);
        const wxString text = grid.GetCellValue(row, col);
        const bool exclude = text == "Exclude";
        const wxBitmap image = wxArtProvider::GetBitmap(exclude ? wxART_CROSS_MARK : wxART_TICK_MARK, wxART_MENU,
                                                        wxSize(16, 16));
        int left = rect.x + 2;
        if (image.IsOk()) {
            dc.DrawBitmap(image, left, rect.y + (rect.height - image.GetHeight()) / 2, true);
            left += image.GetWidth() + 3;
        }
        SetTextColoursAndFont(grid, attr, dc, isSelected);
        DrawFittedCellText(grid, dc, text, wxRect(left, rect.y, rect.GetRight() - left, rect.height), wxALIGN_LEFT,
                           wxALIGN_CENTRE_VERTICAL);
    }
    wxGridCellRenderer* Clone() const override { return new RuleCellRenderer; }
};

}  // namespace

class CRuleGridCtrl::Table : public wxGridTableBase {
public:
    Table(RowCount rows, CellText text, int columns) : m_Rows(std::move(rows)), m_Text(std::move(text)), m_Columns(columns) {}
    int GetNumberRows() override { return m_Rows(); }
    int GetNumberCols() override { return m_Columns; }
    wxString GetValue(int row, int col) override { return wxString::FromUTF8(m_Text(row, col)); }
    void SetValue(int, int, const wxString&) override {}
    bool IsEmptyCell(int row, int col) override { return m_Text(row, col).empty(); }
    wxString GetColLabelValue(int col) override { return m_Labels.at(static_cast<size_t>(col)); }
    void SetLabels(std::vector<wxString> labels) { m_Labels = std::move(labels); }

private:
    RowCount m_Rows;
    CellText m_Text;
    int m_Columns;
    std::vector<wxString> m_Labels;
};

CRuleGridCtrl::CRuleGridCtrl(wxWindow* parent, wxWindowID id, std::vector<RULE_GRID_COLUMN> columns, RowCount rows,
                             CellText text, bool twoHeadingRows)
    : wxGrid(parent, id, wxDefaultPosition, wxSize(200, 120), wxWANTS_CHARS | wxBORDER_THEME),
      m_Columns(std::move(columns)), m_TwoRows(twoHeadingRows)
{
    m_Table = new Table(std::move(rows), std::move(text), static_cast<int>(m_Columns.size()));
    std::vector<wxString> labels;
    for (const RULE_GRID_COLUMN& column : m_Columns)
        labels.push_back(wxString::FromUTF8(column.Heading));
    m_Table->SetLabels(std::move(labels));
    SetTable(m_Table, true, wxGridSelectRows);
    UseFittedCellTexts(*this);
    m_Rows = m_Table->GetNumberRows();
    SetDefaultCellFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    SetLabelFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    SetRowLabelSize(0);
    SetColLabelSize(FromDIP(kHeadingRowHeight) * (m_TwoRows ? 2 : 1));
    DisableDragRowSize();
    DisableDragColMove();
    EnableEditing(false);
    EnableGridLines(true);
    SetCellHighlightPenWidth(0);
    SetCellHighlightROPenWidth(0);
    SetDefaultRowSize(FromDIP(20), true);
    // A column is never narrower than its widest text (the rule column's with its image).
    wxClientDC dc(GetGridWindow());
    dc.SetFont(GetDefaultCellFont());
    for (size_t col = 0; col < m_Columns.size(); ++col) {
        const RULE_GRID_COLUMN& column = m_Columns[col];
        int width = std::max(FromDIP(column.Width), dc.GetTextExtent(wxString::FromUTF8(column.Heading)).x + FromDIP(8));
        if (column.Widest != nullptr)
            width = std::max(width, dc.GetTextExtent(wxString::FromUTF8(column.Widest)).x + FromDIP(col == 0 ? 30 : 8));
        SetColSize(static_cast<int>(col), width);
        auto* attr = new wxGridCellAttr;
        attr->SetAlignment(column.RightAligned ? wxALIGN_RIGHT : wxALIGN_LEFT, wxALIGN_CENTRE_VERTICAL);
        if (col == 0)
            attr->SetRenderer(new RuleCellRenderer);
        SetColAttr(static_cast<int>(col), attr);
    }
    GetGridWindow()->Bind(wxEVT_RIGHT_DOWN, &CRuleGridCtrl::OnRightDown, this);
    Bind(wxEVT_GRID_CELL_LEFT_DCLICK, &CRuleGridCtrl::OnDoubleClick, this);
    Bind(wxEVT_GRID_SELECT_CELL, &CRuleGridCtrl::OnSelectCell, this);
}

void CRuleGridCtrl::SetPopup(Popup popup, Command command, UINT editCommand)
{
    m_Popup = std::move(popup);
    m_Command = std::move(command);
    m_EditCommand = editCommand;
}

void CRuleGridCtrl::SyncRows()
{
    const int rows = m_Table->GetNumberRows();
    if (rows > m_Rows) {
        wxGridTableMessage message(m_Table, wxGRIDTABLE_NOTIFY_ROWS_APPENDED, rows - m_Rows);
        ProcessTableMessage(message);
    } else if (rows < m_Rows) {
        wxGridTableMessage message(m_Table, wxGRIDTABLE_NOTIFY_ROWS_DELETED, rows, m_Rows - rows);
        ProcessTableMessage(message);
    }
    m_Rows = rows;
    ForceRefresh();
}

int CRuleGridCtrl::GetCurrentRow() const
{
    return m_Rows > 0 ? GetGridCursorRow() : -1;
}

void CRuleGridCtrl::RunCommand(UINT command, int row)
{
    if (m_Command)
        m_Command(command, row);
}

void CRuleGridCtrl::OnRightDown(wxMouseEvent& event)
{
    SetFocus();
    const wxPoint point = CalcUnscrolledPosition(event.GetPosition());
    const int row = YToRow(point.y);
    if (row >= 0) {
        SetGridCursor(row, 0);
        SelectRow(row);
    }
    ShowPopup(row, event.GetPosition());
}

void CRuleGridCtrl::ShowPopup(int row, const wxPoint& position)
{
    const std::vector<POPUP_ITEM> items = PopupItems();
    if (items.empty())
        return;
    wxMenu menu;
    for (const POPUP_ITEM& item : items)
        menu.Append(ToWxId(item.Id), wxString::FromUTF8(item.Text));
    const int chosen = GetGridWindow()->GetPopupMenuSelectionFromUser(menu, position);
    if (chosen != wxID_NONE)
        RunCommand(FromWxId(chosen), row);
}

void CRuleGridCtrl::OnDoubleClick(wxGridEvent& event)
{
    if (event.GetRow() >= 0 && event.GetRow() < m_Rows && m_EditCommand != 0)
        RunCommand(m_EditCommand, event.GetRow());
}

void CRuleGridCtrl::OnSelectCell(wxGridEvent& event)
{
    // The whole row is the selection.
    if (event.GetRow() >= 0)
        SelectRow(event.GetRow());
    event.Skip();
}

void CRuleGridCtrl::GroupSpan(int col, int* first, int* last) const
{
    *first = *last = col;
    const char* group = m_Columns[static_cast<size_t>(col)].Group;
    if (group == nullptr)
        return;
    const auto same = [&](int other) {
        const char* g = m_Columns[static_cast<size_t>(other)].Group;
        return g != nullptr && wxString(g) == wxString(group);
    };
    while (*first > 0 && same(*first - 1))
        --*first;
    while (*last + 1 < static_cast<int>(m_Columns.size()) && same(*last + 1))
        ++*last;
}

void CRuleGridCtrl::DrawColLabel(wxDC& dc, int col)
{
    if (!m_TwoRows) {
        wxGrid::DrawColLabel(dc, col);
        return;
    }
    const int height = GetColLabelSize();
    const int half = height / 2;
    const wxRect own(GetColLeft(col), 0, GetColWidth(col), height);
    wxRendererNative& renderer = wxRendererNative::Get();
    dc.SetFont(GetLabelFont());
    dc.SetTextForeground(GetLabelTextColour());
    const RULE_GRID_COLUMN& column = m_Columns[static_cast<size_t>(col)];
    if (column.Group == nullptr) {
        renderer.DrawHeaderButton(GetGridColLabelWindow(), dc, own);
        DrawTextRectangle(dc, wxString::FromUTF8(column.Heading), own.Deflate(2, 0), wxALIGN_CENTRE,
                          wxALIGN_CENTRE_VERTICAL);
        return;
    }
    // The upper row: the group's heading over all of its columns, drawn by each within its own part.
    int first = 0;
    int last = 0;
    GroupSpan(col, &first, &last);
    const wxRect group(GetColLeft(first), 0, GetColRight(last) - GetColLeft(first) + 1, half);
    {
        wxDCClipper clip(dc, wxRect(own.x, 0, own.width, half));
        renderer.DrawHeaderButton(GetGridColLabelWindow(), dc, group);
        DrawTextRectangle(dc, wxString::FromUTF8(column.Group), group, wxALIGN_CENTRE, wxALIGN_CENTRE_VERTICAL);
    }
    const wxRect lower(own.x, half, own.width, height - half);
    renderer.DrawHeaderButton(GetGridColLabelWindow(), dc, lower);
    DrawTextRectangle(dc, wxString::FromUTF8(column.Heading), lower.Deflate(2, 0), wxALIGN_CENTRE,
                      wxALIGN_CENTRE_VERTICAL);
}
