#pragma once
// The out-of-line copies of frames longer than 2048 bytes, found by the 32-bit handle that a
// PACKET_RECORD carries in FrameCopy. A copy is counted: every holder of a record that names it
// (a packet store, a queued copy of the record) holds one reference, and the copy is freed with
// the last one, so no stage frees it under another.
//
// References are held through CFrameCopyRef, which gives its reference back when it goes. A record
// carries a reference as its raw 32-bit value only where the record format needs it (the queues and
// the packet stores copy records as bytes); CFrameCopyRef::Adopt and CFrameCopyRef::Detach are the
// two crossings between a handle and such a value.
#include <array>
#include <atomic>
#include <mutex>
#include <utility>

#include "WinTypes.h"

class CFrameCopyTable {
public:
    // The one table. It is made on first use and never destroyed: stores and queues that are
    // themselves static give their references back while the program exits, whatever order their
    // destructors run in, so the table must still be there for the last of them.
    static CFrameCopyTable& Instance();

    // The copy's bytes and length; nullptr and 0 for 0 or an unknown handle. Lock-free: a holder of a
    // reference may read while other threads create and release other copies.
    const BYTE* Data(DWORD handle, DWORD* length = nullptr) const;
    size_t LiveCopies() const;

    CFrameCopyTable(const CFrameCopyTable&) = delete;
    CFrameCopyTable& operator=(const CFrameCopyTable&) = delete;

private:
    // Only the handle counts references, so that every reference taken is given back exactly once;
    // the table's own test checks the counting below it.
    friend class CFrameCopyRef;
    friend class FrameCopyTableTest;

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
    ~CFrameCopyTable() = delete;

    // A copy of the frame with one reference; 0 when memory is exhausted or the table is full.
    DWORD Create(const BYTE* frame, DWORD length);
    // Adds a reference to a live copy; FALSE for 0 or a handle that names no copy.
    BOOL AddRef(DWORD handle);
    // Drops a reference and frees the copy with the last one; FALSE for 0 or an unknown handle.
    BOOL Release(DWORD handle);

    Slot* SlotOf(DWORD handle) const;
    bool GrowLocked();

    mutable std::mutex m_Mutex;
    std::array<std::atomic<Chunk*>, kChunks> m_Chunks{};
    DWORD m_ChunkCount = 0;
    DWORD m_FirstFree = 0;  // handle of the first free slot, 0 when none
    size_t m_Live = 0;
};

// One reference to a long-frame copy, given back when the handle is destroyed or reset. Move-only:
// a second holder takes its own reference with Share, so a copy can be neither released twice nor
// read after its last holder let it go.
class CFrameCopyRef {
public:
    CFrameCopyRef() = default;
    ~CFrameCopyRef() { Reset(); }
    CFrameCopyRef(CFrameCopyRef&& other) noexcept : m_Handle(std::exchange(other.m_Handle, 0)) {}
    CFrameCopyRef& operator=(CFrameCopyRef&& other) noexcept
    {
        if (this != &other) {
            Reset();
            m_Handle = std::exchange(other.m_Handle, 0);
        }
        return *this;
    }
    CFrameCopyRef(const CFrameCopyRef&) = delete;
    CFrameCopyRef& operator=(const CFrameCopyRef&) = delete;

    // A copy of the frame; empty when memory is exhausted or the table is full.
    [[nodiscard]] static CFrameCopyRef Create(const BYTE* frame, DWORD length);

    // Takes over the reference that a record's FrameCopy value carries (0 gives an empty handle).
    // The record's bytes may go on naming the copy, but no longer count as its holder.
    [[nodiscard]] static CFrameCopyRef Adopt(DWORD handle) { return CFrameCopyRef(handle); }
    // Gives the reference to a record: the returned value, stored in FrameCopy, now carries it and
    // this handle is empty.
    DWORD Detach() { return std::exchange(m_Handle, 0); }

    // A reference of one's own to the copy a record names while another holder keeps it alive (a
    // record read from a store under its lock): empty for 0 or a handle that names no copy.
    [[nodiscard]] static CFrameCopyRef ShareOf(DWORD handle);
    // A second reference to this copy, for a second holder; empty when this handle holds none.
    [[nodiscard]] CFrameCopyRef Share() const { return ShareOf(m_Handle); }

    // Gives the reference back now.
    void Reset()
    {
        if (m_Handle != 0)
            Release(std::exchange(m_Handle, 0));
    }

    DWORD Handle() const { return m_Handle; }
    explicit operator bool() const { return m_Handle != 0; }
    const BYTE* Data(DWORD* length = nullptr) const { return CFrameCopyTable::Instance().Data(m_Handle, length); }

private:
    explicit CFrameCopyRef(DWORD handle) : m_Handle(handle) {}
    static void Release(DWORD handle);

    DWORD m_Handle = 0;
};
