#pragma once
// The messages of loading and saving capture files, by their string numbers.
#include "WinTypes.h"

constexpr UINT IDS_LOAD_FILE_TOO_LARGE = 1164;
constexpr UINT IDS_LOW_MEMORY = 1169;
constexpr UINT IDS_COULD_NOT_CREATE_FILE = 1173;
constexpr UINT IDS_LOAD_NOT_ETHERNET = 5055;
constexpr UINT IDS_LOAD_REOPEN_FAILED = 5056;
constexpr UINT IDS_LOAD_NOT_RECOGNIZED = 5057;
constexpr UINT IDS_WRITE_FAILED = 5059;

// Asked with Yes and No: the file size in MB ("%.3f") and the MB that fit ("%lu").
inline constexpr const char LOAD_FILE_TOO_LARGE_TEXT[] =
    "The size of this file (%.3f MB) is too large for Veltrix to load.\n\n"
    "If you continue, the first %lu MB of the file will be loaded.";
// Asked with Yes and No of a compressed file that inflates to more than the store takes: the MB it
// takes, twice ("%lu").
inline constexpr const char LOAD_COMPRESSED_TOO_LARGE_TEXT[] =
    "The uncompressed size of this file is more than %lu MB, too large for Veltrix to load.\n\n"
    "If you continue, the first %lu MB of the file will be loaded.";
inline constexpr const char LOW_MEMORY_TEXT[] = "Unable to open capture window due to a low memory condition.";
inline constexpr const char COULD_NOT_CREATE_FILE_TEXT[] = "Could not create file %s.";
inline constexpr const char LOAD_REOPEN_FAILED_TEXT[] =
    "First pass through file was successful, but could not reopen file  a second time.";
inline constexpr const char LOAD_NOT_RECOGNIZED_TEXT[] = "The file format is not recognized and cannot be loaded.";
inline constexpr const char WRITE_FAILED_TEXT[] =
    "An error occurred while writing to the specified file. You could be low on disk space.";

// Save as ZIP: the archive would be the capture file itself (the path), could not be made (the
// archive's path and the capture file's, which stays), or its name is taken (the archive's path).
inline constexpr const char ZIP_SAME_NAME_TEXT[] =
    "The ZIP file would replace the capture file %s.\n\nChoose a file name with another extension.";
inline constexpr const char ZIP_FAILED_TEXT[] = "Could not create the ZIP file %s.\n\nThe capture was saved as %s.";
inline constexpr const char ZIP_REPLACE_TEXT[] = "%s already exists.\nDo you want to replace it?";
