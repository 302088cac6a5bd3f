#pragma once
// gzip-compressed capture files are inflated into a temporary file before they are loaded, so that
// every loader (the foreign formats and the own format alike) reads a plain file.
#include <functional>
#include <string>

#include "WinTypes.h"

// Beyond this many inflated bytes the copy ends: a small crafted file must not fill the disk. No
// capture that fits in memory comes near it.
constexpr ULONGLONG GZIP_INFLATE_LIMIT = 16ULL * 1024 * 1024 * 1024;

// TRUE when the file is gzip-compressed and was inflated into a new temporary file (mode 0600, in
// $TMPDIR or /tmp, else the current folder), whose path is put in tempName; the caller removes it
// with RemoveTempFile when done. FALSE for a file that is not gzip-compressed or cannot be read, and
// when no temporary file could be made or written to the end: nothing is then left behind.
// A damaged or cut-short stream gives what could be inflated up to the damage, a stream longer
// than limit its first limit bytes; *complete (when given) says whether the whole stream was
// inflated.
BOOL InflateToTempFile(const char* path, std::string* tempName, ULONGLONG limit = GZIP_INFLATE_LIMIT,
                       BOOL* complete = nullptr);

enum class InflateEnd {
    Complete,     // the whole stream
    Damaged,      // up to the damage or the cut
    Limit,        // the first `limit` bytes of a longer stream
    WriteFailed,  // no copy: the temporary file could not be made or written
    Cancelled,    // no copy: the progress callback asked to stop
    NotGzip,      // no copy: not a regular gzip-compressed file
};
// Told the compressed bytes read so far and the compressed file's size; false stops the inflation.
using InflateProgress = std::function<bool(ULONGLONG done, ULONGLONG total)>;

// As above, with the copy's progress told as it is made (after every chunk), and how the copy ended
// in *end. The copy is left only for Complete, Damaged and Limit.
BOOL InflateToTempFile(const char* path, std::string* tempName, ULONGLONG limit, const InflateProgress& progress,
                       InflateEnd* end);

// Removes a temporary file made by InflateToTempFile; an empty name is ignored.
void RemoveTempFile(const std::string& tempName);
