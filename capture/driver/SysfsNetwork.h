#pragma once
// What the kernel tells of a network interface under /sys/class/net: its address, medium, link
// speed, MTU, carrier and error counters. The folder is a parameter so that tests can give a fake.
#include <string>

#include "WinTypes.h"

// The medium as the engine knows it: 0 is Ethernet (802.3); every other link type is "other".
constexpr int32_t DRIVER_MEDIUM_UNKNOWN = -1;
constexpr int32_t DRIVER_MEDIUM_802_3 = 0;
constexpr int32_t DRIVER_MEDIUM_OTHER = 100;

// The kernel's link type number of Ethernet interfaces (ARPHRD_ETHER); loopback is 772.
constexpr uint32_t SYSFS_LINK_TYPE_ETHERNET = 1;

struct DRIVER_ADAPTER_INFO {
    std::string ServiceName;  // the interface name, by which it is opened
    std::string Description;  // single blanks, at most 79 characters; "Unknown" when nothing says
    std::string SystemDescription;  // libpcap's own description, single blanks; "" when it has none
    BYTE Address[6] = {};
    BOOL AddressValid = FALSE;
    int32_t Medium = DRIVER_MEDIUM_UNKNOWN;
    uint32_t LinkType = 0;        // the kernel's number, 0 when unreadable
    ULONGLONG LinkSpeed = 0;      // bits per second, 0 when unknown (10 Gbit/s and more fit)
    uint32_t Mtu = 0;             // 0 when unknown
    BOOL ConnectStatusKnown = FALSE;
    BOOL Connected = FALSE;
};

// The adapter error counters the engine samples each second, in its order.
enum DRIVER_COUNTER : int {
    DRIVER_COUNTER_CRC_ERRORS,
    DRIVER_COUNTER_ALIGNMENT_ERRORS,
    DRIVER_COUNTER_RECEIVE_OVERRUNS,
    DRIVER_COUNTER_TRANSMIT_UNDERRUNS,
    DRIVER_COUNTER_TRANSMIT_ERRORS,
    DRIVER_COUNTER_RECEIVE_ERRORS,
    DRIVER_COUNTER_ONE_COLLISION,
    DRIVER_COUNTER_MORE_COLLISIONS,
    DRIVER_COUNTER_MAXIMUM_COLLISIONS,
    DRIVER_COUNTER_LATE_COLLISIONS,
    DRIVER_COUNTER_DEFERRED_TRANSMISSIONS,
    DRIVER_COUNTER_COUNT
};

// The object identifier the engine names each counter by, in DRIVER_COUNTER order.
extern const uint32_t DRIVER_COUNTER_OIDS[DRIVER_COUNTER_COUNT];
// The counter of an object identifier; FALSE for an identifier that names none.
BOOL DriverCounterOfOid(uint32_t oid, DRIVER_COUNTER* counter);

// Runs of blanks become one and the text is cut to 79 characters, as adapter descriptions are shown.
std::string CollapseDescription(const std::string& text);

class CSysfsNetwork {
public:
    explicit CSysfsNetwork(std::string root = "/sys/class/net");

    const std::string& Root() const { return m_Root; }
    // Fills everything but the description from the interface's folder; FALSE when it has none.
    BOOL ReadAdapter(const std::string& name, DRIVER_ADAPTER_INFO* info) const;
    // The driver's name (the device's driver link), "" for virtual interfaces.
    std::string DriverName(const std::string& name) const;
    // What kind of interface it is, in words a person reads in a list of adapters: "Ethernet",
    // "virtual Ethernet", "wireless", "loopback", "bridge" ...; "" when it has no folder.
    std::string InterfaceKind(const std::string& name) const;
    // A counter's current value (its low 32 bits, as the engine counts differences); FALSE when
    // sysfs keeps no such counter or the interface does not give it.
    BOOL ReadCounter(const std::string& name, DRIVER_COUNTER counter, uint32_t* value) const;

private:
    bool ReadNumber(const std::string& name, const char* file, int64_t* value) const;
    bool ReadLine(const std::string& name, const char* file, std::string* line) const;
    bool Exists(const std::string& name, const char* file) const;
    // The value of one "KEY=value" line of the interface's uevent file; "" when it has none.
    std::string UeventValue(const std::string& name, const char* key) const;

    std::string m_Root;
};
