#pragma once
// The rules of the list grids that need no window: printed page counts, the sort direction of a
// heading click, the order in which Find tests rows, the element names of the XML export, and the
// range check of the "Go to Packet Number" dialog.
#include <functional>
#include <string>
#include <vector>

#include "WinTypes.h"

// Lines of a printed list page.
constexpr int LIST_PRINT_LINES_PER_PAGE = 40;

// Pages of a printout of rows grid rows at linesPerRow printed lines each (1 or 2); at least 1.
int GetPrintPageCount(int rows, int linesPerRow);
// The first row and one past the last row printed on page (from 1).
void GetPrintPageRows(int page, int rows, int linesPerRow, int* first, int* end);

// The direction after a click on column: ascending for a new column, else the opposite.
BOOL GetNextSortDirection(BOOL ascending, int column, int sortColumn);

// The rows Find tests, in order, for rows rows and the current row (-1: none); the current row
// itself is never tested.
std::vector<int> GetFindOrder(int rows, int current, bool down);

// A heading made an XML element name ("% Bandwidth" gives "PercentBandwidth").
std::string MakeXmlElementName(const std::string& heading);

// One column of an XML export: its heading and whether its cells are right-aligned numbers (their
// digit grouping is removed).
struct LIST_EXPORT_COLUMN {
    std::string Heading;
    bool RightAligned;
};
// The XML export of a list: the declaration, then a root element named after title with one "Row"
// element per row, one element per column named after its heading ("C" columns left out). Control
// characters that XML cannot carry are dropped from the cell texts.
std::string BuildListXml(const std::string& title, const std::vector<LIST_EXPORT_COLUMN>& columns, int rows,
                         const std::function<std::string(int row, int column)>& cell,
                         const std::string& groupingSeparator);

// The "Go to Packet Number" check: the number read from text as leading digits (empty: 0) when it
// lies in 1..total; otherwise FALSE with the message to show.
BOOL ValidatePacketNumber(const std::string& text, int total, int* number, std::string* message);
// "This document contains %u packets", the total with digit grouping.
std::string FormatPacketTotalLine(const std::string& groupedTotal);
