#pragma once
// Plain pcapng files of Ethernet frames read without the wiretap library, as CPcapFileReader reads
// plain libpcap files: the library's record machinery costs more than reading the file itself.
//
// It takes only files the wiretap library reads the same way: one section (version 1.0, either byte
// order) whose first block after the section header describes an Ethernet interface; interfaces
// that are all Ethernet, without a time offset or an FCS length, with decimal time resolutions down
// to nanoseconds; enhanced packet blocks of a known interface with captured lengths up to 262,144
// bytes; name resolution, interface statistics and decryption secrets blocks, which hold no frame, are
// passed over. Anything else (a simple or obsolete packet block, a second section, a block of another
// type, a cut or inconsistent block) says "not mine" and the caller reads the whole file through the
// wiretap library instead, as it does for every other format.
#include <memory>
#include <vector>

#include "PcapFileReader.h"

class CPcapngFileReader {
public:
    CPcapngFileReader() = default;
    ~CPcapngFileReader();
    CPcapngFileReader(const CPcapngFileReader&) = delete;
    CPcapngFileReader& operator=(const CPcapngFileReader&) = delete;

    // Opens the file when it starts as this reader needs (the other blocks are judged as they are
    // read). FALSE otherwise, with nothing left open.
    BOOL Open(const char* path);
    // Reads again from the first block.
    BOOL Rewind();
    // The next frame's time and captured length, its bytes passed over.
    PcapReadResult SkimPcapRecord(PCAP_RECORD_FACTS* facts);
    // The next frame as ReadCaptureFile gives it, written at `record` (room for MAX_PACKET_RECORD_SIZE
    // bytes).
    PcapReadResult ReadPcapRecord(PACKET_RECORD* record);

    // Bytes of the file read so far and the file's size.
    ULONGLONG Position() const { return m_Offset + m_Read; }
    ULONGLONG Size() const { return m_Size; }

private:
    // What a packet block needs of its interface: how many time units make a second, and how many
    // nanoseconds one unit is.
    struct Interface {
        ULONGLONG UnitsPerSecond;
        ULONGLONG NanosecondsPerUnit;
    };

    // The next block held whole in the buffer at the read offset, its lengths checked: PCAP_RECORD with
    // its type and length, or how the reading ends.
    PcapReadResult HoldBlock(uint32_t* type, uint32_t* length);
    // The section header, then an Ethernet interface, taken.
    bool TakeOpeningBlocks();
    // The next frame's block checked and held in the buffer: its frame and facts.
    PcapReadResult Next(const BYTE** frame, PCAP_RECORD_FACTS* facts, DWORD* wireLength);
    // The block at the read offset, `length` bytes, held whole: its kind dealt with. PCAP_RECORD for a
    // packet block (its frame and facts given), PCAP_END for a block passed over.
    PcapReadResult TakeBlock(uint32_t type, uint32_t length, const BYTE** frame, PCAP_RECORD_FACTS* facts,
                             DWORD* wireLength);
    bool TakeSectionHeader(const BYTE* block, uint32_t length);
    bool TakeInterface(const BYTE* block, uint32_t length);
    PcapReadResult TakePacket(const BYTE* block, uint32_t length, const BYTE** frame, PCAP_RECORD_FACTS* facts,
                              DWORD* wireLength);
    uint32_t Load32(const BYTE* p) const;
    uint16_t Load16(const BYTE* p) const;
    // At least `bytes` unread bytes in the buffer (fewer only at the end of the file). FALSE on a read
    // error.
    bool Fill(size_t bytes);

    int m_File = -1;
    ULONGLONG m_Size = 0;
    bool m_Swapped = false;
    bool m_SectionSeen = false;
    // Grows only where an interface block is read, never for a frame.
    std::vector<Interface> m_Interfaces;
    std::unique_ptr<BYTE[]> m_Buffer;
    size_t m_Read = 0;      // buffer offset of the first unread byte
    size_t m_Held = 0;      // bytes held in the buffer
    ULONGLONG m_Offset = 0; // file offset of the buffer's first byte
};
