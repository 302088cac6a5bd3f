#pragma once
// A capture document filled once with synthetic 60-byte TCP and UDP frames between 4093 hosts, for
// the benchmarks of the packet list and its operations.
#include <cstring>
#include <memory>
#include <vector>

#include "CaptureDocument.h"
#include "CaptureEngine.h"
#include "EtherTypes.h"
#include "IPProtocols.h"
#include "LocaleFormatter.h"

namespace bench_support {

inline void Put16(std::vector<BYTE>& b, unsigned v)
{
    b.push_back(static_cast<BYTE>(v >> 8));
    b.push_back(static_cast<BYTE>(v));
}

// Frame i, 60 bytes between two of `hosts` hosts: two thirds TCP to port 80, one third UDP to port 53.
inline std::vector<BYTE> MakeSyntheticFrame(unsigned i, unsigned hosts)
{
    const unsigned a = i % hosts;
    const unsigned b = (i * 7 + 3) % hosts;
    std::vector<BYTE> f = {0x00, 0x10, 0x00, 0x00, static_cast<BYTE>(b >> 8), static_cast<BYTE>(b),
                           0x00, 0x20, 0x00, 0x00, static_cast<BYTE>(a >> 8), static_cast<BYTE>(a)};
    const bool tcp = i % 3 != 0;
    Put16(f, ETHERTYPE_IPV4);
    const unsigned transport = tcp ? 20 : 8;
    f.push_back(0x45); f.push_back(0); Put16(f, 20 + transport); Put16(f, i); Put16(f, 0);
    f.push_back(64); f.push_back(static_cast<BYTE>(tcp ? IP_PROTOCOL_TCP : IP_PROTOCOL_UDP)); Put16(f, 0);
    f.push_back(10); f.push_back(1); f.push_back(static_cast<BYTE>(a >> 8)); f.push_back(static_cast<BYTE>(a));
    f.push_back(10); f.push_back(2); f.push_back(static_cast<BYTE>(b >> 8)); f.push_back(static_cast<BYTE>(b));
    if (tcp) {
        Put16(f, 40000 + a % 1000); Put16(f, 80); Put16(f, 0); Put16(f, i); Put16(f, 0); Put16(f, 0);
        f.push_back(0x50); f.push_back(0x18); Put16(f, 1000); Put16(f, 0); Put16(f, 0);
    } else {
        Put16(f, 40000 + a % 1000); Put16(f, 53); Put16(f, 8); Put16(f, 0);
    }
    f.resize(60, 0);
    return f;
}

// Frame i between two of 4093 hosts as a stored record.
inline std::vector<BYTE> MakeSyntheticRecord(unsigned i)
{
    const std::vector<BYTE> f = MakeSyntheticFrame(i, 4093);
    std::vector<BYTE> record(PACKET_RECORD_OVERHEAD + f.size(), 0);
    PACKET_RECORD header{};
    header.SequenceNumber = i + 1;
    header.Timestamp = 0x01D0000000000000ULL + i * 1000ULL;
    header.CapturedLength = static_cast<DWORD>(f.size());
    header.WireLength = static_cast<DWORD>(f.size());
    std::memcpy(record.data(), &header, sizeof(header));
    std::memcpy(record.data() + PACKET_RECORD_HEADER_SIZE, f.data(), f.size());
    return record;
}

// A loaded capture document of `frames` synthetic frames, stored and indexed.
struct SyntheticCapture {
    explicit SyntheticCapture(unsigned frames)
    {
        document = std::make_unique<CCaptureDocument>(CAPTURE_DOCUMENT_CONTEXT{&engine, nullptr, &formatter, nullptr});
        document->InitCaptureDocument();
        document->AllocatePacketIndex(QUEUE_ARRAY_GROWABLE);
        document->GetPacketStore().Recreate(frames / 1024 * 160, FALSE, 0);
        for (unsigned i = 0; i < frames; ++i) {
            std::vector<BYTE> record = MakeSyntheticRecord(i);
            if (document->GetPacketStore().Add(record.data(), static_cast<DWORD>(record.size()), PACKET_STORE_APPEND) <= 0)
                break;
            auto* stored = reinterpret_cast<PACKET_RECORD*>(record.data());
            document->AddPacket(stored, stored->CapturedLength);
        }
    }
    CCaptureEngine engine;
    CLocaleFormatter formatter{"C"};
    std::unique_ptr<CCaptureDocument> document;
};

}  // namespace bench_support
