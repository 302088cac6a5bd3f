#pragma once

// Places in the dispatch for decoder classes that other parts of the program provide. The
// dissector tries the decoder in a slot where the walk names it; an empty slot takes the path of a
// layer that no decoder knows (the layer's bytes in hex under a node that names it).
enum class DecoderSlot : int {
    NetBEUI,
    VTP,
    STP,
    CDP,
    CGMP,
    ARP,
    RARP,
    DDP,
    AARP,
    IPX,
    PPP,
    Loopback,
    ICMP,
    IGMP,
    EGP,
    GRE,
    IGRP,
    OSPF,
    PIM,
    Count
};
