#include "FrameCopyTable.h"

#include <cstring>
#include <new>

CFrameCopyTable& CFrameCopyTable::Instance()
{
    // Deliberately never freed (see the header): the pointer stays reachable, so a leak checker
    // does not count the table or the copies still held at exit.
    static CFrameCopyTable* const table = new CFrameCopyTable();
    return *table;
}

CFrameCopyTable::Slot* CFrameCopyTable::SlotOf(DWORD handle) const
{
    if (handle == 0)
        return nullptr;
    const DWORD index = handle - 1;
    const DWORD chunk = index / kSlotsPerChunk;
    if (chunk >= kChunks)
        return nullptr;
    Chunk* slots = m_Chunks[chunk].load(std::memory_order_acquire);
    return slots != nullptr ? &(*slots)[index % kSlotsPerChunk] : nullptr;
}

bool CFrameCopyTable::GrowLocked()
{
    if (m_ChunkCount == kChunks)
        return false;
    auto* chunk = new (std::nothrow) Chunk();
    if (chunk == nullptr)
        return false;
    const DWORD base = m_ChunkCount * kSlotsPerChunk;
    for (DWORD i = 0; i < kSlotsPerChunk; ++i)
        (*chunk)[i].NextFree = i + 1 < kSlotsPerChunk ? base + i + 2 : m_FirstFree;
    m_Chunks[m_ChunkCount].store(chunk, std::memory_order_release);
    ++m_ChunkCount;
    m_FirstFree = base + 1;
    return true;
}

DWORD CFrameCopyTable::Create(const BYTE* frame, DWORD length)
{
    auto* copy = new (std::nothrow) BYTE[length == 0 ? 1 : length];
    if (copy == nullptr)
        return 0;
    std::memcpy(copy, frame, length);
    std::lock_guard<std::mutex> guard(m_Mutex);
    if (m_FirstFree == 0 && !GrowLocked()) {
        delete[] copy;
        return 0;
    }
    const DWORD handle = m_FirstFree;
    Slot* slot = SlotOf(handle);
    m_FirstFree = slot->NextFree;
    slot->Length.store(length, std::memory_order_relaxed);
    slot->References.store(1, std::memory_order_relaxed);
    slot->Data.store(copy, std::memory_order_release);
    ++m_Live;
    return handle;
}

BOOL CFrameCopyTable::AddRef(DWORD handle)
{
    Slot* slot = SlotOf(handle);
    if (slot == nullptr || slot->Data.load(std::memory_order_acquire) == nullptr)
        return FALSE;
    slot->References.fetch_add(1, std::memory_order_relaxed);
    return TRUE;
}

BOOL CFrameCopyTable::Release(DWORD handle)
{
    Slot* slot = SlotOf(handle);
    if (slot == nullptr || slot->Data.load(std::memory_order_acquire) == nullptr)
        return FALSE;
    if (slot->References.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return TRUE;
    std::lock_guard<std::mutex> guard(m_Mutex);
    delete[] slot->Data.exchange(nullptr, std::memory_order_acq_rel);
    slot->Length.store(0, std::memory_order_relaxed);
    slot->NextFree = m_FirstFree;
    m_FirstFree = handle;
    --m_Live;
    return TRUE;
}

const BYTE* CFrameCopyTable::Data(DWORD handle, DWORD* length) const
{
    Slot* slot = SlotOf(handle);
    const BYTE* data = slot != nullptr ? slot->Data.load(std::memory_order_acquire) : nullptr;
    if (length != nullptr)
        *length = data != nullptr ? slot->Length.load(std::memory_order_relaxed) : 0;
    return data;
}

size_t CFrameCopyTable::LiveCopies() const
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    return m_Live;
}

CFrameCopyRef CFrameCopyRef::Create(const BYTE* frame, DWORD length)
{
    return CFrameCopyRef(CFrameCopyTable::Instance().Create(frame, length));
}

CFrameCopyRef CFrameCopyRef::ShareOf(DWORD handle)
{
    // Most records name no copy: those need not look for the table, which every stored frame did.
    return CFrameCopyRef(handle != 0 && CFrameCopyTable::Instance().AddRef(handle) ? handle : 0);
}

void CFrameCopyRef::Release(DWORD handle)
{
    CFrameCopyTable::Instance().Release(handle);
}
