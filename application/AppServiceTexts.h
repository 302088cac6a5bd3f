#pragma once
// Small look-ups the application offers every window: the name of a capture filter profile's payload
// kind, and which picture stands beside an address of a frame type.
#include "CaptureFilterProfile.h"

// "TCP Data", "UDP Data", "TCP and UDP Data", "NetBIOS Data", "IPX/SPX Data", "Other Protocol Data"
// for kinds 0 to 5; null for any other kind.
const char* GetPayloadKindName(DWORD payloadKind);
const char* GetPayloadKindName(const CAPTURE_FILTER_PROFILE* profile);

// The address families that have a picture of their own; the GUI maps each to its bitmap.
enum class ADDRESS_PICTURE {
    IpFamily,   // IPv4, ARP, RARP and IPv6
    Ipx,
    NetBios,    // NetBIOS frames over LLC
    AppleTalk,  // AppleTalk and AppleTalk ARP
    Adapter,    // any other frame type: the network card's own address
};

// frameType: the packet's effective EtherType.
ADDRESS_PICTURE GetAddressPicture(int frameType);
