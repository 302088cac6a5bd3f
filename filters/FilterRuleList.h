#pragma once
// The rules of a rule grid (address, port, subnet rules): an array of exactly 20 rules whose first
// Rows() places are the grid's rows. Adding to a full grid is refused with message 5011.
#include <array>
#include <cstdio>
#include <cstring>

#include "CaptureFilterProfile.h"  // MAX_FILTER_RULES
#include "PageMessage.h"

constexpr UINT MSG_TOO_MANY_FILTERS = 5011;

template <class RULE>
class CFilterRuleList {
public:
    CFilterRuleList() { RemoveAll(); }

    int Rows() const { return m_Rows; }
    const RULE& Rule(int row) const { return m_Rules[static_cast<size_t>(row)]; }
    bool IsFull() const { return m_Rows >= MAX_FILTER_RULES; }

    // What Add answers before any dialog runs when the grid is full.
    static PAGE_MESSAGE FullMessage()
    {
        char text[128];
        std::snprintf(text, sizeof(text),
                      "You have reached the maximum of %d filters. You can delete unused filters. ", MAX_FILTER_RULES);
        return {MSG_TOO_MANY_FILTERS, text, 0};
    }

    // A negative row (a click below the rows) appends; otherwise the rule goes in before that row.
    // Returns the rule's row, or -1 when the grid is full. Only the rows move: a place beyond them
    // is never written.
    int Insert(int row, const RULE& rule)
    {
        if (IsFull())
            return -1;
        const int place = row < 0 || row > m_Rows ? m_Rows : row;
        for (int i = m_Rows; i > place; --i)
            m_Rules[static_cast<size_t>(i)] = m_Rules[static_cast<size_t>(i - 1)];
        m_Rules[static_cast<size_t>(place)] = rule;
        ++m_Rows;
        return place;
    }
    bool Replace(int row, const RULE& rule)
    {
        if (row < 0 || row >= m_Rows)
            return false;
        m_Rules[static_cast<size_t>(row)] = rule;
        return true;
    }
    // The rules behind the row move down by one place and the last place is cleared.
    bool Remove(int row)
    {
        if (row < 0 || row >= m_Rows)
            return false;
        for (int i = row; i < MAX_FILTER_RULES - 1; ++i)
            m_Rules[static_cast<size_t>(i)] = m_Rules[static_cast<size_t>(i + 1)];
        std::memset(static_cast<void*>(&m_Rules.back()), 0, sizeof(RULE));
        --m_Rows;
        return true;
    }
    void RemoveAll()
    {
        std::memset(static_cast<void*>(m_Rules.data()), 0, sizeof(RULE) * m_Rules.size());
        m_Rows = 0;
    }

protected:
    void Assign(const RULE* rules, DWORD count)
    {
        RemoveAll();
        m_Rows = count > MAX_FILTER_RULES ? MAX_FILTER_RULES : static_cast<int>(count);
        for (int i = 0; i < m_Rows; ++i)
            m_Rules[static_cast<size_t>(i)] = rules[i];
    }

    std::array<RULE, MAX_FILTER_RULES> m_Rules{};
    int m_Rows = 0;
};
