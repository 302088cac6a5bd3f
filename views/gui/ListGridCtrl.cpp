#include "ListGridCtrl.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dcclient.h>
#include <wx/settings.h>

#include <algorithm>

#include "ApplicationInfo.h"
#include "FittedTextRenderer.h"
#include "ListExport.h"
#include "ListGridRules.h"
#include "OrientedPrintout.h"
#include "UserFolders.h"
#include "LocaleFormatter.h"

wxDEFINE_EVENT(EVT_LIST_GRID_CONTEXT_MENU, wxCommandEvent);

CListGridCtrl::CListGridCtrl(wxWindow* parent, wxWindowID id)
    : CScrollRoom(parent, id, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS | wxBORDER_NONE)
{
    UseFittedCellTexts(*this);
    Bind(wxEVT_GRID_SELECT_CELL, [this](wxGridEvent& event) {
        // The cursor's row is drawn across the grid: the row it leaves and the row it reaches.
        RefreshRow(GetGridCursorRow());
        RefreshRow(event.GetRow());
        event.Skip();
    });
    Bind(wxEVT_GRID_LABEL_LEFT_CLICK, &CListGridCtrl::OnHeadingClick, this);
    // The native heading reports its clicks as a sort request; the grid sorts and sets the arrow
    // itself, so the control's own arrow rule is vetoed.
    Bind(wxEVT_GRID_COL_SORT, [this](wxGridEvent& event) {
        ClickHeading(event.GetCol());
        event.Veto();
    });
    GetGridWindow()->Bind(wxEVT_RIGHT_DOWN, &CListGridCtrl::OnRightDown, this);
    GetGridWindow()->Bind(wxEVT_RIGHT_UP, [this](wxMouseEvent& event) { OnRightUp(event, false); });
    BindHeadingMouse();
    // Right presses on headings do nothing; the release asks for the menu.
    Bind(wxEVT_GRID_LABEL_RIGHT_CLICK, [](wxGridEvent&) {});
    Bind(wxEVT_GRID_CELL_RIGHT_CLICK, [](wxGridEvent&) {});
}

void CListGridCtrl::BindHeadingMouse()
{
    GetGridColLabelWindow()->Bind(wxEVT_RIGHT_UP, [this](wxMouseEvent& event) { OnRightUp(event, true); });
}

void CListGridCtrl::RefreshRow(int row)
{
    if (row >= 0 && row < GetNumberRows() && GetNumberCols() > 0)
        RefreshBlock(row, 0, row, GetNumberCols() - 1);
}

void CListGridCtrl::ApplyRowLook(wxGridCellAttr* attr, int row) const
{
    if (row < 0 || row != GetGridCursorRow())
        return;
    attr->SetBackgroundColour(GetSelectionBackground());
    attr->SetTextColour(GetSelectionForeground());
}

void CListGridCtrl::SelectAllRows()
{
    if (GetNumberRows() > 0)
        SelectAll();
}

void CListGridCtrl::ClearSelectionToFirstRow()
{
    ClearSelection();
    ForceRefresh();
    if (GetNumberRows() > 0)
        SetGridCursor(0, std::max(0, GetGridCursorCol()));
}

// ---- Sorting ---------------------------------------------------------------------------------------

void CListGridCtrl::SetSortIndicator(bool enable, int column, int headingRow, bool ascending)
{
    // headingRow is kept as given; the grid's one heading row is where the arrow goes.
    m_bSortEnabled = enable;
    m_SortColumn = column;
    m_SortHeadingRow = headingRow;
    m_bAscending = ascending;
    // One heading row: its cell is the title cell when it has text.
    const bool titled = column >= 0 && column < GetNumberCols() && !GetColLabelValue(column).empty();
    const int titleRow = FindSortTitleRow(LIST_LOWER_HEADING, titled, false);
    if (titleRow != 0)
        m_SortHeadingRow = titleRow;
    if (titleRow != 0 && enable)
        SetSortingColumn(column, ascending);
    else
        UnsetSortingColumn();
}

void CListGridCtrl::GetSortState(int* column, bool* ascending) const
{
    *column = m_SortColumn;
    *ascending = m_bAscending;
}

void CListGridCtrl::SortRows(int, bool) {}

void CListGridCtrl::ClickHeading(int column, int headingRow)
{
    if (!m_bSortEnabled || column < 0 || column >= GetNumberCols())
        return;
    const bool lowerHasText = !GetColLabelValue(column).empty();
    // The grid has no upper heading row: a group heading is never above a column.
    const int titleRow = FindSortTitleRow(headingRow, lowerHasText, false);
    if (titleRow == 0)
        return;
    m_bAscending = GetNextSortDirection(m_bAscending, column, m_SortColumn) != FALSE;
    if (column != m_SortColumn) {
        m_SortColumn = column;
        m_SortHeadingRow = titleRow;
    }
    SortRows(m_SortColumn, m_bAscending);
    SetSortingColumn(m_SortColumn, m_bAscending);
    ForceRefresh();
}

void CListGridCtrl::OnHeadingClick(wxGridEvent& event)
{
    if (!m_bSortEnabled || event.GetRow() >= 0 || event.GetCol() < 0 || IsUsingNativeHeader()) {
        event.Skip();
        return;
    }
    ClickHeading(event.GetCol());
}

// ---- Context menu ----------------------------------------------------------------------------------

// A right press on a row outside the selection makes it the current and only selected row; inside
// the selection it only moves the current row, so the menu acts on the whole selection.
void CListGridCtrl::OnRightDown(wxMouseEvent& event)
{
    const wxPoint point = CalcUnscrolledPosition(event.GetPosition());
    const int row = YToRow(point.y);
    const int column = std::max(0, XToCol(point.x, true));
    if (row < 0)
        return;
    if (!IsInSelection(row, 0)) {
        ClearSelection();
        SetGridCursor(row, column);
        SelectRow(row);
    } else {
        SetGridCursor(row, column);
    }
}

void CListGridCtrl::OnRightUp(wxMouseEvent& event, bool heading)
{
    const wxPoint point = CalcUnscrolledPosition(event.GetPosition());
    const int column = XToCol(point.x, true);
    const int row = heading ? -1 : YToRow(point.y);
    if (!heading && row < 0)
        return;
    auto* menu = new wxCommandEvent(EVT_LIST_GRID_CONTEXT_MENU, GetId());
    menu->SetEventObject(this);
    menu->SetInt(static_cast<int>((static_cast<unsigned>(row) << 16) | (static_cast<unsigned>(column) & 0xFFFFu)));
    if (GetParent() != nullptr)
        wxQueueEvent(GetParent(), menu);
    else
        delete menu;
}

// ---- Copy and exports ------------------------------------------------------------------------------

std::vector<std::string> CListGridCtrl::GetHeadingNames() const
{
    std::vector<std::string> headings;
    for (int column = 0; column < GetNumberCols(); ++column)
        headings.push_back(GetColLabelValue(column).utf8_string());
    return headings;
}

bool CListGridCtrl::CopyToClipboard(bool* limited)
{
    const wxArrayInt selected = SelectedRows();
    if (selected.empty())
        return false;
    const std::vector<int> rows(selected.begin(), selected.end());
    bool cut = false;
    const std::string text = BuildListCopyText(
        GetHeadingNames(), rows, [this](int row, int column) { return GetCellValue(row, column).utf8_string(); },
        LIST_COPY_LIMIT, &cut);
    if (limited != nullptr)
        *limited = cut;
    wxClipboardLocker locker;
    if (!locker)
        return false;
    wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(text)));
    ClearSelection();
    ForceRefresh();
    SetGridCursor(rows.front(), std::max(0, GetGridCursorCol()));
    MakeCellVisible(rows.front(), 0);
    return true;
}

bool CListGridCtrl::SaveAsTab(const std::string& path)
{
    const std::string text = BuildListTabText(GetHeadingNames(), GetNumberRows(), [this](int row, int column) {
        return GetCellValue(row, column).utf8_string();
    });
    return WriteFileAtomically(path, text.data(), text.size());
}

bool CListGridCtrl::SaveAsHtml(const std::string& path, const std::string& documentTitle, const std::string& caption,
                               int viewNumber)
{
    std::vector<int> widths;
    for (int column = 0; column < GetNumberCols(); ++column)
        widths.push_back(GetColSize(column));
    const std::string html = BuildListHtml(
        documentTitle, caption, viewNumber, GetHeadingNames(), GetNumberRows(),
        [this](int row, int column) { return GetCellValue(row, column).utf8_string(); },
        [this](int row) { return GetRowColor(row); }, widths, APPLICATION_TITLE);
    return WriteFileAtomically(path, html.data(), html.size());
}

std::string CListGridCtrl::GetRowColor(int)
{
    return {};
}

void CListGridCtrl::SetupColumns(const LIST_GRID_COLUMN* columns, int count)
{
    const wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    SetDefaultCellFont(font);
    SetLabelFont(font);
    SetRowLabelSize(0);
    // Widths first: a native heading repaints from each resized column to its right edge, which
    // before the first layout lies left of the column (an invalid area GTK complains about).
    // The margins a cell and a heading keep around their text (the heading's include its sort arrow).
    const int cellMargin = FromDIP(10);
    const int headingMargin = FromDIP(28);
    wxClientDC dc(this);
    dc.SetFont(font);
    for (int column = 0; column < count && column < GetNumberCols(); ++column) {
        int width = FromDIP(columns[column].Width);
        width = std::max(width, dc.GetTextExtent(wxString::FromUTF8(columns[column].Heading)).x + headingMargin);
        if (columns[column].Widest != nullptr)
            width = std::max(width, dc.GetTextExtent(wxString::FromUTF8(columns[column].Widest)).x + cellMargin);
        SetColSize(column, width);
    }
    // The native heading draws in the theme's look and shows the sort arrow.
    UseNativeColHeader(true);
    BindHeadingMouse();
    SetColLabelSize(FromDIP(22));
    SetDefaultRowSize(GetCharHeight() + FromDIP(6), true);
    DisableDragRowSize();
    EnableEditing(false);
    EnableGridLines(true);
    SetSelectionMode(wxGridSelectRows);
    SetCellHighlightPenWidth(0);
    SetCellHighlightROPenWidth(0);
}

void CListGridCtrl::SyncRowCount(int rows)
{
    const int shown = GetNumberRows();
    wxGridTableBase* table = GetTable();
    if (table == nullptr)
        return;
    if (rows > shown) {
        wxGridTableMessage message(table, wxGRIDTABLE_NOTIFY_ROWS_APPENDED, rows - shown);
        ProcessTableMessage(message);
    } else if (rows < shown) {
        wxGridTableMessage message(table, wxGRIDTABLE_NOTIFY_ROWS_DELETED, rows, shown - rows);
        ProcessTableMessage(message);
    }
    // The same rows with new contents (a full ring moving on, new figures) paint again the rows on
    // screen whose texts or look changed; the headings and the layout stay.
    if (rows != shown)
        ForceRefresh();
    CompareDrawnRows(rows == shown);
}

std::pair<int, int> CListGridCtrl::RowsOnScreen() const
{
    const int rows = GetNumberRows();
    const int height = GetGridWindow()->GetClientSize().y;
    if (rows == 0 || GetNumberCols() == 0 || height <= 0)
        return {0, -1};
    int left = 0;
    int top = 0;
    CalcUnscrolledPosition(0, 0, &left, &top);
    return {YToRow(top, true), YToRow(top + height - 1, true)};
}

wxString CListGridCtrl::DrawnRow(int row)
{
    // The current row's look needs no comparison: moving the cursor paints the rows it leaves and
    // reaches.
    wxGridTableBase* table = GetTable();
    wxString drawn;
    for (int column = 0; column < GetNumberCols(); ++column) {
        drawn += table->GetValue(row, column);
        drawn += '\x1f';
    }
    drawn += '\x1e';
    drawn += wxString::FromUTF8(DrawnRowLook(row));
    return drawn;
}

std::string CListGridCtrl::DrawnRowLook(int row)
{
    return GetRowColor(row);
}

void CListGridCtrl::CompareDrawnRows(bool repaint)
{
    const auto [first, last] = RowsOnScreen();
    std::vector<wxString> drawn;
    for (int row = first; row <= last; ++row)
        drawn.push_back(DrawnRow(row));
    if (repaint)
        for (int row = first; row <= last; ++row) {
            const size_t before = static_cast<size_t>(row - m_DrawnFirst);
            if (row < m_DrawnFirst || before >= m_Drawn.size() || m_Drawn[before] != drawn[static_cast<size_t>(row - first)])
                RefreshRow(row);
        }
    m_DrawnFirst = first;
    m_Drawn = std::move(drawn);
}

wxArrayInt CListGridCtrl::SelectedRows() const
{
    wxArrayInt rows = GetSelectedRows();
    // A block selected with the keyboard or the mouse comes as blocks, not rows.
    for (const wxGridBlockCoords& block : GetSelectedBlocks())
        for (int row = block.GetTopRow(); row <= block.GetBottomRow(); ++row)
            if (rows.Index(row) == wxNOT_FOUND)
                rows.Add(row);
    std::sort(rows.begin(), rows.end());
    return rows;
}

bool CListGridCtrl::FindNext(const std::string& text, bool down, bool matchCase)
{
    if (text.empty())
        return false;
    const wxString wanted = matchCase ? wxString::FromUTF8(text) : wxString::FromUTF8(text).Lower();
    const int columns = GetNumberCols();
    for (int row : GetFindOrder(GetNumberRows(), GetGridCursorRow(), down)) {
        for (int column = 0; column < columns; ++column) {
            const wxString cell = matchCase ? GetCellValue(row, column) : GetCellValue(row, column).Lower();
            if (cell.Find(wanted) == wxNOT_FOUND)
                continue;
            ClearSelection();
            SetGridCursor(row, column);
            MakeCellVisible(row, column);
            SelectRow(row);
            return true;
        }
    }
    return false;
}

bool CListGridCtrl::SaveAsXml(const std::string& path, const std::string& title)
{
    std::vector<LIST_EXPORT_COLUMN> columns;
    for (int column = 0; column < GetNumberCols(); ++column) {
        int horizontal = wxALIGN_LEFT;
        int vertical = wxALIGN_CENTRE;
        if (GetNumberRows() > 0)  // an empty list has no numbers to ungroup
            GetCellAlignment(0, column, &horizontal, &vertical);
        columns.push_back({GetColLabelValue(column).utf8_string(), horizontal == wxALIGN_RIGHT});
    }
    const std::string xml = BuildListXml(
        title, columns, GetNumberRows(),
        [this](int row, int column) { return GetCellValue(row, column).utf8_string(); },
        m_Formatter != nullptr ? m_Formatter->GetThousandSeparator() : "");
    return WriteFileAtomically(path, xml.data(), xml.size());
}

// ---- Printing --------------------------------------------------------------------------------------

namespace {

// The list tables are wider than they are long: their pages are printed landscape.
class CListGridPrintout : public COrientedPrintout {
public:
    CListGridPrintout(CListGridCtrl* grid, const wxString& title) : COrientedPrintout(title, wxLANDSCAPE), m_Grid(grid)
    {
    }

    void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override
    {
        m_Pages = m_Grid->GetPrintPageCount();
        *minPage = 1;
        *maxPage = m_Pages;
        *pageFrom = 1;
        *pageTo = m_Pages;
    }
    bool HasPage(int page) override { return page >= 1 && page <= m_Pages; }
    // The range the user chose in the print dialog.
    bool OnBeginDocument(int startPage, int endPage) override
    {
        m_FirstChosen = startPage;
        m_LastChosen = endPage;
        return wxPrintout::OnBeginDocument(startPage, endPage);
    }
    bool OnPrintPage(int page) override
    {
        wxDC* dc = GetDC();
        if (dc == nullptr)
            return false;
        const wxRect rect = MapPageToContextInches();
        m_Grid->PrintPage(*dc, rect, page, m_Pages, m_FirstChosen, m_LastChosen);
        return true;
    }
    void OnEndPrinting() override { m_Grid->PrintEnd(); }

private:
    CListGridCtrl* m_Grid;
    int m_Pages = 1;
    int m_FirstChosen = 1;
    int m_LastChosen = 65535;
};

}  // namespace

wxString CListGridCtrl::GetPrintHeading(int column)
{
    return GetColLabelValue(column);
}

void CListGridCtrl::PrintStart(const wxString& title)
{
    m_PrintColumns.clear();
    m_PrintTime = wxDateTime::Now();
    m_PrintTitle = title;
    m_PrintTopRow = GetFirstFullyVisibleRow();
}

void CListGridCtrl::AddPrintColumn(int column, int paired, double left, double width, UINT format)
{
    if (m_PrintColumns.size() < PRINT_TABLE_MAX_COLUMNS)
        m_PrintColumns.push_back({column, paired, left, width, format});
}

int CListGridCtrl::GetPrintPageCount() const
{
    return ::GetPrintPageCount(GetNumberRows(), m_PrintLinesPerRow);
}

void CListGridCtrl::PrintPage(wxDC& dc, const wxRect& rect, int page, int lastPage, int firstChosen, int lastChosen)
{
    CPrintPage printPage(rect.GetLeft(), rect.GetTop(), rect.GetRight(), rect.GetBottom(), &dc, 1);
    const double h = printPage.ToInches(printPage.GetPageHeight(), false);
    const double w = printPage.ToInches(printPage.GetPageWidth(), true);
    auto x = [&](double inches) { return printPage.ToDevice(inches, true); };
    auto y = [&](double inches) { return printPage.ToDevice(inches, false); };
    CPrintRegion* header = printPage.CreateRegion(0, x(0.5), y(0.5), x(w - 0.25), 0);
    CPrintRegion* footer = printPage.CreateRegion(y(h - 0.5), x(0.5), y(h), x(w - 0.25), 0);

    m_PrintTable.m_InInches = TRUE;
    m_PrintTable.m_EqualWidths = FALSE;
    m_PrintTable.m_PointSize = 8;
    m_PrintTable.m_HeaderLines = 2;
    m_PrintTable.m_RowCount = LIST_PRINT_LINES_PER_PAGE;
    m_PrintTable.m_Border = TRUE;
    m_PrintTable.m_RowLines = FALSE;
    m_PrintTable.m_ColumnCount = static_cast<int>(m_PrintColumns.size());
    m_PrintTable.m_Top = 0.5;
    m_PrintTable.m_Left = 0.5;
    m_PrintTable.m_Right = w - 0.25;
    for (size_t i = 0; i < m_PrintColumns.size(); ++i) {
        const LIST_PRINT_COLUMN& column = m_PrintColumns[i];
        std::string caption = GetPrintHeading(column.Column).utf8_string();
        if (column.Paired >= 0)
            caption += "/" + GetPrintHeading(column.Paired).utf8_string();
        m_PrintTable.m_Column[i].Width = column.Width;
        m_PrintTable.m_Column[i].Caption = caption;
        m_PrintTable.m_Column[i].Shade = 0;
    }
    printPage.PrintTable(&m_PrintTable);

    int first = 0;
    int end = 0;
    GetPrintPageRows(page, GetNumberRows(), m_PrintLinesPerRow, &first, &end);

    int row = printPage.PrintInRegion(header, 0, 0, PT_CENTER, 10, "%s", APPLICATION_TITLE);
    printPage.PrintInRegion(header, row, 0, PT_CENTER, 10, "%s", m_PrintTitle.utf8_string().c_str());
    printPage.PrintInRegion(footer, 0, 0, 0x20, 10, "%s", m_PrintTime.Format("%c").utf8_string().c_str());
    printPage.PrintInRegion(footer, 0, 0, PT_RIGHT, 10, "%s",
                            FormatPrintPageLine(page, lastPage, firstChosen, lastChosen).c_str());

    int line = 0;
    for (int r = first; r < end; ++r) {
        for (size_t i = 0; i < m_PrintColumns.size(); ++i) {
            const LIST_PRINT_COLUMN& column = m_PrintColumns[i];
            const wxString text = GetCellValue(r, column.Column);
            if (!text.empty())
                printPage.PrintTableCell(&m_PrintTable, line, static_cast<int>(i), 8, column.Format, "%s",
                                         text.utf8_string().c_str());
            if (column.Paired >= 0) {
                const wxString paired = GetCellValue(r, column.Paired);
                if (!paired.empty())
                    printPage.PrintTableCell(&m_PrintTable, line + 1, static_cast<int>(i), 8, column.Format, "%s",
                                             paired.utf8_string().c_str());
            }
        }
        line += m_PrintLinesPerRow;
    }
    m_PrintTable.m_TablePrinter.reset();
}

void CListGridCtrl::PrintEnd()
{
    if (m_PrintTopRow >= 0 && m_PrintTopRow < GetNumberRows())
        MakeCellVisible(m_PrintTopRow, 0);
}

wxPrintout* CListGridCtrl::CreatePrintout()
{
    return new CListGridPrintout(this, m_PrintTitle);
}
