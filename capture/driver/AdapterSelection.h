#pragma once
// What the adapter selection dialog shows, without a window: one entry of properties per adapter
// the driver lists, sorted by description; the property rows of the highlighted adapter, with its
// IP address, mask and default gateway when the system has them; the texts of the adapter in use
// and which row starts selected.
//
// Windows opened each adapter briefly to ask its driver for these properties. Linux keeps them in
// /sys/class/net/<name> for anyone to read, so nothing is opened here: the properties are what
// CSysfsNetwork reads, and the dialog never opens an adapter for capture.
#include <string>
#include <vector>

#include "SysfsNetwork.h"
#include "WinTypes.h"

constexpr size_t ADAPTER_TEXT_SIZE = 260;

// The properties of one adapter, as the list keeps them.
struct ADAPTER_PROPERTIES {
    char Description[ADAPTER_TEXT_SIZE];  // zero-terminated
    char NdisName[ADAPTER_TEXT_SIZE];     // the interface name, by which the engine opens it
    BYTE Address[6];                      // current station address; zeros when sysfs has none
    int32_t Medium;                       // DRIVER_MEDIUM_*; -1 when not read
    uint32_t LinkSpeed;                   // units of 100 bit/s; 0 when unknown
    uint32_t MaxFrameSize;                // bytes of payload a frame carries (the MTU); 0 when unknown
    uint32_t ConnectStatus;               // 0 connected, any other value disconnected
    int32_t ConnectStatusKnown;           // nonzero when ConnectStatus was read
};

// The Linux form of one adapter of the system's IP configuration: its first IPv4 address with the
// mask, and its IPv4 default gateway ("0.0.0.0" when it has none).
struct IP_ADAPTER_ROW {
    std::string AdapterName;  // the interface name
    std::string IpAddress;
    std::string SubnetMask;
    std::string Gateway;
};

// One line of the property list: the label and its value.
struct ADAPTER_PROPERTY_ROW {
    std::string Property;
    std::string Value;
};

// The two texts beside "Current Adapter".
struct CURRENT_ADAPTER_TEXTS {
    std::string Adapter;
    std::string Address;
};

// The description the list shows for an interface: libpcap's description when it gives one, else
// what sysfs says the interface is, with the driver's name for a device that has one:
// "eth0 (Ethernet, e1000e)", "veth1 (virtual Ethernet)", "wlan0 (wireless, iwlwifi)", "lo (loopback)".
std::string AdapterDescription(const DRIVER_ADAPTER_INFO& info, const CSysfsNetwork& sysfs);
// An entry of the list from what the driver layer read of the adapter.
ADAPTER_PROPERTIES MakeAdapterProperties(const DRIVER_ADAPTER_INFO& info, const std::string& description);

// The property rows of an entry in their order; the three IP rows only when ip is given.
std::vector<ADAPTER_PROPERTY_ROW> AdapterPropertyRows(const ADAPTER_PROPERTIES& entry, const IP_ADAPTER_ROW* ip);
// The address as "%2.2X:%2.2X:%2.2X:%2.2X:%2.2X:%2.2X".
std::string AdapterAddressText(const BYTE address[6]);
// The texts of the adapter in use: its description and address, or the prompt when the engine's
// address is all zero (no adapter is open).
CURRENT_ADAPTER_TEXTS CurrentAdapterTexts(const BYTE engineAddress[6], const std::string& description);
// The row selected when the dialog opens: with an adapter in use, the last row whose description
// equals the current adapter text byte for byte, else row 0; -1 for an empty list.
int InitialAdapterRow(const std::vector<ADAPTER_PROPERTIES>& entries, const BYTE engineAddress[6],
                      const std::string& currentAdapterText);
// Sorts by description byte for byte (upper case before lower); entries with equal descriptions
// keep the driver's order.
void SortAdapterEntries(std::vector<ADAPTER_PROPERTIES>* entries);

// The IPv4 default gateway of an interface in the text of /proc/net/route ("0.0.0.0" when it has
// none): the usable default route of the lowest metric, the first of equal ones.
std::string DefaultGatewayOf(const std::string& procNetRoute, const std::string& interfaceName);
// The system's IP configuration: every interface with an IPv4 address (getifaddrs), its gateway
// from routeFile. Empty when nothing can be read.
std::vector<IP_ADAPTER_ROW> LoadIpAdapterRows(const std::string& routeFile = "/proc/net/route");
// The IP row of an entry, its interface name compared without regard to case; nullptr when none.
const IP_ADAPTER_ROW* FindIpAdapterRow(const std::vector<IP_ADAPTER_ROW>& rows, const ADAPTER_PROPERTIES& entry);

// The dialog's model: the sorted entries (row i of the list shows entry i: the list is built from
// this one vector, so rows and entries can never part) and the IP configuration.
class CAdapterSelection {
public:
    // Lists the system's adapters and reads the IP configuration; FALSE with errorText when the
    // driver cannot list them (the list is then empty).
    BOOL Load(std::string* errorText, const CSysfsNetwork& sysfs = CSysfsNetwork());
    // Takes a list made elsewhere (tests, a fake system) and sorts it.
    void SetEntries(std::vector<ADAPTER_PROPERTIES> entries, std::vector<IP_ADAPTER_ROW> ipRows);

    const std::vector<ADAPTER_PROPERTIES>& Entries() const { return m_Entries; }
    int Count() const { return static_cast<int>(m_Entries.size()); }
    // The property rows of list row `row`; none for a row outside the list.
    std::vector<ADAPTER_PROPERTY_ROW> PropertyRows(int row) const;

private:
    std::vector<ADAPTER_PROPERTIES> m_Entries;
    std::vector<IP_ADAPTER_ROW> m_IpRows;
};
