// A file written by capture to disk loads back as it was captured: the writer and the loader agree
// on the own format, long frames included, and a file of a series keeps the numbers of its frames.
#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <utility>

#include "CaptureFileTestSupport.h"
#include "Diagnosis.h"
#include "PacketStoreIndex.h"
#include "capturectl/DiskCaptureRig.h"

TEST(DiskCaptureFileLoad, WhatCaptureToDiskWroteLoadsFrameForFrame)
{
    capture_files_test::TempFolder folder;
    const std::string path = folder.File("disk.zcf");
    std::vector<capture_test::Bytes> sent;
    const ULONGLONG start = capture_test::DiskRig::kStart;
    {
        capture_test::DiskRig rig(capture_test::SingleFileProfile(path), 4096);
        ASSERT_TRUE(rig.Start(4096));
        ULONGLONG time = start;
        for (size_t size : {60u, 1514u, 2078u, 9000u, 64u, 590u}) {
            capture_test::Bytes frame = capture_test::UdpFrame(size);
            frame.back() = static_cast<BYTE>(size);
            sent.push_back(frame);
            rig.Feed(frame, time += 10);
        }
        rig.clock = time + 10;
        ASSERT_TRUE(rig.Stop()) << rig.disk.GetErrorText();
    }

    capture_files_test::FileDocument loaded;
    const CAPTURE_LOAD_RESULT result = loaded.Load(path);
    ASSERT_EQ(result.Outcome, CaptureLoadOutcome::Loaded) << result.Message;
    EXPECT_FALSE(result.Foreign);
    EXPECT_FALSE(result.Partial);
    const auto frames = capture_files_test::StoredFrames(loaded.Get());
    ASSERT_EQ(frames.size(), sent.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].Bytes, sent[i]) << i;
        EXPECT_EQ(frames[i].Timestamp, start + 10 * (i + 1)) << i;
    }
    CAPTURE_HEADER header{};
    ASSERT_TRUE(loaded->GetCaptureHeader(&header));
    EXPECT_EQ(header.FramesStored, 6.0);
    EXPECT_EQ(loaded->GetCaptureStartTime(), header.StartTime);
}

// A file of a series goes on with the numbers of the file before it and keeps the buffer size of the
// capture that wrote it (a circular one here): loaded, its header still says 2048 KB, and each of its
// packets is found in the store by its number, the first one too.
TEST(DiskCaptureFileLoad, AFileOfASeriesKeepsItsNumbersAndItsCapturesBuffer)
{
    capture_files_test::TempFolder folder;
    const std::string base = folder.File("net");
    {
        // Three frames of 1000 bytes a file.
        CAPTURE_FILTER_PROFILE profile = capture_test::SeriesProfile(base, NEW_FILE_KILOBYTES, 4, 10);
        profile.Buffer.Mode = 0;
        capture_test::DiskRig rig(profile, 2048);
        ASSERT_TRUE(rig.Start(2048));
        for (int i = 0; i < 7; ++i)
            rig.Feed(capture_test::UdpFrame(1000), capture_test::DiskRig::kStart + static_cast<ULONGLONG>(i));
        ASSERT_TRUE(rig.Stop()) << rig.disk.GetErrorText();
    }

    capture_files_test::FileDocument loaded;
    ASSERT_EQ(loaded.Load(SeriesFileName(base, 2)).Outcome, CaptureLoadOutcome::Loaded);
    CAPTURE_HEADER header{};
    ASSERT_TRUE(loaded->GetCaptureHeader(&header));
    EXPECT_EQ(header.BufferKB, 2048u);
    EXPECT_EQ(header.BufferBytes, 2048u * 1024);
    EXPECT_EQ(header.BufferMode, 1u) << "a loaded file is always a linear store";
    EXPECT_EQ(header.FramesStored, 3.0);
    CPacketArray& store = loaded->GetPacketStore();
    for (ULONGLONG number = 1; number <= 7; ++number) {
        const DWORD expected = number >= 4 && number <= 6 ? static_cast<DWORD>(number - 4) : PACKET_NOT_STORED;
        EXPECT_EQ(FindStoredPacket(store, header.FramesStored, number), expected) << number;
    }
}

// The diagnosis of a file of a series names its frames by the numbers the file gives them, which
// the packet list shows and the selection and Show Packet look up: file 2 holds packets 4 to 6,
// whose events name 4 to 6 (not their places 1 to 3), on the loading thread and with helpers.
TEST(DiskCaptureFileLoad, AFileOfASeriesNamesItsFramesInItsDiagnosisByTheirOwnNumbers)
{
    capture_files_test::TempFolder folder;
    const std::string base = folder.File("net");
    constexpr ULONGLONG kStart = 0x01D9000000000000ULL;
    constexpr ULONGLONG kMs = 10000;
    {
        // Three frames of 1000 bytes a file.
        capture_test::DiskRig rig(capture_test::SeriesProfile(base, NEW_FILE_KILOBYTES, 4, 10), 2048);
        ASSERT_TRUE(rig.Start(2048));
        // Packet 4: a broken IPv4 header checksum; packets 4 to 6 one TCP connection whose window
        // closes at 5 and stays closed past the threshold (250 ms) at 6.
        auto segment = [](BYTE seq, bool closed) {
            capture_test::Bytes frame = capture_test::TcpFrame(1000 - 54, 40000, 5555);
            frame[41] = seq;  // the sequence number's low byte
            if (closed)
                frame[48] = frame[49] = 0;
            return frame;
        };
        capture_test::Bytes broken = segment(1, false);
        broken[24] ^= 0xFF;
        const std::pair<capture_test::Bytes, ULONGLONG> frames[] = {
            {capture_test::UdpFrame(1000), kStart},     {capture_test::UdpFrame(1000), kStart + 1},
            {capture_test::UdpFrame(1000), kStart + 2}, {broken, kStart + 10 * kMs},
            {segment(2, true), kStart + 20 * kMs},      {segment(3, true), kStart + 320 * kMs},
        };
        for (const auto& [frame, time] : frames)
            rig.Feed(frame, time);
        ASSERT_TRUE(rig.Stop()) << rig.disk.GetErrorText();
    }

    for (const CaptureLoadThreads threads : {CaptureLoadThreads::One, CaptureLoadThreads::Helpers}) {
        SCOPED_TRACE(threads == CaptureLoadThreads::One ? "one thread" : "helpers");
        capture_files_test::FileDocument loaded;
        CAPTURE_LOAD_OPTIONS options;
        options.Threads = threads;
        ASSERT_EQ(loaded.Load(SeriesFileName(base, 2), options).Outcome, CaptureLoadOutcome::Loaded);
        CAPTURE_HEADER header{};
        ASSERT_TRUE(loaded->GetCaptureHeader(&header));
        ASSERT_EQ(header.FramesStored, 3.0);
        ASSERT_EQ(FindStoredPacket(loaded->GetPacketStore(), header.FramesStored, 4), 0u);
        CDiagnosisEvents* events = loaded->GetTables().DiagnosisTable;
        ASSERT_NE(events, nullptr);
        bool checksum = false;
        bool zeroWindow = false;
        for (LONG i = 0; i < static_cast<LONG>(events->GetCount()); ++i) {
            DIAGNOSIS_EVENT event{};
            DWORD length = sizeof(event);
            ASSERT_TRUE(events->GetAt(i, &length, &event));
            EXPECT_GE(event.Packet, 4u) << event.Kind;
            EXPECT_LE(event.Packet, 6u) << event.Kind;
            if (event.Kind == DIAG_IPV4_CHECKSUM) {
                checksum = true;
                EXPECT_EQ(event.Packet, 4u);
            } else if (event.Kind == DIAG_TCP_ZERO_WINDOW) {
                zeroWindow = true;
                EXPECT_EQ(event.Packet, 6u);
                EXPECT_EQ(event.RelatedPacket, 5u);
            }
        }
        EXPECT_TRUE(checksum);
        EXPECT_TRUE(zeroWindow);
    }
}

// A clock that steps back during a capture (a replay's next round does the same) puts frames into a
// file of a series that are older than the file's start, which is the last frame of the file before.
// Each file's times still enclose its frames, start before stop, and each file loads whole.
TEST(DiskCaptureFileLoad, SeriesFilesWhoseFramesGoBackInTimeEncloseThemAndLoad)
{
    capture_files_test::TempFolder folder;
    const std::string base = folder.File("back");
    const ULONGLONG start = capture_test::DiskRig::kStart;
    const ULONGLONG times[] = {start + 100, start + 200, start + 300, start + 400, start + 50,
                               start + 60,  start + 70,  start + 30};
    {
        // Three frames of 1000 bytes a file.
        capture_test::DiskRig rig(capture_test::SeriesProfile(base, NEW_FILE_KILOBYTES, 4, 10), 2048);
        ASSERT_TRUE(rig.Start(2048));
        for (ULONGLONG time : times)
            rig.Feed(capture_test::UdpFrame(1000), time);
        ASSERT_TRUE(rig.Stop()) << rig.disk.GetErrorText();
    }
    size_t next = 0;
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        const std::string path = SeriesFileName(base, n);
        CAPTURE_HEADER written{};
        {
            FILE* file = std::fopen(path.c_str(), "rb");
            ASSERT_NE(file, nullptr);
            ASSERT_EQ(std::fread(&written, sizeof(written), 1, file), 1u);
            std::fclose(file);
        }
        EXPECT_LE(written.StartTime, written.StopTime);
        EXPECT_EQ(written.Duration, written.StopTime - written.StartTime + 1);

        capture_files_test::FileDocument loaded;
        const CAPTURE_LOAD_RESULT result = loaded.Load(path);
        ASSERT_EQ(result.Outcome, CaptureLoadOutcome::Loaded) << result.Message;
        const auto frames = capture_files_test::StoredFrames(loaded.Get());
        CAPTURE_HEADER header{};
        ASSERT_TRUE(loaded->GetCaptureHeader(&header));
        EXPECT_EQ(header.FramesStored, static_cast<double>(frames.size()));
        for (const auto& frame : frames) {
            ASSERT_LT(next, std::size(times));
            EXPECT_EQ(frame.Timestamp, times[next++]);
            EXPECT_GE(frame.Timestamp, written.StartTime);
            EXPECT_LE(frame.Timestamp, written.StopTime);
        }
    }
    EXPECT_EQ(next, std::size(times));
}
