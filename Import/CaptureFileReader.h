#pragma once
// Reading the capture files of other analysers, record by record, through the wiretap library.
// Any format the library recognises opens; the caller decides what it loads (only Ethernet files,
// see IsEthernetCaptureFile). Each record read becomes a PACKET_RECORD as the capture store keeps
// it: frames longer than 2048 bytes keep their whole copy out of line (CFrameCopyTable).
#include <cstdint>
#include <string>

#include "PacketRecord.h"
#include "RegularFile.h"
#include "WinTypes.h"

// The file's encapsulation when all its frames are Ethernet (the library's own number for it).
constexpr int CAPTURE_ENCAPSULATION_ETHERNET = 1;
// Every frame carries its own encapsulation (EtherPeek 5 and 6, Network Monitor with metadata).
constexpr int CAPTURE_ENCAPSULATION_PER_PACKET = -1;

// Shown when a file of another link type is refused.
inline constexpr const char CAPTURE_FILE_NOT_ETHERNET_TEXT[] =
    "This file cannot be loaded because it contains non-Ethernet packet types.";

// A path that names no capture file that could be read: the path, and for a file that is not a
// regular one what it is ("a named pipe (FIFO)"); the last with the system's reason.
inline constexpr const char CAPTURE_FILE_MISSING_TEXT[] = "The file %s does not exist.";
inline constexpr const char CAPTURE_FILE_NOT_A_FILE_TEXT[] = "%s is %s, not a file: only files can be loaded.";
inline constexpr const char CAPTURE_FILE_UNREADABLE_TEXT[] = "The file %s cannot be read: %s.";

// Every reader of a capture file opens it through this first: only a regular file is read. Its open
// never waits, where a named pipe's would wait for a writer for good (see OpenRegularFile). For a path
// that names no regular file that could be read, the message that says what is wrong with it.
REGULAR_FILE OpenCaptureFilePath(const char* path, std::string* refusal);

struct CaptureFileState;

// Handle of a foreign capture file being read. The fields are the handle's own: the time of the
// record just read and the file's encapsulation and type; the rest is private to the reader.
struct CAPTURE_FILE {
    int Encapsulation = 0;
    int FileType = 0;
    // Time of the record just read, since 1970 (UTC). Seconds are 64-bit: files may hold times
    // past 2038.
    int64_t Seconds = 0;
    int32_t Microseconds = 0;
    int32_t Nanoseconds = 0;  // 0-999999999, the full precision the file gave
    CaptureFileState* State = nullptr;
};

// Opens a file for sequential reading and recognises its type; nullptr (with *error set) when it
// cannot be opened or no reader recognises it. randomAccess must be 0: the reader is sequential.
// Only a regular file is opened (OpenCaptureFilePath); errorText (may be null) then receives the
// message of the refusal, else the error's text.
CAPTURE_FILE* OpenCaptureFile(const char* path, int* error, int randomAccess, std::string* errorText = nullptr);

// Reads the next frame into record, a buffer of MAX_PACKET_RECORD_SIZE bytes: the header is
// cleared, CapturedLength holds the bytes the file gave, WireLength the length the file says the
// frame had on the wire (never below CapturedLength), Timestamp the record's time as FILETIME
// ticks, and the frame follows the header (its first 2048 bytes, with the whole frame out of line
// in FrameCopy when longer). The time is also left in the handle. Records that hold no frame
// (file-level events, statistics) are passed over.
// Returns 1 with a record; 0 at the end (*error 0) or on an error (*error non-zero), which
// includes a failed out-of-line copy. The handle's error text then says why.
BOOL ReadCaptureFile(CAPTURE_FILE* file, int* error, int64_t* dataOffset, PACKET_RECORD* record);

// ReadCaptureFile for a first pass that needs no frame: the next record's time (FILETIME ticks) and
// captured length, nothing copied.
BOOL SkimCaptureFile(CAPTURE_FILE* file, int* error, ULONGLONG* timestamp, DWORD* capturedLength);

// Closes and frees the handle; nullptr is ignored.
void CloseCaptureFile(CAPTURE_FILE* file);

// Starts reading again from the first record (the file is opened anew); FALSE when that fails,
// and the handle then reads nothing more.
BOOL RewindCaptureFile(CAPTURE_FILE* file, int* error);

// Progress: bytes of the file read so far, and the file's size in bytes (of the file as stored,
// compressed or not), -1 when unknown.
int64_t CaptureFilePosition(const CAPTURE_FILE* file);
int64_t CaptureFileSize(const CAPTURE_FILE* file);

BOOL IsEthernetCaptureFile(const CAPTURE_FILE* file);
// The library's short name of the file type ("pcap", "netmon2", "ngsniffer" ...).
const char* CaptureFileTypeName(const CAPTURE_FILE* file);
// Text of the last failure on this handle, "" when none.
const char* CaptureFileErrorText(const CAPTURE_FILE* file);
// Text of an error code returned by OpenCaptureFile or ReadCaptureFile.
const char* CaptureErrorText(int error);

// ---- What every reader of foreign files shares
// FILETIME ticks of a file's time since 1970 (UTC; nanoseconds 0-999999999). Times before 1601
// become 0, times beyond the 64-bit range its largest value.
ULONGLONG CaptureTimeTicks(int64_t seconds, int32_t nanoseconds);
// The record of a frame read from a file, as ReadCaptureFile describes it, written at `record` (room
// for MAX_PACKET_RECORD_SIZE bytes). FALSE when the out-of-line copy of a long frame cannot be made.
BOOL FillCaptureRecord(ULONGLONG timestamp, const BYTE* frame, DWORD capturedLength, DWORD wireLength,
                       PACKET_RECORD* record);
