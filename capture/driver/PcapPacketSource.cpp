#include "PcapPacketSource.h"

#include "PacketDriverRead.h"

#include <algorithm>
#include <cstdint>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <net/if.h>
#include <net/if_arp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

CPcapPacketSource::CPcapPacketSource(CSysfsNetwork sysfs) : m_Sysfs(sysfs), m_Driver(sysfs) {}

int CPcapPacketSource::MediumOf(int32_t driverMedium)
{
    if (driverMedium == DRIVER_MEDIUM_802_3)
        return NDIS_MEDIUM_802_3;
    if (driverMedium == DRIVER_MEDIUM_UNKNOWN)
        return NDIS_MEDIUM_UNKNOWN;
    // Any other link: the engine refuses it as not Ethernet.
    return NDIS_MEDIUM_WAN;
}

BOOL CPcapPacketSource::Enumerate(std::vector<SOURCE_ADAPTER>* adapters)
{
    if (adapters == nullptr)
        return FALSE;
    std::vector<DRIVER_ADAPTER_INFO> found;
    std::string errorText;
    if (!EnumerateAdapters(&found, &errorText, m_Sysfs))
        return FALSE;
    for (const DRIVER_ADAPTER_INFO& info : found) {
        SOURCE_ADAPTER adapter;
        adapter.Name = info.ServiceName;
        adapter.Description = info.Description;
        std::memcpy(adapter.Address, info.Address, 6);
        adapter.AddressValid = info.AddressValid;
        adapter.LinkSpeed = info.LinkSpeed;
        adapter.Mtu = info.Mtu;
        adapter.Medium = MediumOf(info.Medium);
        adapters->push_back(adapter);
    }
    return TRUE;
}

BOOL CPcapPacketSource::Open(const char* name, SOURCE_ERROR* error)
{
    SOURCE_ERROR ignored;
    SOURCE_ERROR& out = error != nullptr ? *error : ignored;
    m_Sequence = m_DropsNumbered = 0;
    {
        std::lock_guard<std::mutex> guard(m_DropMutex);
        m_Dropped = 0;
        m_InterfaceDropped = 0;
        m_LastDropped = m_LastInterfaceDropped = 0;
    }
    // An interface that sysfs names as another link than Ethernet opens as WAN whatever libpcap says,
    // and no frame of it is read: it gets the least ring.
    DRIVER_ADAPTER_INFO link;
    const bool unread = name != nullptr && m_Sysfs.ReadAdapter(name, &link) && link.Medium == DRIVER_MEDIUM_OTHER;
    if (m_Driver.Open(name, unread ? DRIVER_UNREAD_KERNEL_BUFFER_BYTES : 0)) {
        out = SOURCE_ERROR{};
        m_Medium = MediumOf(m_Driver.Adapter().Medium);
        m_AddressValid = m_Driver.Adapter().AddressValid;
        std::memcpy(m_Address, m_Driver.Adapter().Address, 6);
        if (m_Medium == NDIS_MEDIUM_UNKNOWN || !m_AddressValid)
            AskInterface(name);
        return TRUE;
    }
    out.Text = m_Driver.LastError();
    if (out.Text.rfind("There is no network interface", 0) == 0) {
        out.Failure = SOURCE_OPEN_FAILURE::NoSuchInterface;
        out.Code = ENODEV;
    } else if (out.Text.find("ermission") != std::string::npos || out.Text.find("not permitted") != std::string::npos ||
               out.Text.find("CAP_NET") != std::string::npos) {
        out.Failure = SOURCE_OPEN_FAILURE::PermissionDenied;
        out.Code = EPERM;
    } else {
        out.Failure = SOURCE_OPEN_FAILURE::Other;
        out.Code = EIO;
    }
    return FALSE;
}

void CPcapPacketSource::AskInterface(const char* name)
{
    const int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (s < 0)
        return;
    ifreq request{};
    std::snprintf(request.ifr_name, sizeof(request.ifr_name), "%s", name);
    if (ioctl(s, SIOCGIFHWADDR, &request) == 0) {
        const bool ethernet = request.ifr_hwaddr.sa_family == ARPHRD_ETHER;
        if (m_Medium == NDIS_MEDIUM_UNKNOWN)
            m_Medium = ethernet ? NDIS_MEDIUM_802_3 : NDIS_MEDIUM_WAN;
        if (!m_AddressValid && ethernet) {
            std::memcpy(m_Address, request.ifr_hwaddr.sa_data, 6);
            m_AddressValid = TRUE;
        }
    }
    close(s);
}

void CPcapPacketSource::Close()
{
    std::lock_guard<std::mutex> guard(m_DropMutex);
    m_Driver.Close();
}

BOOL CPcapPacketSource::GetMedium(int* medium)
{
    if (medium == nullptr || !m_Driver.IsOpen())
        return FALSE;
    *medium = m_Medium;
    return *medium != NDIS_MEDIUM_UNKNOWN;
}

BOOL CPcapPacketSource::GetAddress(BYTE out[6])
{
    if (out == nullptr || !m_Driver.IsOpen() || !m_AddressValid)
        return FALSE;
    std::memcpy(out, m_Address, 6);
    return TRUE;
}

BOOL CPcapPacketSource::GetLinkSpeed(ULONGLONG* bitsPerSecond)
{
    if (bitsPerSecond == nullptr || !m_Driver.IsOpen())
        return FALSE;
    *bitsPerSecond = m_Driver.Adapter().LinkSpeed;
    return *bitsPerSecond != 0;
}

BOOL CPcapPacketSource::GetDescription(std::string* out)
{
    if (out == nullptr || !m_Driver.IsOpen())
        return FALSE;
    *out = m_Driver.Adapter().Description;
    return TRUE;
}

BOOL CPcapPacketSource::SetPromiscuous(BOOL)
{
    return m_Driver.IsOpen() ? TRUE : FALSE;
}

void CPcapPacketSource::RefreshDrops()
{
    DRIVER_DROP_COUNTS counts{};
    if (!m_Driver.GetDropCounts(&counts))
        return;
    // The library's counts are 32-bit and run on; their differences (modulo 2^32) are added.
    m_Dropped.fetch_add(static_cast<uint32_t>(counts.Dropped - m_LastDropped));
    m_InterfaceDropped += static_cast<uint32_t>(counts.InterfaceDropped - m_LastInterfaceDropped);
    m_LastDropped = counts.Dropped;
    m_LastInterfaceDropped = counts.InterfaceDropped;
}

int CPcapPacketSource::Read(SOURCE_FRAME_HANDLER handler, void* context, DWORD timeoutMs, SOURCE_ERROR* error)
{
    if (handler == nullptr || !m_Driver.IsOpen()) {
        if (error != nullptr)
            *error = SOURCE_ERROR{SOURCE_OPEN_FAILURE::None, EBADF, "The adapter is not open."};
        return SOURCE_READ_ERROR;
    }
    // Frames counted lost since the last read are passed over by the numbering: the next frame shows
    // the gap. The count itself is asked for by the timer, never per read.
    const ULONGLONG dropped = m_Dropped.load();
    m_Sequence += dropped - m_DropsNumbered;
    m_DropsNumbered = dropped;

    // A quiet link's read waits the whole time: frames wake it (the kernel hands a partly filled
    // block over after DRIVER_READ_TIMEOUT_MS) and so does BreakRead, so an idle receive thread
    // sleeps out the whole wait rather than waking twenty times a second.
    const int wait = static_cast<int>(std::min<DWORD>(timeoutMs, INT32_MAX));
    // Each frame is numbered and handed on inside the driver's own callback; the number runs on in a
    // copy that the read keeps where the compiler can, and is written back at its end.
    struct Deliver {
        SOURCE_FRAME_HANDLER Handler;
        void* Context;
        ULONGLONG Sequence;
        void operator()(const DRIVER_FRAME& driverFrame)
        {
            SOURCE_FRAME frame;
            frame.SequenceNumber = ++Sequence;
            frame.Timestamp = driverFrame.Timestamp;
            frame.CapturedLength = driverFrame.CapturedLength;
            frame.WireLength = driverFrame.WireLength;
            frame.Data = driverFrame.Data;
            Handler(Context, frame);
        }
    } deliver{handler, context, m_Sequence};
    const int count = m_Driver.ReadFrames(deliver, wait);
    m_Sequence = deliver.Sequence;
    if (count < 0) {
        if (error != nullptr)
            *error = SOURCE_ERROR{SOURCE_OPEN_FAILURE::None, EIO, m_Driver.LastError()};
        return SOURCE_READ_ERROR;
    }
    return count;
}

BOOL CPcapPacketSource::GetDropCounts(ULONGLONG* dropped, ULONGLONG* interfaceDropped)
{
    std::lock_guard<std::mutex> guard(m_DropMutex);
    if (!m_Driver.IsOpen())
        return FALSE;
    RefreshDrops();
    if (dropped != nullptr)
        *dropped = m_Dropped;
    if (interfaceDropped != nullptr)
        *interfaceDropped = m_InterfaceDropped;
    return TRUE;
}

BOOL CPcapPacketSource::ReadErrorCounter(int counter, DWORD* value)
{
    if (value == nullptr || counter < 0 || counter >= DRIVER_COUNTER_COUNT)
        return FALSE;
    uint32_t read = 0;
    if (!m_Driver.QueryOid(DRIVER_COUNTER_OIDS[counter], &read))
        return FALSE;
    *value = read;
    return TRUE;
}
