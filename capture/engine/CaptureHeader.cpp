#include "CaptureHeader.h"

#include <unistd.h>

#include <cstring>

#include "FrameFacts.h"
#include "Packet.h"
#include "StatisticsRecords.h"

namespace {
constexpr size_t kCountersBegin = offsetof(CAPTURE_HEADER, FramesStored);
constexpr size_t kCountersEnd = offsetof(CAPTURE_HEADER, BufferKB);
constexpr size_t kCounterCount = (kCountersEnd - kCountersBegin) / sizeof(double);

double* Counters(CAPTURE_HEADER* header)
{
    return reinterpret_cast<double*>(reinterpret_cast<BYTE*>(header) + kCountersBegin);
}
}  // namespace

void InitCaptureHeader(CAPTURE_HEADER* header)
{
    std::memcpy(header->Tag, "QRX", 4);
    header->Format = CAPTURE_HEADER_FORMAT;
    header->Version = CAPTURE_HEADER_VERSION;
    char name[sizeof(header->ComputerName)] = {};
    if (gethostname(name, sizeof(name) - 1) == 0)
        std::memcpy(header->ComputerName, name, sizeof(name));
}

namespace {
// One frame counted: own says whether the adapter sent it, length is what it adds to the bytes.
void CountHeaderFrame(CAPTURE_HEADER* header, bool own, int destinationClass, double length)
{
    header->FramesStored += 1.0;
    header->BytesStored += length;

    if (destinationClass == DESTINATION_BROADCAST)
        (own ? header->BroadcastSent : header->BroadcastFromOthers) += 1.0;
    else if (destinationClass == DESTINATION_MULTICAST)
        (own ? header->MulticastSent : header->MulticastFromOthers) += 1.0;
    else
        (own ? header->UnicastSent : header->UnicastFromOthers) += 1.0;

    if (own) {
        header->FramesSent += 1.0;
        header->BytesSent += length;
    } else {
        header->FramesFromOthers += 1.0;
        header->BytesFromOthers += length;
    }
}

double HeaderLength(const CAPTURE_HEADER& header, CPacket* packet, UINT captured)
{
    if (header.HeadersOnly == 0)
        return captured;
    UINT offset = 0;
    packet->GetPayloadOffset(&offset);
    return offset;
}
}  // namespace

BOOL UpdateHeaderCounters(CAPTURE_HEADER* header, const BYTE adapterAddress[6], CPacket* packet)
{
    const BYTE* source = packet->GetSourceMAC();
    const bool own = source != nullptr && std::memcmp(source, adapterAddress, 6) == 0;
    CountHeaderFrame(header, own, DestinationClassOf(packet->GetDestinationMAC()),
                     HeaderLength(*header, packet, packet->GetCapturedLength()));
    return TRUE;
}

BOOL UpdateHeaderCounters(CAPTURE_HEADER* header, const BYTE adapterAddress[6], const FRAME_FACTS& facts)
{
    const bool own = facts.SourceMac != nullptr && IsSameMac(facts.SourceMac, adapterAddress);
    CountHeaderFrame(header, own, facts.DestinationClass, HeaderLength(*header, facts.Packet, facts.Captured));
    return TRUE;
}

void ClearHeaderCounters(CAPTURE_HEADER* header)
{
    const double bytesCounted = header->BytesCounted;
    ResetHeaderCounters(header);
    header->BytesCounted = bytesCounted;
}

void ResetHeaderCounters(CAPTURE_HEADER* header)
{
    std::memset(Counters(header), 0, kCountersEnd - kCountersBegin);
}

void AddHeaderCounters(CAPTURE_HEADER* to, const CAPTURE_HEADER& from)
{
    CAPTURE_HEADER copy = from;
    const double* source = Counters(&copy);
    double* target = Counters(to);
    for (size_t i = 0; i < kCounterCount; ++i)
        target[i] += source[i];
}

void CloseHeaderTimes(CAPTURE_HEADER* header, ULONGLONG stopTime)
{
    header->StopTime = stopTime;
    header->Duration = stopTime - header->StartTime + 1;
}
