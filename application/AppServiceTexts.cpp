#include "AppServiceTexts.h"

#include <iterator>

#include "EtherTypes.h"

namespace {

constexpr const char* kPayloadKindNames[] = {
    "TCP Data", "UDP Data", "TCP and UDP Data", "NetBIOS Data", "IPX/SPX Data", "Other Protocol Data",
};

struct FRAME_TYPE_PICTURE {
    int FrameType;
    ADDRESS_PICTURE Picture;
};

constexpr FRAME_TYPE_PICTURE kAddressPictures[] = {
    {ETHERTYPE_IPV4, ADDRESS_PICTURE::IpFamily},
    {ETHERTYPE_ARP, ADDRESS_PICTURE::IpFamily},
    {ETHERTYPE_RARP, ADDRESS_PICTURE::IpFamily},
    {ETHERTYPE_IPV6, ADDRESS_PICTURE::IpFamily},
    {ETHERTYPE_IPX, ADDRESS_PICTURE::Ipx},
    {ETHERTYPE_NETBEUI, ADDRESS_PICTURE::NetBios},
    {ETHERTYPE_APPLETALK, ADDRESS_PICTURE::AppleTalk},
    {ETHERTYPE_AARP, ADDRESS_PICTURE::AppleTalk},
};

}  // namespace

const char* GetPayloadKindName(DWORD payloadKind)
{
    return payloadKind < std::size(kPayloadKindNames) ? kPayloadKindNames[payloadKind] : nullptr;
}

const char* GetPayloadKindName(const CAPTURE_FILTER_PROFILE* profile)
{
    return profile != nullptr ? GetPayloadKindName(profile->PayloadKind) : nullptr;
}

ADDRESS_PICTURE GetAddressPicture(int frameType)
{
    for (const FRAME_TYPE_PICTURE& entry : kAddressPictures) {
        if (entry.FrameType == frameType)
            return entry.Picture;
    }
    return ADDRESS_PICTURE::Adapter;
}
