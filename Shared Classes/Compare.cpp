#include "Compare.h"

#include <array>
#include <cstddef>

#include "EtherTypes.h"

namespace {
template <typename T>
int ThreeWay(T a, T b)
{
    return a > b ? 1 : (a < b ? -1 : 0);
}

constexpr std::array<int, 19> kProtocolOrder = {
    ETHERTYPE_APPLETALK,       ETHERTYPE_AARP,
    ETHERTYPE_ARP,             ETHERTYPE_DEC_CUSTOMER,
    ETHERTYPE_DEC_DIAGNOSTIC,  ETHERTYPE_DEC_LAT,
    ETHERTYPE_DEC_MOP_DOWNLOAD, ETHERTYPE_DEC_MOP_REMOTE_CONSOLE,
    ETHERTYPE_DECNET_PHASE_IV, ETHERTYPE_DEC_LAVC,
    ETHERTYPE_IPV4,            ETHERTYPE_IPV6,
    ETHERTYPE_IPX,             ETHERTYPE_OTHER_LLC,
    ETHERTYPE_NETBEUI,         ETHERTYPE_PPPOE_DISCOVERY,
    ETHERTYPE_PPPOE_SESSION,   ETHERTYPE_RARP,
    ETHERTYPE_XNS};

int OrderOf(int type)
{
    for (size_t i = 0; i < kProtocolOrder.size(); ++i) {
        if (kProtocolOrder[i] == type)
            return static_cast<int>(i);
    }
    return -1;
}
}  // namespace

int CompareInt(int32_t a, int32_t b)
{
    return ThreeWay(a, b);
}

int CompareUInt(uint32_t a, uint32_t b)
{
    return ThreeWay(a, b);
}

int CompareDouble(double a, double b)
{
    return ThreeWay(a, b);
}

int CompareInt64(uint32_t lowA, int32_t highA, uint32_t lowB, int32_t highB)
{
    const int64_t a = static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(highA)) << 32) | lowA);
    const int64_t b = static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(highB)) << 32) | lowB);
    return ThreeWay(a, b);
}

int CompareProtocolOrder(int typeA, int typeB)
{
    if (typeA == typeB)
        return 0;
    const int orderA = OrderOf(typeA);
    if (orderA < 0)
        return 0;
    const int orderB = OrderOf(typeB);
    if (orderB < 0)
        return -1;
    return orderA > orderB ? 1 : -1;
}
