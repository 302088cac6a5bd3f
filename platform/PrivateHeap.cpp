#include "PrivateHeap.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

struct alignas(std::max_align_t) CPrivateHeap::BlockHeader {
    uint64_t Magic;
    const CPrivateHeap* Owner;
    BlockHeader* Previous;
    BlockHeader* Next;
    size_t Size;
};

namespace {
constexpr uint64_t kBlockMagic = 0x5A454C4E41484550ULL;
}

CPrivateHeap::BlockHeader* CPrivateHeap::HeaderOf(const void* block) const
{
    if (block == nullptr)
        return nullptr;
    auto* header = reinterpret_cast<BlockHeader*>(const_cast<char*>(static_cast<const char*>(block))) - 1;
    if (header->Magic != kBlockMagic || header->Owner != this)
        return nullptr;
    return header;
}

void* CPrivateHeap::Alloc(size_t bytes)
{
    if (bytes > SIZE_MAX - sizeof(BlockHeader))
        return nullptr;
    auto* header = static_cast<BlockHeader*>(std::calloc(1, sizeof(BlockHeader) + bytes));
    if (header == nullptr)
        return nullptr;
    header->Magic = kBlockMagic;
    header->Owner = this;
    header->Size = bytes;
    std::lock_guard<std::mutex> guard(m_Mutex);
    header->Next = m_First;
    if (m_First != nullptr)
        m_First->Previous = header;
    m_First = header;
    m_Bytes += bytes;
    return header + 1;
}

void* CPrivateHeap::ReAlloc(void* block, size_t bytes)
{
    if (block == nullptr)
        return Alloc(bytes);
    if (bytes > SIZE_MAX - sizeof(BlockHeader))
        return nullptr;
    std::lock_guard<std::mutex> guard(m_Mutex);
    BlockHeader* header = HeaderOf(block);
    if (header == nullptr)
        return nullptr;
    const size_t oldSize = header->Size;
    auto* moved = static_cast<BlockHeader*>(std::realloc(header, sizeof(BlockHeader) + bytes));
    if (moved == nullptr)
        return nullptr;
    if (bytes > oldSize)
        std::memset(reinterpret_cast<char*>(moved + 1) + oldSize, 0, bytes - oldSize);
    moved->Size = bytes;
    if (moved->Previous != nullptr)
        moved->Previous->Next = moved;
    else
        m_First = moved;
    if (moved->Next != nullptr)
        moved->Next->Previous = moved;
    m_Bytes = m_Bytes - oldSize + bytes;
    return moved + 1;
}

BOOL CPrivateHeap::Free(void* block)
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    BlockHeader* header = HeaderOf(block);
    if (header == nullptr)
        return FALSE;
    if (header->Previous != nullptr)
        header->Previous->Next = header->Next;
    else
        m_First = header->Next;
    if (header->Next != nullptr)
        header->Next->Previous = header->Previous;
    m_Bytes -= header->Size;
    header->Magic = 0;
    std::free(header);
    return TRUE;
}

BOOL CPrivateHeap::Validate(const void* block) const
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    for (const BlockHeader* h = m_First; h != nullptr; h = h->Next) {
        if (h + 1 == block)
            return h->Magic == kBlockMagic && h->Owner == this;
    }
    return FALSE;
}

size_t CPrivateHeap::BlockSize(const void* block) const
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    const BlockHeader* header = HeaderOf(block);
    return header != nullptr ? header->Size : 0;
}

void CPrivateHeap::Destroy()
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    while (m_First != nullptr) {
        BlockHeader* next = m_First->Next;
        m_First->Magic = 0;
        std::free(m_First);
        m_First = next;
    }
    m_Bytes = 0;
}

size_t CPrivateHeap::BytesAllocated() const
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    return m_Bytes;
}
