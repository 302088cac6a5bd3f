#pragma once
// Plain libpcap files of Ethernet frames read without the wiretap library (see CPlainCaptureReader).
//
// It takes only files the wiretap library reads the same way: the standard magic numbers (micro- or
// nanosecond times, either byte order), version 2.4, link type Ethernet without FCS bits, and records
// each of which the library's format heuristics would find sound (fraction of a second in range,
// captured length within 262,144 bytes and the snapshot length, wire length within 128 MB), the last
// one ending at the end of the file. A record that stores more than its wire length is read as the
// library reads it (its wire length raised to the stored length): one such record in a long capture
// does not give the whole file to the library. Anything else says "not mine" (SkimPcapRecord
// returns PCAP_NOT_MINE) and the caller reads the whole file through the wiretap library instead.
#include "PlainCaptureReader.h"

class CPcapFileReader : public CPlainCaptureReader {
public:
    CPcapFileReader();
    BOOL Open(const char* path) override;

private:
    // The next record's 16-byte header checked and its bytes held: a pointer to its frame.
    PcapReadResult Next(const BYTE** frame, PCAP_RECORD_FACTS* facts, DWORD* wireLength) override;

    bool m_Swapped = false;
    bool m_Nanoseconds = false;
    DWORD m_Snapshot = 0;
};
