#pragma once
// The rules of the list grids that need no window: printed page counts, the sort direction of a
// heading click, the order in which Find tests rows, the element names of the XML export, and the
// range check of the "Go to Packet Number" dialog.
#include <functional>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "WinTypes.h"

// Lines of a printed list page.
constexpr int LIST_PRINT_LINES_PER_PAGE = 40;

// Pages of a printout of rows grid rows at linesPerRow printed lines each (1 or 2); at least 1.
int GetPrintPageCount(int rows, int linesPerRow);
// The first row and one past the last row printed on page (from 1).
void GetPrintPageRows(int page, int rows, int linesPerRow, int* first, int* end);

// The page line of a printed page: "Page %u of %u", or "Page %u (%u - %u)" when the user chose a
// range of pages other than all of them (the whole range ends at lastPage or at 65535; a range that
// ends before it starts is none chosen, also the whole).
std::string FormatPrintPageLine(int page, int lastPage, int firstChosen, int lastChosen);

// The direction after a click on column: ascending for a new column, else the opposite.
BOOL GetNextSortDirection(BOOL ascending, int column, int sortColumn);

// The heading rows of a list grid: the lower heading (the column's own title) and the upper one
// (a group heading joined over several columns).
constexpr int LIST_LOWER_HEADING = -1;
constexpr int LIST_UPPER_HEADING = -2;
// The heading cell that carries a column's sort arrow after a click on heading row clickedRow:
// LIST_LOWER_HEADING or LIST_UPPER_HEADING, or 0 when the click is ignored (it fell on the part of a
// joined group heading above a titled column, or on a column without any heading text).
int FindSortTitleRow(int clickedRow, bool lowerHasText, bool upperHasText);

// The list grids' own sort comparisons, beside the shared ones of Compare.h (CompareInt): 1 when
// the first is greater, -1 when smaller, 0 when equal.
namespace ListGridSort {
// A value that is neither greater than nor equal to the other (NaN) counts as smaller.
int CompareDouble(double first, double second);
int CompareInt64(int64_t first, int64_t second);
// Compares the active spans (last - first + 1) of two records.
int CompareDuration(int64_t firstSeen1, int64_t lastSeen1, int64_t firstSeen2, int64_t lastSeen2);
}  // namespace ListGridSort

// The rows 0..rows-1 in the order of compare (a stable sort: equal rows keep their order), or in
// the reverse of that order when ascending is false.
std::vector<int> GetSortedRowOrder(int rows, const std::function<int(int first, int second)>& compare,
                                   bool ascending);

// The rows that are not in selected (ascending rows below rows), as ranges of first and last row.
std::vector<std::pair<int, int>> GetInvertedRowRanges(const std::vector<int>& selected, int rows);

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
