#include "ListExport.h"

#include "HtmlReportWriter.h"
#include "Utf8Text.h"

#include <cctype>
#include <cstdio>

namespace {

constexpr const char* kLineEnd = "\r\n";

bool IsCopiedColumn(const std::string& heading)
{
    return heading != "C";
}

bool IsControl(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F;
}

}  // namespace

std::string BuildListCopyText(const std::vector<std::string>& headings, const std::vector<int>& rows,
                              const LIST_CELL_TEXT& cell, size_t limit, bool* limited)
{
    std::string text;
    bool anyHeading = false;
    for (const std::string& heading : headings)
        anyHeading = anyHeading || (IsCopiedColumn(heading) && !heading.empty());
    auto appendLine = [&](const std::function<std::string(int column)>& field) {
        bool first = true;
        for (size_t column = 0; column < headings.size(); ++column) {
            if (!IsCopiedColumn(headings[column]))
                continue;
            if (!first)
                text += '\t';
            text += field(static_cast<int>(column));
            first = false;
        }
        text += kLineEnd;
    };
    if (anyHeading)
        appendLine([&](int column) { return headings[static_cast<size_t>(column)]; });
    if (limited != nullptr)
        *limited = false;
    for (int row : rows) {
        const size_t before = text.size();
        appendLine([&](int column) { return cell(row, column); });
        if (text.size() > limit) {
            // Whole lines only: the row that did not fit and every row after it stay out.
            text.resize(before);
            if (limited != nullptr)
                *limited = true;
            break;
        }
    }
    return text;
}

std::string MakeTabField(const std::string& text)
{
    std::string field = MakeValidUtf8(text);
    for (char& c : field)
        if (IsControl(c))
            c = ' ';
    if (!field.empty()) {
        const char lead = field[0];
        const bool number = lead == '-' && field.size() > 1 && std::isdigit(static_cast<unsigned char>(field[1]));
        if (lead == '=' || lead == '+' || lead == '@' || (lead == '-' && !number))
            field.insert(field.begin(), '\'');
    }
    return field;
}

std::string BuildListTabText(const std::vector<std::string>& headings, int rows, const LIST_CELL_TEXT& cell)
{
    std::string text;
    auto appendLine = [&](const std::function<std::string(size_t column)>& field) {
        for (size_t column = 0; column < headings.size(); ++column) {
            if (column > 0)
                text += '\t';
            text += MakeTabField(field(column));
        }
        text += kLineEnd;
    };
    appendLine([&](size_t column) { return headings[column]; });
    for (int row = 0; row < rows; ++row)
        appendLine([&](size_t column) { return cell(row, static_cast<int>(column)); });
    return text;
}

std::string EscapeHtml(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : MakeValidUtf8(text)) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default:
            if (!IsControl(c) || c == '\t')
                out += c;
            break;
        }
    }
    return out;
}

std::string BuildListHtml(const std::string& documentTitle, const std::string& caption, int viewNumber,
                          const std::vector<std::string>& headings, int rows, const LIST_CELL_TEXT& cell,
                          const std::function<std::string(int row)>& rowColour, const std::vector<int>& widths,
                          const std::string& application)
{
    CHtmlReportWriter writer;
    writer.SetSystemFacts(CollectReportSystemFacts(application));
    const std::string title = documentTitle + " - " + caption;
    writer.WriteHeader(title, title);
    char anchor[64];
    std::snprintf(anchor, sizeof anchor, "<A NAME=\"view%d\"></A>", viewNumber);
    writer.WriteLine(anchor, false);
    for (size_t column = 0; column < headings.size(); ++column)
        writer.AddColumn(headings[column], HTML_ALIGN_NONE,
                         column < widths.size() && widths[column] > 0 ? widths[column] : 100);
    writer.BeginTable();
    for (int row = 0; row < rows; ++row) {
        const std::string colour = rowColour ? rowColour(row) : std::string();
        // Only "#RRGGBB" colours the row.
        const bool valid = colour.size() == 7 && colour[0] == '#' &&
                           colour.find_first_not_of("0123456789ABCDEFabcdef", 1) == std::string::npos;
        for (size_t column = 0; column < headings.size(); ++column)
            writer.AddCell(0, cell(row, static_cast<int>(column)));
        writer.WriteRow(valid ? colour.c_str() : nullptr);
    }
    writer.EndReport();
    return writer.Text();
}
