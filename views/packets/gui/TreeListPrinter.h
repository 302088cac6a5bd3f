#pragma once
// The printout of a decoded tree: a bold title centred on each page, the column headings under a
// rule, every line of the tree in tree order (collapsed branches included, as a fully expanded tree
// shows them) one line height apart, each level indented, the protocol nodes bold, and a footer
// with the date and "Page %d of %d" under a rule. Sizes are in screen units, scaled to the page.
#include <wx/print.h>

class COXTreeCtrl;

class CTreeListPrinter : public wxPrintout {
public:
    // The tree must outlive the printout.
    CTreeListPrinter(const COXTreeCtrl& tree, const wxString& title, const wxString& footer);

    void OnPreparePrinting() override;
    bool HasPage(int page) override;
    void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override;
    bool OnPrintPage(int page) override;

    int GetLinesPerPage() const { return m_LinesPerPage; }

private:
    void ComputeMetrics();

    const COXTreeCtrl& m_Tree;
    wxString m_Title;
    wxString m_Footer;
    wxFont m_Normal;
    wxFont m_Bold;
    int m_LineHeight = 16;
    int m_LinesPerPage = 1;
    int m_Pages = 0;
    wxRect m_Page;
};
