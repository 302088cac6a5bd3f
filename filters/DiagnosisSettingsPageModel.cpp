#include "DiagnosisSettingsPageModel.h"

#include <algorithm>
#include <array>

namespace {

std::array<PROTOCOL_TABLE_ENTRY, DIAGNOSIS_EVENT_KIND_COUNT> BuildRows()
{
    std::array<PROTOCOL_TABLE_ENTRY, DIAGNOSIS_EVENT_KIND_COUNT> rows{};
    const DIAGNOSIS_EVENT_KIND* kinds = GetDiagnosisEventKinds();
    for (int row = 0; row < DIAGNOSIS_EVENT_KIND_COUNT; ++row)
        rows[static_cast<size_t>(row)] = {kinds[row].Name, kinds[row].Level, kinds[row].IsEvent};
    return rows;
}

}  // namespace

CDiagnosisSettingsPageModel::CDiagnosisSettingsPageModel(CCaptureFilterProfiles& store) : CProfilePageModel(store)
{
    static const std::array<PROTOCOL_TABLE_ENTRY, DIAGNOSIS_EVENT_KIND_COUNT> rows = BuildRows();
    m_Tree.Build(rows);
}

void CDiagnosisSettingsPageModel::LoadFields(const CAPTURE_FILTER_PROFILE& record)
{
    DWORD enabled[DIAGNOSIS_EVENT_KIND_COUNT];
    for (int kind = 0; kind < DIAGNOSIS_EVENT_KIND_COUNT; ++kind)
        enabled[kind] = record.Diagnosis[kind].Enabled;
    m_Tree.LoadFlags(enabled, DIAGNOSIS_EVENT_KIND_COUNT);
    m_Shown = DIAGNOSIS_GROUP_APPLICATION_ROW;
}

void CDiagnosisSettingsPageModel::StoreFields(CAPTURE_FILTER_PROFILE& record)
{
    DWORD enabled[DIAGNOSIS_EVENT_KIND_COUNT];
    for (int kind = 0; kind < DIAGNOSIS_EVENT_KIND_COUNT; ++kind)
        enabled[kind] = record.Diagnosis[kind].Enabled;
    m_Tree.StoreFlags(enabled, DIAGNOSIS_EVENT_KIND_COUNT);
    for (int kind = 0; kind < DIAGNOSIS_EVENT_KIND_COUNT; ++kind)
        record.Diagnosis[kind].Enabled = enabled[kind];
}

void CDiagnosisSettingsPageModel::Show(int row)
{
    m_Shown = row >= 0 && row < DIAGNOSIS_EVENT_KIND_COUNT ? row : -1;
}

bool CDiagnosisSettingsPageModel::IsShownEvent() const
{
    return m_Shown >= 0 && GetDiagnosisEventKinds()[m_Shown].IsEvent != 0;
}

std::string CDiagnosisSettingsPageModel::ShownName() const
{
    const char* name = m_Shown >= 0 ? GetDiagnosisEventKindName(static_cast<UINT>(m_Shown)) : nullptr;
    return name != nullptr ? name : "";
}

std::string CDiagnosisSettingsPageModel::ShownDescription() const
{
    const DIAGNOSIS_EVENT_HELP* help = IsShownEvent() ? GetDiagnosisEventHelp(static_cast<UINT>(m_Shown)) : nullptr;
    return help != nullptr && help->Description != nullptr ? help->Description : "";
}

std::string CDiagnosisSettingsPageModel::ShownCauses() const
{
    const DIAGNOSIS_EVENT_HELP* help = IsShownEvent() ? GetDiagnosisEventHelp(static_cast<UINT>(m_Shown)) : nullptr;
    return help != nullptr && help->PossibleCauses != nullptr ? help->PossibleCauses : "";
}

const DIAGNOSIS_THRESHOLD_PROPERTY* CDiagnosisSettingsPageModel::ShownThreshold() const
{
    return IsShownEvent() ? GetDiagnosisThresholdProperty(static_cast<UINT>(m_Shown)) : nullptr;
}

DIAGNOSIS_EVENT_SETTING* CDiagnosisSettingsPageModel::ShownSetting()
{
    return IsShownEvent() ? &m_Copy.Diagnosis[m_Shown] : nullptr;
}

const DIAGNOSIS_EVENT_SETTING* CDiagnosisSettingsPageModel::ShownSetting() const
{
    return IsShownEvent() ? &m_Copy.Diagnosis[m_Shown] : nullptr;
}

COLORREF CDiagnosisSettingsPageModel::GetColour() const
{
    const DIAGNOSIS_EVENT_SETTING* setting = ShownSetting();
    return setting != nullptr ? setting->Colour : 0;
}

int CDiagnosisSettingsPageModel::GetSeverity() const
{
    const DIAGNOSIS_EVENT_SETTING* setting = ShownSetting();
    return setting != nullptr ? setting->Severity : 0;
}

int CDiagnosisSettingsPageModel::GetThreshold() const
{
    const DIAGNOSIS_EVENT_SETTING* setting = ShownSetting();
    return setting != nullptr ? setting->Threshold : 0;
}

void CDiagnosisSettingsPageModel::SetColour(COLORREF colour)
{
    if (DIAGNOSIS_EVENT_SETTING* setting = ShownSetting())
        setting->Colour = colour;
}

void CDiagnosisSettingsPageModel::SetSeverity(int severity)
{
    if (DIAGNOSIS_EVENT_SETTING* setting = ShownSetting())
        setting->Severity = static_cast<int16_t>(std::clamp(severity, 0, 3));
}

int CDiagnosisSettingsPageModel::SetThreshold(int value)
{
    DIAGNOSIS_EVENT_SETTING* setting = ShownSetting();
    const DIAGNOSIS_THRESHOLD_PROPERTY* property = ShownThreshold();
    if (setting == nullptr || property == nullptr)
        return value;
    if (property->Form == DiagnosisThresholdForm::TrueFalse) {
        SetThresholdFlag(value != 0);
        return value != 0 ? 1 : 0;
    }
    const int clamped = ClampDiagnosisThreshold(static_cast<UINT>(m_Shown), value);
    setting->Threshold = static_cast<int16_t>(clamped);
    return clamped;
}

void CDiagnosisSettingsPageModel::SetThresholdFlag(bool on)
{
    if (DIAGNOSIS_EVENT_SETTING* setting = ShownSetting())
        setting->Threshold = on ? -1 : 0;
}
