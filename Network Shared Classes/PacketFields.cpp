// Field readers, dumps, checksums, BER elements, locators and display texts of CPacket.
#include <algorithm>
#include <bit>
#include <climits>
#include <cstdio>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "Crc32.h"
#include "Packet.h"
#include "PacketServices.h"

namespace {
constexpr char kHexDigits[] = "0123456789ABCDEF";

#if !defined(__SSE2__)
// The four 16-bit lanes of a word added up.
uint64_t SumLanes(uint64_t lanes)
{
    const uint64_t pairs = (lanes & 0x0000FFFF0000FFFFull) + ((lanes >> 16) & 0x0000FFFF0000FFFFull);
    return (pairs & 0xFFFFFFFFull) + (pairs >> 32);
}
#endif

#if defined(__x86_64__) && defined(__GNUC__)
// The sum of the big-endian words of the first length / 64 blocks of 64 bytes, for processors with
// 256-bit integer vectors: a data segment's checksum is verified for every stored TCP segment. Each
// word's two bytes are swapped in place, so that a 16-bit lane holds the word's value, and the two
// lanes of every 32-bit lane are added into separate sums: four instructions for 32 bytes, where
// adding the high and the low bytes apart took six. *summed: the number of bytes summed.
__attribute__((target("avx2"))) uint64_t SumWordsWide(const BYTE* data, size_t length, size_t* summed)
{
    const __m256i swap = _mm256_setr_epi8(1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14, 1, 0, 3, 2, 5, 4, 7,
                                          6, 9, 8, 11, 10, 13, 12, 15, 14);
    const __m256i lowWords = _mm256_set1_epi32(0xFFFF);
    // A 32-bit lane takes at most twice 0xFFFF a step: 32,768 steps cannot overflow it.
    constexpr size_t kBlockBytes = 32768 * 64;
    uint64_t total = 0;
    size_t i = 0;
    while (length - i >= 64) {
        const size_t end = i + std::min(kBlockBytes, (length - i) & ~static_cast<size_t>(63));
        __m256i first = _mm256_setzero_si256();
        __m256i second = _mm256_setzero_si256();
        for (; i < end; i += 64) {
            const __m256i a = _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i)), swap);
            const __m256i b =
                _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i + 32)), swap);
            first = _mm256_add_epi32(first, _mm256_add_epi32(_mm256_and_si256(a, lowWords), _mm256_srli_epi32(a, 16)));
            second =
                _mm256_add_epi32(second, _mm256_add_epi32(_mm256_and_si256(b, lowWords), _mm256_srli_epi32(b, 16)));
        }
        alignas(32) uint32_t lanes[16];
        _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), first);
        _mm256_store_si256(reinterpret_cast<__m256i*>(lanes + 8), second);
        for (uint32_t lane : lanes)
            total += lane;
    }
    *summed = i;
    return total;
}

bool HasWideByteSums()
{
    static const bool wide = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return wide;
}
#endif

#if defined(__SSE2__)
// The same two sums sixteen bytes a step with the byte-sum instruction, which adds eight bytes into
// a 64-bit lane at once: the even-index bytes are the low bytes of the 16-bit lanes, the odd-index
// ones their high bytes. A data segment's sum cost as much as the rest of its frame's diagnosis.
// Sums the whole 16-byte blocks from `from` on; where the blocks end.
size_t SumBytePairs(const BYTE* data, size_t length, size_t from, uint64_t* high, uint64_t* low)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i evenBytes = _mm_set1_epi16(0x00FF);
    __m128i highSums = zero;
    __m128i lowSums = zero;
    size_t i = from;
    for (; length - i >= 16; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        highSums = _mm_add_epi64(highSums, _mm_sad_epu8(_mm_and_si128(v, evenBytes), zero));
        lowSums = _mm_add_epi64(lowSums, _mm_sad_epu8(_mm_srli_epi16(v, 8), zero));
    }
    uint64_t lanes[2];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes), highSums);
    *high += lanes[0] + lanes[1];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes), lowSums);
    *low += lanes[0] + lanes[1];
    return i;
}
#endif

// One's-complement sum of big-endian words; the two bytes from index field on (which may start
// before or after the data) count as zero. An odd last byte is padded with zero.
uint64_t SumWords(const BYTE* data, size_t length, intptr_t field)
{
    // The sum is 256 times the sum of the high (even-index) bytes plus the sum of the low ones,
    // gathered sixteen or thirty-two bytes a step; the result is the same exact sum the word by word
    // loop gives.
    uint64_t high = 0;
    uint64_t low = 0;
    uint64_t wide = 0;
    size_t i = 0;
#if defined(__x86_64__) && defined(__GNUC__)
    if (length >= 64 && HasWideByteSums())
        wide = SumWordsWide(data, length, &i);
#endif
#if defined(__SSE2__)
    i = SumBytePairs(data, length, i, &high, &low);
#else
    // Each sum in four 16-bit lanes of a word, which cannot overflow within a block of 64 steps.
    constexpr uint64_t kLanes = 0x00FF00FF00FF00FFull;
    constexpr size_t kBlockSteps = 64;
    while (length - i >= 16) {
        uint64_t highLanes = 0;
        uint64_t lowLanes = 0;
        for (size_t steps = 0; steps < kBlockSteps && length - i >= 16; ++steps, i += 16) {
            uint64_t w[2];
            std::memcpy(w, data + i, sizeof(w));
            if constexpr (std::endian::native == std::endian::big) {
                w[0] = __builtin_bswap64(w[0]);
                w[1] = __builtin_bswap64(w[1]);
            }
            highLanes += (w[0] & kLanes) + (w[1] & kLanes);
            lowLanes += ((w[0] >> 8) & kLanes) + ((w[1] >> 8) & kLanes);
        }
        high += SumLanes(highLanes);
        low += SumLanes(lowLanes);
    }
#endif
    uint64_t sum = wide + (high << 8) + low;
    for (; i + 1 < length; i += 2)
        sum += (static_cast<UINT>(data[i]) << 8) | data[i + 1];
    if (i < length)
        sum += static_cast<UINT>(data[i]) << 8;
    // Take the field's bytes back out: a byte at an even index was added as a high byte.
    for (intptr_t at : {field, field + 1}) {
        if (at >= 0 && static_cast<size_t>(at) < length)
            sum -= static_cast<uint64_t>(data[at]) << ((at & 1) == 0 ? 8 : 0);
    }
    return sum;
}

constexpr intptr_t kNoField = INTPTR_MIN / 2;

WORD FoldAndComplement(uint64_t sum)
{
    while (sum > 0xFFFF)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<WORD>(~sum & 0xFFFF);
}

// Length bytes read in network order, saturated so that an absurd length can never wrap to a
// small one.
uint64_t ReadLengthBytes(const BYTE* p, UINT count)
{
    uint64_t value = 0;
    for (UINT i = 0; i < count; ++i) {
        if (value > (UINT64_MAX >> 8))
            return UINT64_MAX;
        value = (value << 8) | p[i];
    }
    return value;
}

struct BerElement {
    BYTE Tag = 0;
    bool Constructed = false;
    UINT Content = 0;     // position of the first content byte
    uint64_t Length = 0;  // content length
};

// The tag and length of the element at pos; false when any byte it needs lies at or past limit.
bool ReadBerElement(const BYTE* p, UINT pos, UINT limit, BerElement* element)
{
    if (p == nullptr || pos >= limit || limit - pos < 2)
        return false;
    element->Tag = p[pos];
    element->Constructed = (element->Tag & 0x20) != 0;
    const BYTE b = p[pos + 1];
    UINT content = pos + 2;
    if (b < 0x80) {
        element->Length = b;
    } else if (element->Constructed || b != 0x80) {
        const UINT count = element->Constructed ? (b & 0x0F) : (b & 0x7F);
        if (count > limit - content)
            return false;
        element->Length = ReadLengthBytes(p + content, count);
        content += count;
    } else {
        // Indefinite form: the content runs to the first two zero bytes.
        UINT end = content;
        while (end + 1 < limit && !(p[end] == 0 && p[end + 1] == 0))
            ++end;
        if (end + 1 >= limit)
            return false;
        element->Length = end - content;
    }
    element->Content = content;
    return true;
}

bool IsBerNumberTag(BYTE tag)
{
    return tag == 0x02 || tag == 0x41 || tag == 0x42 || tag == 0x43 || tag == 0x46;
}

char* WriteText(char* out, const char* text)
{
    // What snprintf of "%s" into PACKET_TEXT_SIZE leaves, without its machinery: texts of the
    // packet list and the decoded view are written for every frame shown.
    const size_t n = strnlen(text, PACKET_TEXT_SIZE - 1);
    std::memmove(out, text, n);
    out[n] = '\0';
    return out;
}

constexpr char kUpperHexDigits[] = "0123456789ABCDEF";

char* PutHexByte(char* out, unsigned value)
{
    out[0] = kUpperHexDigits[(value >> 4) & 0xF];
    out[1] = kUpperHexDigits[value & 0xF];
    return out + 2;
}

char* MacText(const BYTE* mac, char* out)
{
    static const BYTE kEthernetBroadcast[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    static const BYTE kAppleTalkBroadcast[6] = {0x09, 0x00, 0x07, 0xFF, 0xFF, 0xFF};
    if (mac == nullptr)
        return WriteText(out, "");
    if (std::memcmp(mac, kEthernetBroadcast, 6) == 0)
        return WriteText(out, "Ethernet Broadcast");
    if (std::memcmp(mac, kAppleTalkBroadcast, 6) == 0)
        return WriteText(out, "AppleTalk Broadcast");
    // "XX:XX:XX:XX:XX:XX"
    char* p = out;
    for (int i = 0; i < 6; ++i) {
        p = PutHexByte(p, mac[i]);
        *p++ = i < 5 ? ':' : '\0';
    }
    return out;
}

const char* IPProtocolName(int protocol)
{
    const IPacketServices* services = GetPacketServices();
    if (services == nullptr || protocol < 0 || protocol >= 104)
        return nullptr;
    return services->FindIPProtocolName(static_cast<UINT>(protocol));
}
}  // namespace

// ---- Integer readers and dumps -----------------------------------------------------------------

ULONGLONG CPacket::GetBigEndian64(const BYTE* p, int n)
{
    ULONGLONG value = 0;
    for (int i = 0; i < n; ++i)
        value = (value << 8) | p[i];
    return value;
}

ULONGLONG CPacket::GetLittleEndian64(const BYTE* p, int n)
{
    ULONGLONG value = 0;
    for (int i = n; i > 0; --i)
        value = (value << 8) | p[i - 1];
    return value;
}

const BYTE* CPacket::SkipString(const BYTE* p, const BYTE* limit)
{
    while (p < limit && *p != 0)
        ++p;
    return p < limit ? p + 1 : limit;
}

char* CPacket::GetPrintableText(const BYTE* src, int srcLen, char* dst, int dstLen)
{
    if (dstLen <= 0)
        return dst;
    const int count = src == nullptr ? 0 : std::max(0, std::min(srcLen, dstLen - 1));
    for (int i = 0; i < count; ++i)
        dst[i] = (src[i] >= 32 && src[i] <= 126) ? static_cast<char>(src[i]) : '.';
    dst[count] = '\0';
    return dst;
}

char* CPacket::GetHexText(const BYTE* src, int srcLen, char* dst, int dstLen)
{
    if (dstLen <= 0)
        return dst;
    const int count = src == nullptr ? 0 : std::max(0, std::min(srcLen, (dstLen - 1) / 3));
    char* out = dst;
    for (int i = 0; i < count; ++i) {
        *out++ = kHexDigits[src[i] >> 4];
        *out++ = kHexDigits[src[i] & 0x0F];
        *out++ = ' ';
    }
    *out = '\0';
    return dst;
}

// ---- Checksums ---------------------------------------------------------------------------------

WORD CPacket::InternetChecksum(int n, const BYTE* p, const BYTE* checksumField)
{
    if (p == nullptr || n < 0)
        return 0;
    intptr_t field = kNoField;
    if (checksumField != nullptr) {
        const intptr_t distance =
            static_cast<intptr_t>(reinterpret_cast<uintptr_t>(checksumField) - reinterpret_cast<uintptr_t>(p));
        if (distance >= -1 && distance <= n)
            field = distance;
    }
    return FoldAndComplement(SumWords(p, static_cast<size_t>(n), field));
}

WORD CPacket::ComputeTransportChecksum()
{
    m_ChecksumSum = 0;
    const Layers& layers = GetLayers();
    if (!layers.NetOk || layers.Net == Network::IPX)
        return 0;
    if (!layers.EthernetII && layers.LlcOk && layers.Type == layers.L)
        return 0;
    const UINT ip = layers.NetOffset;
    UINT segment = 0;
    UINT segmentLength = 0;
    UINT protocol = 0;
    uint64_t sum = 0;
    if (layers.Net == Network::IPv4) {
        const UINT ihl = IPv4HeaderLength(ip);
        const UINT total = Word(ip + 2);
        protocol = m_Base[ip + 9];
        if ((protocol != IP_PROTOCOL_TCP && protocol != IP_PROTOCOL_UDP) || total > Remaining(ip) || total < ihl)
            return 0;
        segment = ip + ihl;
        segmentLength = total - ihl;
        if (protocol == IP_PROTOCOL_UDP && segmentLength >= 8 && Word(segment + 6) == 0)
            return 0;
        for (UINT i = 12; i < 20; i += 2)
            sum += Word(ip + i);
        sum += protocol + segmentLength;
    } else {
        const UINT payloadLength = Word(ip + 4);
        if (payloadLength == 0 || payloadLength > Remaining(ip) - 40)
            return 0;
        const Ipv6Walk walk = WalkIPv6(ip);
        if (!walk.Upper || !IsTcpOrUdpProtocol(walk.NextHeader))
            return 0;
        protocol = static_cast<UINT>(walk.NextHeader);
        segment = walk.Header;
        segmentLength = walk.Length;
        for (UINT i = 8; i < 40; i += 2)
            sum += Word(ip + i);
        sum += (segmentLength >> 16) + (segmentLength & 0xFFFF) + protocol;
    }
    const UINT checksumAt = protocol == IP_PROTOCOL_TCP ? 16 : 6;
    // The segment must be captured whole and hold its own checksum field.
    if (!Has(segment, segmentLength) || segmentLength < checksumAt + 2)
        return 0;
    m_ChecksumSum = static_cast<UINT>(sum);
    sum += SumWords(m_Base + segment, segmentLength, static_cast<intptr_t>(checksumAt));
    m_ChecksumSum = static_cast<UINT>(std::min<uint64_t>(sum, UINT_MAX));
    const WORD result = FoldAndComplement(sum);
    return protocol == IP_PROTOCOL_UDP && result == 0 ? 0xFFFF : result;
}

// ---- BER elements ------------------------------------------------------------------------------

int CPacket::ReadBERLength(const BYTE* p, UINT* pos, UINT limit)
{
    if (pos == nullptr || *pos >= limit)
        return -1;
    BerElement element;
    if (!ReadBerElement(p, *pos, limit, &element))
        return -1;
    if (element.Constructed) {
        if (element.Length > INT_MAX)
            return -1;
        *pos = element.Content;
        return static_cast<int>(element.Length);
    }
    if (element.Length > limit - element.Content)
        return -1;
    const UINT length = static_cast<UINT>(element.Length);
    const int value = IsBerNumberTag(element.Tag)
                          ? static_cast<int>(GetBigEndian(p + element.Content, static_cast<int>(length)))
                          : 0;
    *pos = element.Content + length;
    return value;
}

int CPacket::SkipBERElement(const BYTE* p, int pos, int limit)
{
    if (pos < 0 || limit < 0)
        return -1;
    BerElement element;
    if (!ReadBerElement(p, static_cast<UINT>(pos), static_cast<UINT>(limit), &element))
        return -1;
    if (element.Constructed)
        return static_cast<int>(element.Content);
    if (element.Length > static_cast<UINT>(limit) - element.Content)  // content runs past limit
        return -1;
    return static_cast<int>(element.Content + element.Length);
}

int CPacket::GetBERValue(const BYTE* p, int pos, int limit)
{
    if (pos < 0 || limit < 0)
        return -1;
    BerElement element;
    if (!ReadBerElement(p, static_cast<UINT>(pos), static_cast<UINT>(limit), &element) || element.Length > INT_MAX)
        return -1;
    return static_cast<int>(element.Length);
}

BOOL CPacket::IsBERSequence(const BYTE* p, int limit)
{
    int pos = 0;
    for (int i = 0; i < 3; ++i) {
        pos = SkipBERElement(p, pos, limit);
        if (pos < 0)
            return FALSE;
    }
    return TRUE;
}

// ---- Locators ----------------------------------------------------------------------------------

bool CPacket::IsNetBIOS(UINT* header)
{
    const Layers& layers = GetLayers();
    if (!layers.LinkOk || layers.EthernetII || !layers.LlcOk || layers.M != LLC_SAPS_NETBIOS)
        return false;
    *header = layers.P + layers.L;
    return true;
}

BYTE* CPacket::GetNetBIOSData(UINT* length)
{
    UINT header = 0;
    if (!IsNetBIOS(&header) || m_Layers.Type < m_Layers.L || header >= m_Captured)
        return nullptr;
    if (length != nullptr)
        *length = std::min(m_Layers.Type - m_Layers.L, Remaining(header));
    return m_Base + header;
}

int CPacket::GetNetBEUICommand()
{
    const Layers& layers = GetLayers();
    if (layers.Raw)
        return 0;
    UINT header = 0;
    if (!IsNetBIOS(&header) || layers.L >= layers.Type || !Has(header + 4, 1))
        return -1;
    return m_Base[header + 4];
}

BOOL CPacket::IsNetBEUISessionFrame()
{
    UINT header = 0;
    if (!IsNetBIOS(&header) || m_Layers.L + 4 >= m_Layers.Type || !Has(header, 5))
        return FALSE;
    if (m_Base[header + 2] != 0xFF || m_Base[header + 3] != 0xEF)
        return FALSE;
    const BYTE c = m_Base[header + 4];
    const bool session = c <= 0x03 || (c >= 0x07 && c <= 0x0A) || (c >= 0x0D && c <= 0x0F) ||
                         (c >= 0x13 && c <= 0x1C) || c == 0x1F;
    return session ? TRUE : FALSE;
}

BOOL CPacket::FindSMBHeader(BYTE* command)
{
    const Layers& layers = GetLayers();
    UINT smb = 0;
    UINT netbios = 0;
    if (IsNetBIOS(&netbios)) {
        if (layers.L >= layers.Type || !Has(netbios + 4, 1))
            return FALSE;
        const BYTE c = m_Base[netbios + 4];
        smb = netbios + ((c < 0x14 || (c > 0x1C && c != 0x1F)) ? 44 : 14);
    } else if (layers.EthernetII && layers.Type == ETHERTYPE_IPV4 && layers.NetOk) {
        const UINT ip = layers.NetOffset;
        const UINT ihl = IPv4HeaderLength(ip);
        const UINT after = Remaining(ip);  // R: the captured bytes from the IPv4 header on
        const UINT segment = ip + ihl;
        if (after <= ihl || !Has(segment, 4))
            return FALSE;
        const UINT source = Word(segment);
        const UINT destination = Word(segment + 2);
        const UINT protocol = m_Base[ip + 9];
        if (protocol == IP_PROTOCOL_TCP && (source == 139 || destination == 139)) {
            if (!Has(segment + 12, 1))
                return FALSE;
            const UINT thl = (m_Base[segment + 12] >> 4) * 4u;
            if (after - ihl == thl)
                return FALSE;
            smb = segment + thl + 4;  // past the NetBIOS session header
        } else if (protocol != IP_PROTOCOL_TCP && (source == 138 || destination == 138)) {
            if (after - ihl == 8 || !Has(segment + 22, 1))
                return FALSE;
            const UINT sourceName = m_Base[segment + 22];
            if (!Has(segment + 24 + sourceName, 1))
                return FALSE;
            const UINT destinationName = m_Base[segment + 24 + sourceName];
            smb = segment + 26 + sourceName + destinationName;
        } else {
            return FALSE;
        }
    } else {
        return FALSE;
    }
    static const BYTE kSmbSignature[4] = {0xFF, 'S', 'M', 'B'};
    if (!Has(smb, 5) || std::memcmp(m_Base + smb, kSmbSignature, 4) != 0)
        return FALSE;
    if (command != nullptr)
        *command = m_Base[smb + 4];
    return TRUE;
}

BYTE* CPacket::GetAppleTalkData(UINT* length)
{
    static const BYTE kAppleTalk[5] = {0x08, 0x00, 0x07, 0x80, 0x9B};
    static const BYTE kAarp[5] = {0x00, 0x00, 0x00, 0x80, 0xF3};
    const Layers& layers = GetLayers();
    if (!layers.LinkOk || layers.EthernetII || layers.Raw)
        return nullptr;
    UINT available = Remaining(layers.P);
    BYTE* data = nullptr;
    if (layers.LlcOk && layers.M == LLC_SAPS_SNAP) {
        const UINT headers = layers.L + 5;
        available = available > headers ? available - headers : 0;
        const BYTE* snap = GetSNAPHeader();
        if (snap != nullptr && (std::memcmp(snap, kAppleTalk, 5) == 0 || std::memcmp(snap, kAarp, 5) == 0))
            data = Start(layers.P + headers);
    }
    if (length != nullptr)
        *length = available;
    return data;
}

// ---- Texts -------------------------------------------------------------------------------------

char* CPacket::GetSourceMACText(char* out) const
{
    return MacText(GetSourceMAC(), out);
}

char* CPacket::GetDestinationMACText(char* out) const
{
    return MacText(GetDestinationMAC(), out);
}

char* CPacket::GetEtherTypeText(char* out)
{
    const Layers& layers = GetLayers();
    if (!layers.LinkOk)
        return WriteText(out, "");
    const IPacketServices* services = GetPacketServices();
    const char* name = layers.Type > 1500 && services != nullptr ? services->FindEtherTypeName(layers.Type) : nullptr;
    if (name != nullptr)
        return WriteText(out, name);
    std::snprintf(out, PACKET_TEXT_SIZE, "0x%4.4X", layers.Type);
    return out;
}

char* CPacket::GetProtocolText(char* out)
{
    if ((m_Known & kProtocolTextKnown) == 0) {
        const Layers& layers = GetLayers();
        if (!layers.LinkOk) {
            out[0] = '\0';
            return out;
        }
        if (layers.NetOk && (layers.Net == Network::IPv4 || layers.Net == Network::IPv6)) {
            int number = GetIPProtocol();
            if (number < 0)
                number = 59;  // the IPv6 walk ended without an upper layer
            const char* name = IPProtocolName(number);
            if (name != nullptr)
                std::snprintf(m_ProtocolText, sizeof(m_ProtocolText), "%s", name);
            else
                std::snprintf(m_ProtocolText, sizeof(m_ProtocolText), "#%u", static_cast<UINT>(number));
        } else {
            // The type value printed in decimal behind "0x": the form the views have always shown.
            const UINT value = !layers.EthernetII && layers.SnapOk ? layers.SnapProtocol : layers.Type;
            std::snprintf(m_ProtocolText, sizeof(m_ProtocolText), "0x%u", value);
        }
        if (m_ProtocolText[0] != '\0')
            m_Known |= kProtocolTextKnown;
    }
    return WriteText(out, m_ProtocolText);
}

char* CPacket::GetIPProtocolText(int protocol, char* out)
{
    const char* name = IPProtocolName(protocol);
    if (name != nullptr)
        return WriteText(out, name);
    std::snprintf(out, PACKET_TEXT_SIZE, "%u", static_cast<UINT>(protocol));
    return out;
}

BOOL CPacket::GetIPXSocketText(int socket, char* out)
{
    struct SocketName {
        int First;
        int Last;
        const char* Name;
    };
    static const SocketName kSockets[] = {
        {0x451, 0x451, "NCP"},         {0x452, 0x452, "SAP"},         {0x453, 0x453, "RIP"},
        {0x455, 0x455, "NETBIOS"},     {0x456, 0x456, "DIAGNOSTICS"}, {0x457, 0x457, "SERIAL"},
        {0x550, 0x554, "NMPI"},        {0x9001, 0x9001, "NLSP"},      {0x9004, 0x9004, "IPXWAN"},
        {0x900F, 0x900F, "SNMP"},      {0x9010, 0x9010, "SNMP Trap"}, {0x9086, 0x9086, "PING"},
    };
    for (const SocketName& row : kSockets) {
        if (socket >= row.First && socket <= row.Last) {
            WriteText(out, row.Name);
            return TRUE;
        }
    }
    std::snprintf(out, PACKET_TEXT_SIZE, "Socket #: %d", socket);
    return FALSE;
}

BOOL CPacket::GetPortPairText(int sourcePort, int destinationPort, int ipProtocol, char* out, int size)
{
    if (out == nullptr || size <= 0)
        return FALSE;
    if ((m_Known & kPortPairTextKnown) != 0) {
        std::snprintf(out, static_cast<size_t>(size), "%s", m_PortPairText);
        return TRUE;
    }
    const IPacketServices* services = GetPacketServices();
    if (services == nullptr) {
        const UINT a = static_cast<UINT>(sourcePort);
        const UINT b = static_cast<UINT>(destinationPort);
        std::snprintf(out, static_cast<size_t>(size), "%u<->%u", std::min(a, b), std::max(a, b));
        return FALSE;
    }
    const BOOL named = services->GetPortPairName(static_cast<UINT>(sourcePort), static_cast<UINT>(destinationPort),
                                                 ipProtocol, out, size);
    if (named) {
        std::snprintf(m_PortPairText, sizeof(m_PortPairText), "%s", out);
        if (m_PortPairText[0] != '\0')
            m_Known |= kPortPairTextKnown;
    }
    return named;
}

char* CPacket::GetFrameCRCText(char* out) const
{
    // The frame check sequence: the register complemented, shown in transmission order.
    const UINT crc = ~Crc32Update(static_cast<int32_t>(std::min<UINT>(m_FrameLength, INT32_MAX)), 0xFFFFFFFFu,
                                  m_Frame);
    // "0x%X%2.2X%2.2X%2.2X" of the four bytes: the first without a leading zero.
    char* p = out;
    *p++ = '0';
    *p++ = 'x';
    if ((crc & 0xF0) != 0)
        *p++ = kUpperHexDigits[(crc >> 4) & 0xF];
    *p++ = kUpperHexDigits[crc & 0xF];
    p = PutHexByte(p, crc >> 8);
    p = PutHexByte(p, crc >> 16);
    p = PutHexByte(p, crc >> 24);
    *p = '\0';
    return out;
}
