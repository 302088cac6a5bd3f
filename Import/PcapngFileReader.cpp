#include "PcapngFileReader.h"

#include <cstdint>
#include <cstring>
#include <limits>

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
// A longer block (a frame with a quarter of a megabyte of options) is left to the wiretap library.
constexpr size_t kLongestBlock = PLAIN_CAPTURE_LONGEST_RUN;
static_assert(kLongestBlock >= kPacketBytes + kMaxCapturedLength);

constexpr ULONGLONG kNanosecondsPerSecond = 1000000000;

uint32_t Padded(uint32_t length)
{
    return (length + 3) & ~3u;
}
}  // namespace

CPcapngFileReader::CPcapngFileReader() : CPlainCaptureReader(kLongestBlock) {}

BOOL CPcapngFileReader::Open(const char* path)
{
    uint32_t type = 0;
    if (IsOpen() || !OpenFile(path, &type, sizeof(type)))
        return FALSE;
    // The section header and an Ethernet interface first: what the wiretap library decides the file's
    // link type from.
    if (type != kSectionHeaderBlock || !StartAt(0) || !TakeOpeningBlocks() || !Rewind()) {
        CloseFile();
        return FALSE;
    }
    return TRUE;
}

void CPcapngFileReader::OnRewind()
{
    m_Swapped = false;
    m_SectionSeen = false;
    m_Interfaces.clear();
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

PcapReadResult CPcapngFileReader::HoldBlock(uint32_t* type, uint32_t* length)
{
    if (!Fill(kBlockHeadBytes + 4))
        return PCAP_FAILED;
    const size_t left = Left();
    if (left == 0)
        return PCAP_END;
    if (left < kBlockHeadBytes)
        return PCAP_NOT_MINE;  // a cut block: the wiretap library reports it
    const BYTE* head = Unread();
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
    if (*length < kBlockHeadBytes + kBlockTailBytes || *length % 4 != 0 || *length > kLongestBlock)
        return PCAP_NOT_MINE;
    if (!Fill(*length))
        return PCAP_FAILED;
    if (Left() < *length)
        return PCAP_NOT_MINE;  // a cut block
    // Fill may have moved the block.
    if (Load32(Unread() + *length - kBlockTailBytes) != *length)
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
        const BYTE* block = Unread();
        if (!(type == kSectionHeaderBlock ? TakeSectionHeader(block, length) : TakeInterface(block, length)))
            return false;
        Consume(length);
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
        Consume(length);
        if (result == PCAP_RECORD)
            return result;
    }
}

PcapReadResult CPcapngFileReader::TakeBlock(uint32_t type, uint32_t length, const BYTE** frame,
                                            PCAP_RECORD_FACTS* facts, DWORD* wireLength)
{
    const BYTE* block = Unread();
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
