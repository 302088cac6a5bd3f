#pragma once
// Capture files of real frames for the benchmarks: the Ethernet frames of the shared corpus's
// captures (all formats) one after the other, over and over, their times rising by 50 to 250
// microseconds a frame from 1 March 2023, as libpcap or pcapng files of any number of frames.
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "CaptureFileReader.h"
#include "CorpusFiles.h"
#include "FrameCopyTable.h"
#include "PacketRecord.h"
#include "WiretapLibrary.h"

constexpr uint32_t kPcapSnapshot = 262144;

// The Ethernet frames of the corpus's captures, whole, in file order (files by name).
inline std::vector<std::vector<BYTE>> CorpusFrames()
{
    InitWiretapLibrary();
    const std::string dir = CorpusFilesDir();
    std::vector<std::string> names;
    if (DIR* folder = opendir(dir.c_str())) {
        while (const dirent* entry = readdir(folder))
            if (entry->d_name[0] != '.')
                names.emplace_back(entry->d_name);
        closedir(folder);
    }
    std::sort(names.begin(), names.end());
    std::vector<std::vector<BYTE>> frames;
    alignas(8) BYTE buffer[MAX_PACKET_RECORD_SIZE + 8];
    auto* record = reinterpret_cast<PACKET_RECORD*>(buffer);
    for (const std::string& name : names) {
        int error = 0;
        CAPTURE_FILE* file = OpenCaptureFile((dir + name).c_str(), &error, 0);
        if (file == nullptr)
            continue;
        while (IsEthernetCaptureFile(file) && ReadCaptureFile(file, &error, nullptr, record)) {
            CFrameCopyRef copy = CFrameCopyRef::Adopt(record->FrameCopy);
            DWORD length = record->CapturedLength;
            const BYTE* bytes = record->InlineFrame();
            if (copy)
                bytes = CFrameCopyTable::Instance().Data(record->FrameCopy, &length);
            if (bytes != nullptr && length > 0)
                frames.emplace_back(bytes, bytes + length);
        }
        CloseCaptureFile(file);
    }
    return frames;
}

inline void PutLE32(std::vector<BYTE>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<BYTE>(v >> (8 * i)));
}

// The corpus file's formats. SmallFramesPcap holds another mix of the same frames: the short ones
// repeated more often than the long ones (a mean under 300 bytes), where what the load keeps per frame
// weighs more than the frame bytes; and 25 of its records store 4 bytes more than their wire length
// (one frame of one real capture is like that), which the own reader reads as the wiretap library does.
enum class CorpusFormat { Pcap = 0, Pcapng = 1, PcapngForWiretap = 2, SmallFramesPcap = 3 };

// The mean frame length of the small-frame mix stays under this.
constexpr double kSmallMixMeanBelow = 300;
constexpr unsigned kRecordsBeyondTheWire = 25;

// Which frames, in which order, the small-frame mix repeats: each frame of the corpus as often as
// its length allows, the longest ones thinned out until the mean is under kSmallMixMeanBelow.
inline std::vector<size_t> SmallFramesOrder(const std::vector<std::vector<BYTE>>& frames)
{
    std::vector<size_t> order;
    for (unsigned thinning = 1; thinning <= 1024; thinning *= 2) {
        order.clear();
        double bytes = 0;
        for (size_t j = 0; j < frames.size(); ++j) {
            const size_t length = frames[j].size();
            const unsigned times = length <= 128 ? 3 : length <= 512 ? 2 : length <= 1024 ? 1 : j % thinning == 0 ? 1 : 0;
            for (unsigned t = 0; t < times; ++t) {
                order.push_back(j);
                bytes += static_cast<double>(length);
            }
        }
        if (!order.empty() && bytes / static_cast<double>(order.size()) < kSmallMixMeanBelow)
            break;
    }
    return order;
}

// Writes `count` real frames in a format to `path` (through a temporary file beside it, renamed
// once whole): the corpus's frames over and over, their times rising. The same frames and times in
// every format. false when the corpus is missing or the file cannot be written.
inline bool WriteCorpusCapture(const std::string& path, CorpusFormat format, unsigned count)
{
    const bool pcapng = format == CorpusFormat::Pcapng || format == CorpusFormat::PcapngForWiretap;
    const std::vector<std::vector<BYTE>> frames = CorpusFrames();
    if (frames.empty())
        return false;
    std::vector<size_t> order;
    if (format == CorpusFormat::SmallFramesPcap)
        order = SmallFramesOrder(frames);
    if (order.empty())
        for (size_t j = 0; j < frames.size(); ++j)
            order.push_back(j);
    const std::string partial = path + "." + std::to_string(getpid());
    FILE* out = std::fopen(partial.c_str(), "wb");
    if (out == nullptr)
        return false;
    std::vector<BYTE> bytes;
    if (pcapng) {
        // Section header (byte order magic, version 1.0, section length unknown), then one Ethernet
        // interface with microsecond times.
        for (uint32_t v : {0x0A0D0D0Au, 28u, 0x1A2B3C4Du, 0x00000001u, 0xFFFFFFFFu, 0xFFFFFFFFu, 28u})
            PutLE32(bytes, v);
        if (format == CorpusFormat::Pcapng) {
            for (uint32_t v : {1u, 20u, 1u, kPcapSnapshot, 20u})
                PutLE32(bytes, v);
        } else {
            // A time offset option of 0 (8 bytes), then the end of options.
            for (uint32_t v : {1u, 36u, 1u, kPcapSnapshot, 14u | 8u << 16, 0u, 0u, 0u, 36u})
                PutLE32(bytes, v);
        }
    } else {
        PutLE32(bytes, 0xA1B2C3D4);
        PutLE32(bytes, 0x00040002);  // version 2.4
        PutLE32(bytes, 0);
        PutLE32(bytes, 0);
        PutLE32(bytes, kPcapSnapshot);
        PutLE32(bytes, 1);  // Ethernet
    }
    // Times rise by 50 to 250 microseconds a frame from 1 March 2023.
    uint64_t micros = 1677628800ULL * 1000000ULL;
    for (unsigned i = 0; i < count; ++i) {
        const std::vector<BYTE>& frame = frames[order[i % order.size()]];
        const auto length = static_cast<uint32_t>(frame.size());
        // The small-frame mix's records that store more than the wire carried, spread over the file.
        const bool beyondTheWire = format == CorpusFormat::SmallFramesPcap && length > 4 &&
                                   count >= kRecordsBeyondTheWire &&
                                   i % (count / kRecordsBeyondTheWire) == count / kRecordsBeyondTheWire / 2;
        const uint32_t wire = beyondTheWire ? length - 4 : length;
        micros += 50 + (i * 2654435761u) % 201;
        if (pcapng) {
            const uint32_t padded = (length + 3) & ~3u;
            PutLE32(bytes, 6);  // enhanced packet block
            PutLE32(bytes, 32 + padded);
            PutLE32(bytes, 0);
            PutLE32(bytes, static_cast<uint32_t>(micros >> 32));
            PutLE32(bytes, static_cast<uint32_t>(micros));
            PutLE32(bytes, length);
            PutLE32(bytes, length);
            bytes.insert(bytes.end(), frame.begin(), frame.end());
            bytes.insert(bytes.end(), padded - length, 0);
            PutLE32(bytes, 32 + padded);
        } else {
            PutLE32(bytes, static_cast<uint32_t>(micros / 1000000));
            PutLE32(bytes, static_cast<uint32_t>(micros % 1000000));
            PutLE32(bytes, length);
            PutLE32(bytes, wire);
            bytes.insert(bytes.end(), frame.begin(), frame.end());
        }
        if (bytes.size() > (32 << 20)) {
            std::fwrite(bytes.data(), 1, bytes.size(), out);
            bytes.clear();
        }
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    if (std::fclose(out) != 0 || !written || rename(partial.c_str(), path.c_str()) != 0) {
        unlink(partial.c_str());
        return false;
    }
    return true;
}
