#pragma once
// A private heap: zero-filled blocks that can be freed one by one or all at once by destroying the heap.
// Each container owns one; the program's plain modules share the program heap.
#include <cstddef>
#include <mutex>

#include "WinTypes.h"

// Blocks from this size up (header included) live in mappings of their own rather than on the C heap.
constexpr size_t PRIVATE_HEAP_MAPPED_BLOCK = 32 * 1024 * 1024;
// Blocks from this size up (header included) that AllocSparse places in mappings of their own.
constexpr size_t PRIVATE_HEAP_SPARSE_BLOCK = 64 * 1024;

class CPrivateHeap {
public:
    CPrivateHeap() = default;
    ~CPrivateHeap() { Destroy(); }
    CPrivateHeap(const CPrivateHeap&) = delete;
    CPrivateHeap& operator=(const CPrivateHeap&) = delete;

    // A new zero-filled block, or nullptr when memory is exhausted.
    void* Alloc(size_t bytes);
    // Alloc for a block sized ahead and written a record here and there over a long time (a fixed
    // ring of statistics records): from PRIVATE_HEAP_SPARSE_BLOCK on in a mapping of its own, whose
    // pages take memory only once written; the C heap may hand out reused memory that it clears
    // whole first.
    void* AllocSparse(size_t bytes);
    // Zero-fills the block. A block in a mapping of its own gives its pages back instead of writing
    // them, so that clearing it leaves no memory in use.
    void Zero(void* block);
    // Resizes the block (it may move; added bytes are zero-filled); nullptr leaves the old block intact.
    void* ReAlloc(void* block, size_t bytes);
    // ReAlloc for a caller that writes every added byte before it reads it: the bytes a growth adds
    // are left as they come (zero where a mapping of the block's own gains pages, anything else
    // elsewhere), so that room grown ahead is not made resident by clearing it.
    void* GrowUncleared(void* block, size_t bytes);
    // GrowUncleared into a mapping of the block's own whatever its size, with the huge-page advice the
    // large blocks get: for a block filled front to back at once (a file load's record descriptors),
    // which on the C heap would take a fault per 4 KB page.
    void* GrowIntoMapping(void* block, size_t bytes);
    // GrowIntoMapping for a block that goes on growing as it fills (a capture's record descriptors):
    // from 2 MB on its mapping is sized in whole huge pages, which has the system place it, and each
    // move of it, on a huge-page boundary; the pages it fills are then huge ones, where an unaligned
    // mapping that moved as it grew would fill most of them 4 KB at a time. Growths within the
    // rounded size do not move it.
    void* GrowIntoHugeMapping(void* block, size_t bytes);
    // The largest block that GrowIntoHugeMapping keeps within `pages` huge pages.
    static size_t BytesInHugePages(size_t pages);
    static constexpr size_t kHugePageBytes = 2 * 1024 * 1024;
    BOOL Free(void* block);
    // TRUE when the block was handed out by this heap and is still allocated.
    BOOL Validate(const void* block) const;
    size_t BlockSize(const void* block) const;
    // Frees every block still allocated; the heap stays usable.
    void Destroy();
    size_t BytesAllocated() const;

private:
    struct BlockHeader;
    // Where a block lives: on the C heap unless large (mappings of their own from
    // PRIVATE_HEAP_MAPPED_BLOCK on), in a mapping of its own whatever its size, in one sized in
    // whole huge pages, or in one of small pages from PRIVATE_HEAP_SPARSE_BLOCK on.
    enum class Placement { BySize, Mapping, HugeMapping, Sparse };
    BlockHeader* HeaderOf(const void* block) const;
    void* Allocate(size_t bytes, Placement placement);
    void* Resize(void* block, size_t bytes, bool clearAdded, Placement placement);

    mutable std::mutex m_Mutex;
    BlockHeader* m_First = nullptr;
    size_t m_Bytes = 0;
};
