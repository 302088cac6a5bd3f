#pragma once
// Writes packet records into a capture file of the program's own format, in their file form, through
// a buffer: the capture-to-disk thread and the document's Save both write records this way.
//
// File form of a record: the 56-byte header with FrameCopy 0, then the frame, then one byte; a frame
// longer than 2048 bytes is the record's first 57 bytes (header and first frame byte) followed by the
// whole frame from its out-of-line copy. Either way captured length + 57 bytes.
#include <string>
#include <vector>

#include "PacketRecord.h"
#include "WinTypes.h"

class CCaptureFileWriter {
public:
    explicit CCaptureFileWriter(DWORD bufferSize = 8192);
    CCaptureFileWriter(const CCaptureFileWriter&) = delete;
    CCaptureFileWriter& operator=(const CCaptureFileWriter&) = delete;

    // Bytes the record takes in a file: captured length + 57 (the long frame whole, from its copy).
    static DWORD FileRecordLength(const PACKET_RECORD* record, DWORD storedLength);

    // Writes to the descriptor from now on (not owned; the caller closes it). Anything buffered for a
    // previous descriptor is dropped.
    void Attach(int fd);
    // Whether a record of fileLength bytes still fits the buffer without a flush.
    bool Fits(DWORD fileLength) const { return m_Buffered + fileLength <= m_Buffer.size(); }
    // Adds a record (a stored record of storedLength bytes). A record larger than the whole buffer is
    // written at once, after what is buffered. false when a write failed (errno says why) or a long
    // frame's copy is gone.
    bool Append(const PACKET_RECORD* record, DWORD storedLength);
    // Writes the buffered bytes; false when a write failed (the buffer is emptied either way).
    bool Flush();
    // Writes bytes unbuffered at the descriptor's position (a header, name records) after a Flush.
    bool WriteRaw(const void* data, size_t length);
    DWORD GetBuffered() const { return m_Buffered; }

private:
    bool WriteAll(const void* data, size_t length);

    int m_File = -1;
    std::vector<BYTE> m_Buffer;
    DWORD m_Buffered = 0;
};
