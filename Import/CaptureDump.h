#pragma once
// Writing capture files of other analysers' formats through the wiretap library, one frame at a
// time. File types are named as the library names them ("pcap", "netmon2", "ngwsniffer_2_0",
// "ngsniffer"), never by number: the library's numbers change between its versions.
#include <cstdint>
#include <string>

#include "WinTypes.h"

// Frames longer than this are cut when written: the foreign formats' usual snapshot length.
constexpr DWORD CAPTURE_DUMP_SNAPSHOT_LENGTH = 65535;

struct CaptureDumpState;

struct CAPTURE_DUMP {
    CaptureDumpState* State = nullptr;
};

// Starts an Ethernet capture file of the named type on fd, an open, empty, writable file, which the
// dump takes over (closed by CloseCaptureDump, also when opening fails). nullptr with *error set
// when the type is unknown or cannot hold Ethernet frames, or the library refuses.
CAPTURE_DUMP* OpenCaptureDump(int fd, const char* typeName, int* error, std::string* errorText = nullptr);

// One frame: its time as FILETIME ticks (UTC), its captured bytes and its length on the wire. The
// time keeps its whole microseconds (most of these formats keep no more): a finer part, as a live
// capture's, is cut off as the packet list cuts it, so that the file says what the list showed. A
// frame longer than CAPTURE_DUMP_SNAPSHOT_LENGTH is cut to it. FALSE with *error set when the write
// failed.
BOOL WriteCaptureDump(CAPTURE_DUMP* dump, ULONGLONG timestamp, const BYTE* frame, DWORD capturedLength,
                      DWORD wireLength, int* error);

// Writes what is left and closes the file; FALSE with *error set when that failed. nullptr is ignored.
BOOL CloseCaptureDump(CAPTURE_DUMP* dump, int* error);

// Text of the last failure on this dump, "" when none.
const char* CaptureDumpErrorText(const CAPTURE_DUMP* dump);

// The seconds and microseconds since 1970 of a FILETIME, its part finer than a microsecond cut off.
void FileTimeToTimeval(ULONGLONG ticks, int64_t* seconds, int32_t* microseconds);
