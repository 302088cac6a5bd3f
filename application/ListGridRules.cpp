#include "ListGridRules.h"

#include <algorithm>
#include <cstdlib>

#include "FieldValidators.h"

int GetPrintPageCount(int rows, int linesPerRow)
{
    const int rowsPerPage = LIST_PRINT_LINES_PER_PAGE / std::max(1, linesPerRow);
    const int pages = std::max(0, rows) / rowsPerPage;
    return pages + ((rows % rowsPerPage) != 0 || pages == 0 ? 1 : 0);
}

void GetPrintPageRows(int page, int rows, int linesPerRow, int* first, int* end)
{
    const int rowsPerPage = LIST_PRINT_LINES_PER_PAGE / std::max(1, linesPerRow);
    *first = (page - 1) * rowsPerPage;
    *end = std::min(*first + rowsPerPage, rows);
}

BOOL GetNextSortDirection(BOOL ascending, int column, int sortColumn)
{
    return column != sortColumn ? TRUE : !ascending;
}

std::vector<int> GetFindOrder(int rows, int current, bool down)
{
    std::vector<int> order;
    if (rows <= 0)
        return order;
    if (down) {
        const int c = current < 0 ? 0 : current;
        for (int row = c + 1; row < rows; ++row)
            order.push_back(row);
        for (int row = 0; row < c; ++row)
            order.push_back(row);
        return order;
    }
    if (current < 0) {
        for (int row = rows - 2; row >= 0; --row)
            order.push_back(row);
        order.push_back(rows - 1);
        return order;
    }
    for (int row = current - 1; row >= 0; --row)
        order.push_back(row);
    for (int row = rows - 1; row > current; --row)
        order.push_back(row);
    return order;
}

namespace {

void ReplaceAll(std::string* text, const std::string& from, const std::string& to)
{
    for (size_t at = text->find(from); at != std::string::npos; at = text->find(from, at + to.size()))
        text->replace(at, from.size(), to);
}

}  // namespace

std::string MakeXmlElementName(const std::string& heading)
{
    std::string name = heading;
    ReplaceAll(&name, "->", "To");
    std::erase_if(name, [](char c) {
        return c == ' ' || c == '/' || c == ':' || c == '(' || c == ')' || c == '<' || c == '>' || c == '\n' ||
               c == '\'';
    });
    if (name == "#")
        name = "Number";
    ReplaceAll(&name, "%", "Percent");
    ReplaceAll(&name, "-", "_");
    ReplaceAll(&name, "bytes", "Bytes");
    ReplaceAll(&name, "ms", "MS");
    return name;
}

BOOL ValidatePacketNumber(const std::string& text, int total, int* number, std::string* message)
{
    // A total of 0 makes the range 1..0, which refuses every number.
    if (!ValidateIntRange(text.c_str(), 1, total, message))
        return FALSE;
    *number = std::atoi(text.c_str());
    return TRUE;
}

std::string FormatPacketTotalLine(const std::string& groupedTotal)
{
    return "This document contains " + groupedTotal + " packets";
}
