#pragma once
// The fixed table of diagnosis events: 71 rows, three group rows (the protocol layers) and 68 event
// kinds. The row number is the event kind that the diagnosis engine raises and that the diagnosis
// settings of a capture filter profile are indexed by.
#include <cstdint>

#include "WinTypes.h"

constexpr int DIAGNOSIS_EVENT_KIND_COUNT = 71;
constexpr UINT DIAGNOSIS_GROUP_APPLICATION_ROW = 0;
constexpr UINT DIAGNOSIS_GROUP_TRANSPORT_ROW = 36;
constexpr UINT DIAGNOSIS_GROUP_NETWORK_ROW = 49;

struct DIAGNOSIS_EVENT_KIND {
    const char* Name;
    int32_t Level;          // 0 group row, 1 event row (the tree depth on the diagnosis page)
    int32_t IsEvent;        // 1 for an event row, which gets a check box
};

struct DIAGNOSIS_EVENT_HELP {
    const char* Description;
    const char* PossibleCauses;  // several causes are separated by an empty line
};

enum class DiagnosisThresholdForm { Number, TrueFalse };

// The threshold that the diagnosis page offers for a kind; the value lives in the threshold field of
// the kind's DIAGNOSIS_EVENT_SETTING.
struct DIAGNOSIS_THRESHOLD_PROPERTY {
    const char* Label;
    int Minimum;
    int Maximum;
    DiagnosisThresholdForm Form;
};

// The 71 rows, indexed by kind.
const DIAGNOSIS_EVENT_KIND* GetDiagnosisEventKinds();
// The name of the row, or nullptr for a kind of 71 and above.
const char* GetDiagnosisEventKindName(UINT kind);
// Description and possible causes of the row (empty texts for a group row); nullptr beyond the table.
const DIAGNOSIS_EVENT_HELP* GetDiagnosisEventHelp(UINT kind);
// nullptr when the page offers no threshold for the kind.
const DIAGNOSIS_THRESHOLD_PROPERTY* GetDiagnosisThresholdProperty(UINT kind);
// A value typed for the kind's threshold, clamped to the property's range.
int ClampDiagnosisThreshold(UINT kind, int value);
// The group number (0 application, 1 transport, 2 network) of an event kind; -1 for a group row or a
// kind beyond the table.
int GetDiagnosisGroup(UINT kind);
// "Application", "Transport", "Network"; "(unknown)" for any other group number.
const char* GetDiagnosisLayerText(int group);
// "Information", "Notice", "Warning", "Critical"; nullptr outside 0..3.
const char* GetDiagnosisSeverityName(int severity);
