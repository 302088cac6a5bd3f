#include "ListGridRules.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "FieldValidators.h"
#include "Utf8Text.h"
#include "XmlDocument.h"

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

std::string FormatPrintPageLine(int page, int lastPage, int firstChosen, int lastChosen)
{
    char line[80];
    // A preview, or a print dialog left as it was, chooses no range: every page is printed.
    if (firstChosen < 1 || lastChosen < firstChosen) {
        firstChosen = 1;
        lastChosen = 65535;
    }
    if (firstChosen != 1 || (lastChosen != 65535 && lastChosen != lastPage))
        std::snprintf(line, sizeof line, "Page %d (%d - %d)", page, firstChosen, lastChosen);
    else
        std::snprintf(line, sizeof line, "Page %d of %d", page, lastPage);
    return line;
}

BOOL GetNextSortDirection(BOOL ascending, int column, int sortColumn)
{
    return column != sortColumn ? TRUE : !ascending;
}

int FindSortTitleRow(int clickedRow, bool lowerHasText, bool upperHasText)
{
    if (clickedRow == LIST_UPPER_HEADING) {
        if (upperHasText)
            return LIST_UPPER_HEADING;
        // An empty stretch of a group heading above a column that has its own title.
        return lowerHasText ? 0 : LIST_UPPER_HEADING;
    }
    if (lowerHasText)
        return LIST_LOWER_HEADING;
    return upperHasText ? LIST_UPPER_HEADING : 0;
}

namespace ListGridSort {

int CompareDouble(double first, double second)
{
    if (first > second)
        return 1;
    return first == second ? 0 : -1;
}

int CompareInt64(int64_t first, int64_t second)
{
    return first > second ? 1 : (first < second ? -1 : 0);
}

int CompareDuration(int64_t firstSeen1, int64_t lastSeen1, int64_t firstSeen2, int64_t lastSeen2)
{
    return CompareInt64(lastSeen1 - firstSeen1 + 1, lastSeen2 - firstSeen2 + 1);
}

}  // namespace ListGridSort

std::vector<int> GetSortedRowOrder(int rows, const std::function<int(int first, int second)>& compare,
                                   bool ascending)
{
    std::vector<int> order(static_cast<size_t>(std::max(0, rows)));
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    // Descending reverses the comparison, not the result, so equal rows stay in their order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const int result = compare(a, b);
        return ascending ? result < 0 : result > 0;
    });
    return order;
}

std::vector<std::pair<int, int>> GetInvertedRowRanges(const std::vector<int>& selected, int rows)
{
    std::vector<std::pair<int, int>> ranges;
    int next = 0;
    for (int row : selected) {
        if (row < next || row >= rows)
            continue;
        if (row > next)
            ranges.emplace_back(next, row - 1);
        next = row + 1;
    }
    if (next < rows)
        ranges.emplace_back(next, rows - 1);
    return ranges;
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

std::string BuildListXml(const std::string& title, const std::vector<LIST_EXPORT_COLUMN>& columns, int rows,
                         const std::function<std::string(int row, int column)>& cell,
                         const std::string& groupingSeparator)
{
    std::string root = title;
    std::erase_if(root, [](char c) { return c == ' ' || c == '(' || c == ')' || c == '<' || c == '>'; });
    CXmlDocument document;
    document.AddElement(root.empty() ? "List" : root.c_str(), nullptr);
    std::vector<std::string> names;
    for (const LIST_EXPORT_COLUMN& column : columns)
        names.push_back(MakeXmlElementName(column.Heading));
    for (int row = 0; row < rows; ++row) {
        document.AddChildElement("Row", nullptr);
        document.EnterElement();
        for (size_t c = 0; c < columns.size(); ++c) {
            if (columns[c].Heading == "C")
                continue;
            // Frames and names can carry bytes that XML 1.0 forbids, and bytes that are no UTF-8.
            std::string text = MakeValidUtf8(cell(row, static_cast<int>(c)));
            std::erase_if(text, [](char ch) {
                const auto u = static_cast<unsigned char>(ch);
                return (u < 0x20 && u != '\t' && u != '\n' && u != '\r') || u == 0x7F;
            });
            if (!text.empty() && columns[c].RightAligned && !groupingSeparator.empty())
                ReplaceAll(&text, groupingSeparator, "");
            document.AddChildElement(names[c].c_str(), text.c_str());
        }
        document.LeaveElement();
    }
    return "<?xml version=\"1.0\"?>\r\n" + document.GetDocument();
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
