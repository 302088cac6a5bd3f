#pragma once
// Writing a capture document out: Save and Save As in the system's own format (header, name records,
// records in their file form), Save As in other analysers' formats, and Save as ZIP.
//
// Every file is first written to a new temporary file (mode 0600) beside the target and renamed over
// it only once complete, so a full disk or a failed write never destroys the file that was there,
// and no half-written file is left behind. Times go out as UTC: the records hold UTC, except those
// of an own file older than header version 1280, which hold local times and are converted.
#include <string>
#include <vector>

#include "CaptureFileHost.h"
#include "WinTypes.h"

class CCaptureDocument;
class CNetworkNames;
struct CAPTURE_DUMP;

// The save dialog's filter list, in this order (filter index 1 to 5).
inline constexpr const char CAPTURE_SAVE_FILTER[] =
    "Capture Files (*.zcf)|*.zcf|Libpcap Files (*.cap; *.pcap)|*.cap; *.pcap|"
    "Microsoft Network Monitor Files (*.cap)|*.cap|Sniffer Files <Network Associates> (*.cap, *.enc)|*.cap; *.enc|"
    "Sniffer Files <Network General> (*.enc)|*.enc||";
constexpr int SAVE_FILTER_OWN = 1;
constexpr int SAVE_FILTER_LIBPCAP = 2;
constexpr int SAVE_FILTER_NETMON2 = 3;
constexpr int SAVE_FILTER_SNIFFER_WINDOWS = 4;
constexpr int SAVE_FILTER_SNIFFER_DOS = 5;

// Whether Save As may run: the engine idle (state 1), a capture window's document, frames stored.
inline bool CanSaveAs(int engineState, bool globalSummary, unsigned long storedRecords)
{
    return engineState == 1 && !globalSummary && storedRecords > 0;
}
// Whether Save as ZIP may run: not while capturing (state 0), a capture window's document, frames
// stored (also while paused or waiting for a trigger).
inline bool CanSaveAsZip(int engineState, bool globalSummary, unsigned long storedRecords)
{
    return engineState != 0 && !globalSummary && storedRecords > 0;
}

// The wiretap library's name of the type a filter index writes; nullptr for the own format and
// any index outside 1 to 5.
const char* ForeignFileTypeName(int filterIndex);

struct CAPTURE_SAVE_RESULT {
    BOOL Saved = FALSE;
    UINT MessageId = 0;   // the message to show when not saved
    std::string Message;
    std::string Detail;   // what the system said, for a second line
    ULONGLONG FramesWritten = 0;
};

// The document in the own format; names (may be null) gives the name records of its nodes.
CAPTURE_SAVE_RESULT SaveCaptureDocument(CCaptureDocument& document, const std::string& path, CNetworkNames* names,
                                        ICaptureFileHost* host = nullptr);
// The records at storeIndexes (in that order) in the own format, numbered anew from 1, with the
// header's frame and byte counts of those records only.
CAPTURE_SAVE_RESULT SaveSelectedPackets(CCaptureDocument& document, const std::vector<LONG>& storeIndexes,
                                        const std::string& path, CNetworkNames* names,
                                        ICaptureFileHost* host = nullptr);
// The document through the wiretap library, in the type of filter index 2 to 5.
CAPTURE_SAVE_RESULT ExportPackets(CCaptureDocument& document, int filterIndex, const std::string& path,
                                  ICaptureFileHost* host = nullptr);
// Save As: the own format for filter index 1, the foreign types for 2 to 5.
CAPTURE_SAVE_RESULT SaveCaptureDocumentAs(CCaptureDocument& document, int filterIndex, const std::string& path,
                                          CNetworkNames* names, ICaptureFileHost* host = nullptr);

// The step-wise export: one foreign file written record by record.
class CCaptureExport {
public:
    CCaptureExport() = default;
    ~CCaptureExport();
    CCaptureExport(const CCaptureExport&) = delete;
    CCaptureExport& operator=(const CCaptureExport&) = delete;

    // Starts the file for filter index 2 to 5; FALSE (with the result's message) otherwise.
    BOOL Open(int filterIndex, const std::string& path, CAPTURE_SAVE_RESULT* result = nullptr);
    // Writes stored record `index` of the document, the whole frame; FALSE on a write error (the file is
    // then given up).
    BOOL ExportRecord(CCaptureDocument& document, LONG index, CAPTURE_SAVE_RESULT* result = nullptr);
    // Completes the file and puts it in place; FALSE when that failed.
    BOOL Close(CAPTURE_SAVE_RESULT* result = nullptr);
    BOOL IsOpen() const { return m_Dump != nullptr; }

private:
    void Abandon();

    CAPTURE_DUMP* m_Dump = nullptr;
    std::string m_Path;
    std::string m_TempPath;
    ULONGLONG m_Written = 0;
};

// The zip archive's path for a capture file: its extension (from the last '.' of the file name)
// replaced by ".ZIP", or ".ZIP" appended.
std::string ZipPathFor(const std::string& path);
// Whether the archive for a capture file would be that file itself ("x.zip" packs into "x.ZIP"):
// the names are compared without case, as the Windows file system does.
bool ZipWouldReplaceCapture(const std::string& path);
// Packs the capture file at path into ZipPathFor(path), with the comment "<title> (Created
// MM/DD/YYYY at hh:mm:ss)", and deletes the capture file. FALSE when the archive would be the capture
// file itself (names compared without case) or anything failed: the capture file then stays and no
// archive is left.
BOOL SaveAsZip(const std::string& path, std::string* zipPath = nullptr);
// The archive's comment at a given local time.
std::string ZipComment(const char* title, int month, int day, int year, int hour, int minute, int second);
