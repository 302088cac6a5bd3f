#pragma once
// One printed (or previewed) page: text placed by row and column in the device context's units or in
// inches, regions of the page, boxes and lines, and ruled tables whose cells are filled in after the
// grid is drawn. Every text operation answers the row below what it printed, so a caller goes down
// the page line by line without measuring text.
#include <memory>
#include <string>
#include <vector>

#include <wx/dc.h>

#include "WinTypes.h"

// Text styles.
constexpr UINT PT_BOLD = 0x1;
constexpr UINT PT_ITALIC = 0x2;
constexpr UINT PT_UNDERLINE = 0x4;
constexpr UINT PT_STRIKEOUT = 0x8;
constexpr UINT PT_FILLED = 0x10;
constexpr UINT PT_RIGHT = 0x40;
constexpr UINT PT_CENTER = 0x80;
constexpr UINT PT_EXPANDTABS = 0x100;
constexpr UINT PT_SINGLELINE = 0x200;
constexpr UINT PT_NOCLIP = 0x400;
constexpr UINT PT_VCENTER = 0x800;
constexpr UINT PT_FIXED = 0x1000;
// A single-line text wider than its rectangle is drawn smaller until it fits (see PrintedTextFit.h).
constexpr UINT PT_FIT = 0x2000;
// A style, fill or line style of this value keeps the page's current one.
constexpr UINT PRINT_KEEP = 0xFFFF;

// Fills.
constexpr UINT PF_GRAY = 0x1;
constexpr UINT PF_LTGRAY = 0x2;
constexpr UINT PF_DKGRAY = 0x4;
constexpr UINT PF_BLACK = 0x8;

class CPrintPage;
class CPrintTable;

// The drawing state of a page.
struct PRINT_STATE {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;  // right and bottom double as the margins
    int PointSize = 10;
    std::string Text;
    UINT Style = PT_NOCLIP | 0x20;
    UINT Fill = 0;
    UINT LineStyle = 0;
    std::string Face = "Arial";
    int PageWidth = 0, PageHeight = 0;
    int TextEnd = 0;      // right edge of the text last drawn
    int LastHeight = 10;
    int LastLeft = 0, LastTop = 0, LastRight = 0, LastBottom = 0;
    int Offset = 0;       // added to every x when drawing
};

class CPrintRegion {
public:
    BOOL Create(CPrintPage* page, int top, int left, int right, int bottom, UINT fill);
    void PrintTitle(const char* text, int pointSize, UINT style, UINT fill);
    void DrawBorder();

    int FirstRow = 0;
    int InnerLeft = 0;
    int Top = 0, Left = 0, Right = 0, Bottom = 0;
    UINT Fill = 0;

private:
    CPrintPage* m_Page = nullptr;
};

struct PRINT_TABLE_COLUMN {
    double Width = 0.0;
    std::string Caption;
    UINT Shade = 0;
};

constexpr int PRINT_TABLE_MAX_COLUMNS = 25;

class CPrintTableInfo {
public:
    CPrintTableInfo();
    ~CPrintTableInfo();
    CPrintTableInfo(const CPrintTableInfo&) = delete;
    CPrintTableInfo& operator=(const CPrintTableInfo&) = delete;

    int m_LineEvery = 0;
    BOOL m_InInches = FALSE;
    BOOL m_EqualWidths = TRUE;
    UINT m_HeaderShade = 0;
    int m_PointSize = 10;
    int m_LineWidth = 1;
    int m_ColumnCount = 2;
    int m_RowCount = 2;
    BOOL m_Border = TRUE;
    BOOL m_ColumnLines = TRUE;
    BOOL m_RowLines = TRUE;
    BOOL m_PlainCells = FALSE;
    BOOL m_NoHeader = FALSE;
    int m_HeaderLines = 1;
    int m_LinesPerRow = 1;
    double m_Top = 0.0, m_Left = 0.0, m_Right = 0.0, m_Bottom = 0.0;
    PRINT_TABLE_COLUMN m_Column[PRINT_TABLE_MAX_COLUMNS];
    std::unique_ptr<CPrintTable> m_TablePrinter;
};

class CPrintPage {
public:
    // mapMode 8 (anisotropic): the page is 1000 x 1000 units over the rectangle; anything else:
    // device units.
    CPrintPage(int left, int top, int right, int bottom, wxDC* dc, int mapMode = 1);
    virtual ~CPrintPage();
    CPrintPage(const CPrintPage&) = delete;
    CPrintPage& operator=(const CPrintPage&) = delete;

    // Text at the current row; column -1 continues after the text printed before.
    int PrintAt(const char* text, int column, UINT style, int pointSize);
    int Print(int row, int column, UINT style, int pointSize, const char* format, ...)
        __attribute__((format(printf, 6, 7)));
    int PrintInRegion(CPrintRegion* region, int row, int column, UINT style, int pointSize, const char* format, ...)
        __attribute__((format(printf, 7, 8)));
    void PrintInRect(int top, int left, int bottom, int right, UINT style, int pointSize, const char* text);

    void DrawLine(int top, int left, int bottom, int right, int width, UINT lineStyle);
    void DrawBox(int top, int left, int bottom, int right, int width, UINT fill, UINT lineStyle);
    CPrintRegion* CreateRegion(int top, int left, int bottom, int right, UINT fill);

    // A square check box as high and wide as the point size, and its caption at the same row: with
    // captionFirst 1 the caption stands at column and the box after it, otherwise the box at column
    // and the caption two box widths right of it. A ticked box is drawn again filled with fill, or,
    // for fill 0, crossed. The caption is printed as it is, never taken as a format. The region
    // forms count row and column from the region and keep to it; the inch forms take inches.
    void DrawCheckBox(const char* caption, BOOL ticked, int row, int column, int pointSize, int captionFirst,
                      int width, UINT fill, UINT style);
    void DrawCheckBox(const char* caption, BOOL ticked, double row, double column, int pointSize, int captionFirst,
                      int width, UINT fill, UINT style);
    void DrawCheckBox(CPrintRegion* region, const char* caption, BOOL ticked, int row, int column, int pointSize,
                      int captionFirst, int width, UINT fill, UINT style);
    void DrawCheckBox(CPrintRegion* region, const char* caption, BOOL ticked, double row, double column,
                      int pointSize, int captionFirst, int width, UINT fill, UINT style);
    // The bitmap file (a ".BMP") stretched into the rectangle; nothing when it cannot be read.
    void DrawPicture(int top, int left, int bottom, int right, const char* fileName);
    void DrawPicture(double top, double left, double bottom, double right, const char* fileName);
    // The right edge of the text last printed, plus the widest character of its font when asked;
    // in inches (a double) or in units.
    double GetNextColumn(bool inInches, bool addWidest) const;

    void PrintTable(CPrintTableInfo* table);
    void PrintTableCell(CPrintTableInfo* table, int row, int column, int pointSize, UINT style, const char* format, ...)
        __attribute__((format(printf, 7, 8)));

    int SetPointSize(int size);
    double SetLineSpacing(double spacing);
    COLORREF SetTextColor(COLORREF colour);
    int SetRightMargin(int margin);
    int SetBottomMargin(int margin);

    // Inches to logical units along an axis (horizontal: true) and back.
    int ToDevice(double inches, bool horizontal) const;
    double ToInches(int units, bool horizontal) const;

    PRINT_STATE& State() { return m_State; }
    wxDC* DC() const { return m_DC; }
    int GetLastColumn() const { return m_LastColumn; }
    int GetPageWidth() const { return m_State.PageWidth; }
    int GetPageHeight() const { return m_State.PageHeight; }

    void SaveState();
    void RestoreState();

    // The drawing of one state: text, lines, boxes and fills.
    void MeasureText(PRINT_STATE& state);
    void DrawText(PRINT_STATE& state, double factor);
    void DrawLineOf(PRINT_STATE& state, int width);
    void DrawBoxOf(PRINT_STATE& state, int width);

private:
    wxFont FontOf(const PRINT_STATE& state) const;

    wxDC* m_DC;
    PRINT_STATE m_State;
    std::vector<PRINT_STATE> m_Saved;
    int m_ResolutionX = 96;
    int m_ResolutionY = 96;
    bool m_Anisotropic = false;
    double m_ScaleX = 1.0;  // logical units per device pixel (anisotropic pages)
    double m_ScaleY = 1.0;
    int m_OriginX = 0, m_OriginY = 0;
    int m_LastColumn = 0;
    int m_WidestCharacter = 0;  // of the text last drawn, in logical units
    double m_LineSpacing = 1.0;
    wxColour m_TextColour = *wxBLACK;
    std::vector<std::unique_ptr<CPrintRegion>> m_Regions;
};

// Draws a table described by a CPrintTableInfo on a page; the table record keeps it for its cells.
class CPrintTable {
public:
    CPrintTable(CPrintTableInfo* table, CPrintPage* page) : m_Table(table), m_Page(page) {}
    void Print();
    void PrintGridCell(const char* text, int row, int column, int pointSize, UINT style);
    void PrintPlainCell(const char* text, int row, int column, int pointSize, UINT style);
    int GetRowHeight() const;

private:
    void PrintHeader();
    void DrawBorder();
    void DrawRowLines();
    void DrawColumnLines();
    void ShadeCell(int row, int column);
    int HeaderHeight() const { return m_Table->m_HeaderLines * GetRowHeight(); }
    int ColumnLeft(int column) const;
    void PrintCell(const char* text, int y, int x, int right, int inset, int bottomInset, int pointSize, UINT style,
                   UINT shade);

    CPrintTableInfo* m_Table;
    CPrintPage* m_Page;
};
