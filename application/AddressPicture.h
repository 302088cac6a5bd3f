#pragma once
// Which picture stands beside an address of a frame type: the lists draw it before an address or a
// protocol, the packet list before a frame's summary.

// The address families that have a picture of their own; the GUI maps each to its bitmap.
enum class ADDRESS_PICTURE {
    IpFamily,   // IPv4, ARP, RARP and IPv6
    Ipx,
    NetBios,    // NetBIOS frames over LLC
    AppleTalk,  // AppleTalk and AppleTalk ARP
    Adapter,    // any other frame type: the network card's own address
};
constexpr int ADDRESS_PICTURE_COUNT = 5;

// frameType: the packet's effective EtherType.
ADDRESS_PICTURE GetAddressPicture(int frameType);
