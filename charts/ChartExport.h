#pragma once
// A chart's points out of the program: a tab-delimited text file and an XML file with one row or
// item per labelled point. Points without a label (the blank points a time chart starts with) are
// left out; a point with a label but no value gets an empty field. The texts are built whole and
// then written in one go, so a failed write never leaves half a file in place of an older one.
#include <string>

class CChartData;

// The column (and XML element) name of a series' legend: a leading digit gets "Value" in front, an
// empty legend is "Value"; blanks, "(", ")", "<", ">" and "*" go, "%" becomes "Percent" and "-"
// becomes "_". Whatever else could not stand in an XML name becomes "_" too.
std::string ChartColumnName(const std::string& legend);
// The XML root element's name from a tab's text: blanks, "(", ")", "<", ">" and "#" go, "%" becomes
// "Percent"; other characters that cannot stand in a name become "_", and a name that would not
// start with a letter gets "_" in front.
std::string ChartRootName(const std::string& tabText);

// True when the chart has no point or its last point has no label: nothing worth a file.
bool IsChartEmpty(const CChartData& chart);

// The text file: a heading line ("Label" and the series' column names, each in double quotes),
// then the label and the values (printf format valueFormat, such as "%.3f") of each labelled point,
// fields separated by tabs, lines ended by CR LF. A field with a tab, a quote or a line break, or
// with blanks at either end, is quoted, its quotes doubled.
std::string BuildChartText(const CChartData& chart, const char* valueFormat);
// The XML file: the prolog, the root element, and per labelled point an "Item" with its "Label" and
// one element per series; one element per line, CR LF, the five entities escaped.
std::string BuildChartXml(const CChartData& chart, const char* valueFormat, const std::string& rootName);

// Builds and writes the file (mode 0600, through a temporary file renamed over the target); false
// when it could not be created or written.
bool SaveChartAsText(const CChartData& chart, const char* valueFormat, const std::string& path);
bool SaveChartAsXml(const CChartData& chart, const char* valueFormat, const std::string& path,
                    const std::string& tabText);
