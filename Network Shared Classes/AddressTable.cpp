#include "AddressTable.h"

#include <cstring>
#include <new>
#include <utility>

CAddressTable::~CAddressTable()
{
    Reset();
}

int CAddressTable::WidthOf(const BYTE* address)
{
    ULONGLONG low = 0, high = 0;
    std::memcpy(&low, address, 8);
    std::memcpy(&high, address + 8, 8);
    if (high != 0)
        return 2;
    // Bytes 4 to 7 of the address, wherever the machine puts them in the word.
    DWORD upper = 0;
    std::memcpy(&upper, address + 4, 4);
    return upper != 0 ? 1 : 0;
}

ULONGLONG CAddressTable::Hash(BYTE kind, const BYTE* address, int width)
{
    ULONGLONG low = 0, high = 0;
    std::memcpy(&low, address, kWidthBytes[width] < 8 ? kWidthBytes[width] : 8);
    if (kWidthBytes[width] > 8)
        std::memcpy(&high, address + 8, 8);
    ULONGLONG h = (low ^ (static_cast<ULONGLONG>(kind) << 56 | static_cast<ULONGLONG>(width) << 48)) *
                  0x9E3779B97F4A7C15ull;
    h = (h ^ (h >> 29) ^ high) * 0xBF58476D1CE4E5B9ull;
    return h ^ (h >> 32);
}

BYTE* CAddressTable::KindSlotOf(int width, DWORD index) const
{
    BYTE* block = m_Pools[width].Blocks[index >> kBlockShift];
    return block + kBlockEntries * kWidthBytes[width] + (index & (kBlockEntries - 1));
}

const BYTE* CAddressTable::BytesOf(DWORD id) const
{
    const int width = static_cast<int>(id >> kWidthShift);
    const DWORD index = id & kIndexMask;
    return m_Pools[width].Blocks[index >> kBlockShift] + (index & (kBlockEntries - 1)) * kWidthBytes[width];
}

bool CAddressTable::Matches(DWORD id, BYTE kind, const BYTE* address, int width) const
{
    if (static_cast<int>(id >> kWidthShift) != width)
        return false;
    const BYTE* held = BytesOf(id);
    bool same = false;
    switch (width) {
    case 0:
        same = std::memcmp(held, address, 4) == 0;
        break;
    case 1:
        same = std::memcmp(held, address, 8) == 0;
        break;
    default:
        same = std::memcmp(held, address, 16) == 0;
        break;
    }
    return same && KindSlotOf(width, id & kIndexMask)[0] == kind;
}

bool CAddressTable::GrowHash()
{
    const DWORD slots = m_HashSlots == 0 ? kFirstHashSlots : m_HashSlots * 2;
    auto* hash = new (std::nothrow) DWORD[slots]();
    if (hash == nullptr)
        return false;
    for (DWORD i = 0; i < m_HashSlots; ++i) {
        const DWORD entry = m_Hash[i];
        if (entry == 0)
            continue;
        const DWORD id = entry - 1;
        const int width = static_cast<int>(id >> kWidthShift);
        BYTE address[kAddressBytes] = {};
        std::memcpy(address, BytesOf(id), kWidthBytes[width]);
        DWORD at = static_cast<DWORD>(Hash(KindOf(id), address, width)) & (slots - 1);
        while (hash[at] != 0)
            at = (at + 1) & (slots - 1);
        hash[at] = entry;
    }
    delete[] m_Hash;
    m_Hash = hash;
    m_HashSlots = slots;
    return true;
}

DWORD CAddressTable::Intern(BYTE kind, const BYTE* address)
{
    const int width = WidthOf(address);
    const ULONGLONG hash = Hash(kind, address, width);
    if (m_HashSlots != 0) {
        for (DWORD at = static_cast<DWORD>(hash) & (m_HashSlots - 1);; at = (at + 1) & (m_HashSlots - 1)) {
            const DWORD entry = m_Hash[at];
            if (entry == 0)
                break;
            if (Matches(entry - 1, kind, address, width))
                return entry - 1;
        }
    }
    // A new address. The hash table stays at most 3/4 full, so that a probe ends after a few slots.
    POOL& pool = m_Pools[width];
    if (pool.Count > kIndexMask)
        return ADDRESS_TABLE_NO_ID;
    if (static_cast<ULONGLONG>(m_Count + 1) * 4 > static_cast<ULONGLONG>(m_HashSlots) * 3 && !GrowHash())
        return ADDRESS_TABLE_NO_ID;
    const DWORD index = pool.Count;
    if ((index & (kBlockEntries - 1)) == 0) {
        auto* block = new (std::nothrow) BYTE[kBlockEntries * (kWidthBytes[width] + 1)];
        if (block == nullptr)
            return ADDRESS_TABLE_NO_ID;
        try {
            pool.Blocks.push_back(block);
        } catch (const std::bad_alloc&) {
            delete[] block;
            return ADDRESS_TABLE_NO_ID;
        }
    }
    const DWORD id = static_cast<DWORD>(width) << kWidthShift | index;
    ++pool.Count;
    ++m_Count;
    std::memcpy(const_cast<BYTE*>(BytesOf(id)), address, kWidthBytes[width]);
    KindSlotOf(width, index)[0] = kind;
    DWORD at = static_cast<DWORD>(hash) & (m_HashSlots - 1);
    while (m_Hash[at] != 0)
        at = (at + 1) & (m_HashSlots - 1);
    m_Hash[at] = id + 1;
    return id;
}

void CAddressTable::Expand(DWORD id, BYTE* address) const
{
    const size_t bytes = kWidthBytes[id >> kWidthShift];
    std::memcpy(address, BytesOf(id), bytes);
    std::memset(address + bytes, 0, kAddressBytes - bytes);
}

BYTE CAddressTable::KindOf(DWORD id) const
{
    return KindSlotOf(static_cast<int>(id >> kWidthShift), id & kIndexMask)[0];
}

size_t CAddressTable::GetBytesHeld() const
{
    size_t bytes = static_cast<size_t>(m_HashSlots) * sizeof(DWORD);
    for (int width = 0; width < kWidths; ++width)
        bytes += m_Pools[width].Blocks.size() * kBlockEntries * (kWidthBytes[width] + 1) +
                 m_Pools[width].Blocks.capacity() * sizeof(BYTE*);
    return bytes;
}

void CAddressTable::Reset()
{
    for (POOL& pool : m_Pools) {
        for (BYTE* block : pool.Blocks)
            delete[] block;
        std::vector<BYTE*>().swap(pool.Blocks);
        pool.Count = 0;
    }
    delete[] m_Hash;
    m_Hash = nullptr;
    m_HashSlots = 0;
    m_Count = 0;
}

void CAddressTable::Swap(CAddressTable& other)
{
    for (int width = 0; width < kWidths; ++width) {
        m_Pools[width].Blocks.swap(other.m_Pools[width].Blocks);
        std::swap(m_Pools[width].Count, other.m_Pools[width].Count);
    }
    std::swap(m_Hash, other.m_Hash);
    std::swap(m_HashSlots, other.m_HashSlots);
    std::swap(m_Count, other.m_Count);
}
