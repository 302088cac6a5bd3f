#pragma once
// Plain pcapng files of Ethernet frames read without the wiretap library (see CPlainCaptureReader).
//
// It takes only files the wiretap library reads the same way: one section (version 1.0, either byte
// order) whose first block after the section header describes an Ethernet interface; interfaces
// that are all Ethernet, without a time offset or an FCS length, with decimal time resolutions down
// to nanoseconds; enhanced packet blocks of a known interface with captured lengths up to 262,144
// bytes, in blocks of at most 512 KB; name resolution, interface statistics and decryption secrets blocks, which hold no frame, are
// passed over. Anything else (a simple or obsolete packet block, a second section, a block of another
// type, a cut or inconsistent block) says "not mine" and the caller reads the whole file through the
// wiretap library instead, as it does for every other format.
#include <vector>

#include "PlainCaptureReader.h"

class CPcapngFileReader : public CPlainCaptureReader {
public:
    CPcapngFileReader();
    BOOL Open(const char* path) override;

private:
    // What a packet block needs of its interface: how many time units make a second, and how many
    // nanoseconds one unit is.
    struct Interface {
        ULONGLONG UnitsPerSecond;
        ULONGLONG NanosecondsPerUnit;
    };

    void OnRewind() override;
    // The next block held whole at the read offset, its lengths checked: PCAP_RECORD with its type and
    // length, or how the reading ends.
    PcapReadResult HoldBlock(uint32_t* type, uint32_t* length);
    // The section header, then an Ethernet interface, taken.
    bool TakeOpeningBlocks();
    // The next frame's block checked and consumed: its frame and facts.
    PcapReadResult Next(const BYTE** frame, PCAP_RECORD_FACTS* facts, DWORD* wireLength) override;
    // The block held, `length` bytes, dealt with by its kind: PCAP_RECORD for a packet block (its frame
    // and facts given), PCAP_END for a block passed over.
    PcapReadResult TakeBlock(uint32_t type, uint32_t length, const BYTE** frame, PCAP_RECORD_FACTS* facts,
                             DWORD* wireLength);
    bool TakeSectionHeader(const BYTE* block, uint32_t length);
    bool TakeInterface(const BYTE* block, uint32_t length);
    PcapReadResult TakePacket(const BYTE* block, uint32_t length, const BYTE** frame, PCAP_RECORD_FACTS* facts,
                              DWORD* wireLength);
    uint32_t Load32(const BYTE* p) const;
    uint16_t Load16(const BYTE* p) const;

    bool m_Swapped = false;
    bool m_SectionSeen = false;
    // Grows only where an interface block is read, never for a frame.
    std::vector<Interface> m_Interfaces;
};
