#pragma once
// The capture file type made known to the desktop, so that a .zcf file opens in the program: on
// Linux a shared MIME-info package (the type, its name, the "*.zcf" pattern) and a desktop entry
// that opens files of the type with the program. Only the first document type is registered.
//
// The Windows registration wrote DDE commands as well; here a file handed to a running program
// travels through the single-instance channel instead, so the entry only names the program and the
// file. With compatibility on, the entry adds an icon and a Print action.
#include <string>

#include "WinTypes.h"

inline constexpr const char CAPTURE_FILE_MIME_TYPE[] = "application/x-zelna-capture";
inline constexpr const char CAPTURE_FILE_PATTERN[] = "*.zcf";

// The MIME package: the type, the document type's name as its comment, the pattern.
std::string MakeCaptureMimePackage(const char* typeName);
// The desktop entry that opens the type with the program (its path quoted as the entry needs).
std::string MakeCaptureDesktopEntry(const std::string& programPath, const char* title, BOOL compat);
// The type another package of the folder already gives the pattern, "" when none does.
std::string FindPatternOwner(const std::string& mimePackagesFolder, const char* pattern, const char* ownPackage);

// Writes both files under dataHome ($XDG_DATA_HOME): mime/packages/zelna.xml and
// applications/zelna.desktop. A pattern that another type already claims is left to it: then only
// the desktop entry is written. FALSE when a file could not be written.
BOOL RegisterCaptureFileType(const std::string& dataHome, const std::string& programPath, BOOL compat);

// The folder the desktop reads types and entries from ($XDG_DATA_HOME, or ~/.local/share).
std::string GetUserDataHome();

// What a start-up registration wrote (Ok FALSE when a file could not be written).
struct CAPTURE_TYPE_REGISTRATION {
    BOOL Ok = TRUE;
    BOOL MimePackage = FALSE;
    BOOL DesktopEntry = FALSE;
};
// The registration of every start: as RegisterCaptureFileType, but a file is written only when it is
// missing or older than the program file (an update of the program brings its own). A file that is
// newer, because a later version wrote it or the user edited it, stays as it is; so does one that
// holds already what would be written.
CAPTURE_TYPE_REGISTRATION RegisterCaptureFileTypeAtStart(const std::string& dataHome, const std::string& programPath,
                                                         BOOL compat);
