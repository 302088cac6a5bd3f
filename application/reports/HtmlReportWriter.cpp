#include "HtmlReportWriter.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <thread>

#include "UserFolders.h"
#include "Utf8Text.h"

namespace {

const char* const kAlignmentPrefix[] = {"", "<P ALIGN=\"RIGHT\">", "<P ALIGN=\"CENTER\">"};

const char* AlignmentPrefix(int alignment)
{
    return alignment == HTML_ALIGN_RIGHT || alignment == HTML_ALIGN_CENTER ? kAlignmentPrefix[alignment] : "";
}

std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Printf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    if (length > 0)
        std::vsnprintf(text.data(), text.size() + 1, format, args);
    va_end(args);
    return text;
}

std::string OsReleaseName()
{
    std::ifstream file("/etc/os-release");
    std::string line;
    while (std::getline(file, line)) {
        if (line.rfind("PRETTY_NAME=", 0) != 0)
            continue;
        std::string value = line.substr(12);
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\''))
            value = value.substr(1, value.size() - 2);
        return value;
    }
    return "Linux";
}

}  // namespace

REPORT_SYSTEM_FACTS CollectReportSystemFacts(const std::string& application)
{
    REPORT_SYSTEM_FACTS facts;
    facts.Application = application;
    facts.OperatingSystem = OsReleaseName();
    utsname names{};
    if (uname(&names) == 0) {
        facts.KernelRelease = names.release;
        facts.ComputerName = names.nodename;
    }
    // The first IPv4 address of an interface that is up and not the loopback; no name look-up, which
    // could wait on a resolver.
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) == 0) {
        for (const ifaddrs* entry = interfaces; entry != nullptr; entry = entry->ifa_next) {
            if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET ||
                (entry->ifa_flags & IFF_UP) == 0 || (entry->ifa_flags & IFF_LOOPBACK) != 0)
                continue;
            char text[INET_ADDRSTRLEN] = {};
            const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
            if (inet_ntop(AF_INET, &address->sin_addr, text, sizeof text) != nullptr) {
                facts.IpAddress = text;
                break;
            }
        }
        freeifaddrs(interfaces);
    }
    facts.Processors = std::max(1u, std::thread::hardware_concurrency());
    return facts;
}

BOOL CHtmlReportWriter::Open(const std::string& fileName)
{
    std::error_code error;
    const std::filesystem::path path(fileName);
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    if (fileName.empty() || std::filesystem::is_directory(path, error) || !std::filesystem::is_directory(folder, error) ||
        access(folder.c_str(), W_OK) != 0)
        return FALSE;
    m_FileName = fileName;
    m_Text.clear();
    m_Columns.clear();
    m_Cells.clear();
    m_HeaderCells.clear();
    m_TableWidth = 0;
    m_EmptyCaptions = 0;
    return TRUE;
}

BOOL CHtmlReportWriter::Close()
{
    if (m_FileName.empty())
        return FALSE;
    const bool written = WriteFileAtomically(m_FileName, m_Text.data(), m_Text.size(), 0600);
    m_FileName.clear();
    return written ? TRUE : FALSE;
}

void CHtmlReportWriter::SetCreationTime(const std::string& date, const std::string& time)
{
    m_Date = date;
    m_Time = time;
}

BOOL CHtmlReportWriter::WriteHeader(const std::string& title, const std::string& heading)
{
    std::string date = m_Date;
    std::string time = m_Time;
    if (date.empty() && time.empty()) {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        char buffer[64];
        date = std::strftime(buffer, sizeof buffer, "%x", &local) ? buffer : "";
        time = std::strftime(buffer, sizeof buffer, "%X", &local) ? buffer : "";
    }
    WriteLine("<HTML>", false);
    WriteLine("<HEAD>", false);
    // Names and summaries are written as UTF-8; without this line a browser guesses the encoding.
    WriteLine("<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=utf-8\">", false);
    WriteLine("<TITLE>" + Escape(title.empty() ? heading : title) + "</TITLE>", false);
    WriteLine("</HEAD>", false);
    WriteLine("<BODY>", false);
    WriteLine("<H2>" + Escape(heading) + "</H2>", false);
    WriteLine("<H3>Created on " + Escape(date) + " at " + Escape(time) + "</H3>", false);
    return TRUE;
}

void CHtmlReportWriter::AppendColumn(const std::string& caption, int alignment, int width, bool withWidth)
{
    if (caption.empty())
        ++m_EmptyCaptions;
    HTML_CELL column;
    column.Text = caption;
    column.Alignment = alignment;
    column.Width = width;
    m_Columns.push_back(column);
    const char* prefix = alignment == HTML_ALIGN_RIGHT ? kAlignmentPrefix[HTML_ALIGN_RIGHT] : "";
    if (withWidth)
        m_HeaderCells += Printf("<TD WIDTH=\"%d\" BGCOLOR=\"#E1E1E1\">%s<B>", width, prefix);
    else
        m_HeaderCells += Printf("<TD BGCOLOR=\"#E1E1E1\" nowrap>%s<B>", prefix);
    m_HeaderCells += Escape(caption) + "</B></TD>\r\n";
}

void CHtmlReportWriter::WriteTableStart(int width)
{
    WriteLine(Printf("<TABLE WIDTH=\"%d\" BORDER=\"1\" CELLPADDING=\"3\" CELLSPACING=\"0\" bordercolor=\"#C0C0C0\">",
                     width),
              false);
    if (m_EmptyCaptions < static_cast<int>(m_Columns.size())) {
        WriteLine("<TR>", false);
        Write(m_HeaderCells);
        WriteLine("</TR>", false);
    }
}

BOOL CHtmlReportWriter::DefineColumns(const std::vector<HTML_COLUMN>& columns)
{
    int width = 0;
    for (const HTML_COLUMN& column : columns) {
        AppendColumn(column.Caption, column.Alignment, column.Width, true);
        width += column.Width;
    }
    WriteTableStart(width);
    m_Cells.clear();
    return TRUE;
}

BOOL CHtmlReportWriter::AddColumn(const std::string& caption, int alignment, int width)
{
    AppendColumn(caption, alignment, width, false);
    m_TableWidth += width;
    return TRUE;
}

BOOL CHtmlReportWriter::BeginTable()
{
    WriteTableStart(m_TableWidth);
    return TRUE;
}

void CHtmlReportWriter::AddCell(int preformatted, int alignment, COLORREF colour, const std::string& text,
                                BOOL spanRest)
{
    HTML_CELL cell;
    cell.Text = text;
    cell.Preformatted = preformatted;
    cell.Alignment = alignment;
    cell.Colour = colour;
    cell.SpanRest = spanRest;
    // More cells than columns: the extra ones take no width.
    if (m_Cells.size() < m_Columns.size())
        cell.Width = m_Columns[m_Cells.size()].Width;
    m_Cells.push_back(std::move(cell));
}

void CHtmlReportWriter::AddCell(int preformatted, const std::string& text)
{
    const int alignment = m_Cells.size() < m_Columns.size() ? m_Columns[m_Cells.size()].Alignment : HTML_ALIGN_NONE;
    AddCell(preformatted, alignment, 0, text, FALSE);
}

void CHtmlReportWriter::AddCellFormat(int preformatted, const char* format, ...)
{
    char text[4096];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    AddCell(preformatted, text);
}

void CHtmlReportWriter::AddCells(int preformatted, const std::string& line)
{
    size_t start = 0;
    while (start <= line.size()) {
        const size_t tab = line.find('\t', start);
        const size_t end = tab == std::string::npos ? line.size() : tab;
        if (end > start)
            AddCell(preformatted, line.substr(start, end - start));
        if (tab == std::string::npos)
            break;
        start = tab + 1;
    }
}

BOOL CHtmlReportWriter::WriteRow(const char* fontColour)
{
    WriteLine("<TR>", false);
    const std::string fontOpen =
        fontColour != nullptr ? "<FONT COLOR=\"" + Escape(fontColour) + "\">" : std::string();
    const std::string fontClose = fontColour != nullptr ? "</FONT>" : "";
    for (size_t index = 0; index < m_Cells.size(); ++index) {
        const HTML_CELL& cell = m_Cells[index];
        const std::string background =
            cell.Colour != 0 ? Printf(" BGCOLOR=\"%2.2X%2.2X%2.2X\"", cell.Colour & 0xFF, (cell.Colour >> 8) & 0xFF,
                                      (cell.Colour >> 16) & 0xFF)
                             : std::string();
        const std::string span =
            cell.SpanRest ? Printf(" colspan=\"%d\"", static_cast<int>(m_Cells.size() - index)) : std::string();
        const char* preOpen = cell.Preformatted == 1 ? "<PRE>" : "";
        const char* preClose = cell.Preformatted == 1 ? "</PRE>" : "";
        Write("<TD VALIGN=\"TOP\"" + background + " nowrap" + span + ">" + preOpen + fontOpen +
              AlignmentPrefix(cell.Alignment) + Escape(cell.Text) + fontClose + preClose + "</TD>\r\n");
        if (cell.SpanRest)
            break;
    }
    WriteLine("</TR>", false);
    m_Cells.clear();
    return TRUE;
}

BOOL CHtmlReportWriter::EndReport()
{
    for (const char* line : {"</TABLE>", "</FONT>", "<PRE>", "<HR>"})
        WriteLine(line, false);
    WriteSystemInformation();
    for (const char* line : {"<HR>", "</PRE>", "</BODY>", "</HTML>"})
        WriteLine(line, false);
    m_Columns.clear();
    return TRUE;
}

void CHtmlReportWriter::WriteSystemInformation()
{
    if (!m_FactsSet)
        m_Facts = CollectReportSystemFacts("");
    Write("Application:       " + Escape(m_Facts.Application) + "\r\n");
    Write("Operating system:  " + Escape(m_Facts.OperatingSystem) + "\r\n");
    if (!m_Facts.KernelRelease.empty())
        Write("Kernel version:    " + Escape(m_Facts.KernelRelease) + "\r\n");
    if (!m_Facts.ComputerName.empty())
        Write("Computer name:     " + Escape(m_Facts.ComputerName) + "\r\n");
    if (!m_Facts.IpAddress.empty())
        Write("IP address:        " + Escape(m_Facts.IpAddress) + "\r\n");
    Write(Printf("Total Processors:  %u\r\n", m_Facts.Processors));
}

void CHtmlReportWriter::WriteLine(const std::string& text, bool escape)
{
    m_Text += escape ? Escape(text) : text;
    m_Text += "\r\n";
}

void CHtmlReportWriter::Write(const std::string& text)
{
    m_Text += text;
}

std::string CHtmlReportWriter::Escape(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : MakeValidUtf8(text)) {
        switch (c) {
        case '"': out += "&quot;"; break;
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '\'': out += "&#39;"; break;
        default:
            // Control characters other than tab and line breaks have no place in a page.
            if ((static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) || c == '\t' || c == '\n' || c == '\r')
                out += c;
            break;
        }
    }
    return out;
}

std::string CHtmlReportWriter::InsertThousands(const std::string& text)
{
    const size_t start = text.find_first_of("0123456789");
    if (start == std::string::npos)
        return text;
    size_t end = text.find_first_of(". ", start);
    if (end == std::string::npos)
        end = text.size();
    std::string out = text.substr(0, start);
    const size_t length = end - start;
    for (size_t i = 0; i < length; ++i) {
        if (i > 0 && (length - i) % 3 == 0)
            out += ',';
        out += text[start + i];
    }
    out += text.substr(end);
    return out;
}
