#pragma once
// CPacketDriver's read into a deliver(const DRIVER_FRAME&) of the reader's own, for the readers that
// use it: libpcap's header stays out of everything else that includes the driver's.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <pcap/pcap.h>

#include "PacketDriver.h"
#include "PrefetchItemAhead.h"

void CPacketDriver::MakeFrame(const struct pcap_pkthdr* header, const unsigned char* bytes, bool nanoseconds,
                              DRIVER_FRAME* frame)
{
    constexpr ULONGLONG kEpochTicks = 116444736000000000ULL;
    // FILETIME ticks of the time stamp, whose fraction is nanoseconds or microseconds.
    const struct timeval& ts = header->ts;
    if (ts.tv_sec < 0) {
        frame->Timestamp = kEpochTicks;
    } else {
        const ULONGLONG fraction = static_cast<ULONGLONG>(ts.tv_usec < 0 ? 0 : ts.tv_usec);
        frame->Timestamp = static_cast<ULONGLONG>(ts.tv_sec) * 10000000ULL + kEpochTicks +
                           (nanoseconds ? fraction / 100 : fraction * 10);
    }
    frame->Data = bytes;
    const uint32_t captured = header->caplen > CAPTURE_SNAPSHOT_LENGTH ? CAPTURE_SNAPSHOT_LENGTH : header->caplen;
    const uint32_t wire = header->len < captured ? captured : header->len;
    // The two lengths in one store: the source copies them on as one 8-byte load, which two 4-byte
    // stores cannot hand their data to, so that it waited for them on every frame.
    static_assert(offsetof(DRIVER_FRAME, WireLength) == offsetof(DRIVER_FRAME, CapturedLength) + 4);
    const uint64_t lengths = captured | (static_cast<uint64_t>(wire) << 32);
    std::memcpy(reinterpret_cast<unsigned char*>(frame) + offsetof(DRIVER_FRAME, CapturedLength), &lengths,
                sizeof(lengths));
}

template <typename Deliver>
void CPacketDriver::OnPacket(unsigned char* user, const struct pcap_pkthdr* header, const unsigned char* bytes)
{
    auto* dispatch = reinterpret_cast<DISPATCH<Deliver>*>(user);
    // Past the last block's end the addresses still lie in the mapped ring, and a prefetch never
    // faults anyway.
    PrefetchItemAhead<0>(bytes, header->caplen, kRingReadAhead);
    DRIVER_FRAME frame;
    MakeFrame(header, bytes, dispatch->Nanoseconds, &frame);
    (*dispatch->To)(frame);
}

template <typename Deliver>
int CPacketDriver::ReadFrames(Deliver& deliver, int timeoutMs)
{
    int result = 0;
    if (!WaitForFrames(timeoutMs, &result))
        return result;
    DISPATCH<Deliver> dispatch{&deliver, m_NanosecondTimes};
    return Dispatch(&CPacketDriver::OnPacket<Deliver>, reinterpret_cast<unsigned char*>(&dispatch));
}
