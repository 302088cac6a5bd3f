#pragma once
// The texts a list grid hands out of the program: the rows copied to the clipboard, the
// tab-delimited export and the HTML export. Cell texts carry what came off the wire (names from
// DNS answers, payload text in summary lines), so each format makes them harmless for its reader.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

using LIST_CELL_TEXT = std::function<std::string(int row, int column)>;

// The largest clipboard text of the packet list.
constexpr size_t LIST_COPY_LIMIT = 4194304;

// The copied text: a line of the headings separated by tabs (left out when every heading is
// empty), then one line per row of rows with its cells separated by tabs, every line ended by
// CR LF. Columns headed exactly "C" are left out. Only whole lines fit in limit bytes; *limited
// (may be null) says whether rows were left out.
std::string BuildListCopyText(const std::vector<std::string>& headings, const std::vector<int>& rows,
                              const LIST_CELL_TEXT& cell, size_t limit = LIST_COPY_LIMIT, bool* limited = nullptr);

// A cell as one field of a tab-delimited line: tabs, line breaks and other control characters
// become blanks, and a leading "=", "+" or "@" (or "-" not starting a number) is quoted with an
// apostrophe so that a spreadsheet does not take the cell for a formula.
std::string MakeTabField(const std::string& text);
// The tab-delimited export: the heading line and one line per row, every line ended by CR LF.
std::string BuildListTabText(const std::vector<std::string>& headings, int rows, const LIST_CELL_TEXT& cell);

// "&", "<", ">", '"' and "'" as HTML character references; control characters dropped.
std::string EscapeHtml(const std::string& text);
// The HTML export, one report of the HTML report writer: a page titled "<document title> - <caption>"
// with one table, its heading row and one row per grid row; a row whose colour (rowColour, "#RRGGBB"
// or empty for the default colour) is set is drawn in it. viewNumber names the table (an anchor
// "view<number>"), so that a reader can tell which view wrote it; widths are the columns' widths in
// pixels (100 where none is given); application names the program in the footer.
std::string BuildListHtml(const std::string& documentTitle, const std::string& caption, int viewNumber,
                          const std::vector<std::string>& headings, int rows, const LIST_CELL_TEXT& cell,
                          const std::function<std::string(int row)>& rowColour, const std::vector<int>& widths = {},
                          const std::string& application = std::string());
