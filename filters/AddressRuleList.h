#pragma once
// The rows of the address rule grid: the rules, their load and store against a profile, and the
// texts of the five columns "Rule", "Type", "Node 1", "Direction", "Node 2".
#include <string>

#include "CaptureFilterProfile.h"
#include "FilterRuleList.h"

constexpr UINT ID_ADD_FILTER_RULE = 1000;
constexpr UINT ID_EDIT_FILTER_RULE = 1001;
constexpr UINT ID_REMOVE_FILTER_RULE = 1002;

class CAddressRuleList : public CFilterRuleList<ADDRESS_FILTER_RULE> {
public:
    static constexpr int COLUMNS = 5;

    // The profile's first count rules; the row count is that count.
    void LoadRules(const CAPTURE_FILTER_PROFILE& profile);
    // The row count and the first count rules into the profile; places beyond are left as they were.
    void StoreRules(CAPTURE_FILTER_PROFILE* profile) const;

    std::string CellText(int row, int column) const;
    // "Include" or "Exclude" and whether the exclude image goes beside it.
    static const char* RuleText(DWORD direction);
    static const char* KindText(DWORD kind);
    static const char* DirectionText(DWORD direction);
    // A node's text in the grid; the numeric form of its address when no text was kept (rules made
    // from a list item carry none).
    static std::string NodeText(const char* text, DWORD kind, const BYTE* address);
    static std::string NumericAddressText(DWORD kind, const BYTE* address);
};
