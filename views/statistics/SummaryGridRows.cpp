#include "SummaryGridRows.h"

#include <cstdio>
#include <utility>

#include "ListExport.h"
#include "ListGridRules.h"
#include "Utf8Text.h"

const char* const SUMMARY_TRAFFIC_CAPTIONS[4] = {"Packets", "Bytes", "Utilization", "Bits per second"};

namespace {

SUMMARY_CELL TextCell(std::string text)
{
    SUMMARY_CELL cell;
    cell.Text = std::move(text);
    return cell;
}

std::string EscapeXmlText(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : MakeValidUtf8(text)) {
        const auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && c != '\t' && c != '\n' && c != '\r') || u == 0x7F)
            continue;  // XML 1.0 cannot carry it, even as a reference
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string HtmlColour(COLORREF colour)
{
    char text[8];
    std::snprintf(text, sizeof(text), "#%02X%02X%02X", static_cast<unsigned>(colour & 0xFF),
                  static_cast<unsigned>((colour >> 8) & 0xFF), static_cast<unsigned>((colour >> 16) & 0xFF));
    return text;
}

// An element name that XML accepts: the heading's letters, never empty, never starting with a digit.
std::string XmlName(const std::string& heading, const char* fallback)
{
    std::string name = MakeXmlElementName(heading);
    std::string kept;
    for (char c : name)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')
            kept += c;
    if (kept.empty())
        return fallback;
    if (kept[0] >= '0' && kept[0] <= '9')
        kept = "_" + kept;
    return kept;
}

}  // namespace

CSummaryGridRows::CSummaryGridRows(std::span<const SUMMARY_ROW_INFO> table, std::vector<std::string> valueCaptions,
                                   std::string narrowCaption)
    : m_ValueCaptions(std::move(valueCaptions))
{
    const size_t values = m_ValueCaptions.size();
    int group = -1;
    for (const SUMMARY_ROW_INFO& info : table) {
        if (info.Label == nullptr || info.Label[0] == '\0')
            break;
        SUMMARY_GRID_ROW row;
        row.Group = info.Group != 0;
        row.TextRow = info.Text != 0;
        row.Narrow = info.Narrow != 0;
        row.Cells.push_back(TextCell(info.Label));
        if (row.Group) {
            if (row.TextRow) {
                row.Cells.push_back(TextCell({}));
            } else if (values > 0) {
                row.Cells.push_back(TextCell(row.Narrow ? narrowCaption : m_ValueCaptions[0]));
                if (!row.Narrow)
                    for (size_t c = 1; c < values; ++c)
                        row.Cells.push_back(TextCell(m_ValueCaptions[c]));
            }
            // A narrow group row is shaded over its label and first value column, any other over all.
            const size_t shaded = row.Narrow ? 2 : values + 1;
            for (size_t c = 0; c < row.Cells.size() && c < shaded; ++c)
                row.Cells[c].Background = SUMMARY_GROUP_BACKGROUND;
            for (size_t c = 1; c < row.Cells.size(); ++c)
                row.Cells[c].RightAligned = true;
            group = static_cast<int>(m_Rows.size());
        } else {
            row.Parent = group;
            row.Cells.resize(row.TextRow ? 2 : values + 1);
            row.Cells[0].Background = SUMMARY_CAPTION_BACKGROUND;
            for (size_t c = 1; c < row.Cells.size(); ++c)
                row.Cells[c].RightAligned = true;
        }
        m_Rows.push_back(std::move(row));
    }
}

const SUMMARY_CELL* CSummaryGridRows::GetCell(int row, int cell) const
{
    if (row < 0 || row >= GetRowCount() || cell < 0)
        return nullptr;
    const SUMMARY_GRID_ROW& r = m_Rows[static_cast<size_t>(row)];
    return static_cast<size_t>(cell) < r.Cells.size() ? &r.Cells[static_cast<size_t>(cell)] : nullptr;
}

void CSummaryGridRows::SetCellText(int row, int cell, std::string text)
{
    if (auto* c = const_cast<SUMMARY_CELL*>(GetCell(row, cell)))
        c->Text = std::move(text);
}

void CSummaryGridRows::MakeBarCell(int row, int cell)
{
    if (auto* c = const_cast<SUMMARY_CELL*>(GetCell(row, cell))) {
        c->IsBar = true;
        c->Bar.Clear();
        c->Text.clear();
    }
}

void CSummaryGridRows::SetBarValue(int row, int cell, double value, double total, std::string text)
{
    auto* c = const_cast<SUMMARY_CELL*>(GetCell(row, cell));
    if (c == nullptr)
        return;
    c->Text = text;
    if (c->IsBar)
        c->Bar.SetValue(value, total, std::move(text));
}

void CSummaryGridRows::SetExpanded(int row, bool expanded)
{
    if (row >= 0 && row < GetRowCount() && m_Rows[static_cast<size_t>(row)].Group)
        m_Rows[static_cast<size_t>(row)].Expanded = expanded;
}

void CSummaryGridRows::ExpandAll()
{
    for (SUMMARY_GRID_ROW& row : m_Rows)
        row.Expanded = true;
}

void CSummaryGridRows::CollapseAll()
{
    for (SUMMARY_GRID_ROW& row : m_Rows)
        if (row.Group)
            row.Expanded = false;
}

bool CSummaryGridRows::IsRowShown(int row) const
{
    if (row < 0 || row >= GetRowCount())
        return false;
    const int parent = m_Rows[static_cast<size_t>(row)].Parent;
    return parent < 0 || m_Rows[static_cast<size_t>(parent)].Expanded;
}

std::vector<int> CSummaryGridRows::GetShownRows() const
{
    std::vector<int> shown;
    for (int row = 0; row < GetRowCount(); ++row)
        if (IsRowShown(row))
            shown.push_back(row);
    return shown;
}

std::string CSummaryGridRows::BuildCopyText() const
{
    std::string text;
    for (const SUMMARY_GRID_ROW& row : m_Rows) {
        for (const SUMMARY_CELL& cell : row.Cells) {
            text += cell.Text;
            text += '\t';
        }
        text += "\r\n";
    }
    return text;
}

std::string CSummaryGridRows::BuildTabText() const
{
    std::string text;
    for (const SUMMARY_GRID_ROW& row : m_Rows) {
        for (size_t c = 0; c < row.Cells.size(); ++c) {
            if (c > 0)
                text += '\t';
            text += MakeTabField(row.Cells[c].Text);
        }
        text += "\r\n";
    }
    return text;
}

std::string CSummaryGridRows::BuildHtml(const std::string& documentTitle, const std::string& caption) const
{
    const std::string title = EscapeHtml(documentTitle) + " - " + EscapeHtml(caption);
    std::string html = "<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<meta charset=\"utf-8\">\r\n<title>" + title +
                       "</title>\r\n</head>\r\n<body>\r\n<h3>" + title +
                       "</h3>\r\n<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\r\n";
    const size_t columns = static_cast<size_t>(GetColumnCount());
    for (const SUMMARY_GRID_ROW& row : m_Rows) {
        html += "<tr>";
        for (size_t c = 0; c < row.Cells.size(); ++c) {
            const SUMMARY_CELL& cell = row.Cells[c];
            const char* tag = row.Group ? "th" : "td";
            html += '<';
            html += tag;
            // The last cell of a short row spans the columns it lacks.
            if (c + 1 == row.Cells.size() && row.Cells.size() < columns)
                html += " colspan=\"" + std::to_string(columns - row.Cells.size() + 1) + "\"";
            if (cell.Background != SUMMARY_DEFAULT_BACKGROUND)
                html += " bgcolor=\"" + HtmlColour(cell.Background) + "\"";
            html += cell.RightAligned ? " align=\"right\"" : " align=\"left\"";
            html += '>';
            html += EscapeHtml(cell.Text);
            html += "</";
            html += tag;
            html += '>';
        }
        html += "</tr>\r\n";
    }
    html += "</table>\r\n</body>\r\n</html>\r\n";
    return html;
}

std::string CSummaryGridRows::BuildXml(const std::string& caption) const
{
    std::string xml = "<?xml version=\"1.0\"?>\r\n";
    const std::string root = XmlName(caption, "Summary");
    xml += "<" + root + ">\r\n";
    std::vector<std::string> names;  // the current group's column elements
    bool inGroup = false;
    for (const SUMMARY_GRID_ROW& row : m_Rows) {
        if (row.Group) {
            if (inGroup)
                xml += "  </Group>\r\n";
            xml += "  <Group Name=\"" + EscapeXmlText(row.Cells[0].Text) + "\">\r\n";
            inGroup = true;
            names.clear();
            for (size_t c = 1; c < row.Cells.size(); ++c)
                names.push_back(XmlName(row.Cells[c].Text, "Value"));
            continue;
        }
        xml += std::string(inGroup ? "    " : "  ") + "<Row Name=\"" + EscapeXmlText(row.Cells[0].Text) + "\">";
        for (size_t c = 1; c < row.Cells.size(); ++c) {
            const std::string name =
                row.TextRow || c - 1 >= names.size() ? std::string(c == 1 ? "Value" : "Value" + std::to_string(c))
                                                     : names[c - 1];
            xml += "<" + name + ">" + EscapeXmlText(row.Cells[c].Text) + "</" + name + ">";
        }
        xml += "</Row>\r\n";
    }
    if (inGroup)
        xml += "  </Group>\r\n";
    xml += "</" + root + ">\r\n";
    return xml;
}
