#pragma once
// An array whose elements start as zero bytes, in pages that take memory only once written: the
// system hands out a fresh anonymous mapping zeroed, so nothing clears it ahead. For the caches that
// a capture or a load finds its records through (a line per set, picked by a hash of the key), sized
// for the busiest traffic: value-initialised on the C heap, every one of their pages was written
// when the engine was made, although a program that captures nothing never reads them and a file of
// a few hundred conversations reads few of their lines.
//
// T must be trivially copyable, and its value-initialised state all zero bytes (members that default
// to zero, false or null): a test checks each type that lives in one.
#include <cassert>
#include <cstddef>
#include <new>
#include <type_traits>

// The whole bytes of a mapping of its own (zero-filled by the system), or nullptr when it cannot be
// made; ReleaseZeroedPages gives it back. hugePages: for a block written front to back, advised into
// huge pages; otherwise advised out of them, since a block written a line here and there would take
// 2 MB for its first line in one.
void* MapZeroedPages(size_t bytes, bool hugePages = false);
void ReleaseZeroedPages(void* pages, size_t bytes);
// The bytes of a value-initialised T, for the check that it is all zero.
bool IsAllZero(const void* bytes, size_t size);

template <class T>
class CZeroedArray {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
    static_assert(alignof(T) <= 4096, "a mapping is page-aligned");

public:
    // Throws std::bad_alloc as the array new it replaces did.
    explicit CZeroedArray(size_t count) : m_Bytes(count * sizeof(T))
    {
        m_Items = static_cast<T*>(MapZeroedPages(m_Bytes));
        if (m_Items == nullptr)
            throw std::bad_alloc();
        [[maybe_unused]] const T valueInitialised{};
        assert(IsAllZero(&valueInitialised, sizeof(T)) && "an element that starts as zero bytes");
    }
    ~CZeroedArray() { ReleaseZeroedPages(m_Items, m_Bytes); }
    CZeroedArray(const CZeroedArray&) = delete;
    CZeroedArray& operator=(const CZeroedArray&) = delete;

    T& operator[](size_t i) { return m_Items[i]; }
    const T& operator[](size_t i) const { return m_Items[i]; }
    T* Data() { return m_Items; }

private:
    T* m_Items = nullptr;
    size_t m_Bytes = 0;
};
