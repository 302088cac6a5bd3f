#pragma once
// Small look-ups the application offers every window: the name of a capture filter profile's payload
// kind, and which picture stands beside an address of a frame type.
#include "AddressPicture.h"
#include "CaptureFilterProfile.h"

// "TCP Data", "UDP Data", "TCP and UDP Data", "NetBIOS Data", "IPX/SPX Data", "Other Protocol Data"
// for kinds 0 to 5; null for any other kind.
const char* GetPayloadKindName(DWORD payloadKind);
const char* GetPayloadKindName(const CAPTURE_FILTER_PROFILE* profile);
