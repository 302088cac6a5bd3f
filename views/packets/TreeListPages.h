#pragma once
// How a printed tree list is cut into pages: a fixed number of lines a page, six of each page's
// lines kept for the title, the headings and the footer, and a deeper line starting further right.

// Lines of a page whose printable height holds `pageLines` line heights; at least 1.
constexpr int TreeLinesPerPage(int pageLines)
{
    return pageLines - 6 < 1 ? 1 : pageLines - 6;
}

// The item count divided by the lines per page, rounded up; 0 for no items.
constexpr int TreePageCount(int items, int linesPerPage)
{
    return items <= 0 || linesPerPage <= 0 ? 0 : (items + linesPerPage - 1) / linesPerPage;
}

// The first item of a page (1-based) and the item after its last.
constexpr int TreePageFirstItem(int page, int linesPerPage)
{
    return (page - 1) * linesPerPage;
}
constexpr int TreePageEndItem(int page, int linesPerPage, int items)
{
    return page * linesPerPage < items ? page * linesPerPage : items;
}

// Units a level of depth moves the first column right.
constexpr int TREE_PRINT_INDENT = 15;
