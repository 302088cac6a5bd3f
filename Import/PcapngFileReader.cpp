#include "PcapngFileReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>

#include "CaptureFileReader.h"

namespace {
constexpr uint32_t kSectionHeaderBlock = 0x0A0D0D0A;  // the same in both byte orders
constexpr uint32_t kByteOrderMagic = 0x1A2B3C4D;
constexpr uint32_t kInterfaceBlock = 1;
constexpr uint32_t kNameResolutionBlock = 4;
constexpr uint32_t kInterfaceStatisticsBlock = 5;
constexpr uint32_t kEnhancedPacketBlock = 6;
constexpr uint32_t kDecryptionSecretsBlock = 10;

constexpr uint16_t kLinkEthernet = 1;
constexpr uint16_t kOptionEnd = 0;
constexpr uint16_t kOptionTimeResolution = 9;
constexpr uint16_t kOptionFcsLength = 13;
constexpr uint16_t kOptionTimeOffset = 14;

// Block type and length in front of every block, the length again behind it.
constexpr size_t kBlockHeadBytes = 8;
constexpr size_t kBlockTailBytes = 4;
constexpr size_t kSectionHeaderBytes = 28;
constexpr size_t kInterfaceBytes = 20;
constexpr size_t kPacketBytes = 32;
constexpr size_t kPacketFrameOffset = 28;
// The wiretap library's bound for an Ethernet frame.
constexpr uint32_t kMaxCapturedLength = 262144;
// As for libpcap files; a block longer than the buffer (a frame with a megabyte of options) is left to
// the wiretap library.
constexpr size_t kBufferBytes = 1024 * 1024;
static_assert(kBufferBytes >= kPacketBytes + kMaxCapturedLength);

constexpr ULONGLONG kNanosecondsPerSecond = 1000000000;

uint32_t Padded(uint32_t length)
{
    return (length + 3) & ~3u;
}
}  // namespace

CPcapngFileReader::~CPcapngFileReader()
{
    if (m_File >= 0)
        close(m_File);
}

BOOL CPcapngFileReader::Open(const char* path)
{
    if (m_File >= 0 || path == nullptr)
        return FALSE;
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return FALSE;
    struct stat info {};
    uint32_t type = 0;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || pread(fd, &type, sizeof(type), 0) != sizeof(type) ||
        type != kSectionHeaderBlock) {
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
    // The section header and an Ethernet interface first: what the wiretap library decides the file's
    // link type from.
    const bool taken = Rewind() && TakeOpeningBlocks() && Rewind();
    if (!taken) {
        close(m_File);
        m_File = -1;
        m_Buffer.reset();
        return FALSE;
    }
    return TRUE;
}

BOOL CPcapngFileReader::Rewind()
{
    if (m_File < 0 || lseek(m_File, 0, SEEK_SET) < 0)
        return FALSE;
    m_Offset = 0;
    m_Read = m_Held = 0;
    m_Swapped = false;
    m_SectionSeen = false;
    m_Interfaces.clear();
    return TRUE;
}

uint32_t CPcapngFileReader::Load32(const BYTE* p) const
{
    uint32_t v;
    std::memcpy(&v, p, sizeof(v));
    return m_Swapped ? __builtin_bswap32(v) : v;
}

uint16_t CPcapngFileReader::Load16(const BYTE* p) const
{
    uint16_t v;
    std::memcpy(&v, p, sizeof(v));
    return m_Swapped ? __builtin_bswap16(v) : v;
}

bool CPcapngFileReader::Fill(size_t bytes)
{
    if (m_Held - m_Read >= bytes)
        return true;
    // The unread tail moves to the front; a block never straddles more than one refill.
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

PcapReadResult CPcapngFileReader::HoldBlock(uint32_t* type, uint32_t* length)
{
    if (m_File < 0 || !Fill(kBlockHeadBytes + 4))
        return PCAP_FAILED;
    const size_t left = m_Held - m_Read;
    if (left == 0)
        return PCAP_END;
    if (left < kBlockHeadBytes)
        return PCAP_NOT_MINE;  // a cut block: the wiretap library reports it
    const BYTE* head = m_Buffer.get() + m_Read;
    uint32_t raw;
    std::memcpy(&raw, head, sizeof(raw));
    if (raw == kSectionHeaderBlock) {
        // The section's byte order decides how even its own length reads. One section only.
        uint32_t magic = 0;
        if (left >= kBlockHeadBytes + 4)
            std::memcpy(&magic, head + kBlockHeadBytes, sizeof(magic));
        if (m_SectionSeen || (magic != kByteOrderMagic && magic != __builtin_bswap32(kByteOrderMagic)))
            return PCAP_NOT_MINE;
        m_Swapped = magic != kByteOrderMagic;
    } else if (!m_SectionSeen) {
        return PCAP_NOT_MINE;
    }
    *type = Load32(head);
    *length = Load32(head + 4);
    if (*length < kBlockHeadBytes + kBlockTailBytes || *length % 4 != 0 || *length > kBufferBytes)
        return PCAP_NOT_MINE;
    if (!Fill(*length))
        return PCAP_FAILED;
    if (m_Held - m_Read < *length)
        return PCAP_NOT_MINE;  // a cut block
    // Fill may have moved the block.
    if (Load32(m_Buffer.get() + m_Read + *length - kBlockTailBytes) != *length)
        return PCAP_NOT_MINE;
    return PCAP_RECORD;
}

bool CPcapngFileReader::TakeOpeningBlocks()
{
    for (const uint32_t expected : {kSectionHeaderBlock, kInterfaceBlock}) {
        uint32_t type = 0;
        uint32_t length = 0;
        if (HoldBlock(&type, &length) != PCAP_RECORD || type != expected)
            return false;
        const BYTE* block = m_Buffer.get() + m_Read;
        if (!(type == kSectionHeaderBlock ? TakeSectionHeader(block, length) : TakeInterface(block, length)))
            return false;
        m_Read += length;
    }
    return true;
}

PcapReadResult CPcapngFileReader::Next(const BYTE** frame, PCAP_RECORD_FACTS* facts, DWORD* wireLength)
{
    for (;;) {
        uint32_t type = 0;
        uint32_t length = 0;
        const PcapReadResult held = HoldBlock(&type, &length);
        if (held != PCAP_RECORD)
            return held;
        const PcapReadResult result = TakeBlock(type, length, frame, facts, wireLength);
        if (result == PCAP_NOT_MINE || result == PCAP_FAILED)
            return result;
        m_Read += length;
        if (result == PCAP_RECORD)
            return result;
    }
}

PcapReadResult CPcapngFileReader::TakeBlock(uint32_t type, uint32_t length, const BYTE** frame,
                                            PCAP_RECORD_FACTS* facts, DWORD* wireLength)
{
    const BYTE* block = m_Buffer.get() + m_Read;
    switch (type) {
    case kSectionHeaderBlock:
        return TakeSectionHeader(block, length) ? PCAP_END : PCAP_NOT_MINE;
    case kInterfaceBlock:
        return TakeInterface(block, length) ? PCAP_END : PCAP_NOT_MINE;
    case kEnhancedPacketBlock:
        return TakePacket(block, length, frame, facts, wireLength);
    case kNameResolutionBlock:
    case kInterfaceStatisticsBlock:
    case kDecryptionSecretsBlock:
        return PCAP_END;  // no frame in it
    default:
        return PCAP_NOT_MINE;
    }
}

bool CPcapngFileReader::TakeSectionHeader(const BYTE* block, uint32_t length)
{
    if (length < kSectionHeaderBytes || Load16(block + 12) != 1 || Load16(block + 14) != 0)
        return false;
    m_SectionSeen = true;
    return true;
}

bool CPcapngFileReader::TakeInterface(const BYTE* block, uint32_t length)
{
    if (length < kInterfaceBytes || Load16(block + 8) != kLinkEthernet)
        return false;
    Interface added{1000000, 1000};  // microseconds unless the block says otherwise
    bool resolutionSeen = false;
    const size_t end = length - kBlockTailBytes;
    for (size_t at = 16; at + 4 <= end;) {
        const uint16_t code = Load16(block + at);
        const uint16_t optionLength = Load16(block + at + 2);
        if (code == kOptionEnd)
            break;
        if (at + 4 + Padded(optionLength) > end)
            return false;
        if (code == kOptionTimeResolution) {
            // Decimal resolutions down to nanoseconds convert exactly; binary ones are left to the
            // wiretap library's own rounding.
            const BYTE exponent = block[at + 4];
            if (optionLength != 1 || resolutionSeen || exponent > 9)
                return false;
            ULONGLONG units = 1;
            for (BYTE i = 0; i < exponent; ++i)
                units *= 10;
            added = Interface{units, kNanosecondsPerSecond / units};
            resolutionSeen = true;
        } else if (code == kOptionFcsLength || code == kOptionTimeOffset) {
            return false;
        }
        at += 4 + Padded(optionLength);
    }
    m_Interfaces.push_back(added);
    return true;
}

PcapReadResult CPcapngFileReader::TakePacket(const BYTE* block, uint32_t length, const BYTE** frame,
                                             PCAP_RECORD_FACTS* facts, DWORD* wireLength)
{
    if (length < kPacketBytes)
        return PCAP_NOT_MINE;
    const uint32_t interfaceId = Load32(block + 8);
    const uint32_t captured = Load32(block + 20);
    const uint32_t wire = Load32(block + 24);
    if (interfaceId >= m_Interfaces.size() || captured > kMaxCapturedLength || captured > wire ||
        kPacketFrameOffset + Padded(captured) + kBlockTailBytes > length)
        return PCAP_NOT_MINE;
    const Interface& from = m_Interfaces[interfaceId];
    const ULONGLONG units = static_cast<ULONGLONG>(Load32(block + 12)) << 32 | Load32(block + 16);
    const ULONGLONG seconds = units / from.UnitsPerSecond;
    if (seconds > static_cast<ULONGLONG>(std::numeric_limits<int64_t>::max()))
        return PCAP_NOT_MINE;
    const auto nanoseconds = static_cast<int32_t>(units % from.UnitsPerSecond * from.NanosecondsPerUnit);
    *frame = block + kPacketFrameOffset;
    facts->CapturedLength = captured;
    facts->Timestamp = CaptureTimeTicks(static_cast<int64_t>(seconds), nanoseconds);
    *wireLength = wire;
    return PCAP_RECORD;
}

PcapReadResult CPcapngFileReader::SkimPcapRecord(PCAP_RECORD_FACTS* facts)
{
    const BYTE* frame = nullptr;
    DWORD wire = 0;
    return Next(&frame, facts, &wire);
}

PcapReadResult CPcapngFileReader::ReadPcapRecord(PACKET_RECORD* record)
{
    const BYTE* frame = nullptr;
    PCAP_RECORD_FACTS facts{};
    DWORD wire = 0;
    const PcapReadResult result = Next(&frame, &facts, &wire);
    if (result != PCAP_RECORD)
        return result;
    return FillCaptureRecord(facts.Timestamp, frame, facts.CapturedLength, wire, record) ? PCAP_RECORD : PCAP_FAILED;
}
