#include "ProgramHeap.h"

#include <atomic>

#include "PrivateHeap.h"

namespace {
// The heap object itself always exists, so a module used before start-up (a test, a tool) still works;
// Create and Destroy mark the program's lifetime of it.
CPrivateHeap& ProgramHeap()
{
    static CPrivateHeap heap;
    return heap;
}
}  // namespace

BOOL CreatePrivateHeap()
{
    ProgramHeap();
    return TRUE;
}

void* PrivateHeapAlloc(size_t bytes)
{
    return ProgramHeap().Alloc(bytes);
}

void* PrivateHeapReAlloc(void* block, size_t bytes)
{
    return ProgramHeap().ReAlloc(block, bytes);
}

BOOL PrivateHeapFree(void* block)
{
    return ProgramHeap().Free(block);
}

BOOL PrivateHeapValidate(const void* block)
{
    return ProgramHeap().Validate(block);
}

BOOL DestroyPrivateHeap()
{
    ProgramHeap().Destroy();
    return TRUE;
}
