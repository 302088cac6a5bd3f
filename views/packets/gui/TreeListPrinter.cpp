#include "TreeListPrinter.h"

#include <algorithm>

#include <wx/dc.h>

#include "OXTreeCtrl.h"
#include "OrientedPrintout.h"
#include "PaperCorner.h"
#include "PacketDissectorView.h"
#include "PrintedTextFit.h"
#include "TreeListPages.h"
#include "WindowText.h"

namespace {

constexpr int kPointSize = 9;

}  // namespace

CTreeListPrinter::CTreeListPrinter(const COXTreeCtrl& tree, const wxString& title, const wxString& footer)
    : wxPrintout(title), m_Tree(tree), m_Title(title), m_Footer(footer)
{
    m_Normal = wxFont(wxFontInfo(kPointSize).Family(wxFONTFAMILY_TELETYPE).FaceName("Courier"));
    m_Bold = m_Normal.Bold();
}

void CTreeListPrinter::ComputeMetrics()
{
    wxDC* dc = GetDC();
    if (dc == nullptr)
        return;
    // One screen unit becomes as many page units as the printer's resolution asks.
    PlacePaperOnDevice(*this);
    MapScreenSizeToPageMargins(PrintedPageMargins());
    m_Page = GetLogicalPageMarginsRect(PrintedPageMargins());
    dc->SetFont(m_Bold);
    // Within the margins the lines start two average characters in and end four before the right.
    const int character = dc->GetCharWidth();
    m_Page.x += 2 * character;
    m_Page.width = std::max(1, m_Page.width - 6 * character);
    m_LineHeight = dc->GetCharHeight() + 2;
    m_LinesPerPage = TreeLinesPerPage(m_Page.height / m_LineHeight);
    m_Pages = TreePageCount(static_cast<int>(m_Tree.GetCount()), m_LinesPerPage);
}

void CTreeListPrinter::OnPreparePrinting()
{
    ComputeMetrics();
}

bool CTreeListPrinter::HasPage(int page)
{
    return page >= 1 && page <= m_Pages;
}

void CTreeListPrinter::GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo)
{
    *minPage = 1;
    *maxPage = m_Pages;
    *pageFrom = 1;
    *pageTo = m_Pages;
}

bool CTreeListPrinter::OnPrintPage(int page)
{
    wxDC* dc = GetDC();
    if (dc == nullptr)
        return false;
    ComputeMetrics();
    dc->SetTextForeground(*wxBLACK);
    dc->SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const int left = m_Page.x;
    const int right = m_Page.GetRight();
    int y = m_Page.y;

    dc->SetFont(m_Bold);
    const wxSize title = dc->GetTextExtent(m_Title);
    dc->DrawText(m_Title, left + (m_Page.width - title.x) / 2, y);

    // The footer: a rule three lines above the bottom, the footer text and the page number under it.
    dc->SetFont(m_Normal);
    const int rule = m_Page.GetBottom() - 3 * m_LineHeight;
    dc->SetPen(*wxBLACK_PEN);
    dc->DrawLine(left, rule, right, rule);
    dc->DrawText(m_Footer, left, rule + m_LineHeight / 2);
    const wxString number = wxString::Format("Page %d of %d", page, m_Pages);
    dc->DrawText(number, right - dc->GetTextExtent(number).x, rule + m_LineHeight / 2);

    // Headings two lines down, a rule under them.
    y += 2 * m_LineHeight;
    dc->SetFont(m_Bold);
    int columnLeft[TREE_COLUMN_COUNT + 1] = {left};
    for (int column = 0; column < TREE_COLUMN_COUNT; ++column) {
        dc->DrawText(DECODE_TREE_COLUMNS[column].title, columnLeft[column], y);
        columnLeft[column + 1] = columnLeft[column] + DECODE_TREE_COLUMNS[column].width + 20;
    }
    y += m_LineHeight;
    dc->DrawLine(left, y, right, y);
    y += m_LineHeight / 4;

    const int first = TreePageFirstItem(page, m_LinesPerPage);
    const int end = TreePageEndItem(page, m_LinesPerPage, static_cast<int>(m_Tree.GetCount()));
    int at = 0;
    for (HTREEITEM item = m_Tree.GetRootItem(); item != 0 && at < end; item = m_Tree.GetNextItem(item), ++at) {
        if (at < first)
            continue;
        const wxFont& font = m_Tree.GetItemDepth(item) == 0 ? m_Bold : m_Normal;
        for (int column = 0; column < TREE_COLUMN_COUNT; ++column) {
            const int x = columnLeft[column] + (column == 0 ? m_Tree.GetItemDepth(item) * TREE_PRINT_INDENT : 0);
            const int cellRight = column == TREE_COLUMN_COUNT - 1 ? right : columnLeft[column + 1] - 5;
            const std::string_view text = m_Tree.GetItemText(item, column);
            const wxString value = WindowText(text);
            const int room = std::max(0, cellRight - x);
            // A value wider than its column prints smaller rather than losing its end.
            FitPrintedText(*dc, font, kPointSize, {value}, room);
            // The rule before the column lies outside its cell: drawn before the cell clips.
            if (column > 0)
                dc->DrawLine(columnLeft[column] - 5, y - 2, columnLeft[column] - 5, y + m_LineHeight);
            wxDCClipper clip(*dc, wxRect(x, y, room, m_LineHeight));
            dc->DrawText(value, x, y);
        }
        y += m_LineHeight;
    }
    return true;
}
