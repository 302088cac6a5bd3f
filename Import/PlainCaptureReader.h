#pragma once
// What the own readers of plain capture files (libpcap, pcapng) share: the file read front to back,
// into a buffer or by a read-ahead thread, and each record turned into what ReadCaptureFile gives. A
// reader of one format opens the file and says where its records are (Next); the loader walks such a
// file twice, and the wiretap library's record machinery (a record object, its blocks and a frame
// buffer per read) costs more than reading the file itself.
//
// Each reader takes only files the wiretap library reads the same way. Anything else says "not mine"
// (PCAP_NOT_MINE) and the caller reads the whole file through the wiretap library instead.
#include <cstddef>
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

// The most bytes a reader asks to hold at once (a whole record or block): the read-ahead's chunk.
constexpr size_t PLAIN_CAPTURE_LONGEST_RUN = 512 * 1024;

class CPlainCaptureReader {
public:
    virtual ~CPlainCaptureReader();
    CPlainCaptureReader(const CPlainCaptureReader&) = delete;
    CPlainCaptureReader& operator=(const CPlainCaptureReader&) = delete;

    // Opens the file when its start is one the reader takes (the records are judged as they are read).
    // FALSE otherwise, with nothing left open.
    virtual BOOL Open(const char* path) = 0;
    // Reads again from the first record.
    BOOL Rewind();
    // From here on (Rewind included) the file's bytes are read on `threads` threads of their own (1 to
    // CFileReadAhead::kMaxThreads), ahead of the records asked for: more than one where the records
    // are only skimmed. Before the first record only; FALSE (and reading as before) when the thread
    // cannot start. Once reading ahead, a new count of threads takes effect with the next Rewind.
    BOOL ReadAhead(int threads = 1);
    // The next record's time and captured length, its frame passed over.
    PcapReadResult SkimPcapRecord(PCAP_RECORD_FACTS* facts);
    // The next record as ReadCaptureFile gives it, written at `record` (room for
    // MAX_PACKET_RECORD_SIZE bytes): the frame is copied once, from the file's bytes into the record.
    PcapReadResult ReadPcapRecord(PACKET_RECORD* record);

    // Bytes of the file read so far and the file's size.
    ULONGLONG Position() const { return m_Offset + m_Read; }
    ULONGLONG Size() const { return m_Size; }

protected:
    // longest: the most bytes the reader ever asks Fill for, at most PLAIN_CAPTURE_LONGEST_RUN.
    explicit CPlainCaptureReader(size_t longest);

    // Opens a regular file and reads its first headBytes bytes into head; false (nothing left open)
    // when it cannot.
    bool OpenFile(const char* path, void* head, size_t headBytes);
    // Where the first record starts; the reading begins there.
    BOOL StartAt(ULONGLONG firstRecord);
    void CloseFile();
    // The reader's own state goes back to the file's start (Rewind calls it).
    virtual void OnRewind() {}
    // The next record's frame and facts, its bytes consumed; or how the reading ends.
    virtual PcapReadResult Next(const BYTE** frame, PCAP_RECORD_FACTS* facts, DWORD* wireLength) = 0;

    // At least `bytes` unread bytes held (fewer only at the end of the file). False on a read error.
    // Moves the unread bytes: pointers from Unread are good until the next Fill.
    bool Fill(size_t bytes);
    const BYTE* Unread() const { return m_Data + m_Read; }
    size_t Left() const { return m_Held - m_Read; }
    void Consume(size_t bytes)
    {
        m_Read += bytes;
        AskAhead();
    }
    bool IsOpen() const { return m_File >= 0; }

private:
    // Large enough for the longest run twice, small enough to stay in the cache it was read into while
    // its frames are copied out.
    static constexpr size_t kBufferBytes = 2 * PLAIN_CAPTURE_LONGEST_RUN;
    // How far ahead of the next record its bytes are asked for: the read-ahead thread wrote them from
    // another core, and each record's header (where the next one starts) missed the cache, one after
    // the other, a third of the first pass. A few records ahead cover that wait.
    static constexpr size_t kAskAheadBytes = 2048;
    // Asks for the lines up to kAskAheadBytes past the first unread byte that were not asked for yet.
    void AskAhead()
    {
        const size_t to = m_Read + kAskAheadBytes < m_Held ? m_Read + kAskAheadBytes : m_Held;
        for (; m_Asked < to; m_Asked += 64)
            __builtin_prefetch(m_Data + m_Asked);
    }
    const size_t m_Longest;
    int m_File = -1;
    ULONGLONG m_Size = 0;
    ULONGLONG m_FirstRecord = 0;
    std::unique_ptr<BYTE[]> m_Buffer;
    bool m_ReadAhead = false;
    int m_AheadThreads = 1;
    CFileReadAhead m_Ahead;
    const BYTE* m_Data = nullptr;  // the bytes held: the buffer's, or the read-ahead's run
    size_t m_Read = 0;      // offset in m_Data of the first unread byte
    size_t m_Held = 0;      // bytes held
    size_t m_Asked = 0;     // offset in m_Data up to which the lines were asked for
    ULONGLONG m_Offset = 0; // file offset of m_Data's first byte
};
