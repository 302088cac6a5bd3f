#pragma once
// The text reports that the address look-up tool and the ping tool save ("Save As..."): written as
// every file the program writes for the user, with mode 0600 through a temporary file renamed over
// the old one, so that a full disk keeps the previous report.
#include <string>

enum class ToolReportSave {
    Written,
    // No file can be made in the chosen folder: the tools pass over it in silence.
    NotCreated,
    // The file could be made but not written whole (a full disk): the tools say so.
    NotWritten,
};

ToolReportSave SaveToolReport(const std::string& path, const std::string& text);
