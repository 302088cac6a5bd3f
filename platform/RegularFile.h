#pragma once
// Opening a file the user named for reading, when only a regular file will do. The open never waits:
// a named pipe's open blocks until someone writes to it, and a device's may block or do worse, so the
// file is opened without waiting and kept only when it is a regular file.
#include <sys/types.h>

#include <string>

enum class FileAccess {
    Regular,     // opened: the descriptor reads the file (and waits for its reads as usual)
    Missing,     // nothing by that name (or a folder on the way is missing)
    NotRegular,  // a folder, a named pipe, a socket or a device: see FileKindName
    Unreadable,  // there, but not to be opened or examined: error says why
};

struct REGULAR_FILE {
    int Fd = -1;  // the caller's to close; -1 unless Access is Regular
    FileAccess Access = FileAccess::Missing;
    int Error = 0;    // errno of the failed open or fstat
    mode_t Mode = 0;  // the file's type bits when it was examined
};

REGULAR_FILE OpenRegularFile(const char* path);
// What a file of these type bits is, for a message: "a folder", "a named pipe (FIFO)", ...
std::string FileKindName(mode_t mode);
