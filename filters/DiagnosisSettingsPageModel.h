#pragma once
// The "Diagnosis" page of the capture settings sheet without its window: the event tree (a check
// box per event kind: whether the engine raises it) over the diagnosis settings of a copy of the
// working profile, and the properties of the one kind shown: text colour, severity and, for the
// kinds that have one, a threshold. Property values reach the copy as they are given (a typed
// threshold clamped to the kind's range, a true/false threshold stored as -1 or 0); the checks reach
// it in the store step. "&Set" and "&Reset" check or uncheck every event.
#include <string>

#include "CaptureFilterProfiles.h"
#include "CheckOptionTree.h"
#include "DiagnosisEventTable.h"
#include "ProfilePageModel.h"

constexpr int IDC_DIAGNOSIS_TREE = 1014;
constexpr UINT ID_DIAGNOSIS_SET = 1055;
constexpr UINT ID_DIAGNOSIS_RESET = 1065;

class CDiagnosisSettingsPageModel : public CProfilePageModel<CCaptureFilterProfiles> {
public:
    explicit CDiagnosisSettingsPageModel(CCaptureFilterProfiles& store);

    CCheckOptionTree& Tree() { return m_Tree; }
    const CCheckOptionTree& Tree() const { return m_Tree; }
    void SetAll(bool checked) { m_Tree.CheckAll(checked); }

    // The row (kind or group) whose properties are shown; -1 before the first load.
    int GetShownKind() const { return m_Shown; }
    // The tree's selection moved to a row: its properties are shown from now on.
    void Show(int row);
    bool IsShownEvent() const;
    // The group heading of the shown properties: the row's name.
    std::string ShownName() const;
    // The shown event's description and possible causes; empty for a group.
    std::string ShownDescription() const;
    std::string ShownCauses() const;
    // The shown event's threshold property, or nullptr (groups, kinds without one).
    const DIAGNOSIS_THRESHOLD_PROPERTY* ShownThreshold() const;

    // The shown event's values in the copy. Nothing happens for a group row.
    COLORREF GetColour() const;
    int GetSeverity() const;
    int GetThreshold() const;
    bool GetThresholdFlag() const { return GetThreshold() != 0; }
    void SetColour(COLORREF colour);
    void SetSeverity(int severity);
    // A typed threshold: clamped to the kind's range and stored; the clamped value is what the
    // property shows afterwards.
    int SetThreshold(int value);
    // A true/false threshold: -1 for true, 0 for false.
    void SetThresholdFlag(bool on);

protected:
    // The checks, and the shown row back at the first group.
    void LoadFields(const CAPTURE_FILTER_PROFILE& record) override;
    // Each event's enabled word := its check.
    void StoreFields(CAPTURE_FILTER_PROFILE& record) override;

private:
    DIAGNOSIS_EVENT_SETTING* ShownSetting();
    const DIAGNOSIS_EVENT_SETTING* ShownSetting() const;

    CCheckOptionTree m_Tree;
    int m_Shown = -1;
};
