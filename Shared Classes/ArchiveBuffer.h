#pragma once
// Reads a capture file of the program's own format in blocks of 4096 bytes and serves the document's
// loader the bytes it asks for, with the file offset reached.
#include <cstdint>

#include "WinTypes.h"

// The file a capture is loaded from, as the loader's archive.
class IArchiveSource {
public:
    virtual ~IArchiveSource() = default;
    // Up to bytes bytes into buffer: the count read, 0 at the end of the file, -1 when reading failed.
    virtual int64_t Read(void* buffer, uint32_t bytes) = 0;
    // File offset of the next byte Read delivers.
    virtual uint64_t GetPosition() const = 0;
};

class CArchiveBuffer {
public:
    static constexpr uint32_t BLOCK_SIZE = 4096;

    // Copies the next n bytes to destination. A set restart flag is cleared and makes the block refill
    // from the archive's current position (the loader sets it before each pass over a file).
    // 1 when all n bytes were delivered; 0 when the archive ended first (the bytes read until then are
    // in destination); -1 when reading the archive failed.
    int Read(IArchiveSource& archive, uint32_t n, void* destination, BOOL& restart);
    // The file offset of the next byte Read will deliver.
    uint64_t GetPosition(const IArchiveSource& archive) const;

    uint32_t GetBytesLeft() const { return m_Left; }

private:
    // Bytes read into the block, 0 at the end of the archive, -1 on failure.
    int64_t Refill(IArchiveSource& archive);

    BYTE m_Block[BLOCK_SIZE] = {};
    uint32_t m_ReadOffset = 0;
    uint32_t m_Left = 0;
};
