#include "ProfileSupport.h"

#include "CaptureFilterProfiles.h"

CAPTURE_FILTER_PROFILE* NewDefaultCaptureProfile()
{
    auto* profile = new CAPTURE_FILTER_PROFILE{};
    CCaptureFilterProfiles::SetDefaults(profile);
    return profile;
}

void DeleteCaptureProfile(CAPTURE_FILTER_PROFILE* profile)
{
    delete profile;
}

void SetDiagnosisSeverity(CAPTURE_FILTER_PROFILE* profile, int kind, int severity)
{
    profile->Diagnosis[kind].Severity = static_cast<int16_t>(severity);
}
