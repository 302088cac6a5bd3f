#pragma once
// The out-of-line copies of frames longer than 2048 bytes, found by the 32-bit handle that a
// PACKET_RECORD carries in FrameCopy. A copy is counted: every holder of a record that names it
// (a packet store, a queued copy of the record) holds one reference, and the copy is freed with
// the last one, so no stage frees it under another.
#include <array>
#include <atomic>
#include <mutex>
#include <vector>

#include "WinTypes.h"

class CFrameCopyTable {
public:
    static CFrameCopyTable& Instance();

    // A copy of the frame with one reference; 0 when memory is exhausted or the table is full.
    DWORD Create(const BYTE* frame, DWORD length);
    // Adds a reference to a live copy; FALSE for 0 or a handle that names no copy.
    BOOL AddRef(DWORD handle);
    // Drops a reference and frees the copy with the last one; FALSE for 0 or an unknown handle.
    BOOL Release(DWORD handle);
    // The copy's bytes and length; nullptr and 0 for 0 or an unknown handle. Lock-free: a holder of a
    // reference may read while other threads create and release other copies.
    const BYTE* Data(DWORD handle, DWORD* length = nullptr) const;
    size_t LiveCopies() const;

private:
    static constexpr DWORD kSlotsPerChunk = 4096;
    static constexpr DWORD kChunks = 1024;

    struct Slot {
        std::atomic<BYTE*> Data{nullptr};
        std::atomic<DWORD> Length{0};
        std::atomic<int32_t> References{0};
        DWORD NextFree = 0;
    };
    using Chunk = std::array<Slot, kSlotsPerChunk>;

    CFrameCopyTable() = default;
    ~CFrameCopyTable();
    Slot* SlotOf(DWORD handle) const;
    bool GrowLocked();

    mutable std::mutex m_Mutex;
    std::array<std::atomic<Chunk*>, kChunks> m_Chunks{};
    DWORD m_ChunkCount = 0;
    DWORD m_FirstFree = 0;  // handle of the first free slot, 0 when none
    size_t m_Live = 0;
};
