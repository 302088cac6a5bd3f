#pragma once
// Capture profiles for the diagnosis tests, made where the profile's header does not meet the port
// definitions' header.
struct CAPTURE_FILTER_PROFILE;

CAPTURE_FILTER_PROFILE* NewDefaultCaptureProfile();
void DeleteCaptureProfile(CAPTURE_FILTER_PROFILE* profile);
void SetDiagnosisSeverity(CAPTURE_FILTER_PROFILE* profile, int kind, int severity);

struct ProfileDeleter {
    void operator()(CAPTURE_FILTER_PROFILE* profile) const { DeleteCaptureProfile(profile); }
};
