#pragma once
// Loading a capture file into a capture document: the system's own .zcf files (every header layout
// the program has written, with their name records), gzip-compressed files (inflated into a private
// temporary copy first, whatever they hold), and Ethernet files of other analysers through the
// wiretap library. A foreign file is read twice (counts and sizes, then the frames), an own file
// once, its header holding the counts.
//
// Deliberate differences from the first design of the loader:
//  - a frame is indexed and counted only once the packet store took it, and the index grows with
//    the store, so index entry i is always stored record i; the load stops when the store is full or
//    the part of the file that fits the memory is read, for foreign files too (their bytes counted);
//  - an own file compressed with gzip is read from its inflated copy, and the copy is removed on
//    every path;
//  - sizes are 64-bit, the frame count of a header is never trusted for an allocation, and an own
//    record longer than OWN_FILE_MAX_FRAME bytes ends the load as damaged;
//  - a long frame's first 2048 bytes go where a stored record keeps them (right after the record
//    header), its whole copy out of line;
//  - an own file is recognised by its header before the foreign readers are asked: some of their
//    heuristics take an own file for one of theirs;
//  - a header in the 2504-byte layout, which keeps no frame or byte counts where the loader looks,
//    is accepted without them and counted from its records, as a foreign file is.
#include <string>

#include "CaptureFileHost.h"
#include "CaptureHeader.h"
#include "GzipInflate.h"
#include "WinTypes.h"

class CCaptureDocument;
class CNetworkNames;

// No own record holds a longer frame: the capture path cuts frames far shorter.
constexpr DWORD OWN_FILE_MAX_FRAME = 65535;
constexpr DWORD OLD_HEADER_1576_SIZE = 1576;
constexpr DWORD OLD_HEADER_2504_SIZE = 2504;

enum class CaptureLoadOutcome {
    Loaded,    // the document holds the file (or its first part)
    Refused,   // not loadable (message says why), nothing loaded
    Declined,  // the user declined a partial load
    Failed,    // ended while reading; the document was emptied
};

struct CAPTURE_LOAD_RESULT {
    CaptureLoadOutcome Outcome = CaptureLoadOutcome::Refused;
    UINT MessageId = 0;  // the message to show, 0 for none
    std::string Message;
    ULONGLONG FramesLoaded = 0;
    BOOL Foreign = FALSE;
    BOOL Compressed = FALSE;
    // The load ended before the end of the file: memory limit, full store, or a damaged record.
    BOOL Partial = FALSE;
};

// How a load spreads its work over threads. The result is the same either way.
enum class CaptureLoadThreads {
    ByCores,  // helpers as the cores this process may run on pay for them
    One,      // everything on the loading thread
    Helpers,  // the statistics and the store's first touches on threads of their own, whatever the cores
};

struct CAPTURE_LOAD_OPTIONS {
    CNetworkNames* Names = nullptr;  // takes the file's name records; without it they are read over
    ICaptureFileHost* Host = nullptr;
    ULONGLONG AvailableMemory = 0;   // bytes a load may use; 0: what this machine has free
    ULONGLONG InflateLimit = GZIP_INFLATE_LIMIT;
    CaptureLoadThreads Threads = CaptureLoadThreads::ByCores;
    int HelperCores = 4;  // with CaptureLoadThreads::Helpers: the helpers chosen as for this many cores
};

// OnOpenDocument and the document's Serialize: the document (made by InitCaptureDocument, never
// loaded before) gets growable tables and is filled from the file. The document's load state is 2
// after a load, 0 after anything else.
CAPTURE_LOAD_RESULT LoadCaptureFile(CCaptureDocument& document, const char* path, const CAPTURE_LOAD_OPTIONS& options);

// ---- The own format's header layouts (also for the tests)
enum class CaptureHeaderLayout { Current, Old1576, Old2504 };
// Which layout a file's first 824 bytes, read as the current header, belong to.
CaptureHeaderLayout ChooseHeaderLayout(const CAPTURE_HEADER& header, int modificationYear);
// The current header of an older one (old holds its whole size); the tag, format, version and computer
// name are the file's.
void ConvertOldHeader(CaptureHeaderLayout layout, const BYTE* old, CAPTURE_HEADER* out);
// The checks a header passes before anything is loaded. Without counts (2504-byte layout) the frame
// and byte counts are not asked for.
BOOL IsAcceptableHeader(const CAPTURE_HEADER& header, ULONGLONG fileLength, BOOL countsKnown);
