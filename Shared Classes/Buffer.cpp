#include "Buffer.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

BOOL buffer_init(BUFFER* buffer, int32_t size)
{
    buffer->data = static_cast<BYTE*>(std::malloc(size > 0 ? static_cast<size_t>(size) : 1));
    buffer->allocated = buffer->data != nullptr && size > 0 ? size : 0;
    buffer->start = 0;
    buffer->firstFree = 0;
    return buffer->data != nullptr ? TRUE : FALSE;
}

BOOL buffer_ensure_space(BUFFER* buffer, int32_t n)
{
    if (n < 0)
        return FALSE;
    if (buffer->allocated - buffer->firstFree >= n)
        return TRUE;
    const int32_t startBefore = buffer->start;
    if (buffer->start != 0) {
        const int32_t live = buffer->firstFree - buffer->start;
        std::memmove(buffer->data, buffer->data + buffer->start, static_cast<size_t>(live));
        buffer->start = 0;
        buffer->firstFree = live;
    }
    if (startBefore >= n)
        return TRUE;
    const int64_t grown = static_cast<int64_t>(buffer->allocated) + n + 1024;
    if (grown > INT32_MAX)
        return FALSE;
    auto* data = static_cast<BYTE*>(std::realloc(buffer->data, static_cast<size_t>(grown)));
    if (data == nullptr)
        return FALSE;
    buffer->data = data;
    buffer->allocated = static_cast<int32_t>(grown);
    return TRUE;
}

void buffer_free(BUFFER* buffer)
{
    std::free(buffer->data);
    buffer->data = nullptr;
    buffer->allocated = 0;
    buffer->start = 0;
    buffer->firstFree = 0;
}
