#pragma once
// The printout of a summary grid: the rows the grid shows as they were when printing began, on
// portrait pages headed by the program's title and the printout's title and footed by the time
// printing began and the page line. Each row is one line across the page: the label column and the
// value columns in the grid's proportions, the group rows shaded and bold with their captions, the
// counters right-aligned as the grid shows them.
#include <string>
#include <vector>

#include <wx/datetime.h>

#include "OrientedPrintout.h"

class CSummaryGridWnd;

class CSummaryGridPrintout : public COrientedPrintout {
public:
    CSummaryGridPrintout(const CSummaryGridWnd& grid, const wxString& title);

    int GetLineCount() const { return static_cast<int>(m_Lines.size()); }
    int GetPageCount() const { return m_Pages; }

    void OnPreparePrinting() override;
    void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override;
    bool HasPage(int page) override { return page >= 1 && page <= m_Pages; }
    bool OnBeginDocument(int startPage, int endPage) override;
    bool OnPrintPage(int page) override;

private:
    struct LINE {
        bool Group = false;
        bool Text = false;  // one value that is no counter
        std::vector<std::string> Cells;
        std::vector<bool> Right;
    };
    // The page's layout in the context's units: one line's height and the lines a page holds.
    void Measure(const wxRect& page);

    std::vector<LINE> m_Lines;
    std::vector<double> m_Shares;  // each column's share of the table's width
    wxDateTime m_Started;
    int m_LineHeight = 1;
    int m_LinesPerPage = 1;
    int m_Pages = 1;
    int m_FirstChosen = 1;
    int m_LastChosen = 65535;
};
