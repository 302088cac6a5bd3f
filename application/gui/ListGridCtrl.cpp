#include "ListGridCtrl.h"

#include <wx/settings.h>

#include <algorithm>

#include "ApplicationInfo.h"
#include "ListGridRules.h"
#include "UserFolders.h"
#include "ZelnaApp.h"

CListGridCtrl::CListGridCtrl(wxWindow* parent, wxWindowID id)
    : wxGrid(parent, id, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS | wxBORDER_NONE)
{
}

void CListGridCtrl::SetupColumns(const LIST_GRID_COLUMN* columns, int count)
{
    const wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    SetDefaultCellFont(font);
    SetLabelFont(font);
    SetRowLabelSize(0);
    SetColLabelSize(FromDIP(22));
    SetDefaultRowSize(GetCharHeight() + FromDIP(6), true);
    DisableDragRowSize();
    EnableEditing(false);
    EnableGridLines(true);
    SetSelectionMode(wxGridSelectRows);
    SetCellHighlightPenWidth(0);
    SetCellHighlightROPenWidth(0);
    for (int column = 0; column < count && column < GetNumberCols(); ++column)
        SetColSize(column, FromDIP(columns[column].Width));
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
    ForceRefresh();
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
        theApp().Formatter().GetThousandSeparator());
    return WriteFileAtomically(path, xml.data(), xml.size());
}

// ---- Printing --------------------------------------------------------------------------------------

namespace {

class CListGridPrintout : public wxPrintout {
public:
    CListGridPrintout(CListGridCtrl* grid, const wxString& title) : wxPrintout(title), m_Grid(grid) {}

    void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override
    {
        m_Pages = m_Grid->GetPrintPageCount();
        *minPage = 1;
        *maxPage = m_Pages;
        *pageFrom = 1;
        *pageTo = m_Pages;
    }
    bool HasPage(int page) override { return page >= 1 && page <= m_Pages; }
    bool OnPrintPage(int page) override
    {
        wxDC* dc = GetDC();
        if (dc == nullptr)
            return false;
        // The page's drawing rectangle in device units, as the printer reports it.
        FitThisSizeToPaper(GetPaperRectPixels().GetSize());
        const wxRect rect = GetLogicalPageRect();
        m_Grid->PrintPage(*dc, rect, page, m_Pages, 1, m_Pages);
        return true;
    }
    void OnEndPrinting() override { m_Grid->PrintEnd(); }

private:
    CListGridCtrl* m_Grid;
    int m_Pages = 1;
};

}  // namespace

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
        std::string caption = GetColLabelValue(column.Column).utf8_string();
        if (column.Paired >= 0)
            caption += "/" + GetColLabelValue(column.Paired).utf8_string();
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
    if (firstChosen != 1 || (lastChosen != 65535 && lastChosen != lastPage))
        printPage.PrintInRegion(footer, 0, 0, PT_RIGHT, 10, "Page %u (%u - %u)", page, firstChosen, lastChosen);
    else
        printPage.PrintInRegion(footer, 0, 0, PT_RIGHT, 10, "Page %u of %u", page, lastPage);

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
