#pragma once
// Frames, records, a recording capture document and temporary folders for the capture tests.
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "CaptureDocumentInterface.h"
#include "CaptureFilterProfile.h"
#include "FrameCopyTable.h"
#include "Packet.h"
#include "PacketRecord.h"
#include "QueueArray.h"
#include "packet/PacketFrames.h"
#include "support/TempFolder.h"

namespace capture_test {

using packet_test::Bytes;
using packet_test::FrameBuilder;

inline const BYTE kAdapter[6] = {0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB};  // the builders' source MAC

// A record as the frame queue carries it: header, up to 2048 frame bytes and the trailing byte; a
// longer frame gets an out-of-line copy with one reference, which the record's taker owns.
class QueuedRecord {
public:
    explicit QueuedRecord(const Bytes& frame, ULONGLONG timestamp = 0x01D0000000000000ULL)
    {
        const DWORD captured = static_cast<DWORD>(frame.size());
        m_Storage.assign(MAX_PACKET_RECORD_SIZE + 8, 0);
        PACKET_RECORD* record = Record();
        record->Timestamp = timestamp;
        record->CapturedLength = captured;
        record->WireLength = captured;
        const DWORD inlineBytes = captured < MAX_INLINE_FRAME_LENGTH ? captured : MAX_INLINE_FRAME_LENGTH;
        if (inlineBytes > 0)
            std::memcpy(record->InlineFrame(), frame.data(), inlineBytes);
        if (captured > MAX_INLINE_FRAME_LENGTH)
            record->FrameCopy = CFrameCopyRef::Create(frame.data(), captured).Detach();
    }
    PACKET_RECORD* Record() { return reinterpret_cast<PACKET_RECORD*>(m_Storage.data()); }
    DWORD Length() { return StoredRecordSize(Record()->CapturedLength); }

private:
    Bytes m_Storage;
};

// A frame as the capture filter and the start trigger see it: a queued record with a packet attached.
struct Attached {
    explicit Attached(const Bytes& frame) : queued(frame) { packet.Attach(0, queued.Record(), static_cast<int>(queued.Length()), 0); }
    QueuedRecord queued;
    CPacket packet;
};

// An Ethernet II IPv4 UDP frame of exactly `size` bytes (at least 42).
inline Bytes UdpFrame(size_t size, unsigned sourcePort = 5000, unsigned destinationPort = 5001)
{
    const unsigned data = static_cast<unsigned>(size - 42);
    FrameBuilder b;
    b.Ethernet(0x0800).IPv4(17, 8 + data).Udp(sourcePort, destinationPort, data).Fill(data, 0x5A);
    return b.Get();
}

inline Bytes TcpFrame(size_t dataLength, unsigned sourcePort = 40000, unsigned destinationPort = 80)
{
    FrameBuilder b;
    b.Ethernet(0x0800).IPv4(6, 20 + static_cast<unsigned>(dataLength)).Tcp(sourcePort, destinationPort).Fill(dataLength, 0x41);
    return b.Get();
}

inline Bytes ArpFrame()
{
    FrameBuilder b;
    b.Ethernet(0x0806).U16(1).U16(0x0800).U8(6).U8(4).U16(1).Fill(20, 0x11).Fill(18, 0);
    return b.Get();
}

// A profile that lets every frame through: no rules, no switches, every protocol row on.
inline CAPTURE_FILTER_PROFILE OpenProfile()
{
    CAPTURE_FILTER_PROFILE profile{};
    for (DWORD& flag : profile.ProtocolFlags)
        flag = 1;
    profile.Buffer.Mode = 1;
    return profile;
}

// Records what the processing thread tells the document; the statistics thread is the test itself.
class RecordingDocument : public ICaptureDocument {
public:
    // The queue the program's document keeps: a kernel ring's worth of frames.
    RecordingDocument() { m_Queue.AllocateBytes(DOCUMENT_FRAME_QUEUE_BYTES); }
    ~RecordingDocument() override { DrainQueue(); }

    void AddPacket(PACKET_RECORD* record, UINT storedLength) override
    {
        Sequence.push_back(ULONGLONG{record->SequenceNumber});
        StoredLengths.push_back(storedLength);
    }
    void PostStopCapture() override { ++StopPosts; }
    void SetModifiedFlag() override { ++ModifiedCalls; }
    CQueue* GetFrameQueue() override { return &m_Queue; }

    // Takes every queued record as the statistics thread would, giving back its copy's reference.
    size_t DrainQueue()
    {
        alignas(8) BYTE buffer[MAX_PACKET_RECORD_SIZE + 8];
        auto* record = reinterpret_cast<PACKET_RECORD*>(buffer);
        DWORD length = 0;
        size_t taken = 0;
        while (m_Queue.Get(&length, record)) {
            CFrameCopyRef::Adopt(record->FrameCopy).Reset();
            ++taken;
        }
        return taken;
    }

    std::vector<ULONGLONG> Sequence;
    std::vector<UINT> StoredLengths;
    std::atomic<int> StopPosts{0};
    int ModifiedCalls = 0;

private:
    CQueue m_Queue;
};

// The capture tests' folders carry their own prefix, so that one left behind says who made it.
class TempFolder : public test_support::TempFolder {
public:
    TempFolder() : test_support::TempFolder("zelna-capture") {}
};

inline Bytes ReadFile(const std::string& path)
{
    Bytes out;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        BYTE chunk[65536];
        size_t n;
        while ((n = std::fread(chunk, 1, sizeof(chunk), f)) > 0)
            out.insert(out.end(), chunk, chunk + n);
        std::fclose(f);
    }
    return out;
}

}  // namespace capture_test
