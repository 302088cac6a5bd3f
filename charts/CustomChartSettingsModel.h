#pragma once
// The "Custom Chart Settings" dialog without its window: the protocol tree as check boxes, the
// count of checked protocols kept live, an eleventh check refused (the box goes back, without a
// message), "&Reset" unchecking all, and OK refused while nothing is checked. The dialog edits a
// copy of a chart's selection record; only a confirmed dialog hands it back.
#include <string>

#include "AppSettings.h"
#include "CheckOptionTree.h"
#include "CustomChartSelection.h"

constexpr const char* CUSTOM_CHART_EMPTY_MESSAGE = "You must select at least one protocol for charting.";

class CCustomChartSettingsModel {
public:
    CCustomChartSettingsModel();
    CCustomChartSettingsModel(const CCustomChartSettingsModel&) = delete;
    CCustomChartSettingsModel& operator=(const CCustomChartSettingsModel&) = delete;

    // The record being edited: its first ten charted protocols are checked, the rest not.
    void Load(const CUSTOM_CHART_SETTINGS& selection);
    CCheckOptionTree& Tree() { return m_Tree; }
    const CCheckOptionTree& Tree() const { return m_Tree; }

    int GetCheckedCount() const { return m_Checked; }
    // The counters' texts: the checked count and the maximum.
    std::string TotalText() const;
    std::string MaximumText() const;
    // The first checked protocol's row, which the tree scrolls to; -1 when none is checked.
    int GetFirstCheckedRow() const;

    // "&Reset": every protocol unchecked, through the tree's notifications.
    void Reset();
    // OK: false with the refusal's text while nothing is checked; else the record with every
    // protocol row set to its check (group rows as they were).
    bool Confirm(std::string* refusal);
    const CUSTOM_CHART_SETTINGS& Selection() const { return m_Selection; }

private:
    void OnCheckChanged(int id, bool oldState, bool newState);

    CCheckOptionTree m_Tree;
    CUSTOM_CHART_SETTINGS m_Selection{};
    int m_Checked = 0;
    // Set while the model itself changes checks: those changes are not counted.
    int m_Suppress = 0;
};
