#pragma once
// Where the program's files live: the user's own folders for everything it writes (created 0700),
// and the read-only folder of shipped data files beside the program.
#include <cstddef>
#include <string>
#include <vector>

// $XDG_CONFIG_HOME/zelna (or ~/.config/zelna): settings and filter profiles.
std::string GetUserConfigFolder();
// $XDG_DATA_HOME/zelna (or ~/.local/share/zelna): names, history, port definitions and other data.
std::string GetUserDataFolder();
// The shipped defaults (CAPTURE.DEF, VENDOR.INI ...): $ZELNA_DATA_DIR, else the build's data folder.
std::string GetShippedDataFolder();

// Creates the folder and its missing parents with the mode; true when it exists afterwards.
bool EnsureFolder(const std::string& path, unsigned mode = 0700);

// Writes the bytes to a temporary file beside the path and renames it over the old file, so that a
// failed or partial write never destroys the previous contents. The new file gets the mode.
bool WriteFileAtomically(const std::string& path, const void* data, size_t length, unsigned mode = 0600);
// Reads a whole file; false when it cannot be opened or read, or is larger than the limit.
bool ReadWholeFile(const std::string& path, std::vector<unsigned char>* out, size_t limit = 256u << 20);
// Reads the first `length` bytes of a regular file, or all of a shorter one, into `out`. A pipe or
// device in its place is refused without waiting for a writer. False when it cannot be opened or read.
bool ReadFileStart(const std::string& path, std::vector<unsigned char>* out, size_t length);
