#include "ToolReportFile.h"

#include <unistd.h>

#include "UserFolders.h"

ToolReportSave SaveToolReport(const std::string& path, const std::string& text)
{
    if (WriteFileAtomically(path, text.data(), text.size()))
        return ToolReportSave::Written;
    const size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    return access(folder.c_str(), W_OK) == 0 ? ToolReportSave::NotWritten : ToolReportSave::NotCreated;
}
