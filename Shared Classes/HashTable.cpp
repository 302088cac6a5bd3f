#include "HashTable.h"

#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
// One mixing step: the arithmetic right shift copies the sign bit into the upper bits.
inline DWORD Mix(DWORD h, DWORD contribution)
{
    const auto arithmetic = static_cast<DWORD>(static_cast<int32_t>(h) >> 27);
    return (h << 5) ^ arithmetic ^ contribution;
}

// Key comparison a word at a time, inline: the keys are short (12 to 48 bytes as a rule) and a call
// of the library's memcmp for each node of a chain cost more than the comparing.
inline bool SameKey(const BYTE* a, const BYTE* b, size_t bytes)
{
#if defined(__SSE2__)
    // Sixteen bytes a compare: the statistics keys are 48 to 56 bytes long, and a lookup compares
    // the key of the node it finds, whole, for every frame.
    for (; bytes >= 16; bytes -= 16, a += 16, b += 16) {
        const __m128i equal = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a)),
                                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(b)));
        if (_mm_movemask_epi8(equal) != 0xFFFF)
            return false;
    }
#endif
    for (; bytes >= 8; bytes -= 8, a += 8, b += 8) {
        uint64_t x, y;
        std::memcpy(&x, a, 8);
        std::memcpy(&y, b, 8);
        if (x != y)
            return false;
    }
    if (bytes >= 4) {
        uint32_t x, y;
        std::memcpy(&x, a, 4);
        std::memcpy(&y, b, 4);
        if (x != y)
            return false;
        bytes -= 4;
        a += 4;
        b += 4;
    }
    for (; bytes > 0; --bytes, ++a, ++b)
        if (*a != *b)
            return false;
    return true;
}

// The last 1 to 7 bytes of a key as the low bytes of a word, the rest zero: what a copy of them into
// a cleared word gives, read in pieces of fixed size. A copy of a length the compiler cannot see is a
// call, and the connection store's 52-byte key ends in such a piece on every lookup.
inline uint64_t TailWord(const BYTE* p, size_t bytes)
{
    uint64_t word = 0;
    if constexpr (std::endian::native != std::endian::little) {
        std::memcpy(&word, p, bytes);
        return word;
    }
    size_t at = 0;
    if (bytes & 4) {
        uint32_t piece;
        std::memcpy(&piece, p, 4);
        word = piece;
        at = 4;
    }
    if (bytes & 2) {
        uint16_t piece;
        std::memcpy(&piece, p + at, 2);
        word |= static_cast<uint64_t>(piece) << (8 * at);
        at += 2;
    }
    if (bytes & 1)
        word |= static_cast<uint64_t>(p[at]) << (8 * at);
    return word;
}

constexpr size_t AlignUp(size_t n)
{
    return (n + 7) & ~static_cast<size_t>(7);
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// CHashChains

CHashChains::~CHashChains()
{
    m_Heap.Destroy();
}

void CHashChains::MarkChanged()
{
    // A table takes its stamps a run at a time from the process-wide sequence: a connection store
    // changes with every TCP segment, and a locked add on one shared counter per segment cost as much
    // as the lookup. Runs never overlap, so no two tables ever hold the same stamp.
    constexpr ULONGLONG kStampRun = 4096;
    static std::atomic<ULONGLONG> s_NextStamp{1};
    if (m_NextStamp == m_StampRunEnd) {
        m_NextStamp = s_NextStamp.fetch_add(kStampRun, std::memory_order_relaxed);
        m_StampRunEnd = m_NextStamp + kStampRun;
    }
    m_ChangeStamp = m_NextStamp++;
}

void CHashChains::MarkRemoved()
{
    MarkChanged();
    m_RemovalStamp = m_ChangeStamp;
}

bool CHashChains::CreateBuckets(DWORD buckets, size_t keyStorage, int valueBytes)
{
    Clear();
    MarkChanged();
    m_Heap.Free(m_Buckets);
    m_Buckets = nullptr;
    m_BucketCount = 0;
    m_ChainCount = 0;
    if (buckets == 0 || valueBytes < 0)
        return false;
    m_Buckets = static_cast<NODE**>(m_Heap.Alloc(sizeof(NODE*) * buckets));
    if (m_Buckets == nullptr)
        return false;
    m_BucketCount = buckets;
    m_ChainCount = buckets;
    m_ValueBytes = valueBytes;
    m_ValueOffset = AlignUp(sizeof(NODE) + keyStorage);
    m_NodeSize = m_ValueOffset + static_cast<size_t>(valueBytes);
    return true;
}

void CHashChains::Clear()
{
    MarkRemoved();
    for (DWORD b = 0; b < m_ChainCount; ++b) {
        for (NODE* node = m_Buckets[b]; node != nullptr;) {
            NODE* next = node->Next;
            m_Heap.Free(node);
            node = next;
        }
        m_Buckets[b] = nullptr;
    }
    m_NodeCount = 0;
}

template <typename PlaceNode>
bool CHashChains::Respread(DWORD chains, PlaceNode place)
{
    auto** spread = static_cast<NODE**>(m_Heap.Alloc(sizeof(NODE*) * chains));
    auto** tails = static_cast<NODE***>(m_Heap.Alloc(sizeof(NODE**) * chains));
    if (spread == nullptr || tails == nullptr) {
        m_Heap.Free(spread);
        m_Heap.Free(tails);
        return false;
    }
    for (DWORD c = 0; c < chains; ++c)
        tails[c] = &spread[c];
    for (DWORD b = 0; b < m_ChainCount; ++b) {
        for (NODE* node = m_Buckets[b]; node != nullptr;) {
            NODE* next = node->Next;
            const DWORD c = place(node);
            node->Next = nullptr;
            *tails[c] = node;
            tails[c] = &node->Next;
            node = next;
        }
    }
    m_Heap.Free(tails);
    m_Heap.Free(m_Buckets);
    m_Buckets = spread;
    m_ChainCount = chains;
    return true;
}

CHashChains::NODE* CHashChains::Append(DWORD bucket, const void* key, size_t keyBytes, const void* value)
{
    auto* node = static_cast<NODE*>(m_Heap.Alloc(m_NodeSize));
    if (node == nullptr)
        return nullptr;
    std::memcpy(KeyOf(node), key, keyBytes);
    std::memcpy(ValueOf(node), value, static_cast<size_t>(m_ValueBytes));
    NODE** link = &m_Buckets[bucket];
    while (*link != nullptr)
        link = &(*link)->Next;
    *link = node;
    ++m_NodeCount;
    ++m_AddCount;
    return node;
}

void CHashChains::Unlink(DWORD bucket, NODE* node)
{
    NODE** link = &m_Buckets[bucket];
    while (*link != node)
        link = &(*link)->Next;
    *link = node->Next;
    m_Heap.Free(node);
    --m_NodeCount;
    MarkRemoved();
}

void CHashChains::RemoveIfNot(HASH_TEST_FUNCTION test, void* context)
{
    for (DWORD b = 0; b < m_ChainCount; ++b) {
        NODE** link = &m_Buckets[b];
        while (*link != nullptr) {
            NODE* node = *link;
            if (test(context, ValueOf(node)) == 0) {
                *link = node->Next;
                m_Heap.Free(node);
                --m_NodeCount;
                MarkRemoved();
            } else {
                link = &node->Next;
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// CBinaryHashTable

DWORD CBinaryHashTable::HashBytes(const void* key, size_t bytes)
{
    // Four bytes a step: the mix is a chain from byte to byte, so only the loop's own work can go.
    const auto* p = static_cast<const BYTE*>(key);
    DWORD h = HASH_SEED;
    size_t i = 0;
    for (; i + 4 <= bytes; i += 4)
        h = Mix(Mix(Mix(Mix(h, p[i]), p[i + 1]), p[i + 2]), p[i + 3]);
    for (; i < bytes; ++i)
        h = Mix(h, p[i]);
    return h;
}

DWORD CBinaryHashTable::PlaceIn(const void* key, DWORD chains) const
{
    // Eight key bytes a step through a multiply and shift, then a final avalanche, so that every
    // byte reaches every bit of the result; the bucket is the high half scaled to the bucket count.
    // The words go alternately into two independent mixes joined at the end: one chain of multiplies
    // waited for each other, and a 56-byte key's seven of them cost more than the lookup they lead to.
    constexpr uint64_t kMultiplier = 0xBF58476D1CE4E5B9ULL;
    const auto* p = static_cast<const BYTE*>(key);
    size_t bytes = static_cast<size_t>(m_KeyBytes);
    uint64_t h = 0x9E3779B97F4A7C15ULL ^ bytes;
    uint64_t g = 0xC2B2AE3D27D4EB4FULL;
    const auto mix = [](uint64_t state, uint64_t word) {
        state = (state ^ word) * kMultiplier;
        return state ^ (state >> 31);
    };
    for (; bytes >= 16; bytes -= 16, p += 16) {
        uint64_t first;
        uint64_t second;
        std::memcpy(&first, p, 8);
        std::memcpy(&second, p + 8, 8);
        h = mix(h, first);
        g = mix(g, second);
    }
    if (bytes >= 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        h = mix(h, word);
        bytes -= 8;
        p += 8;
    }
    if (bytes > 0)
        g = mix(g, TailWord(p, bytes));
    h = mix(h, g);
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDULL;
    h ^= h >> 33;
    return static_cast<DWORD>(((h >> 32) * chains) >> 32);
}

void CBinaryHashTable::GrowIfCrowded()
{
    // The chains stop doubling where a DWORD would overflow; a table never holds that many nodes.
    if (m_NodeCount <= m_ChainCount || m_ChainCount > 0x7FFFFFFFu)
        return;
    const DWORD chains = m_ChainCount * 2;
    Respread(chains, [this, chains](NODE* node) { return PlaceIn(KeyOf(node), chains); });
}

BOOL CBinaryHashTable::Create(DWORD buckets, int keyBytes, int valueBytes)
{
    if (keyBytes < 1 || keyBytes > MAX_BINARY_HASH_KEY)
        return FALSE;
    if (!CreateBuckets(buckets, static_cast<size_t>(keyBytes), valueBytes))
        return FALSE;
    m_KeyBytes = keyBytes;
    return TRUE;
}

DWORD CBinaryHashTable::Hash(const void* key) const
{
    return HashBytes(key, static_cast<size_t>(m_KeyBytes)) % m_BucketCount;
}

CHashChains::NODE* CBinaryHashTable::Find(DWORD bucket, const void* key) const
{
    NODE* node = m_Buckets[bucket];
    while (node != nullptr && !SameKey(KeyOf(node), static_cast<const BYTE*>(key), static_cast<size_t>(m_KeyBytes)))
        node = node->Next;
    return node;
}

void* CBinaryHashTable::Insert(const void* key, const void* value)
{
    if (m_BucketCount == 0)
        return nullptr;
    GrowIfCrowded();
    NODE* node = Append(Place(key), key, static_cast<size_t>(m_KeyBytes), value);
    return node != nullptr ? ValueOf(node) : nullptr;
}

BOOL CBinaryHashTable::Lookup(const void* key, void* value)
{
    if (m_BucketCount == 0)
        return FALSE;
    NODE* node = Find(Place(key), key);
    if (node == nullptr)
        return FALSE;
    std::memcpy(value, ValueOf(node), static_cast<size_t>(m_ValueBytes));
    return TRUE;
}

BOOL CBinaryHashTable::SetAt(const void* key, const void* value)
{
    if (m_BucketCount == 0)
        return FALSE;
    NODE* node = Find(Place(key), key);
    if (node == nullptr)
        return FALSE;
    std::memcpy(ValueOf(node), value, static_cast<size_t>(m_ValueBytes));
    MarkChanged();
    return TRUE;
}

void* CBinaryHashTable::FindValueForUpdate(const void* key)
{
    if (m_BucketCount == 0)
        return nullptr;
    NODE* node = Find(Place(key), key);
    if (node == nullptr)
        return nullptr;
    MarkChanged();
    return ValueOf(node);
}

BOOL CBinaryHashTable::RemoveKey(const void* key)
{
    if (m_BucketCount == 0)
        return FALSE;
    const DWORD bucket = Place(key);
    NODE* node = Find(bucket, key);
    if (node == nullptr)
        return FALSE;
    Unlink(bucket, node);
    return TRUE;
}

BOOL CBinaryHashTable::RemoveIf(HASH_TEST_FUNCTION test, void* context)
{
    RemoveIfNot(test, context);
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// CHashTable

DWORD CHashTable::HashText(const char* key)
{
    DWORD h = HASH_SEED;
    for (const char* p = key; *p != '\0'; ++p)
        h = Mix(h, static_cast<DWORD>(static_cast<int32_t>(static_cast<signed char>(*p))));
    return h;
}

BOOL CHashTable::Create(DWORD buckets, int valueBytes)
{
    if (!CreateBuckets(buckets, MAX_HASH_TEXT_KEY + 1, valueBytes))
        return FALSE;
    return TRUE;
}

DWORD CHashTable::Hash(const char* key) const
{
    return HashText(key) % m_BucketCount;
}

CHashChains::NODE* CHashTable::Find(DWORD bucket, const char* key) const
{
    NODE* node = m_Buckets[bucket];
    while (node != nullptr && std::strcmp(reinterpret_cast<const char*>(KeyOf(node)), key) != 0)
        node = node->Next;
    return node;
}

void* CHashTable::Insert(const char* key, const void* value)
{
    if (m_BucketCount == 0)
        return nullptr;
    // The node is zero-filled, so the cut key stays terminated.
    const size_t length = strnlen(key, MAX_HASH_TEXT_KEY);
    NODE* node = Append(Hash(key), key, length, value);
    return node != nullptr ? ValueOf(node) : nullptr;
}

BOOL CHashTable::Lookup(const char* key, void* value)
{
    if (m_BucketCount == 0)
        return FALSE;
    NODE* node = Find(Hash(key), key);
    if (node == nullptr)
        return FALSE;
    std::memcpy(value, ValueOf(node), static_cast<size_t>(m_ValueBytes));
    return TRUE;
}

BOOL CHashTable::RemoveKey(const char* key)
{
    if (m_BucketCount == 0)
        return FALSE;
    const DWORD bucket = Hash(key);
    NODE* node = Find(bucket, key);
    if (node == nullptr)
        return FALSE;
    Unlink(bucket, node);
    return TRUE;
}
