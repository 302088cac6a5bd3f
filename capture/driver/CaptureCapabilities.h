#pragma once
// The two capabilities live capture needs on Linux, and the line that tells a user which are missing.
#include <string>

#include "WinTypes.h"

constexpr int CAPABILITY_NET_ADMIN = 12;
constexpr int CAPABILITY_NET_RAW = 13;

// The effective capability set of this process; FALSE when it cannot be read.
BOOL ReadEffectiveCapabilities(ULONGLONG* effective);
// Reads the CapEff line of a /proc/<pid>/status text.
BOOL ParseEffectiveCapabilities(const std::string& statusText, ULONGLONG* effective);
// "CAP_NET_RAW", "CAP_NET_ADMIN", both joined by " and ", or "" when both are held.
std::string MissingCaptureCapabilities(ULONGLONG effective);
// The line added to an open failure, e.g. "Missing capability: CAP_NET_RAW"; "" when none is missing.
std::string MissingCapabilityLine(ULONGLONG effective);
