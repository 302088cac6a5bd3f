#pragma once
// What the file dialog does to the name the user chose. (Its filters are converted by
// FilterListToWildcard of ShellFolders.h.)
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

// The chosen name with the default extension appended when the name has none, as the Windows
// dialog does for a name typed without one. The extension is given without its dot.
inline std::string WithDefaultExtension(const std::string& path, std::string_view defaultExtension)
{
    if (defaultExtension.empty() || path.empty())
        return path;
    const size_t nameStart = path.find_last_of('/') + 1;  // npos + 1 == 0
    const std::string_view name = std::string_view(path).substr(nameStart);
    if (name.empty())
        return path;
    const size_t dot = name.find_last_of('.');
    // A leading dot names a hidden file, not an extension.
    if (dot != std::string_view::npos && dot != 0)
        return path;
    return path + '.' + std::string(defaultExtension);
}

// The extensions that the patterns of one file type name ("*.cap;*.pcap" -> {"cap", "pcap"}), in their
// order. A pattern that does not name one extension ("*", "*.*", "capture.*", "*.c?p") gives none.
std::vector<std::string> FileTypeExtensions(std::string_view patterns);

// The patterns of the file type at index (from 0) of a wx wildcard ("Text|*.txt|Any|*"); empty when
// the wildcard has no such type.
std::string_view FileTypePatternsAt(std::string_view wildcard, int index);

// The extension that a save dialog gives a name typed without one: the chosen file type's first, as
// the Windows dialog does, written as the default extension when the two differ only in case; the
// default extension for a type of any file.
std::string ExtensionForFileType(std::string_view patterns, std::string_view defaultExtension);

// The name in a save dialog's name field once the user has chosen another file type: an extension
// that is not one of the type's gives way to the type's ("capture.zcf" as a Network Monitor file
// becomes "capture.cap"). A name without an extension, one whose extension is already one of the
// type's, and any name under a type of any file stay as they are.
std::string NameForFileType(const std::string& name, std::string_view patterns, std::string_view defaultExtension);

// The filter list of the document manager's own open and save prompts: each document type's
// "description|pattern" once (the capture windows' types share theirs), then "All Files (*.*)".
struct DOCUMENT_FILE_TYPE {
    std::string Description;  // "Capture Files (*.zcf)"
    std::string Pattern;      // "*.zcf"
};
inline std::string MakeDocumentPromptFilter(const std::vector<DOCUMENT_FILE_TYPE>& types)
{
    std::string filter;
    std::vector<std::string> seen;
    for (const DOCUMENT_FILE_TYPE& type : types) {
        if (type.Description.empty() || type.Pattern.empty())
            continue;
        const std::string entry = type.Description + "|" + type.Pattern + "|";
        if (std::find(seen.begin(), seen.end(), entry) != seen.end())
            continue;
        seen.push_back(entry);
        filter += entry;
    }
    return filter + "All Files (*.*)|*.*||";
}
