#pragma once
// The live packet source: one network interface through the libpcap driver layer, its properties
// from /sys/class/net. Frames are numbered from 1 on; frames the kernel dropped for want of buffer
// space advance the number before the next frame read after the drops were counted (the timer
// counts them once a second), so that the receive path sees the gap.
#include <atomic>
#include <mutex>

#include "PacketDriver.h"
#include "PacketSource.h"
#include "SysfsNetwork.h"

class CPcapPacketSource : public IPacketSource {
public:
    explicit CPcapPacketSource(CSysfsNetwork sysfs = CSysfsNetwork());

    BOOL Enumerate(std::vector<SOURCE_ADAPTER>* adapters) override;
    BOOL Open(const char* name, SOURCE_ERROR* error) override;
    void Close() override;
    BOOL IsOpen() const override { return m_Driver.IsOpen(); }

    BOOL GetMedium(int* medium) override;
    BOOL GetAddress(BYTE out[6]) override;
    BOOL GetLinkSpeed(ULONGLONG* bitsPerSecond) override;
    BOOL GetDescription(std::string* out) override;
    // The driver opens every interface promiscuous; switching it off is not offered by the library
    // without reopening, so the request is accepted as it stands.
    BOOL SetPromiscuous(BOOL on) override;

    int Read(SOURCE_FRAME_HANDLER handler, void* context, DWORD timeoutMs, SOURCE_ERROR* error) override;
    void BreakRead() override { m_Driver.BreakWait(); }

    // Asks the kernel; callable on any thread while the source is open, reads go on meanwhile.
    BOOL GetDropCounts(ULONGLONG* dropped, ULONGLONG* interfaceDropped) override;
    ULONGLONG GetKernelBufferBytes() const override { return m_Driver.KernelBufferBytes(); }
    BOOL ReadErrorCounter(int counter, DWORD* value) override;

    // Maps the driver's medium onto the adapter's medium codes.
    static int MediumOf(int32_t driverMedium);

private:
    // Brings the 64-bit drop totals up to date from the driver's 32-bit counts; under m_DropMutex.
    void RefreshDrops();
    // What sysfs could not tell (its view belongs to the namespace it was mounted in, not to the
    // opening thread's): the hardware address and type, asked of the interface itself.
    void AskInterface(const char* name);

    CSysfsNetwork m_Sysfs;
    CPacketDriver m_Driver;
    ULONGLONG m_Sequence = 0;       // the reading thread's
    ULONGLONG m_DropsNumbered = 0;  // drops already passed over by the numbering; the reading thread's
    std::mutex m_DropMutex;         // one asker of the kernel at a time; guards the four below
    std::atomic<ULONGLONG> m_Dropped{0};
    ULONGLONG m_InterfaceDropped = 0;
    uint32_t m_LastDropped = 0;
    uint32_t m_LastInterfaceDropped = 0;
    int m_Medium = NDIS_MEDIUM_UNKNOWN;
    BOOL m_AddressValid = FALSE;
    BYTE m_Address[6] = {};
};
