#pragma once
// A growable byte buffer: the record buffer of a foreign capture file being read. Readers keep start
// and first free at 0 and read each record to the beginning of the data.
#include "WinTypes.h"

struct BUFFER {
    BYTE* data;
    int32_t allocated;  // bytes allocated
    int32_t start;      // offset of the first live byte
    int32_t firstFree;  // offset just past the last live byte
};

// FALSE (and an empty buffer) when the bytes cannot be allocated.
BOOL buffer_init(BUFFER* buffer, int32_t size);
// Makes room for n more bytes after first free: moves the live bytes to the front, then grows the
// allocation by n + 1024 bytes when that is still not enough. FALSE, with the buffer unchanged, when
// it cannot grow.
BOOL buffer_ensure_space(BUFFER* buffer, int32_t n);
void buffer_free(BUFFER* buffer);
