#pragma once
// A report as one HTML file: a head with a title, a heading and the time it was made, one bordered
// table with a grey heading row and rows of cells, and a footer describing the computer it was made
// on. Every text that goes into the page (title, heading, captions, cells, font colour) is escaped:
// the cells of the lists carry names and URLs that came off the wire, and they must never become
// markup in the reader's browser. The page is kept in memory and written by Close, to a temporary
// file renamed over the old one, with mode 0600.
#include <cstdarg>
#include <string>
#include <vector>

#include "WinTypes.h"

enum HTML_ALIGNMENT : int { HTML_ALIGN_NONE = 0, HTML_ALIGN_RIGHT = 1, HTML_ALIGN_CENTER = 2 };

struct HTML_CELL {
    std::string Text;
    int Preformatted = 0;  // 1: the text is wrapped in <PRE>...</PRE>
    int Alignment = HTML_ALIGN_NONE;
    COLORREF Colour = 0;   // background 0x00BBGGRR; 0 means none
    int Width = 0;         // from the cell's column
    BOOL SpanRest = FALSE; // spans the remaining cells of the row and ends it
};

// A column of DefineColumns: caption, alignment, width.
struct HTML_COLUMN {
    std::string Caption;
    int Alignment = HTML_ALIGN_NONE;
    int Width = 0;
};

// What the footer says about the computer.
struct REPORT_SYSTEM_FACTS {
    std::string Application;
    std::string OperatingSystem;  // "Debian GNU/Linux 12 (bookworm)"
    std::string KernelRelease;    // "6.1.0-18-amd64"
    std::string ComputerName;     // empty: not known
    std::string IpAddress;        // the host's first address; empty: not known
    unsigned Processors = 1;
};
// The facts of this computer, with the application's name.
REPORT_SYSTEM_FACTS CollectReportSystemFacts(const std::string& application);

class CHtmlReportWriter {
public:
    // Starts a new report that Close writes to the file; FALSE when the file cannot be created (its
    // folder is missing or not writable, or a folder stands in its place). Forgets any earlier
    // columns, cells and heading cells.
    BOOL Open(const std::string& fileName);
    // Writes the page; FALSE when it could not be written (the previous file is then untouched).
    BOOL Close();

    BOOL WriteHeader(const std::string& title, const std::string& heading);
    // The columns and the table start (with the heading row unless every caption is empty).
    BOOL DefineColumns(const std::vector<HTML_COLUMN>& columns);
    // One column without writing anything; BeginTable then starts the table.
    BOOL AddColumn(const std::string& caption, int alignment, int width);
    BOOL BeginTable();

    // A cell with its column's alignment and width.
    void AddCell(int preformatted, const std::string& text);
    void AddCell(int preformatted, int alignment, COLORREF colour, const std::string& text, BOOL spanRest);
    // A cell from a printf format, cut to 4,096 bytes.
    void AddCellFormat(int preformatted, const char* format, ...) __attribute__((format(printf, 3, 4)));
    // One cell per piece of the line between tabs; adjacent tabs give no empty cell.
    void AddCells(int preformatted, const std::string& line);
    // The row, every cell in the font colour when one is given ("#RRGGBB" or a colour name).
    BOOL WriteRow(const char* fontColour = nullptr);
    BOOL EndReport();

    void WriteLine(const std::string& text, bool escape);
    void Write(const std::string& text);

    // "1234567" -> "1,234,567", "12345.50" -> "12,345.50": commas between groups of three in the
    // run from the first digit up to the first "." or blank; runs of three or fewer stay as they are.
    static std::string InsertThousands(const std::string& text);
    static std::string Escape(const std::string& text);

    // The footer's facts; CollectReportSystemFacts("") unless set.
    void SetSystemFacts(const REPORT_SYSTEM_FACTS& facts) { m_Facts = facts; m_FactsSet = true; }
    // The local date and time of the heading line; the current ones unless set.
    void SetCreationTime(const std::string& date, const std::string& time);
    const std::string& Text() const { return m_Text; }

private:
    void AppendColumn(const std::string& caption, int alignment, int width, bool withWidth);
    void WriteTableStart(int width);
    void WriteSystemInformation();

    std::string m_FileName;
    std::string m_Text;
    std::vector<HTML_CELL> m_Columns;
    std::vector<HTML_CELL> m_Cells;
    std::string m_HeaderCells;
    int m_TableWidth = 0;
    int m_EmptyCaptions = 0;
    REPORT_SYSTEM_FACTS m_Facts;
    bool m_FactsSet = false;
    std::string m_Date;
    std::string m_Time;
};
