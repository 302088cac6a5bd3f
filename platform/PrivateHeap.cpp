#include "PrivateHeap.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "ZeroedArray.h"

struct alignas(std::max_align_t) CPrivateHeap::BlockHeader {
    uint64_t Magic;
    const CPrivateHeap* Owner;
    BlockHeader* Previous;
    BlockHeader* Next;
    size_t Size;
    size_t Mapped;  // bytes of the block's own mapping, 0 for a block of the C heap
};

namespace {
constexpr uint64_t kBlockMagic = 0x5A454C4E41484550ULL;

// Large blocks (the packet store, the index and diagnosis arrays of a loaded file) get mappings of
// their own: fresh pages come zeroed from the system, so neither an allocation nor a growth has to
// clear them, pages never touched cost no memory, and a growth moves page tables instead of bytes.
// Only from the size at which the C library maps a block anyway: smaller blocks freed and taken
// again (the processing's tables, batch buffers) reuse warm memory from the C heap, where a fresh
// mapping costs a page fault per page every time.

size_t PageBytes()
{
    static const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return page;
}

bool ShouldMap(size_t total)
{
    return total >= PRIVATE_HEAP_MAPPED_BLOCK;
}

size_t PageRound(size_t bytes)
{
    const size_t page = PageBytes();
    return (bytes + page - 1) & ~(page - 1);
}

// The bytes of the mapping of a block of `total` bytes, header included; whole huge pages from the
// first on when asked for.
size_t MappingBytes(size_t total, bool wholeHugePages)
{
    if (wholeHugePages && total >= CPrivateHeap::kHugePageBytes)
        return (total + CPrivateHeap::kHugePageBytes - 1) & ~(CPrivateHeap::kHugePageBytes - 1);
    return PageRound(total);
}

void Release(void* header, size_t mapped)
{
    if (mapped != 0)
        munmap(header, mapped);
    else
        std::free(header);
}
}  // namespace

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
    return Allocate(bytes, Placement::BySize);
}

void* CPrivateHeap::AllocSparse(size_t bytes)
{
    return Allocate(bytes, Placement::Sparse);
}

void CPrivateHeap::Zero(void* block)
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    BlockHeader* header = HeaderOf(block);
    if (header == nullptr)
        return;
    const size_t page = PageBytes();
    if (header->Mapped <= page) {
        std::memset(block, 0, header->Size);
        return;
    }
    // The header opens the mapping's first page: clear the rest of that page, let the system take
    // the others back (a private anonymous page comes back zeroed when next touched).
    const size_t inFirstPage = page - sizeof(BlockHeader);
    std::memset(block, 0, header->Size < inFirstPage ? header->Size : inFirstPage);
    madvise(reinterpret_cast<char*>(header) + page, header->Mapped - page, MADV_DONTNEED);
}

void* CPrivateHeap::Allocate(size_t bytes, Placement placement)
{
    if (bytes > SIZE_MAX - sizeof(BlockHeader))
        return nullptr;
    const size_t total = sizeof(BlockHeader) + bytes;
    const bool sparse = placement == Placement::Sparse;
    const size_t mapped = (placement != Placement::BySize && !sparse) || ShouldMap(total) ||
                                  (sparse && total >= PRIVATE_HEAP_SPARSE_BLOCK)
                              ? MappingBytes(total, placement == Placement::HugeMapping)
                              : 0;
    // A mapped block is written front to back, a record after the other (the packet store, a load's
    // descriptors), and gets huge pages, so that every 4 KB is not a fault of its own; a sparse one
    // is written a record here and there, where a huge page would take 2 MB for one record.
    void* block = mapped != 0 ? MapZeroedPages(mapped, !sparse || ShouldMap(total)) : std::calloc(1, total);
    auto* header = static_cast<BlockHeader*>(block);
    if (header == nullptr)
        return nullptr;
    header->Mapped = mapped;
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
    return Resize(block, bytes, true, Placement::BySize);
}

void* CPrivateHeap::GrowUncleared(void* block, size_t bytes)
{
    return Resize(block, bytes, false, Placement::BySize);
}

void* CPrivateHeap::GrowIntoMapping(void* block, size_t bytes)
{
    return Resize(block, bytes, false, Placement::Mapping);
}

void* CPrivateHeap::GrowIntoHugeMapping(void* block, size_t bytes)
{
    return Resize(block, bytes, false, Placement::HugeMapping);
}

size_t CPrivateHeap::BytesInHugePages(size_t pages)
{
    return pages * CPrivateHeap::kHugePageBytes - sizeof(BlockHeader);
}

void* CPrivateHeap::Resize(void* block, size_t bytes, bool clearAdded, Placement placement)
{
    if (block == nullptr)
        return Allocate(bytes, placement);
    if (bytes > SIZE_MAX - sizeof(BlockHeader))
        return nullptr;
    std::lock_guard<std::mutex> guard(m_Mutex);
    BlockHeader* header = HeaderOf(block);
    if (header == nullptr)
        return nullptr;
    const size_t oldSize = header->Size;
    const size_t total = sizeof(BlockHeader) + bytes;
    BlockHeader* moved = nullptr;
    const bool wholeHugePages = placement == Placement::HugeMapping;
    if (header->Mapped != 0) {
        const size_t mapped = MappingBytes(total, wholeHugePages);
        void* p = mapped == header->Mapped ? header : mremap(header, header->Mapped, mapped, MREMAP_MAYMOVE);
        if (p == MAP_FAILED)
            return nullptr;
        moved = static_cast<BlockHeader*>(p);
        // Pages the mapping gained are zero; only the old mapping's tail past the old size may hold
        // earlier bytes (a block shrunk before).
        const size_t oldEnd = moved->Mapped - sizeof(BlockHeader);
        if (bytes > oldSize && clearAdded)
            std::memset(reinterpret_cast<char*>(moved + 1) + oldSize, 0, (bytes < oldEnd ? bytes : oldEnd) - oldSize);
        moved->Mapped = mapped;
    } else if ((placement != Placement::BySize || ShouldMap(total)) && bytes > oldSize) {
        const size_t mapped = MappingBytes(total, wholeHugePages);
        moved = static_cast<BlockHeader*>(MapZeroedPages(mapped, true));
        if (moved == nullptr)
            return nullptr;
        std::memcpy(moved, header, sizeof(BlockHeader) + oldSize);
        moved->Mapped = mapped;
        std::free(header);
    } else {
        moved = static_cast<BlockHeader*>(std::realloc(header, total));
        if (moved == nullptr)
            return nullptr;
        if (bytes > oldSize && clearAdded)
            std::memset(reinterpret_cast<char*>(moved + 1) + oldSize, 0, bytes - oldSize);
    }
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
    Release(header, header->Mapped);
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
        Release(m_First, m_First->Mapped);
        m_First = next;
    }
    m_Bytes = 0;
}

size_t CPrivateHeap::BytesAllocated() const
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    return m_Bytes;
}
