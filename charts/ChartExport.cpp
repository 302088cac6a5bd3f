#include "ChartExport.h"

#include <cstdio>
#include <vector>

#include "ChartData.h"
#include "UserFolders.h"
#include "Utf8Text.h"

namespace {

bool IsAsciiLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Characters an XML name may hold after its first (ASCII only: anything else is replaced).
bool IsNameCharacter(char c)
{
    return IsAsciiLetter(c) || IsAsciiDigit(c) || c == '_' || c == '-' || c == '.';
}

// Removes the characters of `removed`, turns "%" into "Percent", and (when dashes is set) "-" into
// "_"; every other character that cannot stand in a name becomes "_".
std::string CleanName(const std::string& text, const char* removed, bool dashes)
{
    std::string name;
    for (char c : text) {
        if (std::string_view(removed).find(c) != std::string_view::npos)
            continue;
        if (c == '%')
            name += "Percent";
        else if (c == '-' && dashes)
            name += '_';
        else
            name += IsNameCharacter(c) ? c : '_';
    }
    return name;
}

std::string FormatValue(const CChartData& chart, int series, int point, const char* format)
{
    if (!chart.HasValue(series, point))
        return std::string();
    char text[400];
    std::snprintf(text, sizeof text, format, chart.GetValue(series, point));
    return text;
}

std::string QuotedField(const std::string& text)
{
    std::string field = "\"";
    for (char c : text) {
        if (c == '"')
            field += '"';
        field += c;
    }
    return field + '"';
}

// A label as the text file holds it: UTF-8, with the control characters that no field may carry
// (all but tab and line breaks, which quoting keeps) turned into blanks, as the lists' text files do.
std::string PlainLabel(const std::string& label)
{
    std::string text = MakeValidUtf8(label);
    for (char& c : text) {
        const auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && c != '\t' && c != '\r' && c != '\n') || u == 0x7F)
            c = ' ';
    }
    return text;
}

std::string TextField(const std::string& text)
{
    const bool special = text.find_first_of("\t\"\r\n") != std::string::npos ||
                         (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    return special ? QuotedField(text) : text;
}

std::string EscapeXml(const std::string& text)
{
    std::string escaped;
    for (char c : MakeValidUtf8(text)) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\'':
            escaped += "&apos;";
            break;
        default:
            // Control characters have no place in XML 1.0 text.
            if ((static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) || c == '\t')
                escaped += c;
        }
    }
    return escaped;
}

void XmlElement(std::string* xml, const std::string& name, const std::string& text)
{
    if (text.empty())
        *xml += "<" + name + "/>\r\n";
    else
        *xml += "<" + name + ">" + EscapeXml(text) + "</" + name + ">\r\n";
}

std::vector<std::string> ColumnNames(const CChartData& chart)
{
    std::vector<std::string> names;
    for (int series = 0; series < chart.GetSeriesCount(); ++series)
        names.push_back(ChartColumnName(chart.Series(series).Legend));
    return names;
}

bool WriteText(const std::string& path, const std::string& text)
{
    return WriteFileAtomically(path, text.data(), text.size());
}

}  // namespace

std::string ChartColumnName(const std::string& legend)
{
    if (legend.empty())
        return "Value";
    std::string text = IsAsciiDigit(legend.front()) ? "Value" + legend : legend;
    std::string name = CleanName(text, " ()<>*", true);
    if (name.empty())
        return "Value";
    if (!IsAsciiLetter(name.front()) && name.front() != '_')
        name.insert(0, "_");
    return name;
}

std::string ChartRootName(const std::string& tabText)
{
    std::string name = CleanName(tabText, " ()<>#", false);
    if (name.empty() || (!IsAsciiLetter(name.front()) && name.front() != '_'))
        name.insert(0, "_");
    return name;
}

bool IsChartEmpty(const CChartData& chart)
{
    const int points = chart.GetPointCount();
    return points == 0 || chart.GetLabel(points - 1).empty();
}

std::string BuildChartText(const CChartData& chart, const char* valueFormat)
{
    std::string text = QuotedField("Label");
    for (const std::string& name : ColumnNames(chart))
        text += "\t" + QuotedField(name);
    text += "\r\n";
    const int points = chart.GetPointCount();
    for (int point = 0; point < points; ++point) {
        const std::string& label = chart.GetLabel(point);
        if (label.empty())
            continue;
        text += TextField(PlainLabel(label));
        for (int series = 0; series < chart.GetSeriesCount(); ++series)
            text += "\t" + TextField(FormatValue(chart, series, point, valueFormat));
        text += "\r\n";
    }
    return text;
}

std::string BuildChartXml(const CChartData& chart, const char* valueFormat, const std::string& rootName)
{
    std::string xml = "<?xml version=\"1.0\"?>\r\n";
    const std::vector<std::string> names = ColumnNames(chart);
    std::string items;
    const int points = chart.GetPointCount();
    for (int point = 0; point < points; ++point) {
        const std::string& label = chart.GetLabel(point);
        if (label.empty())
            continue;
        items += "<Item>\r\n";
        XmlElement(&items, "Label", label);
        for (int series = 0; series < chart.GetSeriesCount(); ++series)
            XmlElement(&items, names[static_cast<size_t>(series)], FormatValue(chart, series, point, valueFormat));
        items += "</Item>\r\n";
    }
    if (items.empty())
        xml += "<" + rootName + "/>\r\n";
    else
        xml += "<" + rootName + ">\r\n" + items + "</" + rootName + ">\r\n";
    return xml;
}

bool SaveChartAsText(const CChartData& chart, const char* valueFormat, const std::string& path)
{
    return WriteText(path, BuildChartText(chart, valueFormat));
}

bool SaveChartAsXml(const CChartData& chart, const char* valueFormat, const std::string& path,
                    const std::string& tabText)
{
    return WriteText(path, BuildChartXml(chart, valueFormat, ChartRootName(tabText)));
}
