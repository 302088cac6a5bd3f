#pragma once
// The application settings that the names database obeys. The application fills this from its
// settings block ("Settings" section) and hands it over with CNetworkNames::SetOptions.
#include <array>
#include <cstdint>

#include "WinTypes.h"

// The part of a capture subnet rule that the database uses: the address (a byte of 255 matches any
// value there) and the kind (1 IPv4 subnet, 2 IPv6 subnet, bit 0x100 an excluding rule).
struct NAME_SUBNET_RULE {
    BYTE Address[16] = {};
    uint32_t Kind = 0;
};

constexpr int MAX_NAME_SUBNET_RULES = 20;

// NetworkNameTypes bits.
constexpr uint32_t NAME_TYPES_APPLETALK = 0x01;
constexpr uint32_t NAME_TYPES_IPV4 = 0x02;
constexpr uint32_t NAME_TYPES_IPV6 = 0x04;
constexpr uint32_t NAME_TYPES_IPX = 0x08;
constexpr uint32_t NAME_TYPES_MAC = 0x10;
constexpr uint32_t NAME_TYPES_NETBIOS = 0x20;

struct NETWORK_NAME_OPTIONS {
    DWORD EnableNetworkNames = 1;
    DWORD ReverseDNSLookup = 1;
    DWORD PassiveNameResolution = 1;
    DWORD NetworkNameTypes = 63;
    DWORD RemoveNames = 1;
    DWORD RemoveAfterDays = 10;
    DWORD ShowHostName = 1;
    DWORD ShowHostNameAndAddress = 0;
    DWORD ShowAdapterVendor = 1;
    DWORD TotalAddressFilters = 0;
    std::array<NAME_SUBNET_RULE, MAX_NAME_SUBNET_RULES> NetworkNameAddresses{};
};
