#pragma once
// A growable array of fixed-size records that sorts itself with a caller's comparison. List views
// copy their rows into one and sort it by the chosen column and direction; the names database and
// the port definitions sort snapshots of their records the same way. One thread uses an instance.
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

#include "LastError.h"
#include "WinTypes.h"

template <typename RECORD>
class CSortableArray {
    static_assert(std::is_trivially_copyable_v<RECORD>, "records are moved whole, by value");

public:
    // -1 when a sorts before b, 0 when equal, 1 after; any other answer counts as 0. direction nonzero
    // is ascending; a comparison may ignore it, since the sort applies it.
    using COMPARE_FUNCTION = int (*)(const RECORD* a, const RECORD* b, int column, int direction);

    int GetSize() const { return static_cast<int>(m_Records.size()); }
    int GetCount() const { return GetSize(); }
    int GetUpperBound() const { return GetSize() - 1; }
    BOOL IsEmpty() const { return m_Records.empty() ? TRUE : FALSE; }
    // New records are zero-filled.
    void SetSize(int size) { m_Records.resize(size > 0 ? static_cast<size_t>(size) : 0, RECORD{}); }
    int Add(const RECORD& record)
    {
        m_Records.push_back(record);
        return GetSize() - 1;
    }
    const RECORD& GetAt(int index) const { return m_Records[static_cast<size_t>(index)]; }
    RECORD& ElementAt(int index) { return m_Records[static_cast<size_t>(index)]; }
    void SetAt(int index, const RECORD& record) { m_Records[static_cast<size_t>(index)] = record; }
    RECORD& operator[](int index) { return ElementAt(index); }
    const RECORD& operator[](int index) const { return GetAt(index); }
    void RemoveAt(int index, int count = 1)
    {
        m_Records.erase(m_Records.begin() + index, m_Records.begin() + index + count);
    }
    void RemoveAll() { m_Records.clear(); }
    RECORD* GetData() { return m_Records.data(); }
    const RECORD* GetData() const { return m_Records.data(); }

    int GetSortColumn() const { return m_SortColumn; }

    void Sort(int column, COMPARE_FUNCTION compare, int direction)
    {
        m_SortColumn = column;
        m_Compare = compare;
        if (m_Records.size() > 1)
            QuickSort(m_Records.data(), GetSize(), column, direction);
    }

    // Sorts count records with the comparison of the last Sort. With fewer than two records, or when
    // the comparison throws, the last error becomes ERROR_INVALID_PARAMETER and the answer 0; the
    // records are then in a partly sorted order, none lost.
    BOOL QuickSort(RECORD* data, int count, int column, int direction)
    {
        if (count < 2 || data == nullptr || m_Compare == nullptr) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        try {
            SortRange(data, 0, count - 1, column, direction);
        } catch (...) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        return TRUE;
    }

private:
    int Compare(const RECORD* a, const RECORD* b, int column, int direction) const
    {
        const int answer = m_Compare(a, b, column, direction);
        return answer == -1 || answer == 1 ? answer : 0;
    }

    // Hoare's partition around a copy of the middle record. The scans are bounded by the range, so an
    // unsound comparison (one that never answers 0 for the pivot's copy) cannot walk off the array.
    void SortRange(RECORD* data, int lo, int hi, int column, int direction)
    {
        const int before = direction != 0 ? -1 : 1;
        const int after = -before;
        while (lo < hi) {
            const RECORD pivot = data[lo + (hi - lo) / 2];
            int i = lo;
            int j = hi;
            do {
                while (i < hi && Compare(&data[i], &pivot, column, direction) == before)
                    ++i;
                while (j > lo && Compare(&data[j], &pivot, column, direction) == after)
                    --j;
                if (j < i)
                    break;
                if (i != j)
                    std::swap(data[i], data[j]);
                ++i;
                --j;
            } while (i <= j);
            // The smaller part recursively, the larger in this loop: the stack stays shallow.
            if (j - lo < hi - i) {
                if (lo < j)
                    SortRange(data, lo, j, column, direction);
                lo = i;
            } else {
                if (i < hi)
                    SortRange(data, i, hi, column, direction);
                hi = j;
            }
        }
    }

    std::vector<RECORD> m_Records;
    COMPARE_FUNCTION m_Compare = nullptr;
    int m_SortColumn = 0;
};
