#pragma once
// The base of the program's list grids: a wxGrid over a virtual table, one heading row and no row
// headings, whole-row selection, the system's GUI font, and cell tips. A derived grid supplies the
// table and the column table; the rows are never held by the control.
#include <string>
#include <utility>
#include <vector>

#include <wx/grid.h>
#include <wx/print.h>

#include "PrintPage.h"
#include "ScrollRoom.h"

// Posted to the grid's parent when the right mouse button is released over a cell or a heading;
// its int is the row (heading rows negative) in the high 16 bits and the column in the low 16 bits.
class CLocaleFormatter;

wxDECLARE_EVENT(EVT_LIST_GRID_CONTEXT_MENU, wxCommandEvent);

struct LIST_GRID_COLUMN {
    const char* Heading;
    bool RightAligned;
    int Width;  // pixels at 96 dots per inch
    // The widest text the column shows (null: the stated width holds it); the column is made wide
    // enough for it and for its heading in this display's font.
    const char* Widest = nullptr;
};

class CListGridCtrl : public CScrollRoom<wxGrid> {
public:
    CListGridCtrl(wxWindow* parent, wxWindowID id);

    // The formatter whose thousand separator the XML export takes out of numbers; without one the
    // numbers are written as shown.
    void SetFormatter(const CLocaleFormatter* formatter) { m_Formatter = formatter; }

    // Heading and width of every column; the table must already be set.
    void SetupColumns(const LIST_GRID_COLUMN* columns, int count);
    // Tells the control that the table now has rows rows (appended or removed at the end). When the
    // count did not change, only the rows on screen whose drawing changed are painted again: a
    // refresh that changed no figure paints nothing.
    void SyncRowCount(int rows);
    // The rows the user selected, in ascending order.
    wxArrayInt SelectedRows() const;
    // Every row selected, or none and row 0 current.
    void SelectAllRows();
    void ClearSelectionToFirstRow();
    bool HasSelection() const { return IsSelection(); }

    // The current row is drawn across the whole row in the selection colours; a derived grid's
    // table calls this for every cell attribute it makes.
    void ApplyRowLook(wxGridCellAttr* attr, int row) const;

    // ---- Sorting by a click on a column heading
    // Switches heading clicks on (or off) and puts the arrow on the column's heading.
    void SetSortIndicator(bool enable, int column, int headingRow, bool ascending);
    void GetSortState(int* column, bool* ascending) const;
    bool IsSortEnabled() const { return m_bSortEnabled; }
    // A click on the heading of column (what the left button does).
    void ClickHeading(int column, int headingRow = -1);
    // Sorts the rows by a column; the base keeps its rows as they are.
    virtual void SortRows(int column, bool ascending);

    // ---- Copy and exports
    // The headings as the copy and the exports name the columns.
    std::vector<std::string> GetHeadingNames() const;
    // Copies the selected rows (with the heading line) to the clipboard as text, then clears the
    // selection and makes the first copied row current. False without a selected row or when the
    // clipboard cannot be had; *limited says whether rows past LIST_COPY_LIMIT were left out.
    bool CopyToClipboard(bool* limited = nullptr);
    // The tab-delimited and HTML exports (mode 0600); false when the file cannot be written.
    bool SaveAsTab(const std::string& path);
    bool SaveAsHtml(const std::string& path, const std::string& documentTitle, const std::string& caption,
                    int viewNumber);
    // A row's text colour for the HTML export ("#RRGGBB"); empty for the default colour.
    virtual std::string GetRowColor(int row);
    // What a row's drawing shows besides its cells' texts (its colour, bars, pictures), for the
    // comparison of a refresh with the last: the row's colour unless a derived grid draws more.
    virtual std::string DrawnRowLook(int row);

    // Finds the next row, after or before the current one, that has a cell containing text; it
    // becomes the current and only selected row. False, with nothing changed, without a match.
    bool FindNext(const std::string& text, bool down, bool matchCase);

    // Writes the rows as XML to path (mode 0600); false when the file cannot be written. title names
    // the root element.
    bool SaveAsXml(const std::string& path, const std::string& title);

    // ---- Printing: a paged table of 40 lines a page, landscape
    // One printed column: a grid column, the column printed one line below it in the same cell (-1:
    // none), its place and width in inches from the left margin, and PT_RIGHT for numbers.
    struct LIST_PRINT_COLUMN {
        int Column;
        int Paired;
        double Left;
        double Width;
        UINT Format;
    };
    void PrintStart(const wxString& title);
    // A column's heading on the printed pages: its heading, or a group's heading over the column's
    // own on two lines.
    virtual wxString GetPrintHeading(int column);
    void AddPrintColumn(int column, int paired, double left, double width, UINT format);
    void SetPrintLinesPerRow(int lines) { m_PrintLinesPerRow = lines == 2 ? 2 : 1; }
    int GetPrintPageCount() const;
    // Lays out page (from 1) of lastPage on dc over rect (device units); firstChosen and lastChosen
    // are the range the user chose.
    void PrintPage(wxDC& dc, const wxRect& rect, int page, int lastPage, int firstChosen, int lastChosen);
    void PrintEnd();
    // A printout of this grid for the print and preview framework; the columns must be added first.
    wxPrintout* CreatePrintout();

private:
    // The heading window changes when the native heading is switched on.
    void BindHeadingMouse();
    void OnHeadingClick(wxGridEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnRightUp(wxMouseEvent& event, bool heading);
    void RefreshRow(int row);
    // The rows on screen, first and last (last < first without any).
    std::pair<int, int> RowsOnScreen() const;
    // What the row shows: its cells' texts and its look.
    wxString DrawnRow(int row);
    // Notes what the rows on screen show; with repaint, paints again those that changed since.
    void CompareDrawnRows(bool repaint);

    const CLocaleFormatter* m_Formatter = nullptr;
    bool m_bSortEnabled = false;
    int m_SortColumn = -1;
    int m_SortHeadingRow = -1;
    bool m_bAscending = true;

    std::vector<LIST_PRINT_COLUMN> m_PrintColumns;
    CPrintTableInfo m_PrintTable;
    wxString m_PrintTitle;
    wxDateTime m_PrintTime;
    int m_PrintTopRow = 0;
    int m_PrintLinesPerRow = 1;

    // The rows on screen at the last sync, from m_DrawnFirst, as DrawnRow gave them.
    int m_DrawnFirst = 0;
    std::vector<wxString> m_Drawn;
};
