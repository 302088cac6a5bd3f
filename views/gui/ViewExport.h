#pragma once
// The export of every view: the save dialog of the command (ViewSaveDialogs.h) in the folder the
// program last saved in, the chosen folder remembered, the file written, and the message when it
// could not be.
#include <functional>
#include <string>

#include "WinTypes.h"

class CListGridCtrl;
class IFrameServices;
class wxWindow;

// Writes the chosen file; false when it failed. message may be set to say why; it defaults to
// A list grid's export: tab-delimited, HTML (the document's title, the tab's caption and the table's
// number) or XML (its root named xmlTitle).
bool SaveGridExport(CListGridCtrl& grid, UINT command, const std::string& path, const std::string& documentTitle,
                    const std::string& caption, const std::string& xmlTitle, int htmlTable);
// "Could not create file <path>.".
using VIEW_EXPORT_WRITER = std::function<bool(const std::string& path, std::string* message)>;

// False when the command has no save dialog, the dialog was cancelled or the file not written.
bool RunViewExport(wxWindow* parent, IFrameServices& frame, UINT command, const VIEW_EXPORT_WRITER& write);
// The message of a file that could not be written, over parent.
void ShowExportFailure(wxWindow* parent, const std::string& message);
// "Could not create file <path>."
std::string ExportFailureText(const std::string& path);
