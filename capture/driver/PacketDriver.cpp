#include "PacketDriver.h"

#include "CaptureCapabilities.h"

#include <net/if.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include <pcap/pcap.h>

namespace {
std::string DescriptionFor(const CSysfsNetwork& sysfs, const std::string& name, const char* pcapDescription)
{
    std::string text;
    if (pcapDescription != nullptr && pcapDescription[0] != '\0')
        text = pcapDescription;
    else
        text = sysfs.DriverName(name);
    text = CollapseDescription(text);
    return text.empty() ? "Unknown" : text;
}

}  // namespace

ULONGLONG KernelBufferBytesFor(ULONGLONG linkBitsPerSecond)
{
    const ULONGLONG fiftyMilliseconds = linkBitsPerSecond / 8 / 20;
    return std::clamp(fiftyMilliseconds, DRIVER_MIN_KERNEL_BUFFER_BYTES, DRIVER_MAX_KERNEL_BUFFER_BYTES);
}

BOOL EnumerateAdapters(std::vector<DRIVER_ADAPTER_INFO>* adapters, std::string* errorText, const CSysfsNetwork& sysfs)
{
    if (adapters == nullptr)
        return FALSE;
    adapters->clear();
    char errorBuffer[PCAP_ERRBUF_SIZE] = {};
    pcap_if_t* devices = nullptr;
    if (pcap_findalldevs(&devices, errorBuffer) != 0) {
        if (errorText != nullptr)
            *errorText = errorBuffer;
        return FALSE;
    }
    for (pcap_if_t* device = devices; device != nullptr; device = device->next) {
        // Pseudo-devices (any, nflog, nfqueue, dbus, bluetooth monitors) have no interface index.
        if (device->name == nullptr || if_nametoindex(device->name) == 0)
            continue;
        DRIVER_ADAPTER_INFO info;
        if (!sysfs.ReadAdapter(device->name, &info))
            info.ServiceName = device->name;
        info.Description = DescriptionFor(sysfs, device->name, device->description);
        if (device->description != nullptr)
            info.SystemDescription = CollapseDescription(device->description);
        adapters->push_back(std::move(info));
    }
    pcap_freealldevs(devices);
    return TRUE;
}

CPacketDriver::CPacketDriver(CSysfsNetwork sysfs)
    : m_Sysfs(std::move(sysfs)), m_BreakDescriptor(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
}

CPacketDriver::~CPacketDriver()
{
    Close();
    if (m_BreakDescriptor >= 0)
        close(m_BreakDescriptor);
}

void CPacketDriver::BreakWait()
{
    if (m_BreakDescriptor < 0)
        return;
    const uint64_t one = 1;
    // A full counter (never, in practice) still wakes the reader.
    [[maybe_unused]] const ssize_t written = write(m_BreakDescriptor, &one, sizeof(one));
}

BOOL CPacketDriver::Open(const char* serviceName, ULONGLONG bufferBytes)
{
    if (m_Capture != nullptr) {
        m_LastError = "The adapter " + m_Adapter.ServiceName + " is already open.";
        return FALSE;
    }
    m_LastError.clear();
    if (serviceName == nullptr || serviceName[0] == '\0' || if_nametoindex(serviceName) == 0) {
        m_LastError = std::string("There is no network interface named \"") + (serviceName ? serviceName : "") + "\".";
        return FALSE;
    }
    char errorBuffer[PCAP_ERRBUF_SIZE] = {};
    pcap_t* capture = pcap_create(serviceName, errorBuffer);
    if (capture == nullptr) {
        m_LastError = errorBuffer;
        return FALSE;
    }
    if (bufferBytes == 0) {
        DRIVER_ADAPTER_INFO link;
        bufferBytes = KernelBufferBytesFor(m_Sysfs.ReadAdapter(serviceName, &link) ? link.LinkSpeed : 0);
    }
    pcap_set_snaplen(capture, static_cast<int>(CAPTURE_SNAPSHOT_LENGTH));
    pcap_set_promisc(capture, 1);
    // Immediate mode means a slot of a page per frame (a ring of a few thousand frames) and a
    // wake-up per frame. Without it the kernel packs frames into large blocks (TPACKET_V3) and hands
    // a block over when it is full or the read timeout has passed.
    pcap_set_immediate_mode(capture, 0);
    pcap_set_timeout(capture, DRIVER_READ_TIMEOUT_MS);
    pcap_set_buffer_size(capture, static_cast<int>(bufferBytes));
    pcap_set_tstamp_precision(capture, PCAP_TSTAMP_PRECISION_NANO);
    const int status = pcap_activate(capture);
    if (status < 0) {
        const char* detail = pcap_geterr(capture);
        m_LastError = detail != nullptr && detail[0] != '\0' ? detail : pcap_statustostr(status);
        ULONGLONG effective = 0;
        if (ReadEffectiveCapabilities(&effective)) {
            const std::string missing = MissingCapabilityLine(effective);
            if (!missing.empty())
                m_LastError += "\n" + missing;
        }
        pcap_close(capture);
        return FALSE;
    }
    if (status > 0)  // a warning: the adapter works, perhaps without promiscuous mode
        m_LastError = pcap_geterr(capture);
    if (pcap_setnonblock(capture, 1, errorBuffer) != 0) {
        m_LastError = errorBuffer;
        pcap_close(capture);
        return FALSE;
    }
    m_Capture = capture;
    m_KernelBufferBytes = bufferBytes;
    m_MorePending = false;
    m_Descriptor = pcap_get_selectable_fd(capture);
    m_NanosecondTimes = pcap_get_tstamp_precision(capture) == PCAP_TSTAMP_PRECISION_NANO;
    if (!m_Sysfs.ReadAdapter(serviceName, &m_Adapter)) {
        m_Adapter = DRIVER_ADAPTER_INFO{};
        m_Adapter.ServiceName = serviceName;
    }
    // The interface's own type decides (libpcap gives loopback an Ethernet header of zeros too);
    // frames that do not come with Ethernet headers are never Ethernet, whatever it says.
    if (pcap_datalink(capture) != DLT_EN10MB)
        m_Adapter.Medium = DRIVER_MEDIUM_OTHER;
    m_Adapter.Description = DescriptionFor(m_Sysfs, serviceName, nullptr);
    // In the namespace of the capture: without the kernel's ethtool interface the collision and
    // deferral counters are not supported.
    m_MacStatistics.Open();
    return TRUE;
}

void CPacketDriver::Close()
{
    if (m_Capture == nullptr)
        return;
    pcap_close(m_Capture);
    m_MacStatistics.Close();
    m_Capture = nullptr;
    m_Descriptor = -1;
    m_KernelBufferBytes = 0;
    m_Adapter = DRIVER_ADAPTER_INFO{};
}

bool CPacketDriver::WaitForFrames(int timeoutMs, int* result)
{
    *result = 0;
    if (m_Capture == nullptr) {
        m_LastError = "The adapter is not open.";
        *result = -1;
        return false;
    }
    if (m_Descriptor < 0 || m_MorePending)
        return true;
    // Without the break descriptor nothing could end a long wait: it is cut to the driver's own.
    const int wait = timeoutMs < 0 ? 0 : m_BreakDescriptor >= 0 ? timeoutMs : std::min(timeoutMs, DRIVER_READ_TIMEOUT_MS);
    pollfd waitFor[2] = {{m_Descriptor, POLLIN, 0}, {m_BreakDescriptor, POLLIN, 0}};
    const int ready = poll(waitFor, m_BreakDescriptor >= 0 ? 2 : 1, wait);
    if (ready < 0 && errno != EINTR) {
        m_LastError = std::string("Waiting for frames failed: ") + std::strerror(errno);
        *result = -1;
        return false;
    }
    if (ready > 0 && (waitFor[1].revents & POLLIN) != 0) {
        uint64_t count = 0;
        [[maybe_unused]] const ssize_t taken = read(m_BreakDescriptor, &count, sizeof(count));
        return false;
    }
    return ready > 0;
}

int CPacketDriver::Dispatch(pcap_handler handler, unsigned char* user)
{
    const int count = pcap_dispatch(m_Capture, DRIVER_READ_MAX_FRAMES, handler, user);
    m_MorePending = count >= DRIVER_READ_MAX_FRAMES;
    if (count == PCAP_ERROR_BREAK)
        return 0;
    if (count < 0) {
        m_LastError = pcap_geterr(m_Capture);
        return -1;
    }
    return count;
}

BOOL CPacketDriver::GetDropCounts(DRIVER_DROP_COUNTS* counts)
{
    if (m_Capture == nullptr || counts == nullptr)
        return FALSE;
    pcap_stat statistics{};
    if (pcap_stats(m_Capture, &statistics) != 0) {
        m_LastError = pcap_geterr(m_Capture);
        return FALSE;
    }
    counts->Received = statistics.ps_recv;
    counts->Dropped = statistics.ps_drop;
    counts->InterfaceDropped = statistics.ps_ifdrop;
    return TRUE;
}

BOOL CPacketDriver::QueryOid(uint32_t oid, uint32_t* value) const
{
    DRIVER_COUNTER counter{};
    if (m_Capture == nullptr || !DriverCounterOfOid(oid, &counter))
        return FALSE;
    MAC_STATISTIC statistic{};
    if (MacStatisticOfCounter(counter, &statistic)) {
        // The driver's MAC statistics where it keeps them; late collisions have a sysfs figure besides.
        MAC_STATISTICS statistics;
        if (value != nullptr && m_MacStatistics.Read(m_Adapter.ServiceName, &statistics) &&
            statistics.Present[statistic]) {
            *value = static_cast<uint32_t>(statistics.Value[statistic]);
            return TRUE;
        }
        if (counter != DRIVER_COUNTER_LATE_COLLISIONS)
            return FALSE;
    }
    return m_Sysfs.ReadCounter(m_Adapter.ServiceName, counter, value);
}
