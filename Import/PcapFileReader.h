#pragma once
// Plain libpcap files of Ethernet frames read without the wiretap library: the common case of a file
// the loader walks twice from end to end, where the library's record machinery (a record object,
// its blocks and a frame buffer per read) cost more than reading the file itself.
//
// It takes only files the wiretap library reads the same way: the standard magic numbers (micro- or
// nanosecond times, either byte order), version 2.4, link type Ethernet without FCS bits, and records
// each of which the library's format heuristics would find sound (fraction of a second in range,
// captured length within 262,144 bytes, the snapshot length and the wire length, wire length within
// 128 MB), the last one ending at the end of the file. Anything else says "not mine" (SkimPcapRecord
// returns PCAP_NOT_MINE) and the caller reads the whole file through the wiretap library instead.
#include <cstdint>
#include <memory>

#include "FileReadAhead.h"
#include "PacketRecord.h"
#include "WinTypes.h"

enum PcapReadResult {
    PCAP_END = 0,       // no more records: the file ended where its last record did
    PCAP_RECORD = 1,    // a record
    PCAP_NOT_MINE = -1, // a file, or a record, this reader does not take; nothing was read from it
    PCAP_FAILED = -2,   // the file could not be read, or a long frame's copy could not be made
};

// What the first pass needs of a record: its time and how much it stores.
struct PCAP_RECORD_FACTS {
    ULONGLONG Timestamp;  // FILETIME ticks, UTC
    DWORD CapturedLength;
};

class CPcapFileReader {
public:
    CPcapFileReader() = default;
    ~CPcapFileReader();
    CPcapFileReader(const CPcapFileReader&) = delete;
    CPcapFileReader& operator=(const CPcapFileReader&) = delete;

    // Opens the file when its header is one this reader takes (the records are judged as they are
    // read). FALSE otherwise, with nothing left open.
    BOOL Open(const char* path);
    // Reads again from the first record.
    BOOL Rewind();
    // From here on (Rewind included) the file's bytes are read on a thread of its own, ahead of the
    // records asked for. FALSE (and reading as before) when the thread cannot start.
    BOOL ReadAhead();
    // The next record's time and captured length, its frame passed over.
    PcapReadResult SkimPcapRecord(PCAP_RECORD_FACTS* facts);
    // The next record as ReadCaptureFile gives it, written at `record` (room for
    // MAX_PACKET_RECORD_SIZE bytes): the frame is copied once, from the file's bytes into the record.
    PcapReadResult ReadPcapRecord(PACKET_RECORD* record);

    // Bytes of the file read so far and the file's size.
    ULONGLONG Position() const { return m_Offset + m_Read; }
    ULONGLONG Size() const { return m_Size; }

private:
    // The next record's 16-byte header checked and its bytes held in the buffer: a pointer to them.
    PcapReadResult Next(const BYTE** frame, PCAP_RECORD_FACTS* facts, DWORD* wireLength);
    // At least `bytes` unread bytes in the buffer (fewer only at the end of the file). FALSE on a read
    // error.
    bool Fill(size_t bytes);

    int m_File = -1;
    ULONGLONG m_Size = 0;
    bool m_Swapped = false;
    bool m_Nanoseconds = false;
    DWORD m_Snapshot = 0;
    std::unique_ptr<BYTE[]> m_Buffer;
    bool m_ReadAhead = false;
    CFileReadAhead m_Ahead;
    const BYTE* m_Data = nullptr;  // the bytes held: the buffer's, or the read-ahead's run
    size_t m_Read = 0;      // offset in m_Data of the first unread byte
    size_t m_Held = 0;      // bytes held
    ULONGLONG m_Offset = 0; // file offset of m_Data's first byte
};
