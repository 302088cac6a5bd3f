#include "PcapFileReader.h"

#include <cstring>

#include "CaptureFileReader.h"

namespace {
constexpr uint32_t kMagicMicroseconds = 0xA1B2C3D4;
constexpr uint32_t kMagicNanoseconds = 0xA1B23C4D;
constexpr size_t kFileHeaderBytes = 24;
constexpr size_t kRecordHeaderBytes = 16;
constexpr uint32_t kLinkEthernet = 1;
// The wiretap library's bounds: a longer captured frame is a damaged file to it, a longer wire
// length a sign of another format.
constexpr uint32_t kMaxCapturedLength = 262144;
constexpr uint32_t kMaxWireLength = 128 * 1024 * 1024;
static_assert(kRecordHeaderBytes + kMaxCapturedLength <= PLAIN_CAPTURE_LONGEST_RUN);

uint32_t Load32(const BYTE* p, bool swapped)
{
    uint32_t v;
    std::memcpy(&v, p, sizeof(v));
    return swapped ? __builtin_bswap32(v) : v;
}

uint16_t Load16(const BYTE* p, bool swapped)
{
    uint16_t v;
    std::memcpy(&v, p, sizeof(v));
    return swapped ? __builtin_bswap16(v) : v;
}
}  // namespace

CPcapFileReader::CPcapFileReader() : CPlainCaptureReader(kRecordHeaderBytes + kMaxCapturedLength) {}

BOOL CPcapFileReader::Open(const char* path)
{
    BYTE header[kFileHeaderBytes];
    if (IsOpen() || !OpenFile(path, header, sizeof(header)))
        return FALSE;
    uint32_t magic;
    std::memcpy(&magic, header, sizeof(magic));
    const bool swapped = magic == __builtin_bswap32(kMagicMicroseconds) || magic == __builtin_bswap32(kMagicNanoseconds);
    if (swapped)
        magic = __builtin_bswap32(magic);
    if ((magic != kMagicMicroseconds && magic != kMagicNanoseconds) || Load16(header + 4, swapped) != 2 ||
        Load16(header + 6, swapped) != 4 || Load32(header + 20, swapped) != kLinkEthernet) {
        CloseFile();
        return FALSE;
    }
    m_Swapped = swapped;
    m_Nanoseconds = magic == kMagicNanoseconds;
    m_Snapshot = Load32(header + 16, swapped);
    return StartAt(kFileHeaderBytes);
}

PcapReadResult CPcapFileReader::Next(const BYTE** frame, PCAP_RECORD_FACTS* facts, DWORD* wireLength)
{
    if (!Fill(kRecordHeaderBytes))
        return PCAP_FAILED;
    const size_t left = Left();
    if (left == 0)
        return PCAP_END;
    if (left < kRecordHeaderBytes)
        return PCAP_NOT_MINE;  // a cut record header: the wiretap library reports it
    const BYTE* header = Unread();
    const uint32_t seconds = Load32(header, m_Swapped);
    const uint32_t fraction = Load32(header + 4, m_Swapped);
    const uint32_t captured = Load32(header + 8, m_Swapped);
    const uint32_t wire = Load32(header + 12, m_Swapped);
    if (fraction >= (m_Nanoseconds ? 1000000000u : 1000000u) || captured > kMaxCapturedLength ||
        captured > m_Snapshot || wire > kMaxWireLength)
        return PCAP_NOT_MINE;
    if (!Fill(kRecordHeaderBytes + captured))
        return PCAP_FAILED;
    if (Left() < kRecordHeaderBytes + captured)
        return PCAP_NOT_MINE;  // a cut frame
    const BYTE* record = Unread();  // Fill may have moved it
    *frame = record + kRecordHeaderBytes;
    facts->CapturedLength = captured;
    facts->Timestamp = CaptureTimeTicks(seconds, static_cast<int32_t>(m_Nanoseconds ? fraction : fraction * 1000));
    *wireLength = wire;
    Consume(kRecordHeaderBytes + captured);
    return PCAP_RECORD;
}
