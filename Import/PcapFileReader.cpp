#include "PcapFileReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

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
// Large enough for the longest record many times over, small enough to stay in the cache it was read
// into while its frames are copied out.
constexpr size_t kBufferBytes = 1024 * 1024;
static_assert(kBufferBytes >= kRecordHeaderBytes + kMaxCapturedLength);
// The read-ahead's two chunks together take what the buffer did.
constexpr size_t kReadAheadChunk = kBufferBytes / 2;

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

CPcapFileReader::~CPcapFileReader()
{
    m_Ahead.Stop();
    if (m_File >= 0)
        close(m_File);
}

BOOL CPcapFileReader::Open(const char* path)
{
    if (m_File >= 0 || path == nullptr)
        return FALSE;
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return FALSE;
    struct stat info {};
    BYTE header[kFileHeaderBytes];
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        pread(fd, header, sizeof(header), 0) != static_cast<ssize_t>(sizeof(header))) {
        close(fd);
        return FALSE;
    }
    uint32_t magic;
    std::memcpy(&magic, header, sizeof(magic));
    const bool swapped = magic == __builtin_bswap32(kMagicMicroseconds) || magic == __builtin_bswap32(kMagicNanoseconds);
    if (swapped)
        magic = __builtin_bswap32(magic);
    if ((magic != kMagicMicroseconds && magic != kMagicNanoseconds) || Load16(header + 4, swapped) != 2 ||
        Load16(header + 6, swapped) != 4 || Load32(header + 20, swapped) != kLinkEthernet) {
        close(fd);
        return FALSE;
    }
    m_Buffer.reset(new (std::nothrow) BYTE[kBufferBytes]);
    if (!m_Buffer) {
        close(fd);
        return FALSE;
    }
    m_File = fd;
    m_Size = static_cast<ULONGLONG>(info.st_size);
    m_Swapped = swapped;
    m_Nanoseconds = magic == kMagicNanoseconds;
    m_Snapshot = Load32(header + 16, swapped);
    return Rewind();
}

BOOL CPcapFileReader::Rewind()
{
    m_Ahead.Stop();
    if (m_File < 0 || lseek(m_File, kFileHeaderBytes, SEEK_SET) < 0)
        return FALSE;
    m_Offset = kFileHeaderBytes;
    m_Data = m_Buffer.get();
    m_Read = m_Held = 0;
    if (m_ReadAhead && !m_Ahead.Start(m_File, kFileHeaderBytes, kReadAheadChunk, kRecordHeaderBytes + kMaxCapturedLength))
        m_ReadAhead = false;
    return TRUE;
}

BOOL CPcapFileReader::ReadAhead()
{
    // Before the first record only, where the thread starts reading.
    if (m_File < 0 || Position() != kFileHeaderBytes)
        return FALSE;
    m_ReadAhead = true;
    return Rewind() && m_ReadAhead ? TRUE : FALSE;
}

bool CPcapFileReader::Fill(size_t bytes)
{
    if (m_Held - m_Read >= bytes)
        return true;
    if (m_ReadAhead) {
        while (m_Held - m_Read < bytes) {
            const BYTE* run = nullptr;
            size_t held = 0;
            bool end = false;
            if (!m_Ahead.Next(m_Data + m_Read, m_Held - m_Read, &run, &held, &end))
                return false;
            m_Offset += m_Read;
            m_Data = run;
            m_Held = held;
            m_Read = 0;
            if (end)
                break;
        }
        return true;
    }
    // The unread tail moves to the front; a record never straddles more than one refill.
    std::memmove(m_Buffer.get(), m_Buffer.get() + m_Read, m_Held - m_Read);
    m_Offset += m_Read;
    m_Held -= m_Read;
    m_Read = 0;
    while (m_Held < bytes) {
        const ssize_t n = read(m_File, m_Buffer.get() + m_Held, kBufferBytes - m_Held);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        m_Held += static_cast<size_t>(n);
    }
    return true;
}

PcapReadResult CPcapFileReader::Next(const BYTE** frame, PCAP_RECORD_FACTS* facts, DWORD* wireLength)
{
    if (m_File < 0 || !Fill(kRecordHeaderBytes))
        return PCAP_FAILED;
    const size_t left = m_Held - m_Read;
    if (left == 0)
        return PCAP_END;
    if (left < kRecordHeaderBytes)
        return PCAP_NOT_MINE;  // a cut record header: the wiretap library reports it
    const BYTE* header = m_Data + m_Read;
    const uint32_t seconds = Load32(header, m_Swapped);
    const uint32_t fraction = Load32(header + 4, m_Swapped);
    const uint32_t captured = Load32(header + 8, m_Swapped);
    const uint32_t wire = Load32(header + 12, m_Swapped);
    if (fraction >= (m_Nanoseconds ? 1000000000u : 1000000u) || captured > kMaxCapturedLength ||
        captured > m_Snapshot || captured > wire || wire > kMaxWireLength)
        return PCAP_NOT_MINE;
    if (!Fill(kRecordHeaderBytes + captured))
        return PCAP_FAILED;
    if (m_Held - m_Read < kRecordHeaderBytes + captured)
        return PCAP_NOT_MINE;  // a cut frame
    const BYTE* record = m_Data + m_Read;  // Fill may have moved it
    *frame = record + kRecordHeaderBytes;
    facts->CapturedLength = captured;
    facts->Timestamp = CaptureTimeTicks(seconds, static_cast<int32_t>(m_Nanoseconds ? fraction : fraction * 1000));
    *wireLength = wire;
    m_Read += kRecordHeaderBytes + captured;
    return PCAP_RECORD;
}

PcapReadResult CPcapFileReader::SkimPcapRecord(PCAP_RECORD_FACTS* facts)
{
    const BYTE* frame = nullptr;
    DWORD wire = 0;
    return Next(&frame, facts, &wire);
}

PcapReadResult CPcapFileReader::ReadPcapRecord(PACKET_RECORD* record)
{
    const BYTE* frame = nullptr;
    PCAP_RECORD_FACTS facts{};
    DWORD wire = 0;
    const PcapReadResult result = Next(&frame, &facts, &wire);
    if (result != PCAP_RECORD)
        return result;
    return FillCaptureRecord(facts.Timestamp, frame, facts.CapturedLength, wire, record) ? PCAP_RECORD : PCAP_FAILED;
}
