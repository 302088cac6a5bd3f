#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <set>
#include <string>

#include "HashTable.h"

TEST(HashTable, HashValuesOfKnownKeys)
{
    struct Case {
        const char* Name;
        std::string Key;
        DWORD Binary;  // as a binary key of its bytes
        DWORD Text;    // as a text key
    };
    const Case cases[] = {
        {"abc", "abc", 0x4322C4C7u, 0x4322C4C7u},
        {"E9", "\xE9", 0x3910C83Au, 0xC6EF373Au},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CBinaryHashTable::HashBytes(c.Key.data(), c.Key.size()), c.Binary) << c.Name;
        EXPECT_EQ(CHashTable::HashText(c.Key.c_str()), c.Text) << c.Name;
    }
    EXPECT_EQ(CHashTable::HashText(""), 0x9E3779B9u);

    struct Bucket {
        DWORD Buckets;
        DWORD Abc;
    };
    for (const Bucket& b : {Bucket{500, 71}, Bucket{1000, 71}, Bucket{2000, 71}}) {
        CBinaryHashTable binary;
        ASSERT_TRUE(binary.Create(b.Buckets, 3, 4));
        EXPECT_EQ(binary.Hash("abc"), b.Abc) << b.Buckets;
        CHashTable text;
        ASSERT_TRUE(text.Create(b.Buckets, 4));
        EXPECT_EQ(text.Hash("abc"), b.Abc) << b.Buckets;
    }
    CHashTable text;
    ASSERT_TRUE(text.Create(500, 4));
    EXPECT_EQ(text.Hash(""), 269u);
    EXPECT_EQ(text.Hash("\xE9"), 10u);
    CBinaryHashTable single;
    ASSERT_TRUE(single.Create(500, 1, 4));
    const BYTE e9 = 0xE9;
    EXPECT_EQ(single.Hash(&e9), 146u);
}

// Keys of every length the tables use hash to the same values, whatever the loop's steps.
TEST(HashTable, BinaryKeysOfManyLengthsKeepTheirHashValues)
{
    BYTE key[MAX_BINARY_HASH_KEY];
    for (size_t i = 0; i < sizeof(key); ++i)
        key[i] = static_cast<BYTE>(i * 5 + 3);
    struct Case {
        size_t Length;
        DWORD Hash;
    };
    const Case cases[] = {{0, 0x9E3779B9u},  {1, 0x3910C8D0u},  {2, 0x22191A0Fu},   {3, 0x432341E9u},
                          {4, 0x64683D3Au},  {5, 0x8D07A75Bu},  {7, 0xE162918Au},   {8, 0xD3ADCE9Au},
                          {9, 0x8A462C91u},  {51, 0x744400A9u}, {52, 0x8880152Cu},  {56, 0x52C4C637u},
                          {167, 0x98DF75FDu}, {168, 0xE4114015u}};
    for (const Case& c : cases)
        EXPECT_EQ(CBinaryHashTable::HashBytes(key, c.Length), c.Hash) << c.Length;
}

TEST(HashTable, DuplicateKeysAreKeptInOrder)
{
    CBinaryHashTable binary;
    ASSERT_TRUE(binary.Create(1000, 6, 4));
    const BYTE key[6] = {0, 1, 2, 3, 4, 5};
    ASSERT_NE(binary.Add(key, 10), nullptr);
    ASSERT_NE(binary.Add(key, 20), nullptr);
    DWORD value = 0;
    EXPECT_TRUE(binary.Lookup(key, &value));
    EXPECT_EQ(value, 10u);
    EXPECT_TRUE(binary.RemoveKey(key));
    EXPECT_TRUE(binary.Lookup(key, &value));
    EXPECT_EQ(value, 20u);
    EXPECT_TRUE(binary.RemoveKey(key));
    EXPECT_FALSE(binary.Lookup(key, &value));
    EXPECT_FALSE(binary.RemoveKey(key));

    CHashTable text;
    ASSERT_TRUE(text.Create(500, 4));
    text.Add("html", 1);
    text.Add("html", 2);
    EXPECT_TRUE(text.Lookup("html", &value));
    EXPECT_EQ(value, 1u);
    EXPECT_TRUE(text.RemoveKey("html"));
    EXPECT_TRUE(text.Lookup("html", &value));
    EXPECT_EQ(value, 2u);
}

TEST(HashTable, SetAtAndCaseAndClear)
{
    CBinaryHashTable binary;
    ASSERT_TRUE(binary.Create(7, 4, 4));
    const DWORD absent = 12345;
    const DWORD value = 1;
    EXPECT_FALSE(binary.SetAt(&absent, &value));
    DWORD out = 0;
    EXPECT_FALSE(binary.Lookup(&absent, &out));
    binary.Add(&absent, 5);
    EXPECT_TRUE(binary.SetAt(&absent, &value));
    EXPECT_TRUE(binary.Lookup(&absent, &out));
    EXPECT_EQ(out, 1u);

    CHashTable text;
    ASSERT_TRUE(text.Create(2000, 4));
    text.Add("Mail", 3);
    EXPECT_FALSE(text.Lookup("mail", &out));
    EXPECT_FALSE(text.Lookup("Mai", &out));
    EXPECT_FALSE(text.Lookup("Mails", &out));
    EXPECT_TRUE(text.Lookup("Mail", &out));

    for (DWORD k = 0; k < 100; ++k)
        binary.Add(&k, k);
    binary.Clear();
    for (DWORD k = 0; k < 100; ++k)
        EXPECT_FALSE(binary.Lookup(&k, &out));
    EXPECT_FALSE(binary.Lookup(&absent, &out));
    binary.Add(&absent, 9);
    EXPECT_TRUE(binary.Lookup(&absent, &out));
    EXPECT_EQ(out, 9u);
    text.Clear();
    EXPECT_FALSE(text.Lookup("Mail", &out));
}

namespace {
int RemoveAll(void*, const void*)
{
    return 0;
}

int KeepBelow(void* context, const void* value)
{
    DWORD v;
    std::memcpy(&v, value, sizeof(v));
    return v < *static_cast<DWORD*>(context);
}
}  // namespace

// Changing a value in place answers like SetAt: the first node of the key, the stamp moved only
// when the key was found (caches in front of the table rely on that).
TEST(HashTable, FindValueForUpdateChangesTheFirstNodeInPlace)
{
    CBinaryHashTable table;
    EXPECT_EQ(table.FindValueForUpdate("k"), nullptr);
    ASSERT_TRUE(table.Create(3, 4, 4));
    const DWORD key = 77;
    const ULONGLONG empty = table.GetChangeStamp();
    EXPECT_EQ(table.FindValueForUpdate(&key), nullptr);
    EXPECT_EQ(table.GetChangeStamp(), empty);

    table.Add(&key, 1);
    table.Add(&key, 2);
    const ULONGLONG added = table.GetChangeStamp();
    EXPECT_EQ(added, empty);
    auto* value = static_cast<DWORD*>(table.FindValueForUpdate(&key));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(*value, 1u);
    EXPECT_NE(table.GetChangeStamp(), added);
    *value = 5;
    DWORD out = 0;
    EXPECT_TRUE(table.Lookup(&key, &out));
    EXPECT_EQ(out, 5u);
    EXPECT_TRUE(table.RemoveKey(&key));
    EXPECT_TRUE(table.Lookup(&key, &out));
    EXPECT_EQ(out, 2u);
}

// Pointers to values may be kept while the removal stamp holds: it moves when a node is freed, and
// only then (adding, SetAt and changes in place leave it).
TEST(HashTable, RemovalStampMovesOnlyWhenNodesAreFreed)
{
    CBinaryHashTable table;
    ASSERT_TRUE(table.Create(3, 4, 4));
    const DWORD kept = 1;
    const DWORD removed = 2;
    const ULONGLONG created = table.GetRemovalStamp();
    table.Add(&kept, 10);
    table.Add(&removed, 20);
    const DWORD value = 11;
    ASSERT_TRUE(table.SetAt(&kept, &value));
    auto* held = static_cast<DWORD*>(table.FindValueForUpdate(&kept));
    ASSERT_NE(held, nullptr);
    table.RemoveIf([](void*, const void*) { return 1; }, nullptr);
    EXPECT_EQ(table.GetRemovalStamp(), created);

    ASSERT_TRUE(table.RemoveKey(&removed));
    const ULONGLONG afterRemove = table.GetRemovalStamp();
    EXPECT_NE(afterRemove, created);
    EXPECT_EQ(*held, 11u);
    table.RemoveIf([](void*, const void*) { return 0; }, nullptr);
    const ULONGLONG afterRemoveIf = table.GetRemovalStamp();
    EXPECT_NE(afterRemoveIf, afterRemove);
    table.Clear();
    EXPECT_NE(table.GetRemovalStamp(), afterRemoveIf);
}

// The caches in front of a table trust (table, stamp) alone: a stamp may never repeat, neither in one
// table changed again and again (past the run of stamps a table takes at a time) nor between two
// tables, nor for a table made anew where another one lay.
TEST(HashTable, ChangeStampsNeverRepeatWithinOrAcrossTables)
{
    std::set<ULONGLONG> seen;
    const DWORD key = 9;
    const DWORD value = 1;
    alignas(CBinaryHashTable) unsigned char place[sizeof(CBinaryHashTable)];
    for (int generation = 0; generation < 2; ++generation) {
        auto* first = new (place) CBinaryHashTable;
        CBinaryHashTable second;
        ASSERT_TRUE(first->Create(7, 4, 4));
        ASSERT_TRUE(second.Create(7, 4, 4));
        first->Add(&key, value);
        second.Add(&key, value);
        for (int i = 0; i < 5000; ++i) {
            ASSERT_TRUE(first->SetAt(&key, &value));
            EXPECT_TRUE(seen.insert(first->GetChangeStamp()).second) << "generation " << generation << ", change " << i;
            ASSERT_TRUE(second.SetAt(&key, &value));
            EXPECT_TRUE(seen.insert(second.GetChangeStamp()).second) << "generation " << generation << ", change " << i;
        }
        first->~CBinaryHashTable();
    }
}

TEST(HashTable, RemoveIf)
{
    CBinaryHashTable table;
    ASSERT_TRUE(table.Create(13, 4, 4));
    for (DWORD k = 0; k < 200; ++k)
        table.Add(&k, k);
    DWORD limit = 120;
    EXPECT_TRUE(table.RemoveIf(KeepBelow, &limit));
    DWORD out = 0;
    for (DWORD k = 0; k < 200; ++k)
        ASSERT_EQ(table.Lookup(&k, &out) != FALSE, k < 120) << k;
    table.RemoveIf(RemoveAll, nullptr);
    for (DWORD k = 0; k < 200; ++k)
        ASSERT_FALSE(table.Lookup(&k, &out));
}

// An index of a 5000-record table by 24-byte keys, as the node table is indexed.
TEST(HashTable, IndexesFiveThousandRecords)
{
    struct NODE_KEY {
        BYTE Address[16];
        int32_t Kind;
        int32_t Vlan;
    };
    static_assert(sizeof(NODE_KEY) == 24);
    CBinaryHashTable index;
    ASSERT_TRUE(index.Create(1000, sizeof(NODE_KEY), 4));
    auto keyOf = [](DWORD i) {
        NODE_KEY key{};
        std::memcpy(key.Address, &i, sizeof(i));
        key.Kind = 1;
        key.Vlan = -1;
        return key;
    };
    for (DWORD i = 0; i < 5000; ++i) {
        const NODE_KEY key = keyOf(i);
        ASSERT_NE(index.Add(&key, i), nullptr);
    }
    for (DWORD i = 0; i < 5000; ++i) {
        const NODE_KEY key = keyOf(i);
        DWORD found = 0;
        ASSERT_TRUE(index.Lookup(&key, &found));
        ASSERT_EQ(found, i);
    }
    const NODE_KEY missing = keyOf(5000);
    DWORD found = 0;
    EXPECT_FALSE(index.Lookup(&missing, &found));
}

// A table filled far beyond its bucket count spreads its nodes over more chains as it fills: every
// key must still lead to its first node, a value found before stays where it was, and the table keeps
// reporting the bucket count it was created with (the program's hash depends on it).
TEST(HashTable, FillingFarBeyondTheBucketCountKeepsEveryAnswer)
{
    CBinaryHashTable table;
    ASSERT_TRUE(table.Create(7, 4, 4));
    const DWORD early = 3;
    ASSERT_NE(table.Add(&early, 100), nullptr);
    ASSERT_NE(table.Add(&early, 200), nullptr);
    auto* firstValue = static_cast<DWORD*>(table.FindValueForUpdate(&early));
    ASSERT_NE(firstValue, nullptr);
    for (DWORD k = 10; k < 3000; ++k)
        ASSERT_NE(table.Add(&k, k), nullptr) << k;
    EXPECT_EQ(table.GetBucketCount(), 7u);
    EXPECT_EQ(table.GetNodeCount(), 2992u);
    EXPECT_EQ(table.Hash(&early), CBinaryHashTable::HashBytes(&early, 4) % 7);

    // The first of the duplicates, in place, then the second once the first is removed.
    EXPECT_EQ(table.FindValueForUpdate(&early), firstValue);
    DWORD out = 0;
    ASSERT_TRUE(table.Lookup(&early, &out));
    EXPECT_EQ(out, 100u);
    ASSERT_TRUE(table.RemoveKey(&early));
    ASSERT_TRUE(table.Lookup(&early, &out));
    EXPECT_EQ(out, 200u);

    for (DWORD k = 10; k < 3000; ++k) {
        ASSERT_TRUE(table.Lookup(&k, &out)) << k;
        ASSERT_EQ(out, k);
    }
    const DWORD absent = 5;
    EXPECT_FALSE(table.Lookup(&absent, &out));
    DWORD limit = 1000;
    table.RemoveIf(KeepBelow, &limit);
    EXPECT_EQ(table.GetNodeCount(), 991u);  // 10 to 999, and the early key's second node
    for (DWORD k = 10; k < 3000; ++k)
        ASSERT_EQ(table.Lookup(&k, &out) != FALSE, k < 1000) << k;
    table.Clear();
    EXPECT_EQ(table.GetNodeCount(), 0u);
    EXPECT_FALSE(table.Lookup(&early, &out));
}

TEST(HashTable, WholeRecordValuesAreStoredAligned)
{
    CBinaryHashTable table;
    ASSERT_TRUE(table.Create(2000, 52, 328));
    BYTE key[52] = {1, 2, 3};
    BYTE record[328];
    for (int i = 0; i < 328; ++i)
        record[i] = static_cast<BYTE>(i);
    void* stored = table.Insert(key, record);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(stored) % 8, 0u);
    EXPECT_EQ(std::memcmp(stored, record, 328), 0);
    BYTE out[328] = {};
    EXPECT_TRUE(table.Lookup(key, out));
    EXPECT_EQ(std::memcmp(out, record, 328), 0);
}

TEST(HashTable, TextKeysAreCutAt160Characters)
{
    CHashTable table;
    ASSERT_TRUE(table.Create(100, 4));
    const std::string exact(160, 'x');
    const std::string longer(200, 'y');
    table.Add(exact.c_str(), 1);
    ASSERT_NE(table.Add(longer.c_str(), 2), nullptr);
    DWORD out = 0;
    EXPECT_TRUE(table.Lookup(exact.c_str(), &out));
    EXPECT_FALSE(table.Lookup(longer.c_str(), &out));
    EXPECT_FALSE(table.Lookup(longer.substr(0, 160).c_str(), &out));
}

TEST(HashTable, RefusesImpossibleShapes)
{
    CBinaryHashTable binary;
    EXPECT_FALSE(binary.Create(100, 0, 4));
    EXPECT_FALSE(binary.Create(100, 169, 4));
    EXPECT_FALSE(binary.Create(0, 4, 4));
    EXPECT_TRUE(binary.Create(100, 168, 4));
    CHashTable text;
    EXPECT_FALSE(text.Create(0, 4));
    DWORD out = 0;
    EXPECT_FALSE(text.Lookup("a", &out));  // no buckets yet
    EXPECT_EQ(text.Add("a", 1), nullptr);
}
