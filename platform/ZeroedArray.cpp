#include "ZeroedArray.h"

#include <sys/mman.h>

#include <new>

void* MapZeroedPages(size_t bytes, bool hugePages)
{
    if (bytes == 0)
        bytes = 1;
    void* pages = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED)
        return nullptr;
    madvise(pages, bytes, hugePages ? MADV_HUGEPAGE : MADV_NOHUGEPAGE);
    return pages;
}

void ReleaseZeroedPages(void* pages, size_t bytes)
{
    if (pages != nullptr)
        munmap(pages, bytes == 0 ? 1 : bytes);
}

bool IsAllZero(const void* bytes, size_t size)
{
    const auto* p = static_cast<const unsigned char*>(bytes);
    for (size_t i = 0; i < size; ++i)
        if (p[i] != 0)
            return false;
    return true;
}
