#pragma once
// The distinct addresses of a document, each held once: an address kind and 16 address bytes
// (left-aligned, rest zero, as the index records keep them) get a 32-bit id, the same id for the same
// kind and bytes, and the id gives them back. A file of a million frames holds a few thousand
// distinct addresses, so a record keeps two ids in place of 32 address bytes.
//
// An address is kept in the narrowest of three widths (4, 8 or 16 bytes) that holds its bytes up to
// the last one that is not zero: an IPv4 or AppleTalk address takes 4 bytes, a MAC address 8, so
// that a capture of nothing but new addresses costs about what it did with the bytes in the records.
// The addresses lie in blocks that never move once made, found through a table of ids by hash; a new
// address makes a block only once every kBlockEntries of its width, and the hash table grows by
// doubling, so adding a known address allocates nothing.
//
// Not locked: the owner serialises Intern, Reset and Swap with every reader.
#include <cstddef>
#include <vector>

#include "WinTypes.h"

constexpr DWORD ADDRESS_TABLE_NO_ID = 0xFFFFFFFFu;

class CAddressTable {
public:
    static constexpr size_t kAddressBytes = 16;

    CAddressTable() = default;
    ~CAddressTable();
    CAddressTable(const CAddressTable&) = delete;
    CAddressTable& operator=(const CAddressTable&) = delete;

    // The id of the kind and the 16 bytes at address, added when new; ADDRESS_TABLE_NO_ID when
    // memory runs out (nothing is added then).
    DWORD Intern(BYTE kind, const BYTE* address);
    // The 16 bytes and the kind of an id Intern handed out since the last Reset.
    void Expand(DWORD id, BYTE* address) const;
    BYTE KindOf(DWORD id) const;
    // Distinct addresses held.
    DWORD GetCount() const { return m_Count; }
    // Bytes of memory the table holds (its blocks and its hash table).
    size_t GetBytesHeld() const;
    // Forgets every address and gives their memory back.
    void Reset();
    void Swap(CAddressTable& other);
    // Keeps only the addresses whose ids the owner still holds, renumbered: forEachId(visit) calls
    // visit(DWORD& id) for every id held, and is called twice, the ids rewritten on the second pass.
    // The new table is complete before any id changes, so that false (memory ran out) leaves the
    // table and the ids as they were. A ring of records that overwrote its oldest ones forgets their
    // addresses this way.
    template <class ForEachId>
    bool KeepOnly(ForEachId forEachId);

    // The table of a ring of `slots` records keeps only its records' addresses (KeepOnly) once it
    // holds this many per slot, and kRingSlack more: it stays bounded however long a capture runs.
    static constexpr DWORD kRingAddressesPerSlot = 4;
    static constexpr DWORD kRingSlack = 4096;
    bool RingOutgrown(DWORD slots) const
    {
        return m_Count >= static_cast<ULONGLONG>(slots) * kRingAddressesPerSlot + kRingSlack;
    }

private:
    static constexpr int kWidths = 3;
    static constexpr size_t kWidthBytes[kWidths] = {4, 8, 16};
    static constexpr DWORD kWidthShift = 30;
    static constexpr DWORD kIndexMask = (1u << kWidthShift) - 1;
    static constexpr DWORD kBlockShift = 10;
    static constexpr DWORD kBlockEntries = 1u << kBlockShift;
    static constexpr DWORD kFirstHashSlots = 1024;

    // A width's addresses: blocks of kBlockEntries addresses followed by their kinds.
    struct POOL {
        std::vector<BYTE*> Blocks;
        DWORD Count = 0;
    };
    static int WidthOf(const BYTE* address);
    static ULONGLONG Hash(BYTE kind, const BYTE* address, int width);
    const BYTE* BytesOf(DWORD id) const;
    BYTE* KindSlotOf(int width, DWORD index) const;
    bool Matches(DWORD id, BYTE kind, const BYTE* address, int width) const;
    // Doubles the hash table (or makes the first); false when memory runs out.
    bool GrowHash();

    POOL m_Pools[kWidths];
    DWORD* m_Hash = nullptr;  // id + 1 per slot, 0 when empty
    DWORD m_HashSlots = 0;    // a power of two
    DWORD m_Count = 0;
};

template <class ForEachId>
bool CAddressTable::KeepOnly(ForEachId forEachId)
{
    CAddressTable kept;
    BYTE address[kAddressBytes];
    bool complete = true;
    forEachId([&](DWORD& id) {
        if (!complete)
            return;
        Expand(id, address);
        complete = kept.Intern(KindOf(id), address) != ADDRESS_TABLE_NO_ID;
    });
    if (!complete)
        return false;
    forEachId([&](DWORD& id) {
        Expand(id, address);
        id = kept.Intern(KindOf(id), address);
    });
    Swap(kept);
    return true;
}
