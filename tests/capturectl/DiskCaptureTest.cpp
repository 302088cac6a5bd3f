#include <gtest/gtest.h>
#include <pcap/pcap.h>
#include <signal.h>
#include <sys/resource.h>

#include <chrono>
#include <cstring>
#include <future>
#include <thread>

#include "CaptureProcessor.h"
#include "CaptureTestSupport.h"
#include "DiskCapture.h"
#include "DiskCaptureRig.h"
#include "FrameCopyTable.h"
#include "PacketArray.h"
#include "ProcessingThread.h"
#include "support/Corpus.h"

using namespace capture_test;

namespace {

constexpr ULONGLONG kStart = DiskRig::kStart;

std::vector<PACKET_RECORD> RecordsOf(const Bytes& file, std::vector<Bytes>* frames = nullptr)
{
    std::vector<PACKET_RECORD> records;
    size_t at = CAPTURE_HEADER_SIZE;
    while (at + PACKET_RECORD_OVERHEAD <= file.size()) {
        PACKET_RECORD record;
        std::memcpy(&record, file.data() + at, sizeof(record));
        const size_t size = record.CapturedLength + PACKET_RECORD_OVERHEAD;
        if (at + size > file.size())
            break;
        records.push_back(record);
        if (frames != nullptr) {
            // A long frame's first frame byte is the 57th byte of its record; the whole frame follows.
            const size_t frameAt = at + (record.CapturedLength > MAX_INLINE_FRAME_LENGTH ? PACKET_RECORD_OVERHEAD : PACKET_RECORD_HEADER_SIZE);
            frames->emplace_back(file.begin() + static_cast<long>(frameAt),
                                 file.begin() + static_cast<long>(frameAt + record.CapturedLength));
        }
        at += size;
    }
    EXPECT_EQ(at, file.size());
    return records;
}

}  // namespace

TEST(DiskCapture, TwoFrameSingleFileIsByteExact)
{
    TempFolder folder;
    const std::string path = folder.File("two.zcf");
    DiskRig rig(SingleFileProfile(path));
    ASSERT_TRUE(rig.Start());
    const Bytes a = UdpFrame(60, 1, 2), b = UdpFrame(60, 3, 4);
    rig.Feed(a, kStart + 10);
    rig.Feed(b, kStart + 20);
    rig.clock = kStart + 100;
    ASSERT_EQ(rig.processor.StopCapture(), &rig.store);

    const Bytes file = ReadFile(path);
    ASSERT_EQ(file.size(), 1058u);
    CAPTURE_HEADER header{};
    ASSERT_TRUE(rig.processor.GetCaptureHeader(&header));
    EXPECT_EQ(std::memcmp(file.data(), &header, CAPTURE_HEADER_SIZE), 0);
    EXPECT_EQ(header.Duration, 101u);
    EXPECT_EQ(header.FramesStored, 2.0);

    Bytes expected(file.begin(), file.begin() + CAPTURE_HEADER_SIZE);
    ULONGLONG sequence = 1;
    for (const Bytes* frame : {&a, &b}) {
        PACKET_RECORD record{};
        record.SequenceNumber = sequence;
        record.Timestamp = kStart + 10 * sequence;
        record.CapturedLength = 60;
        record.WireLength = 60;
        const BYTE* head = reinterpret_cast<const BYTE*>(&record);
        expected.insert(expected.end(), head, head + sizeof(record));
        expected.insert(expected.end(), frame->begin(), frame->end());
        expected.push_back(0);
        ++sequence;
    }
    EXPECT_EQ(file, expected);
}

TEST(DiskCapture, SeriesKeepsTheLastThreeFilesAndLosesNoFrameAtRollOver)
{
    TempFolder folder;
    const std::string base = folder.File("net");
    // A file of another capture with a number this series will reach is never deleted.
    {
        FILE* stale = std::fopen(folder.File("other_001.zcf").c_str(), "wb");
        ASSERT_NE(stale, nullptr);
        std::fclose(stale);
    }
    DiskRig rig(SeriesProfile(base, NEW_FILE_KILOBYTES, 4, 3));  // 3 records of 1057 bytes per file
    ASSERT_TRUE(rig.Start());
    for (int i = 0; i < 20; ++i)
        rig.Feed(UdpFrame(1000), kStart + static_cast<ULONGLONG>(i));
    rig.processor.StopCapture();
    EXPECT_FALSE(rig.disk.HasFailed()) << rig.disk.GetErrorText();

    for (int n = 1; n <= 4; ++n)
        EXPECT_FALSE(std::filesystem::exists(SeriesFileName(base, n))) << n;
    EXPECT_TRUE(std::filesystem::exists(folder.File("other_001.zcf")));
    EXPECT_EQ(rig.disk.GetFiles(), (std::vector<std::string>{SeriesFileName(base, 5), SeriesFileName(base, 6),
                                                              SeriesFileName(base, 7)}));
    std::vector<ULONGLONG> sequence;
    for (int n = 5; n <= 7; ++n) {
        const Bytes file = ReadFile(SeriesFileName(base, n));
        CAPTURE_HEADER header{};
        std::memcpy(&header, file.data(), sizeof(header));
        const auto records = RecordsOf(file);
        EXPECT_EQ(header.FramesCounted, static_cast<double>(records.size())) << n;
        for (const PACKET_RECORD& record : records)
            sequence.push_back(ULONGLONG{record.SequenceNumber});
    }
    std::vector<ULONGLONG> expected;
    for (ULONGLONG s = 13; s <= 20; ++s)
        expected.push_back(s);
    EXPECT_EQ(sequence, expected);

    // Another run of the program (another writer) numbers its series from 001 again.
    DiskRig again(SeriesProfile(base, NEW_FILE_KILOBYTES, 4, 3));
    ASSERT_TRUE(again.Start());
    again.processor.StopCapture();
    EXPECT_EQ(again.disk.GetFiles(), (std::vector<std::string>{SeriesFileName(base, 1)}));
}

namespace {
std::vector<ULONGLONG> SequenceNumbersOf(const std::string& path)
{
    std::vector<ULONGLONG> numbers;
    for (const PACKET_RECORD& record : RecordsOf(ReadFile(path)))
        numbers.push_back(ULONGLONG{record.SequenceNumber});
    return numbers;
}

CAPTURE_HEADER HeaderOf(const std::string& path)
{
    CAPTURE_HEADER header{};
    const Bytes file = ReadFile(path);
    if (file.size() >= sizeof(header))
        std::memcpy(&header, file.data(), sizeof(header));
    return header;
}
}  // namespace

// The captures of one run go on with one series: the second capture's first file is 004, and the
// files beyond the three kept are deleted whichever capture wrote them. A capture under another base
// name begins a series of its own and deletes nothing of the first.
TEST(DiskCapture, SeriesNumbersAndDeletionsRunOnAcrossTheCapturesOfARun)
{
    TempFolder folder;
    const std::string base = folder.File("net");
    DiskRig rig(SeriesProfile(base, NEW_FILE_KILOBYTES, 4, 3));  // 3 records of 1057 bytes per file
    ASSERT_TRUE(rig.Start());
    for (int i = 0; i < 7; ++i)
        rig.Feed(UdpFrame(1000), kStart + static_cast<ULONGLONG>(i));
    rig.processor.StopCapture();
    EXPECT_EQ(rig.disk.GetFiles(), (std::vector<std::string>{SeriesFileName(base, 1), SeriesFileName(base, 2),
                                                              SeriesFileName(base, 3)}));
    EXPECT_EQ(rig.disk.GetFileNumber(), 3);
    EXPECT_EQ(rig.disk.GetFilesDeleted(), 0u);

    rig.store.Reset();
    ASSERT_TRUE(rig.Start());
    for (int i = 0; i < 4; ++i)
        rig.Feed(UdpFrame(1000), kStart + 100 + static_cast<ULONGLONG>(i));
    rig.processor.StopCapture();
    EXPECT_FALSE(rig.disk.HasFailed()) << rig.disk.GetErrorText();
    EXPECT_EQ(rig.disk.GetFiles(), (std::vector<std::string>{SeriesFileName(base, 3), SeriesFileName(base, 4),
                                                              SeriesFileName(base, 5)}));
    EXPECT_EQ(rig.disk.GetFileNumber(), 5);
    EXPECT_EQ(rig.disk.GetFilesDeleted(), 2u);
    EXPECT_FALSE(std::filesystem::exists(SeriesFileName(base, 1)));
    EXPECT_FALSE(std::filesystem::exists(SeriesFileName(base, 2)));
    EXPECT_EQ(SequenceNumbersOf(SeriesFileName(base, 3)), (std::vector<ULONGLONG>{7}));
    EXPECT_EQ(SequenceNumbersOf(SeriesFileName(base, 4)), (std::vector<ULONGLONG>{1, 2, 3}));
    EXPECT_EQ(SequenceNumbersOf(SeriesFileName(base, 5)), (std::vector<ULONGLONG>{4}));

    const std::string other = folder.File("other");
    CAPTURE_FILTER_PROFILE renamed = SeriesProfile(other, NEW_FILE_KILOBYTES, 4, 3);
    rig.processor.SetCaptureProfile(&renamed);
    rig.store.Reset();
    ASSERT_TRUE(rig.Start());
    rig.Feed(UdpFrame(1000), kStart + 200);
    rig.processor.StopCapture();
    EXPECT_EQ(rig.disk.GetFiles(), (std::vector<std::string>{SeriesFileName(other, 1)}));
    for (int n = 3; n <= 5; ++n)
        EXPECT_TRUE(std::filesystem::exists(SeriesFileName(base, n))) << n;
}

// A single file that fills before the capture ends still ends with the capture's own header: its
// counters count the capture's frames, not the file's.
TEST(DiskCapture, ASingleFileThatFilledEndsWithTheCapturesOwnHeader)
{
    TempFolder folder;
    const std::string path = folder.File("one.zcf");
    DiskRig rig(SingleFileProfile(path, 1), 2048);
    ASSERT_TRUE(rig.Start());
    for (int i = 0; i < 1200; ++i)
        rig.Feed(UdpFrame(1000), kStart + static_cast<ULONGLONG>(i));
    for (int i = 0; i < 5000 && rig.disk.IsTakingFrames(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(rig.disk.IsTakingFrames());  // the file is full
    rig.clock = kStart + 5000;
    ASSERT_EQ(rig.processor.StopCapture(), &rig.store);
    EXPECT_FALSE(rig.disk.HasFailed()) << rig.disk.GetErrorText();

    CAPTURE_HEADER captured{};
    ASSERT_TRUE(rig.processor.GetCaptureHeader(&captured));
    EXPECT_EQ(captured.FramesStored, 1200.0);
    const Bytes file = ReadFile(path);
    ASSERT_GE(file.size(), sizeof(CAPTURE_HEADER));
    EXPECT_EQ(std::memcmp(file.data(), &captured, sizeof(CAPTURE_HEADER)), 0);
    EXPECT_EQ(RecordsOf(file).size(), 991u);  // (1 MB - 824) / 1057
}

// A frame fills the single file to exactly its limit; the next one ends writing to disk while the
// processing thread still gathers a record it had accepted for the disk. That record, handed on after
// the disk thread let go, must not become the first record of the next capture's file.
TEST(DiskCapture, ARecordGatheredForAFullFileNeverReachesTheNextCapturesFile)
{
    TempFolder folder;
    const std::string path = folder.File("exact.zcf");
    const CAPTURE_FILTER_PROFILE profile = SingleFileProfile(path, 1);
    CDiskCapture disk;
    std::string error;
    ASSERT_TRUE(disk.Open(profile, &error)) << error;
    CAPTURE_HEADER header{};
    InitCaptureHeader(&header);
    header.StartTime = header.StopTime = kStart;
    ASSERT_TRUE(disk.Start(header, kAdapter));

    ULONGLONG sequence = 0;
    auto queue = [&](size_t size, CQueueBatch* batch) {
        QueuedRecord queued(UdpFrame(size), kStart + sequence);
        queued.Record()->SequenceNumber = ++sequence;
        return batch != nullptr ? disk.Queue(queued.Record(), queued.Length(), *batch)
                                : disk.Queue(queued.Record(), queued.Length());
    };
    // 824 + 991 x 1057 + 265 = 1,048,576 bytes.
    for (int i = 0; i < 991; ++i)
        ASSERT_TRUE(queue(1000, nullptr));
    ASSERT_TRUE(queue(208, nullptr));
    CQueueBatch gathered;
    ASSERT_TRUE(queue(1000, &gathered));  // accepted while the disk still takes frames
    ASSERT_TRUE(queue(1000, nullptr));    // does not fit: writing to disk ends
    for (int i = 0; i < 5000 && disk.IsTakingFrames(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_FALSE(disk.IsTakingFrames());
    gathered.Flush();
    disk.Stop(&header);
    EXPECT_EQ(ReadFile(path).size(), 1048576u);

    // The next capture into the same file.
    ASSERT_TRUE(disk.Open(profile, &error)) << error;
    CAPTURE_HEADER next{};
    InitCaptureHeader(&next);
    next.StartTime = next.StopTime = kStart + 1000000;
    ASSERT_TRUE(disk.Start(next, kAdapter));
    sequence = 0;
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(queue(100, nullptr));
    next.FramesStored = 3;
    disk.Stop(&next);
    EXPECT_EQ(SequenceNumbersOf(path), (std::vector<ULONGLONG>{1, 2, 3}));
    EXPECT_EQ(HeaderOf(path).FramesStored, 3.0);
}

// A capture that did not start after its file was made (the program refused it for another reason)
// leaves no file behind, and its series number is taken by the next capture.
TEST(DiskCapture, AFileWhoseCaptureNeverStartedIsRemovedAgain)
{
    TempFolder folder;
    const std::string base = folder.File("net");
    const CAPTURE_FILTER_PROFILE series = SeriesProfile(base, NEW_FILE_KILOBYTES, 4, 3);
    DiskRig rig(series);
    std::string error;
    ASSERT_TRUE(rig.disk.Open(series, &error)) << error;
    ASSERT_TRUE(std::filesystem::exists(SeriesFileName(base, 1)));
    rig.disk.Stop(nullptr);
    EXPECT_FALSE(std::filesystem::exists(SeriesFileName(base, 1)));
    EXPECT_TRUE(rig.disk.GetFiles().empty());
    EXPECT_EQ(rig.disk.GetFileNumber(), 0);

    const std::string single = folder.File("one.zcf");
    ASSERT_TRUE(rig.disk.Open(SingleFileProfile(single), &error)) << error;
    rig.disk.Stop(nullptr);
    EXPECT_FALSE(std::filesystem::exists(single));

    ASSERT_TRUE(rig.Start());
    rig.processor.StopCapture();
    EXPECT_EQ(rig.disk.GetFiles(), (std::vector<std::string>{SeriesFileName(base, 1)}));
    EXPECT_EQ(std::string(HeaderOf(SeriesFileName(base, 1)).Tag), "QRX");
}

TEST(DiskCapture, ASymbolicLinkIsNeverWrittenThrough)
{
    TempFolder folder;
    const std::string target = folder.File("target");
    {
        FILE* f = std::fopen(target.c_str(), "wb");
        std::fputs("keep", f);
        std::fclose(f);
    }
    const std::string link = folder.File("link.zcf");
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    DiskRig rig(SingleFileProfile(link));
    std::string error;
    EXPECT_FALSE(rig.processor.OpenDiskCapture(&error));
    EXPECT_NE(error.find("symbolic link"), std::string::npos) << error;
    EXPECT_EQ(ReadFile(target), (Bytes{'k', 'e', 'e', 'p'}));
}

TEST(DiskCapture, AWriteFailureEndsWritingAndIsReported)
{
    TempFolder folder;
    const std::string path = folder.File("full.zcf");
    DiskRig rig(SingleFileProfile(path));
    std::atomic<int> reports{0};
    rig.disk.SetErrorReporter([&](const std::string&) { ++reports; });
    ASSERT_TRUE(rig.Start());

    // Files of this process may grow to 4096 bytes: the header fits, the first buffer of frames does not.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    auto previous = signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    for (int i = 0; i < 12; ++i)
        rig.Feed(UdpFrame(1000), kStart + static_cast<ULONGLONG>(i));
    for (int i = 0; i < 5000 && !rig.disk.HasFailed(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previous);

    EXPECT_TRUE(rig.disk.HasFailed());
    EXPECT_EQ(reports.load(), 1);
    EXPECT_NE(rig.disk.GetErrorText().find("full.zcf"), std::string::npos);
    EXPECT_FALSE(rig.disk.IsTakingFrames());
    rig.Feed(UdpFrame(1000), kStart + 99);  // the capture goes on in memory
    EXPECT_EQ(rig.processor.GetStoredFrames(), 13u);
    rig.processor.StopCapture();

    const Bytes file = ReadFile(path);
    CAPTURE_HEADER header{};
    ASSERT_GE(file.size(), sizeof(header));
    std::memcpy(&header, file.data(), sizeof(header));
    EXPECT_EQ(header.FramesCounted, 0.0);  // no frame of the failed buffer is counted into the file
    EXPECT_EQ(header.FramesStored, 0.0);
    EXPECT_EQ(file.size(), CAPTURE_HEADER_SIZE) << "nor left in it";
}

// A full disk takes part of a write: the records of it that reached the file are taken back, so
// that the file holds the frames its header and the count of frames written say, and no record
// in part.
TEST(DiskCapture, AFullDiskLeavesTheFileHoldingWhatItCounts)
{
    TempFolder folder;
    const std::string path = folder.File("full.zcf");
    DiskRig rig(SingleFileProfile(path));
    ASSERT_TRUE(rig.Start());

    // Room for the header, one buffer of seven 1057-byte records, and a record and a half of the next.
    constexpr rlim_t kRoom = CAPTURE_HEADER_SIZE + 7 * 1057 + 1600;
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    auto previous = signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = kRoom;
    setrlimit(RLIMIT_FSIZE, &small);
    for (int i = 0; i < 16; ++i)
        rig.Feed(UdpFrame(1000), kStart + static_cast<ULONGLONG>(i));
    for (int i = 0; i < 5000 && !rig.disk.HasFailed(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previous);
    ASSERT_TRUE(rig.disk.HasFailed());
    rig.processor.StopCapture();

    const Bytes file = ReadFile(path);
    CAPTURE_HEADER header{};
    ASSERT_GE(file.size(), sizeof(header));
    std::memcpy(&header, file.data(), sizeof(header));
    const auto records = RecordsOf(file);  // and the file ends with its last whole record
    EXPECT_EQ(records.size(), 7u);
    EXPECT_EQ(header.FramesCounted, static_cast<double>(records.size()));
    EXPECT_EQ(header.FramesStored, static_cast<double>(records.size()));
    EXPECT_EQ(rig.disk.GetFramesWritten(), records.size());
}

TEST(DiskCapture, BufferFullStopWithASeriesRunningEndsWithinABoundedWait)
{
    TempFolder folder;
    CCriticalSection lock;
    CPacketArray store(64, FALSE, 0);
    CDiskCapture disk;
    RecordingDocument document;
    CCaptureProcessor processor(lock, nullptr, nullptr);
    processor.SetAdapterAddress(kAdapter);
    processor.SetDocument(&document);
    processor.SetDiskCapture(&disk);
    CAPTURE_FILTER_PROFILE profile = SeriesProfile(folder.File("full"), NEW_FILE_KILOBYTES, 4, 2);
    processor.SetCaptureProfile(&profile);
    std::string error;
    ASSERT_TRUE(processor.OpenDiskCapture(&error)) << error;
    ASSERT_TRUE(processor.StartCapture(64, &store));

    CQueue frames;
    frames.Allocate(1000, MAX_PACKET_RECORD_SIZE);
    CProcessingThread thread(frames, processor);
    ASSERT_TRUE(thread.Start());
    for (int i = 0; i < 200 && document.StopPosts.load() == 0; ++i) {
        QueuedRecord queued(UdpFrame(1000));
        frames.Put(queued.Length(), queued.Record());
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    for (int i = 0; i < 5000 && document.StopPosts.load() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(document.StopPosts.load(), 1);

    // The Stop command, as the user-interface thread runs it, while frames keep arriving.
    auto stopped = std::async(std::launch::async, [&] { return processor.StopCapture(); });
    for (int i = 0; i < 50; ++i) {
        QueuedRecord queued(UdpFrame(1000));
        frames.Put(queued.Length(), queued.Record());
    }
    ASSERT_EQ(stopped.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_EQ(stopped.get(), &store);
    thread.Stop();
    thread.Drain();
    EXPECT_FALSE(disk.HasFailed()) << disk.GetErrorText();
    EXPECT_EQ(disk.GetFramesWritten(), processor.GetStoredFrames());
    EXPECT_EQ(disk.GetFiles().size(), 2u);
}

TEST(DiskCapture, LongFramesThroughEveryQueueGiveEveryCopyBack)
{
    const size_t liveBefore = CFrameCopyTable::Instance().LiveCopies();
    TempFolder folder;
    std::vector<Bytes> sent;
    {
        CCriticalSection lock;
        // A circular store small enough to wrap, so that overwritten long records release their copies.
        CPacketArray store(16, TRUE, MAX_PACKET_RECORD_SIZE);
        CDiskCapture disk;
        RecordingDocument document;
        CCaptureProcessor processor(lock, nullptr, nullptr);
        processor.SetAdapterAddress(kAdapter);
        processor.SetDocument(&document);
        processor.SetDiskCapture(&disk);
        CAPTURE_FILTER_PROFILE profile = SingleFileProfile(folder.File("long.zcf"));
        profile.Buffer.Mode = 0;
        processor.SetCaptureProfile(&profile);
        std::string error;
        ASSERT_TRUE(processor.OpenDiskCapture(&error)) << error;
        ASSERT_TRUE(processor.StartCapture(16, &store));

        CQueue frames;
        frames.Allocate(1000, MAX_PACKET_RECORD_SIZE);
        CProcessingThread thread(frames, processor);
        ASSERT_TRUE(thread.Start());
        for (size_t size = 2049; size <= 2078; ++size) {
            Bytes frame = UdpFrame(size);
            frame.back() = static_cast<BYTE>(size);
            sent.push_back(frame);
            QueuedRecord queued(frame, kStart + size);
            ASSERT_NE(queued.Record()->FrameCopy, 0u);
            ASSERT_TRUE(frames.Put(queued.Length(), queued.Record()));
        }
        for (int i = 0; i < 5000 && processor.GetStoredFrames() < sent.size(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        thread.Stop();
        EXPECT_EQ(processor.GetStoredFrames(), sent.size());
        EXPECT_TRUE(store.IsWrapped());
        processor.StopCapture();
        EXPECT_EQ(document.DrainQueue(), sent.size());
    }
    EXPECT_EQ(CFrameCopyTable::Instance().LiveCopies(), liveBefore);

    std::vector<Bytes> written;
    const auto records = RecordsOf(ReadFile(folder.File("long.zcf")), &written);
    ASSERT_EQ(records.size(), sent.size());
    for (size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(DWORD{records[i].FrameCopy}, 0u);
        EXPECT_EQ(DWORD{records[i].CapturedLength}, sent[i].size());
        EXPECT_EQ(written[i], sent[i]) << i;
    }
}

// A loaded capture may hold frames far longer than the write buffer: they reach the file whole,
// between the short frames around them, and no byte is written past the buffer.
TEST(DiskCapture, AFrameLongerThanTheWriteBufferReachesTheFileWhole)
{
    TempFolder folder;
    const std::string path = folder.File("jumbo.zcf");
    DiskRig rig(SingleFileProfile(path));
    ASSERT_TRUE(rig.Start());
    std::vector<Bytes> sent;
    for (size_t size : {60u, 9000u, 60u, 8136u, 20000u, 70u}) {
        Bytes frame = UdpFrame(size);
        frame.back() = static_cast<BYTE>(size);
        sent.push_back(frame);
        rig.Feed(frame, kStart + size);
    }
    rig.clock = kStart + 100000;
    ASSERT_EQ(rig.processor.StopCapture(), &rig.store);
    EXPECT_FALSE(rig.disk.HasFailed()) << rig.disk.GetErrorText();
    EXPECT_EQ(rig.disk.GetFramesWritten(), sent.size());

    std::vector<Bytes> written;
    const auto records = RecordsOf(ReadFile(path), &written);
    ASSERT_EQ(records.size(), sent.size());
    for (size_t i = 0; i < records.size(); ++i)
        EXPECT_EQ(written[i], sent[i]) << i;
}

TEST(DiskCapture, CaptureFileReplayedThroughTheProcessorReachesTheZcfFile)
{
    char errors[PCAP_ERRBUF_SIZE] = {};
    pcap_t* input = pcap_open_offline((test_support::CopiedCorpus() / "files" / "ppa_http.cap").c_str(), errors);
    ASSERT_NE(input, nullptr) << errors;
    TempFolder folder;
    const std::string path = folder.File("replay.zcf");
    std::vector<Bytes> frames;
    std::vector<ULONGLONG> times;
    {
        CCriticalSection lock;
        CPacketArray store(4096, FALSE, 0);
        CDiskCapture disk;
        RecordingDocument document;
        CCaptureProcessor processor(lock, nullptr, nullptr);
        processor.SetAdapterAddress(kAdapter);
        processor.SetDocument(&document);
        processor.SetDiskCapture(&disk);
        CAPTURE_FILTER_PROFILE profile = SingleFileProfile(path);
        processor.SetCaptureProfile(&profile);
        std::string error;
        ASSERT_TRUE(processor.OpenDiskCapture(&error)) << error;
        ASSERT_TRUE(processor.StartCapture(4096, &store));
        CQueue queue;
        queue.Allocate(1000, MAX_PACKET_RECORD_SIZE);
        CProcessingThread thread(queue, processor);
        ASSERT_TRUE(thread.Start());

        pcap_pkthdr* header = nullptr;
        const u_char* data = nullptr;
        while (pcap_next_ex(input, &header, &data) == 1) {
            const size_t captured = std::min<size_t>(header->caplen, CAPTURE_SNAPSHOT_LENGTH);
            frames.emplace_back(data, data + captured);
            const ULONGLONG time = 116444736000000000ULL + static_cast<ULONGLONG>(header->ts.tv_sec) * 10000000ULL +
                                   static_cast<ULONGLONG>(header->ts.tv_usec) * 10ULL;
            times.push_back(time);
            QueuedRecord queued(frames.back(), time);
            queue.Put(queued.Length(), queued.Record());
        }
        for (int i = 0; i < 5000 && processor.GetStoredFrames() < frames.size(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        thread.Stop();
        processor.StopCapture();
        EXPECT_EQ(processor.GetStoredFrames(), frames.size());
    }
    pcap_close(input);
    ASSERT_EQ(frames.size(), 43u);

    const Bytes file = ReadFile(path);
    std::vector<Bytes> written;
    const auto records = RecordsOf(file, &written);
    ASSERT_EQ(records.size(), frames.size());
    CAPTURE_HEADER header{};
    std::memcpy(&header, file.data(), sizeof(header));
    EXPECT_EQ(header.FramesStored, 43.0);
    for (size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(ULONGLONG{records[i].SequenceNumber}, i + 1);
        EXPECT_EQ(ULONGLONG{records[i].Timestamp}, times[i]);
        EXPECT_EQ(written[i], frames[i]) << i;
    }
}
