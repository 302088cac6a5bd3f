#pragma once
// The File menu's list of the capture files opened or saved last, as the settings store keeps it:
// the key "Recent File List" with the values "File1" to "File4", the newest first.
#include <string>
#include <vector>

#include "SettingsStore.h"

inline constexpr int RECENT_FILE_COUNT = 4;
inline constexpr const char RECENT_FILE_KEY[] = "Recent File List";
// Shown when an entry names a file that is gone; the entry is then taken out of the list.
inline constexpr const char RECENT_FILE_MISSING_TEXT[] =
    "The file %s could not be found.\n\nIt has been removed from the list of recent files.";

// The stored paths, newest first: empty and repeated values are skipped, at most four are kept.
std::vector<std::string> LoadRecentFiles(const CSettingsStore& store);
// Replaces the stored list with these paths (at most the first four).
void SaveRecentFiles(CSettingsStore& store, const std::vector<std::string>& files);
// The menu text of entry `index` (from 0): "&1 " and the path, with '&' doubled so that it shows
// as itself; a path longer than maxLength keeps its first folder and its file name around "...".
std::string MakeRecentFileLabel(int index, const std::string& path, size_t maxLength = 60);
