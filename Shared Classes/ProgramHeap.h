#pragma once
// The one program-wide heap of zero-filled blocks that the plain modules allocate from.
#include <cstddef>

#include "WinTypes.h"

BOOL CreatePrivateHeap();
void* PrivateHeapAlloc(size_t bytes);
void* PrivateHeapReAlloc(void* block, size_t bytes);
BOOL PrivateHeapFree(void* block);
BOOL PrivateHeapValidate(const void* block);
BOOL DestroyPrivateHeap();
