#pragma once
// The rows of the TCP/UDP port rule grid: the rules, their load and store against a profile, and the
// texts of its ten columns ("Rule", "Protocol", then number and type of ports 1 to 4).
#include <string>

#include "CaptureFilterProfile.h"
#include "FilterRuleList.h"

class CPortRuleList : public CFilterRuleList<PORT_FILTER_RULE> {
public:
    static constexpr int COLUMNS = 10;

    // The rule a profile keeps in an unused place: all zero, every port number and transport -1.
    static PORT_FILTER_RULE EmptyRule();

    void LoadRules(const CAPTURE_FILTER_PROFILE& profile);
    // The count = the rows; with at least one row all 20 places are written, the unused ones as
    // empty rules. With no rows only the count is written.
    void StoreRules(CAPTURE_FILTER_PROFILE* profile) const;

    std::string CellText(int row, int column) const;
};
