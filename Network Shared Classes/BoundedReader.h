#pragma once
// The one way to read bytes that came from outside (frames, capture files, settings files): every
// read is checked against the length, and a read past the end throws CTruncatedInput, which is
// caught where a decoder or loader places its read guard. The guard ends that decoder's output (or
// fails that load) and everything else goes on. No exception leaves the function that owns the guard.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

#include "WinTypes.h"

// The truncation signal. Carries nothing: the guard knows where it stands.
struct CTruncatedInput {};

// N bytes whose presence was checked once, when CBoundedReader::Fixed made the view. A fixed header
// read at line rate then needs no check per field: the offsets are template arguments, so a field
// that does not lie inside the N bytes does not compile.
template <size_t N>
class CFixedBytes {
public:
    explicit CFixedBytes(const BYTE* data) : m_Data(data) {}

    const BYTE* Data() const { return m_Data; }

    template <size_t Offset>
    BYTE U8() const
    {
        static_assert(Offset < N, "field past the fixed bytes");
        return m_Data[Offset];
    }
    template <size_t Offset>
    uint16_t BE16() const
    {
        return __builtin_bswap16(Raw<Offset, uint16_t>());
    }
    template <size_t Offset>
    uint32_t BE32() const
    {
        return __builtin_bswap32(Raw<Offset, uint32_t>());
    }
    // The bytes as they lie in memory, for keys that keep them in wire order.
    template <size_t Offset, typename T>
    T Raw() const
    {
        static_assert(Offset + sizeof(T) <= N, "field past the fixed bytes");
        T value;
        std::memcpy(&value, m_Data + Offset, sizeof value);
        return value;
    }
    template <size_t Offset, size_t Count>
    void Copy(void* out) const
    {
        static_assert(Offset + Count <= N, "field past the fixed bytes");
        std::memcpy(out, m_Data + Offset, Count);
    }

private:
    const BYTE* m_Data;
};

class CBoundedReader {
public:
    CBoundedReader() = default;
    CBoundedReader(const BYTE* data, size_t length) : m_Data(data), m_Length(data != nullptr ? length : 0) {}

    const BYTE* Data() const { return m_Data; }
    size_t Length() const { return m_Length; }

    // True when count bytes from offset lie inside (overflow-safe).
    bool Has(size_t offset, size_t count = 1) const { return offset <= m_Length && count <= m_Length - offset; }
    // Bytes from offset to the end, 0 when offset is past it.
    size_t Remaining(size_t offset) const { return offset < m_Length ? m_Length - offset : 0; }

    // A pointer to count readable bytes at offset; throws when they are not all there.
    const BYTE* Bytes(size_t offset, size_t count) const
    {
        Require(offset, count);
        return m_Data + offset;
    }

    BYTE U8(size_t offset) const { return *Bytes(offset, 1); }
    uint16_t BE16(size_t offset) const { return __builtin_bswap16(Load<uint16_t>(offset)); }
    uint32_t BE32(size_t offset) const { return __builtin_bswap32(Load<uint32_t>(offset)); }
    uint64_t BE64(size_t offset) const { return BigEndian(offset, 8); }
    uint16_t LE16(size_t offset) const { return static_cast<uint16_t>(LittleEndian(offset, 2)); }
    uint32_t LE32(size_t offset) const { return static_cast<uint32_t>(LittleEndian(offset, 4)); }
    uint64_t LE64(size_t offset) const { return LittleEndian(offset, 8); }

    // n bytes (at most 8; more throws) with the first byte most, or least, significant.
    uint64_t BigEndian(size_t offset, size_t n) const
    {
        if (n > 8)
            throw CTruncatedInput{};
        const BYTE* p = Bytes(offset, n);
        uint64_t value = 0;
        for (size_t i = 0; i < n; ++i)
            value = (value << 8) | p[i];
        return value;
    }

    uint64_t LittleEndian(size_t offset, size_t n) const
    {
        if (n > 8)
            throw CTruncatedInput{};
        const BYTE* p = Bytes(offset, n);
        uint64_t value = 0;
        for (size_t i = n; i > 0; --i)
            value = (value << 8) | p[i - 1];
        return value;
    }

    // The same fields, or `absent` when they lie past the end: for callers to whom a field that was
    // not captured is an answer rather than the end of their work.
    int U8Or(size_t offset, int absent) const { return Has(offset, 1) ? m_Data[offset] : absent; }
    int BE16Or(size_t offset, int absent) const { return Has(offset, 2) ? BE16(offset) : absent; }
    int LE16Or(size_t offset, int absent) const { return Has(offset, 2) ? LE16(offset) : absent; }

    // The N bytes at offset as a view read without further checks; empty when they are not all there.
    template <size_t N>
    std::optional<CFixedBytes<N>> Fixed(size_t offset = 0) const
    {
        if (!Has(offset, N))
            return std::nullopt;
        return CFixedBytes<N>(m_Data + offset);
    }

    void Copy(size_t offset, void* out, size_t count) const { std::memcpy(out, Bytes(offset, count), count); }

    // The bytes from offset on, at most count of them (never past the end); throws only when offset is.
    CBoundedReader Tail(size_t offset, size_t count = SIZE_MAX) const
    {
        Require(offset, 0);
        const size_t available = m_Length - offset;
        return CBoundedReader(m_Data + offset, count < available ? count : available);
    }

    void Require(size_t offset, size_t count) const
    {
        if (!Has(offset, count))
            throw CTruncatedInput{};
    }

private:
    // One load of a field, checked once.
    template <typename T>
    T Load(size_t offset) const
    {
        T value;
        std::memcpy(&value, Bytes(offset, sizeof value), sizeof value);
        return value;
    }

    const BYTE* m_Data = nullptr;
    size_t m_Length = 0;
};
