#pragma once
// Chained hash tables with fixed-size values, each on a private heap of its own: CBinaryHashTable
// keyed by a fixed number of bytes, CHashTable keyed by text. They index the statistics tables (the
// value is then a 4-byte logical index of a CQueueArray) or keep whole records as values.
//
// Keys are not unique: every node added is kept, in the order added within its bucket, and the
// lookups find the first. A table has no lock; its owner guards it with the lock of the record table
// it indexes. The bucket count given to Create is the one the table reports and the program's hash
// uses; a binary table spreads its nodes over at least that many chains and more as it fills (see
// Place), which no answer depends on.
#include <cstddef>

#include "PrivateHeap.h"
#include "WinTypes.h"

// A test of RemoveIf: 0 removes the node whose value it is given.
using HASH_TEST_FUNCTION = int (*)(void* context, const void* value);

constexpr int MAX_BINARY_HASH_KEY = 168;
constexpr int MAX_HASH_TEXT_KEY = 160;
constexpr DWORD HASH_SEED = 0x9E3779B9u;

// The chains both tables are made of: nodes of one size (link, key, value) on the table's heap.
class CHashChains {
public:
    CHashChains() { MarkRemoved(); }
    ~CHashChains();
    CHashChains(const CHashChains&) = delete;
    CHashChains& operator=(const CHashChains&) = delete;

    // Frees every node; the buckets remain.
    void Clear();
    DWORD GetBucketCount() const { return m_BucketCount; }
    // Nodes held.
    size_t GetNodeCount() const { return m_NodeCount; }
    // Nodes added since the table was created: a key found absent stays absent while this count
    // holds (a removal cannot make it present).
    ULONGLONG GetAddCount() const { return m_AddCount; }

    // A stamp that changes whenever an existing key could stop leading to the value it led to
    // (create, clear, remove, SetAt); adding a node leaves it alone, because lookups find the first
    // node of a key. Stamps come from one process-wide sequence, so no two tables ever share one and
    // a cache of recent lookups can tell from (table, stamp) alone whether it may still answer.
    ULONGLONG GetChangeStamp() const { return m_ChangeStamp; }
    // A stamp that changes whenever a node is freed (create, clear, remove), from the same sequence:
    // a pointer to a node's value (Insert, FindValueForUpdate) stays valid while it holds, so a
    // caller may keep such pointers and go on changing the values in place.
    ULONGLONG GetRemovalStamp() const { return m_RemovalStamp; }
    // Bytes the table holds on its heap: its chains and its nodes.
    size_t GetBytesAllocated() const { return m_Heap.BytesAllocated(); }

protected:
    struct NODE {
        NODE* Next;
        // key bytes, then the value at m_ValueOffset
    };

    bool CreateBuckets(DWORD buckets, size_t keyStorage, int valueBytes);
    static BYTE* KeyOf(NODE* node) { return reinterpret_cast<BYTE*>(node + 1); }
    BYTE* ValueOf(NODE* node) const { return reinterpret_cast<BYTE*>(node) + m_ValueOffset; }
    // A new node with the key bytes and value copied in, linked at the end of the bucket's chain.
    NODE* Append(DWORD bucket, const void* key, size_t keyBytes, const void* value);
    void Unlink(DWORD bucket, NODE* node);
    void RemoveIfNot(HASH_TEST_FUNCTION test, void* context);
    void MarkChanged();
    // MarkChanged for a freeing of nodes: both stamps move.
    void MarkRemoved();
    // Spreads the nodes over a new array of chains, each chain's nodes kept in their order, so that
    // nodes of one key keep theirs. place(node) names the new chain of a node. False (nothing
    // changed) when memory is exhausted.
    template <typename PlaceNode>
    bool Respread(DWORD chains, PlaceNode place);

    CPrivateHeap m_Heap;
    NODE** m_Buckets = nullptr;
    // The count given to Create, and the chains the nodes lie in (as many for a text table).
    DWORD m_BucketCount = 0;
    DWORD m_ChainCount = 0;
    size_t m_NodeCount = 0;
    ULONGLONG m_AddCount = 0;
    int m_ValueBytes = 0;
    size_t m_ValueOffset = 0;
    size_t m_NodeSize = 0;
    ULONGLONG m_ChangeStamp = 0;
    ULONGLONG m_RemovalStamp = 0;
    // The stamps this table may still hand out: m_NextStamp up to m_StampRunEnd.
    ULONGLONG m_NextStamp = 0;
    ULONGLONG m_StampRunEnd = 0;
};

class CBinaryHashTable : public CHashChains {
public:
    // bucket count, key bytes (1 to 168), value bytes; FALSE for other sizes or when memory is
    // exhausted. Called once, right after construction.
    BOOL Create(DWORD buckets, int keyBytes, int valueBytes);
    // The stored copy of the value in the new node, or nullptr when memory is exhausted.
    void* Insert(const void* key, const void* value);
    // Insert of a 4-byte value: indexes a record table by logical index.
    void* Add(const void* key, DWORD value) { return Insert(key, &value); }
    BOOL Lookup(const void* key, void* value);
    BOOL SetAt(const void* key, const void* value);
    // The value of the key's first node where it lies, for the caller to change in place, or nullptr
    // when the key is absent. A lookup and a SetAt in one: it moves the change stamp as SetAt does
    // when the key is found. The pointer stays valid until the node is removed or the table cleared.
    void* FindValueForUpdate(const void* key);
    BOOL RemoveKey(const void* key);
    // Asks the processor for the key's bucket ahead of a lookup, so that the lookups of a batch of
    // keys wait for memory together rather than one after the other.
    void PrefetchBucket(const void* key) const
    {
        if (m_ChainCount != 0)
            __builtin_prefetch(&m_Buckets[Place(key)], 0, 3);
    }
    // Removes every node whose value the test answers 0 for; returns 1.
    BOOL RemoveIf(HASH_TEST_FUNCTION test, void* context);
    // The program's own hash of a key (HashBytes) modulo the bucket count. The table no longer
    // places its nodes by it (see Place).
    DWORD Hash(const void* key) const;

    // The program's 32-bit mix of the key bytes.
    static DWORD HashBytes(const void* key, size_t bytes);

private:
    // The chain of a key. HashBytes shifts each earlier byte five bits further out, so it keeps
    // little more than a key's last bytes; statistics keys end in zero padding and a VLAN number,
    // and 8,000 host keys fell into under a thousand buckets.
    DWORD Place(const void* key) const { return PlaceIn(key, m_ChainCount); }
    DWORD PlaceIn(const void* key, DWORD chains) const;
    // Doubles the chains once the nodes outnumber them: a pair table sized for a thousand buckets
    // holds five thousand pairs, and every lookup of a full one walked five nodes scattered over the
    // heap, each a cache miss.
    void GrowIfCrowded();
    NODE* Find(DWORD bucket, const void* key) const;

    int m_KeyBytes = 0;
};

class CHashTable : public CHashChains {
public:
    BOOL Create(DWORD buckets, int valueBytes);
    // The key is stored cut to its first 160 characters (such a key is never found again).
    void* Insert(const char* key, const void* value);
    void* Add(const char* key, DWORD value) { return Insert(key, &value); }
    // Exact, case-sensitive comparison of the whole text.
    BOOL Lookup(const char* key, void* value);
    BOOL RemoveKey(const char* key);
    DWORD Hash(const char* key) const;

    // The 32-bit mix of the text, each character sign-extended, before the modulo.
    static DWORD HashText(const char* key);

private:
    NODE* Find(DWORD bucket, const char* key) const;
};
