#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>

#include "CaptureBufferSize.h"
#include "CaptureFileSaver.h"
#include "CaptureFileTestSupport.h"
#include "CaptureFileTexts.h"
#include "NetworkNameRecord.h"
#include "support/Corpus.h"
#include "support/TestNames.h"

using namespace capture_files_test;

namespace {

constexpr ULONGLONG kStart = 0x01D9000000000000ULL;

// An Ethernet II IPv4 UDP frame of `size` bytes whose bytes after the headers count up from `seed`.
std::vector<BYTE> UdpFrame(size_t size, BYTE seed = 0)
{
    std::vector<BYTE> frame(size, 0);
    const BYTE head[] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0x08, 0x00,
                         0x45, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x40, 0x11, 0x00, 0x00,
                         10,   0,    0,    1,    10,   0,    0,    2,    0x13, 0x88, 0x13, 0x89};
    std::memcpy(frame.data(), head, std::min(sizeof(head), size));
    const size_t ipLength = size - 14 > 0xFFFF ? 0xFFFF : size - 14;
    frame[16] = static_cast<BYTE>(ipLength >> 8);
    frame[17] = static_cast<BYTE>(ipLength);
    for (size_t i = sizeof(head); i < size; ++i)
        frame[i] = static_cast<BYTE>(seed + i);
    return frame;
}

// An own capture file built byte by byte: header, name records, records in their file form.
class ZcfBuilder {
public:
    ZcfBuilder()
    {
        InitCaptureHeader(&m_Header);
        m_Header.BufferMode = 1;
        m_Header.StartTime = kStart;
        m_Header.StopTime = kStart + 1000;
        m_Header.Duration = 1001;
    }
    ZcfBuilder& Frame(const std::vector<BYTE>& frame, ULONGLONG time)
    {
        m_Frames.push_back(frame);
        m_Times.push_back(time);
        return *this;
    }
    ZcfBuilder& Name(const char* name, const BYTE ipv4[4])
    {
        NETWORK_NAME_RECORD record{};
        std::snprintf(record.Name, sizeof(record.Name), "%s", name);
        record.State = NAME_STATE_STORED;
        record.Type = NAME_TYPE_IPV4;
        record.AddressLength = 4;
        std::memcpy(record.ProtocolAddress, ipv4, 4);
        m_Names.push_back(record);
        return *this;
    }
    CAPTURE_HEADER& Header() { return m_Header; }
    // The file; counts filled in unless the caller set them.
    std::vector<BYTE> Bytes()
    {
        CAPTURE_HEADER header = m_Header;
        if (header.FramesStored == 0.0 && !m_KeepCounts) {
            double bytes = 0;
            for (const auto& f : m_Frames)
                bytes += static_cast<double>(f.size());
            header.FramesStored = header.FramesCounted = static_cast<double>(m_Frames.size());
            header.BytesStored = header.BytesCounted = bytes;
        }
        header.NameRecordCount = static_cast<DWORD>(m_Names.size());
        header.NamesFlag = m_Names.empty() ? 0 : static_cast<DWORD>(CAPTURE_HEADER_SIZE + m_Names.size() * 320);
        std::vector<BYTE> out(reinterpret_cast<BYTE*>(&header), reinterpret_cast<BYTE*>(&header) + sizeof(header));
        for (const auto& name : m_Names)
            Append(out, &name, sizeof(name));
        ULONGLONG sequence = 1;
        for (size_t i = 0; i < m_Frames.size(); ++i)
            AppendRecord(out, m_Frames[i], m_Times[i], sequence++);
        return out;
    }
    void KeepCounts() { m_KeepCounts = true; }
    static void Append(std::vector<BYTE>& out, const void* data, size_t length)
    {
        const auto* p = static_cast<const BYTE*>(data);
        out.insert(out.end(), p, p + length);
    }
    static void AppendRecord(std::vector<BYTE>& out, const std::vector<BYTE>& frame, ULONGLONG time, ULONGLONG sequence)
    {
        PACKET_RECORD record{};
        record.SequenceNumber = sequence;
        record.Timestamp = time;
        record.CapturedLength = static_cast<DWORD>(frame.size());
        record.WireLength = static_cast<DWORD>(frame.size());
        Append(out, &record, sizeof(record));
        if (frame.size() > MAX_INLINE_FRAME_LENGTH) {
            out.push_back(frame[0]);
            Append(out, frame.data(), frame.size());
        } else {
            Append(out, frame.data(), frame.size());
            out.push_back(0);
        }
    }

private:
    CAPTURE_HEADER m_Header{};
    std::vector<std::vector<BYTE>> m_Frames;
    std::vector<ULONGLONG> m_Times;
    std::vector<NETWORK_NAME_RECORD> m_Names;
    bool m_KeepCounts = false;
};

ZcfBuilder ThreeFrames()
{
    ZcfBuilder b;
    b.Frame(UdpFrame(60, 1), kStart + 10).Frame(UdpFrame(1514, 2), kStart + 20).Frame(UdpFrame(70, 3), kStart + 30);
    return b;
}

void ExpectLoaded(const CAPTURE_LOAD_RESULT& result, FileDocument& document, ULONGLONG frames)
{
    EXPECT_EQ(result.Outcome, CaptureLoadOutcome::Loaded) << result.Message;
    EXPECT_EQ(result.FramesLoaded, frames);
    EXPECT_EQ(document->GetLoadState(), DOCUMENT_LOADED);
    EXPECT_TRUE(document->IsFileDocument());
    DWORD stored = 0;
    document->GetPacketStore().GetInfo(&stored);
    EXPECT_EQ(stored, frames);
    // Index entry i describes stored record i.
    EXPECT_EQ(document->GetPacketIndex().GetCount(), stored);
}

void ExpectRefused(const CAPTURE_LOAD_RESULT& result, FileDocument& document, UINT message)
{
    EXPECT_EQ(result.Outcome, CaptureLoadOutcome::Refused);
    EXPECT_EQ(result.MessageId, message) << result.Message;
    EXPECT_EQ(document->GetLoadState(), DOCUMENT_NOT_LOADED);
    EXPECT_FALSE(document->IsFileDocument());
}

// Frame counts and link types of the shared corpus, from its manifest.
struct CorpusEntry {
    std::string Name;
    std::string Path;
    bool Ethernet = true;
    bool Damaged = false;
    long Frames = -1;
};

std::map<std::string, CorpusEntry> ReadManifest()
{
    std::map<std::string, CorpusEntry> entries;
    std::ifstream manifest(test_support::SharedCorpus() / "MANIFEST.tsv");
    std::string line;
    std::getline(manifest, line);
    while (std::getline(manifest, line)) {
        std::vector<std::string> cells;
        std::stringstream row(line);
        std::string cell;
        while (std::getline(row, cell, '\t'))
            cells.push_back(cell);
        if (cells.size() < 6)
            continue;
        CorpusEntry entry;
        entry.Name = cells[0];
        entry.Ethernet = cells[2].find("link: ether") != std::string::npos;
        entry.Damaged = cells[5].find("damaged") != std::string::npos || cells[5].find("cut-short") != std::string::npos;
        entry.Frames = std::atol(cells[3].c_str());
        entries[entry.Name] = entry;
    }
    return entries;
}

std::vector<CorpusEntry> CorpusFiles()
{
    std::vector<CorpusEntry> files;
    if (!test_support::SharedCorpusPresent())
        return files;
    const auto manifest = ReadManifest();
    const auto http = manifest.find("ppa_http.cap");
    for (const char* folder : {"files", "converted"}) {
        for (const auto& item : std::filesystem::directory_iterator(test_support::SharedCorpus() / folder)) {
            CorpusEntry entry;
            const std::string name = item.path().filename().string();
            const auto found = manifest.find(name);
            if (found != manifest.end())
                entry = found->second;
            else if (std::string(folder) == "converted" && http != manifest.end())
                entry.Frames = http->second.Frames;  // the same capture in another format
            entry.Name = std::string(folder) + "_" + name;
            entry.Path = item.path().string();
            files.push_back(entry);
        }
    }
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.Name < b.Name; });
    return files;
}

class CorpusLoad : public ::testing::TestWithParam<CorpusEntry> {};

}  // namespace

// Every capture of the corpus: an Ethernet file loads whole, with one index entry per stored frame;
// a file of another link type is refused with its message.
TEST_P(CorpusLoad, LoadsEthernetAndRefusesOtherLinks)
{
    const CorpusEntry& entry = GetParam();
    const size_t liveBefore = CFrameCopyTable::Instance().LiveCopies();
    {
        FileDocument document;
        const CAPTURE_LOAD_RESULT result = document.Load(entry.Path);
        if (!entry.Ethernet) {
            ExpectRefused(result, document, IDS_LOAD_NOT_ETHERNET);
        } else if (entry.Damaged) {
            EXPECT_EQ(result.Outcome, CaptureLoadOutcome::Loaded) << result.Message;
            EXPECT_GT(result.FramesLoaded, 0u);
            EXPECT_LE(static_cast<long>(result.FramesLoaded), entry.Frames);
        } else {
            ExpectLoaded(result, document, static_cast<ULONGLONG>(entry.Frames));
            EXPECT_TRUE(result.Foreign);
            CAPTURE_HEADER header{};
            ASSERT_TRUE(document->GetCaptureHeader(&header));
            EXPECT_EQ(header.FramesStored, static_cast<double>(entry.Frames));
            EXPECT_EQ(header.FramesCounted, static_cast<double>(entry.Frames));
            EXPECT_EQ(header.BufferMode, 1u);
            EXPECT_LE(header.StartTime, header.StopTime);
            EXPECT_GT(document->GetNodeTable().GetCount(), 0u);
        }
    }
    EXPECT_EQ(CFrameCopyTable::Instance().LiveCopies(), liveBefore);
}

INSTANTIATE_TEST_SUITE_P(SharedCorpus, CorpusLoad, ::testing::ValuesIn(CorpusFiles()), test_support::ParamName());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(CorpusLoad);

// Own files: what is saved loads back frame for frame, long frames whole.
TEST(CaptureFileRoundTrip, OwnFileWithLongFramesLoadsSavesAndLoadsAgain)
{
    TempFolder folder;
    const size_t liveBefore = CFrameCopyTable::Instance().LiveCopies();
    {
        // Whole microseconds, which every format keeps.
        const ULONGLONG base = kStart - kStart % 10;
        ZcfBuilder builder;
        builder.Frame(UdpFrame(60, 1), base + 10)
            .Frame(UdpFrame(2048, 2), base + 20)
            .Frame(UdpFrame(2049, 3), base + 30)
            .Frame(UdpFrame(9000, 4), base + 40)
            .Frame(UdpFrame(65535, 5), base + 50)
            .Frame(UdpFrame(42, 6), base + 60);
        const std::vector<BYTE> bytes = builder.Bytes();
        WriteBytes(folder.File("a.zcf"), bytes);

        FileDocument first;
        const auto loaded = first.Load(folder.File("a.zcf"));
        ExpectLoaded(loaded, first, 6);
        EXPECT_FALSE(loaded.Foreign);
        EXPECT_FALSE(loaded.Partial);
        const auto frames = StoredFrames(first.Get());
        ASSERT_EQ(frames.size(), 6u);
        EXPECT_EQ(frames[3].Bytes, UdpFrame(9000, 4));
        EXPECT_EQ(frames[4].Bytes, UdpFrame(65535, 5));
        EXPECT_EQ(frames[5].Timestamp, base + 60);

        const auto saved = SaveCaptureDocument(first.Get(), folder.File("b.zcf"), nullptr);
        ASSERT_TRUE(saved.Saved) << saved.Message << " " << saved.Detail;
        EXPECT_EQ(saved.FramesWritten, 6u);
        const std::vector<BYTE> written = ReadBytes(folder.File("b.zcf"));
        // The records go out exactly as they came in.
        ASSERT_EQ(written.size(), bytes.size());
        EXPECT_TRUE(std::equal(bytes.begin() + CAPTURE_HEADER_SIZE, bytes.end(), written.begin() + CAPTURE_HEADER_SIZE));
        EXPECT_EQ(std::filesystem::status(folder.File("b.zcf")).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

        FileDocument second;
        ExpectLoaded(second.Load(folder.File("b.zcf")), second, 6);
        EXPECT_EQ(StoredFrames(second.Get()), frames);

        // The foreign export writes the long frames whole as well.
        const auto exported = ExportPackets(first.Get(), SAVE_FILTER_LIBPCAP, folder.File("c.pcap"));
        ASSERT_TRUE(exported.Saved) << exported.Message << " " << exported.Detail;
        FileDocument third;
        ExpectLoaded(third.Load(folder.File("c.pcap")), third, 6);
        EXPECT_EQ(StoredFrames(third.Get()), frames);
    }
    EXPECT_EQ(CFrameCopyTable::Instance().LiveCopies(), liveBefore);
    // Nothing but the three files is left in the folder.
    size_t files = 0;
    for ([[maybe_unused]] const auto& item : std::filesystem::directory_iterator(folder.Path()))
        ++files;
    EXPECT_EQ(files, 3u);
}

// A loaded file's store keeps records short only where nothing but numbers, times and lengths is in
// their header: records with bytes in their reserved fields or trailing byte, numbers that do not
// count from 1 and frames cut short of the wire all go out again exactly as they came in.
TEST(CaptureFileRoundTrip, OwnFileRecordsOfEveryFormSaveUnchanged)
{
    TempFolder folder;
    const ULONGLONG base = kStart - kStart % 10;
    ZcfBuilder builder;
    for (int i = 0; i < 8; ++i)
        builder.Frame(UdpFrame(static_cast<size_t>(60 + 10 * i), static_cast<BYTE>(i)), base + 10 * static_cast<ULONGLONG>(i));
    std::vector<BYTE> bytes = builder.Bytes();
    // Where each record starts: the header, then 57 bytes of record around each frame.
    std::vector<size_t> at;
    for (size_t offset = CAPTURE_HEADER_SIZE, i = 0; i < 8; ++i) {
        at.push_back(offset);
        offset += PACKET_RECORD_OVERHEAD + 60 + 10 * i;
    }
    bytes[at[1] + offsetof(PACKET_RECORD, Reserved1) + 7] = 0x42;
    bytes[at[2] + PACKET_RECORD_OVERHEAD + 80 - 1] = 0x99;  // the trailing byte
    bytes[at[3] + offsetof(PACKET_RECORD, Reserved2) + 2] = 0x07;
    bytes[at[4] + offsetof(PACKET_RECORD, SequenceNumber)] = 77;  // out of step from here
    bytes[at[5] + offsetof(PACKET_RECORD, WireLength) + 1] = 0x05;  // 1280 + 110 on the wire
    bytes[at[7] + offsetof(PACKET_RECORD, SequenceNumber) + 4] = 1;
    WriteBytes(folder.File("a.zcf"), bytes);

    FileDocument loaded;
    ExpectLoaded(loaded.Load(folder.File("a.zcf")), loaded, 8);
    const auto frames = StoredFrames(loaded.Get());
    ASSERT_EQ(frames.size(), 8u);
    for (size_t i = 0; i < frames.size(); ++i)
        EXPECT_EQ(frames[i].Bytes, UdpFrame(60 + 10 * i, static_cast<BYTE>(i))) << i;
    const auto saved = SaveCaptureDocument(loaded.Get(), folder.File("b.zcf"), nullptr);
    ASSERT_TRUE(saved.Saved) << saved.Message << " " << saved.Detail;
    const std::vector<BYTE> written = ReadBytes(folder.File("b.zcf"));
    ASSERT_EQ(written.size(), bytes.size());
    for (size_t i = 0; i < at.size(); ++i) {
        const size_t end = i + 1 < at.size() ? at[i + 1] : bytes.size();
        EXPECT_TRUE(std::equal(bytes.begin() + static_cast<long>(at[i]), bytes.begin() + static_cast<long>(end),
                               written.begin() + static_cast<long>(at[i])))
            << "record " << i;
    }
}

// Save Selected writes the chosen records in the own format, numbered anew, a long frame whole.
TEST(CaptureFileRoundTrip, SelectedRecordsMakeAFileOfTheirOwn)
{
    TempFolder folder;
    ZcfBuilder builder;
    builder.Frame(UdpFrame(60, 1), kStart + 10)
        .Frame(UdpFrame(9000, 2), kStart + 20)
        .Frame(UdpFrame(70, 3), kStart + 30)
        .Frame(UdpFrame(80, 4), kStart + 40);
    WriteBytes(folder.File("all.zcf"), builder.Bytes());
    FileDocument source;
    ExpectLoaded(source.Load(folder.File("all.zcf")), source, 4);
    const auto frames = StoredFrames(source.Get());

    const auto saved = SaveSelectedPackets(source.Get(), {1, 3}, folder.File("selected.zcf"), nullptr);
    ASSERT_TRUE(saved.Saved) << saved.Message << " " << saved.Detail;
    EXPECT_EQ(saved.FramesWritten, 2u);
    EXPECT_EQ(std::filesystem::status(folder.File("selected.zcf")).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    FileDocument selected;
    ExpectLoaded(selected.Load(folder.File("selected.zcf")), selected, 2);
    EXPECT_EQ(StoredFrames(selected.Get()), (std::vector<StoredFrame>{frames[1], frames[3]}));
    CPacketArray& store = selected.Get().GetPacketStore();
    BYTE record[MAX_PACKET_RECORD_SIZE] = {};
    for (LONG i = 0; i < 2; ++i) {
        ASSERT_GT(store.Get(i, record, sizeof record), 0);
        PACKET_RECORD header{};
        std::memcpy(&header, record, sizeof header);
        const ULONGLONG number = header.SequenceNumber;  // a packed field
        EXPECT_EQ(number, static_cast<ULONGLONG>(i + 1));
    }
}

struct ExportCase {
    const char* Name;
    int FilterIndex;
    bool ExactTimes;  // the format keeps microseconds
};

class ForeignRoundTrip : public ::testing::TestWithParam<ExportCase> {};

// A real capture saved in each foreign type loads back with the same frames.
TEST_P(ForeignRoundTrip, CorpusCaptureKeepsItsFrames)
{
    SKIP_WITHOUT_SHARED_CORPUS();
    TempFolder folder;
    FileDocument source;
    ASSERT_EQ(source.Load((test_support::SharedCorpus() / "files" / "ppa_http.cap").string()).Outcome,
              CaptureLoadOutcome::Loaded);
    const auto frames = StoredFrames(source.Get());
    const std::string path = folder.File("out.cap");
    const auto saved = SaveCaptureDocumentAs(source.Get(), GetParam().FilterIndex, path, nullptr);
    ASSERT_TRUE(saved.Saved) << saved.Message << " " << saved.Detail;
    FileDocument copy;
    const auto loaded = copy.Load(path);
    ExpectLoaded(loaded, copy, frames.size());
    const auto copied = StoredFrames(copy.Get());
    ASSERT_EQ(copied.size(), frames.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(copied[i].Bytes, frames[i].Bytes) << i;
        if (GetParam().ExactTimes)
            EXPECT_EQ(copied[i].Timestamp, frames[i].Timestamp) << i;
        else
            EXPECT_LE(std::llabs(static_cast<long long>(copied[i].Timestamp - frames[i].Timestamp)), 10000) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Types, ForeignRoundTrip,
                         ::testing::Values(ExportCase{"own", SAVE_FILTER_OWN, true},
                                           ExportCase{"pcap", SAVE_FILTER_LIBPCAP, true},
                                           ExportCase{"netmon2", SAVE_FILTER_NETMON2, true},
                                           ExportCase{"ngwsniffer_2_0", SAVE_FILTER_SNIFFER_WINDOWS, false},
                                           ExportCase{"ngsniffer", SAVE_FILTER_SNIFFER_DOS, false}),
                         test_support::ParamName());

// ---- Damaged own files

struct DamageCase {
    const char* Name;
    void (*Damage)(std::vector<BYTE>& file);
    bool Loads;      // refused with 5057 when false
    ULONGLONG Frames;
    bool Partial;    // the load ended at the damage
};

CAPTURE_HEADER* HeaderOf(std::vector<BYTE>& file)
{
    return reinterpret_cast<CAPTURE_HEADER*>(file.data());
}

constexpr size_t kFirstRecord = CAPTURE_HEADER_SIZE;
constexpr size_t kSecondRecord = kFirstRecord + 60 + PACKET_RECORD_OVERHEAD;

const DamageCase kDamage[] = {
    {"Intact", [](std::vector<BYTE>&) {}, true, 3, false},
    {"Empty", [](std::vector<BYTE>& f) { f.clear(); }, false, 0, false},
    {"ShortHeader", [](std::vector<BYTE>& f) { f.resize(500); }, false, 0, false},
    {"OnlyAHeader", [](std::vector<BYTE>& f) { f.resize(CAPTURE_HEADER_SIZE); }, true, 0, false},
    {"WrongTag", [](std::vector<BYTE>& f) { std::memcpy(HeaderOf(f)->Tag, "ABC", 4); }, false, 0, false},
    {"VersionBelow256", [](std::vector<BYTE>& f) { HeaderOf(f)->Version = 255; }, false, 0, false},
    {"BufferModeThree", [](std::vector<BYTE>& f) { HeaderOf(f)->BufferMode = 3; }, false, 0, false},
    {"SlicingTwo", [](std::vector<BYTE>& f) { HeaderOf(f)->HeadersOnly = 2; }, false, 0, false},
    {"ZeroFrameCount", [](std::vector<BYTE>& f) { HeaderOf(f)->FramesStored = 0; }, false, 0, false},
    {"ZeroByteCount", [](std::vector<BYTE>& f) { HeaderOf(f)->BytesStored = 0; }, false, 0, false},
    {"NaNFrameCount", [](std::vector<BYTE>& f) { HeaderOf(f)->FramesStored = std::numeric_limits<double>::quiet_NaN(); }, false, 0, false},
    {"HugeFrameCount", [](std::vector<BYTE>& f) { HeaderOf(f)->FramesStored = HeaderOf(f)->FramesCounted = 1e300; }, true, 3, false},
    {"FramesAboveCounted", [](std::vector<BYTE>& f) { HeaderOf(f)->FramesStored = 4; }, false, 0, false},
    {"StartAfterStop", [](std::vector<BYTE>& f) { HeaderOf(f)->StartTime = HeaderOf(f)->StopTime + 1; }, true, 3, false},
    {"NameOffsetBeyondFile", [](std::vector<BYTE>& f) { HeaderOf(f)->NamesFlag = static_cast<DWORD>(f.size() + 1); }, false, 0, false},
    {"NameOffsetInsideHeader", [](std::vector<BYTE>& f) { HeaderOf(f)->NamesFlag = 100; HeaderOf(f)->NameRecordCount = 1; }, false, 0, false},
    {"NameCountWithoutNames", [](std::vector<BYTE>& f) { HeaderOf(f)->NamesFlag = kFirstRecord; HeaderOf(f)->NameRecordCount = 1000000; }, true, 3, false},
    {"LastRecordCut", [](std::vector<BYTE>& f) { f.resize(f.size() - 5); }, true, 2, true},
    {"RecordHeaderCut", [](std::vector<BYTE>& f) { f.resize(kSecondRecord + 30); }, true, 1, true},
    {"HugeCapturedLength", [](std::vector<BYTE>& f) {
         const DWORD huge = 0xFFFFFFF0u;
         std::memcpy(f.data() + kSecondRecord + offsetof(PACKET_RECORD, CapturedLength), &huge, 4);
     }, true, 1, true},
    {"CapturedLengthPastTheEnd", [](std::vector<BYTE>& f) {
         const DWORD longer = 60000;
         std::memcpy(f.data() + kSecondRecord + offsetof(PACKET_RECORD, CapturedLength), &longer, 4);
     }, true, 1, true},
    {"GarbageAfterTheHeader", [](std::vector<BYTE>& f) {
         for (size_t i = kFirstRecord; i < f.size(); ++i)
             f[i] = static_cast<BYTE>(i * 131);
     }, true, 0, false},
};

class DamagedOwnFile : public ::testing::TestWithParam<DamageCase> {};

// A damaged file is refused with its message or loads what comes before the damage; nothing is read
// past a buffer (ASan) and no long-frame copy is left over.
TEST_P(DamagedOwnFile, RefusesOrLoadsUpToTheDamage)
{
    TempFolder folder;
    std::vector<BYTE> file = ThreeFrames().Bytes();
    GetParam().Damage(file);
    WriteBytes(folder.File("d.zcf"), file);
    const size_t liveBefore = CFrameCopyTable::Instance().LiveCopies();
    {
        FileDocument document;
        const auto result = document.Load(folder.File("d.zcf"));
        if (!GetParam().Loads) {
            ExpectRefused(result, document, IDS_LOAD_NOT_RECOGNIZED);
            EXPECT_EQ(result.Message, LOAD_NOT_RECOGNIZED_TEXT);
        } else if (std::string(GetParam().Name) == "GarbageAfterTheHeader") {
            // Whatever the garbage gives, it stays inside the file.
            EXPECT_EQ(result.Outcome, CaptureLoadOutcome::Loaded);
        } else {
            ExpectLoaded(result, document, GetParam().Frames);
            EXPECT_EQ(result.Partial, GetParam().Partial ? TRUE : FALSE);
        }
    }
    EXPECT_EQ(CFrameCopyTable::Instance().LiveCopies(), liveBefore);
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedOwnFile, ::testing::ValuesIn(kDamage), test_support::ParamName());

// A file whose stop time lies before its start (a capture whose clock stepped back wrote it) is a
// capture file all the same: its frames and counters load, and its times become the span of its frames.
TEST(CaptureFileTimes, AStopBeforeTheStartLoadsWithTheTimesOfItsFrames)
{
    TempFolder folder;
    ZcfBuilder builder;
    builder.Frame(UdpFrame(60, 1), kStart + 500).Frame(UdpFrame(80, 2), kStart + 20).Frame(UdpFrame(70, 3), kStart + 40);
    builder.Header().StartTime = kStart + 900;
    builder.Header().StopTime = kStart + 40;
    builder.Header().Duration = 0;
    WriteBytes(folder.File("back.zcf"), builder.Bytes());
    FileDocument document;
    const auto result = document.Load(folder.File("back.zcf"));
    ExpectLoaded(result, document, 3);
    CAPTURE_HEADER header{};
    ASSERT_TRUE(document->GetCaptureHeader(&header));
    EXPECT_EQ(header.FramesStored, 3.0);
    EXPECT_EQ(header.BytesStored, 210.0);
    EXPECT_EQ(header.StartTime, kStart + 20);
    EXPECT_EQ(header.StopTime, kStart + 500);
    EXPECT_EQ(header.Duration, 481u);
    EXPECT_EQ(document->GetCaptureStartTime(), kStart + 20);
}

// ---- Older header layouts and name records

TEST(CaptureHeaderLayouts, ChosenByTagVersionAndAge)
{
    struct Row {
        const char* tag;
        DWORD version;
        int year;
        CaptureHeaderLayout layout;
    } rows[] = {
        {"QRX", 1280, 2024, CaptureHeaderLayout::Current},
        {"QRX", 1281, 2024, CaptureHeaderLayout::Current},
        {"\0\0\0", 1280, 2024, CaptureHeaderLayout::Old1576},
        {"QRX", 544, 2024, CaptureHeaderLayout::Old1576},
        {"QRX", 545, 2024, CaptureHeaderLayout::Old2504},
        {"QRX", 660, 2002, CaptureHeaderLayout::Old1576},
        {"QRX", 660, 2003, CaptureHeaderLayout::Old2504},
        {"QRX", 1279, 2002, CaptureHeaderLayout::Old2504},
    };
    for (const Row& row : rows) {
        CAPTURE_HEADER header{};
        std::memcpy(header.Tag, row.tag, 4);
        header.Version = row.version;
        EXPECT_EQ(ChooseHeaderLayout(header, row.year), row.layout) << row.version << " " << row.year;
    }
}

namespace {
template <typename T>
void Put(std::vector<BYTE>& bytes, size_t offset, T value)
{
    std::memcpy(bytes.data() + offset, &value, sizeof(value));
}
}  // namespace

// The 1576-byte layout with a zero tag: counters were 32-bit, the times further on; records follow it.
TEST(CaptureHeaderLayouts, ZeroTagFileOfTheFirstLayoutLoads)
{
    TempFolder folder;
    std::vector<BYTE> file(OLD_HEADER_1576_SIZE, 0);
    Put<DWORD>(file, 52, 0);      // version 0
    Put<DWORD>(file, 56, 0);      // circular
    std::memcpy(file.data() + 64, "OLDPC", 6);
    Put<DWORD>(file, 608, 7);     // the first of the twenty counters
    Put<DWORD>(file, 1456, 2);    // frames
    Put<DWORD>(file, 1460, 130);  // bytes
    Put<DWORD>(file, 1464, 2);
    Put<DWORD>(file, 1468, 130);
    Put<ULONGLONG>(file, 1552, kStart);
    Put<ULONGLONG>(file, 1560, kStart + 50);
    Put<ULONGLONG>(file, 1568, 51);
    ZcfBuilder::AppendRecord(file, UdpFrame(60, 1), kStart, 1);
    ZcfBuilder::AppendRecord(file, UdpFrame(70, 2), kStart + 50, 2);
    WriteBytes(folder.File("old.zcf"), file);

    FileDocument document;
    ExpectLoaded(document.Load(folder.File("old.zcf")), document, 2);
    CAPTURE_HEADER header{};
    ASSERT_TRUE(document->GetCaptureHeader(&header));
    EXPECT_STREQ(header.ComputerName, "OLDPC");
    EXPECT_EQ(header.Version, 0u);
    EXPECT_EQ(header.FramesStored, 2.0);
    EXPECT_EQ(header.FramesFromOthers, 7.0);
    EXPECT_EQ(header.StartTime, kStart);
    EXPECT_EQ(header.BufferMode, 1u) << "a loaded file is always a linear store";
    EXPECT_EQ(StoredFrames(document.Get())[1].Bytes, UdpFrame(70, 2));
}

// The 2504-byte layout keeps no counts where they could be read: the records are counted, and its
// older 312-byte name records are read over to reach them.
TEST(CaptureHeaderLayouts, SecondLayoutWithOldNameRecordsIsCountedFromItsRecords)
{
    TempFolder folder;
    std::vector<BYTE> file(OLD_HEADER_2504_SIZE, 0);
    std::memcpy(file.data(), "QRX", 4);
    Put<DWORD>(file, 4, 3);
    Put<DWORD>(file, 44, OLD_HEADER_2504_SIZE + 2 * 312);
    Put<DWORD>(file, 48, 2);
    Put<DWORD>(file, 52, 600);
    Put<DWORD>(file, 56, 1);
    Put<double>(file, 608, 5.0);
    Put<ULONGLONG>(file, 2480, kStart);
    Put<ULONGLONG>(file, 2488, kStart + 20);
    Put<ULONGLONG>(file, 2496, 21);
    NETWORK_NAME_RECORD_V500 names[2]{};
    std::snprintf(names[0].Name, sizeof(names[0].Name), "router");
    names[0].Type = NAME_TYPE_IPV4;
    names[1].Type = NAME_TYPE_IPV6;
    ZcfBuilder::Append(file, names, sizeof(names));
    ZcfBuilder::AppendRecord(file, UdpFrame(60, 1), kStart, 1);
    ZcfBuilder::AppendRecord(file, UdpFrame(3000, 2), kStart + 10, 2);
    ZcfBuilder::AppendRecord(file, UdpFrame(80, 3), kStart + 20, 3);
    WriteBytes(folder.File("v600.zcf"), file);

    FileDocument document;
    ExpectLoaded(document.Load(folder.File("v600.zcf")), document, 3);
    CAPTURE_HEADER header{};
    ASSERT_TRUE(document->GetCaptureHeader(&header));
    EXPECT_EQ(header.FramesStored, 3.0);
    EXPECT_EQ(header.FramesCounted, 3.0);
    EXPECT_EQ(header.BytesCounted, 3140.0);
    EXPECT_EQ(header.FramesFromOthers, 3.0) << "counted from the records, not the file's 5";
    EXPECT_EQ(StoredFrames(document.Get())[1].Bytes, UdpFrame(3000, 2));
}

// Current files with name records: the records after them load, and the names reach the database.
TEST(CaptureFileNames, NameRecordsAreReadOverToTheFirstPacketRecord)
{
    TempFolder folder;
    const BYTE a[4] = {10, 0, 0, 1}, b[4] = {10, 0, 0, 2};
    ZcfBuilder builder = ThreeFrames();
    builder.Name("alpha", a).Name("beta", b);
    WriteBytes(folder.File("n.zcf"), builder.Bytes());
    FileDocument document;
    ExpectLoaded(document.Load(folder.File("n.zcf")), document, 3);
    EXPECT_EQ(StoredFrames(document.Get())[2].Bytes, UdpFrame(70, 3));
}

// ---- gzip

namespace {
void Gzip(const std::vector<BYTE>& bytes, const std::string& path)
{
    gzFile out = gzopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(gzwrite(out, bytes.data(), static_cast<unsigned>(bytes.size())), static_cast<int>(bytes.size()));
    gzclose(out);
}

// Points the temporary copies into a folder of the test, to see that none is left behind.
class TmpDirGuard {
public:
    explicit TmpDirGuard(const std::string& dir)
    {
        const char* old = std::getenv("TMPDIR");
        m_Had = old != nullptr;
        if (m_Had)
            m_Old = old;
        setenv("TMPDIR", dir.c_str(), 1);
    }
    ~TmpDirGuard()
    {
        if (m_Had)
            setenv("TMPDIR", m_Old.c_str(), 1);
        else
            unsetenv("TMPDIR");
    }

private:
    bool m_Had = false;
    std::string m_Old;
};

bool FolderIsEmpty(const std::string& path)
{
    return std::filesystem::is_empty(path);
}
}  // namespace

TEST(CaptureFileGzip, OwnFileCompressedLoadsFromItsInflatedCopyAndTheCopyGoes)
{
    TempFolder folder, temp;
    TmpDirGuard guard(temp.Path());
    Gzip(ThreeFrames().Bytes(), folder.File("own.zcf.gz"));
    FileDocument document;
    const auto result = document.Load(folder.File("own.zcf.gz"));
    ExpectLoaded(result, document, 3);
    EXPECT_TRUE(result.Compressed);
    EXPECT_FALSE(result.Foreign);
    EXPECT_TRUE(FolderIsEmpty(temp.Path()));
}

TEST(CaptureFileGzip, RefusedCompressedFileLeavesNoCopy)
{
    TempFolder folder, temp;
    TmpDirGuard guard(temp.Path());
    Gzip(std::vector<BYTE>(5000, 0x42), folder.File("junk.gz"));
    FileDocument document;
    ExpectRefused(document.Load(folder.File("junk.gz")), document, IDS_LOAD_NOT_RECOGNIZED);
    EXPECT_TRUE(FolderIsEmpty(temp.Path()));
}

TEST(CaptureFileGzip, InflationStopsAtItsLimitAndLoadsThePartBefore)
{
    TempFolder folder, temp;
    TmpDirGuard guard(temp.Path());
    std::vector<BYTE> file = ThreeFrames().Bytes();
    Gzip(file, folder.File("own.zcf.gz"));
    CAPTURE_LOAD_OPTIONS options;
    options.InflateLimit = kSecondRecord + 10;  // the header, the first record and a little more
    FileDocument document;
    const auto result = document.Load(folder.File("own.zcf.gz"), options);
    ExpectLoaded(result, document, 1);
    EXPECT_TRUE(result.Partial);
    EXPECT_TRUE(FolderIsEmpty(temp.Path()));
}

// ---- Memory

namespace {
class AnsweringHost : public ICaptureFileHost {
public:
    explicit AnsweringHost(BOOL answer) : m_Answer(answer) {}
    BOOL AskLoadFirstPart(const std::string& question) override
    {
        Question = question;
        return m_Answer;
    }
    void BeginProgress(ULONGLONG total) override { Total = total; }
    void SetProgress(ULONGLONG done) override
    {
        EXPECT_GE(done, Last);
        Last = done;
        ++Steps;
    }
    void EndProgress() override { ++Ends; }
    std::string Question;
    ULONGLONG Total = 0, Last = 0;
    int Steps = 0, Ends = 0;

private:
    BOOL m_Answer;
};

// An amount of free memory in which a file of `size` bytes fits only in part.
ULONGLONG MemoryForPart(ULONGLONG size)
{
    for (ULONGLONG available = 1048576; available < 64 * size + (1ULL << 32); available += 65536) {
        const ULONGLONG fit = FitBufferToMemory(size, available);
        if (fit > 0 && fit < size)
            return available;
    }
    return 0;
}

std::vector<BYTE> ManyFrames(int count)
{
    ZcfBuilder builder;
    for (int i = 0; i < count; ++i)
        builder.Frame(UdpFrame(1500, static_cast<BYTE>(i)), kStart + static_cast<ULONGLONG>(i));
    return builder.Bytes();
}
}  // namespace

TEST(CaptureFileMemory, DecliningAPartialLoadLoadsNothing)
{
    TempFolder folder;
    const std::vector<BYTE> file = ManyFrames(3000);
    WriteBytes(folder.File("big.zcf"), file);
    const ULONGLONG available = MemoryForPart(file.size());
    ASSERT_NE(available, 0u);
    AnsweringHost host(FALSE);
    CAPTURE_LOAD_OPTIONS options;
    options.Host = &host;
    options.AvailableMemory = available;
    FileDocument document;
    const auto result = document.Load(folder.File("big.zcf"), options);
    EXPECT_EQ(result.Outcome, CaptureLoadOutcome::Declined);
    EXPECT_EQ(result.MessageId, 0u);
    EXPECT_EQ(document->GetLoadState(), DOCUMENT_NOT_LOADED);
    EXPECT_NE(host.Question.find("is too large for Veltrix to load"), std::string::npos) << host.Question;
}

TEST(CaptureFileMemory, APartialLoadKeepsIndexAndStoreInStep)
{
    TempFolder folder;
    const std::vector<BYTE> file = ManyFrames(3000);
    WriteBytes(folder.File("big.zcf"), file);
    AnsweringHost host(TRUE);
    CAPTURE_LOAD_OPTIONS options;
    options.Host = &host;
    options.AvailableMemory = MemoryForPart(file.size());
    FileDocument document;
    const auto result = document.Load(folder.File("big.zcf"), options);
    EXPECT_EQ(result.Outcome, CaptureLoadOutcome::Loaded);
    EXPECT_TRUE(result.Partial);
    EXPECT_GT(result.FramesLoaded, 0u);
    EXPECT_LT(result.FramesLoaded, 3000u);
    ExpectLoaded(result, document, result.FramesLoaded);
    EXPECT_EQ(host.Ends, 1);
    EXPECT_GT(host.Steps, 0);
    EXPECT_LE(host.Last, host.Total);
}

// A compressed file larger inflated than the store could take is inflated only as far as the store
// goes, never further on disk, and loaded from there only when the user agrees.
namespace {
class CopyWatchingHost : public AnsweringHost {
public:
    CopyWatchingHost(BOOL answer, std::string folder) : AnsweringHost(answer), m_Folder(std::move(folder)) {}
    BOOL AskLoadFirstPart(const std::string& question) override
    {
        for (const auto& item : std::filesystem::directory_iterator(m_Folder))
            CopyBytes = std::max<ULONGLONG>(CopyBytes, item.file_size());
        if (FirstQuestion.empty())
            FirstQuestion = question;
        return AnsweringHost::AskLoadFirstPart(question);
    }
    std::string FirstQuestion;
    ULONGLONG CopyBytes = 0;

private:
    std::string m_Folder;
};

constexpr ULONGLONG kSmallMemory = 24ULL << 20;
}  // namespace

TEST(CaptureFileMemory, ACompressedFileIsInflatedOnlyAsFarAsTheStoreTakes)
{
    TempFolder folder, temp;
    TmpDirGuard guard(temp.Path());
    const std::vector<BYTE> file = ManyFrames(6000);  // some 9 MB inflated
    Gzip(file, folder.File("big.zcf.gz"));
    const ULONGLONG storeLimit = LargestBufferForMemory(kSmallMemory, file.size());
    ASSERT_GT(storeLimit, 0u);
    ASSERT_LT(storeLimit, file.size() / 2);
    for (const BOOL answer : {FALSE, TRUE}) {
        SCOPED_TRACE(answer);
        CopyWatchingHost host(answer, temp.Path());
        CAPTURE_LOAD_OPTIONS options;
        options.Host = &host;
        options.AvailableMemory = kSmallMemory;
        FileDocument document;
        const auto result = document.Load(folder.File("big.zcf.gz"), options);
        EXPECT_NE(host.FirstQuestion.find("uncompressed size of this file is more than"), std::string::npos)
            << host.FirstQuestion;
        EXPECT_GT(host.CopyBytes, 0u);
        EXPECT_LE(host.CopyBytes, storeLimit);
        if (answer) {
            EXPECT_EQ(result.Outcome, CaptureLoadOutcome::Loaded);
            EXPECT_TRUE(result.Partial);
            EXPECT_GT(result.FramesLoaded, 0u);
            EXPECT_LT(result.FramesLoaded, 6000u);
        } else {
            EXPECT_EQ(result.Outcome, CaptureLoadOutcome::Declined);
            EXPECT_EQ(document->GetLoadState(), DOCUMENT_NOT_LOADED);
        }
        EXPECT_TRUE(FolderIsEmpty(temp.Path()));
    }
}

// Progress is told while a file inflates and while its frames load; a host that asks to stop ends
// the load there, with nothing loaded and no copy left.
namespace {
class StoppingHost : public ICaptureFileHost {
public:
    explicit StoppingHost(int stopAfter) : m_StopAfter(stopAfter) {}
    void SetProgress(ULONGLONG) override { ++Steps; }
    BOOL Cancelled() override { return Steps >= m_StopAfter ? TRUE : FALSE; }
    int Steps = 0;

private:
    int m_StopAfter;
};
}  // namespace

TEST(CaptureFileProgress, AStopDuringTheInflationOrTheLoadLoadsNothing)
{
    TempFolder folder, temp;
    TmpDirGuard guard(temp.Path());
    const std::vector<BYTE> file = ManyFrames(3000);
    WriteBytes(folder.File("big.zcf"), file);
    Gzip(file, folder.File("big.zcf.gz"));
    for (const char* name : {"big.zcf", "big.zcf.gz"}) {
        SCOPED_TRACE(name);
        StoppingHost host(1);
        CAPTURE_LOAD_OPTIONS options;
        options.Host = &host;
        FileDocument document;
        const auto result = document.Load(folder.File(name), options);
        EXPECT_EQ(result.Outcome, CaptureLoadOutcome::Declined);
        EXPECT_TRUE(result.Message.empty());
        EXPECT_EQ(host.Steps, 1);
        EXPECT_EQ(document->GetLoadState(), DOCUMENT_NOT_LOADED);
        EXPECT_EQ(document->GetPacketIndex().GetCount(), 0u);
        EXPECT_TRUE(FolderIsEmpty(temp.Path()));
    }
}

// ---- Plain libpcap files (read by the loader's own reader unless it gives the file up)

namespace {
// A little-endian microsecond libpcap file of Ethernet frames, times in whole microseconds.
std::vector<BYTE> PcapFile(const std::vector<std::vector<BYTE>>& frames, uint32_t snapshot = 262144)
{
    std::vector<BYTE> bytes;
    auto put = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<BYTE>(v >> (8 * i)));
    };
    put(0xA1B2C3D4);
    put(0x00040002);
    put(0);
    put(0);
    put(snapshot);
    put(1);
    uint32_t micros = 0;
    for (const auto& frame : frames) {
        put(1700000000);
        put(micros += 10);
        put(static_cast<uint32_t>(frame.size()));
        put(static_cast<uint32_t>(frame.size()) + 4);
        bytes.insert(bytes.end(), frame.begin(), frame.end());
    }
    return bytes;
}

std::vector<std::vector<BYTE>> MixedFrames(int count)
{
    std::vector<std::vector<BYTE>> frames;
    for (int i = 0; i < count; ++i)
        frames.push_back(UdpFrame(i % 7 == 3 ? 9000 : 60 + static_cast<size_t>(i % 5) * 300, static_cast<BYTE>(i)));
    return frames;
}
}  // namespace

TEST(CaptureFileLibpcap, FramesLoadWholeWithTheirTimesAndLengths)
{
    TempFolder folder;
    const auto frames = MixedFrames(40);
    WriteBytes(folder.File("mixed.pcap"), PcapFile(frames));
    FileDocument document;
    const auto result = document.Load(folder.File("mixed.pcap"));
    ExpectLoaded(result, document, frames.size());
    EXPECT_TRUE(result.Foreign);
    EXPECT_FALSE(result.Partial);
    const auto stored = StoredFrames(document.Get());
    ASSERT_EQ(stored.size(), frames.size());
    const ULONGLONG first = (1700000000ULL + 11644473600ULL) * 10000000ULL;
    for (size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(stored[i].Bytes, frames[i]) << i;
        EXPECT_EQ(stored[i].WireLength, frames[i].size() + 4) << i;
        EXPECT_EQ(stored[i].Timestamp, first + (i + 1) * 100) << i;
    }
    CAPTURE_HEADER header{};
    ASSERT_TRUE(document->GetCaptureHeader(&header));
    EXPECT_EQ(header.StartTime, first + 100);
    EXPECT_EQ(header.StopTime, first + frames.size() * 100);
    EXPECT_DOUBLE_EQ(header.FramesStored, static_cast<double>(frames.size()));
}

// A file the own reader gives up on in its first pass (here: cut in its last frame) is read by the
// wiretap library from the start, and its damage reported as a partial load.
TEST(CaptureFileLibpcap, FileCutInItsLastFrameLoadsTheWholeFramesBeforeTheCut)
{
    TempFolder folder;
    const auto frames = MixedFrames(5);
    std::vector<BYTE> bytes = PcapFile(frames);
    bytes.resize(bytes.size() - 10);
    WriteBytes(folder.File("cut.pcap"), bytes);
    FileDocument document;
    const auto result = document.Load(folder.File("cut.pcap"));
    ExpectLoaded(result, document, 4);
    EXPECT_TRUE(result.Partial);
    const auto stored = StoredFrames(document.Get());
    ASSERT_EQ(stored.size(), 4u);
    for (size_t i = 0; i < stored.size(); ++i)
        EXPECT_EQ(stored[i].Bytes, frames[i]) << i;
}

TEST(CaptureFileLibpcap, APartialLoadKeepsIndexAndStoreInStep)
{
    TempFolder folder;
    const auto frames = MixedFrames(3000);
    const std::vector<BYTE> file = PcapFile(frames);
    WriteBytes(folder.File("big.pcap"), file);
    AnsweringHost host(TRUE);
    CAPTURE_LOAD_OPTIONS options;
    options.Host = &host;
    // A load asks for a store of its records' size.
    ULONGLONG records = 1024;
    for (const auto& frame : frames)
        records += frame.size() + PACKET_RECORD_OVERHEAD;
    options.AvailableMemory = MemoryForPart(records);
    ASSERT_NE(options.AvailableMemory, 0u);
    FileDocument document;
    const auto result = document.Load(folder.File("big.pcap"), options);
    EXPECT_EQ(result.Outcome, CaptureLoadOutcome::Loaded);
    EXPECT_TRUE(result.Partial);
    EXPECT_GT(result.FramesLoaded, 0u);
    EXPECT_LT(result.FramesLoaded, frames.size());
    ExpectLoaded(result, document, result.FramesLoaded);
    const auto stored = StoredFrames(document.Get());
    ASSERT_EQ(stored.size(), result.FramesLoaded);
    for (size_t i = 0; i < stored.size(); ++i)
        ASSERT_EQ(stored[i].Bytes, frames[i]) << i;
}

// ---- Saving

TEST(CaptureFileSave, AFailedWriteKeepsTheOldFileAndLeavesNoTemporaryFile)
{
    TempFolder folder;
    WriteBytes(folder.File("src.zcf"), ManyFrames(50));
    FileDocument document;
    ASSERT_EQ(document.Load(folder.File("src.zcf")).Outcome, CaptureLoadOutcome::Loaded);
    const std::vector<BYTE> old = {1, 2, 3};
    WriteBytes(folder.File("target.zcf"), old);

    // Files may grow to 4 KB only: the save runs out of room as on a full disk.
    struct rlimit saved {};
    getrlimit(RLIMIT_FSIZE, &saved);
    struct sigaction ignore {}, before {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &before);
    struct rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const auto result = SaveCaptureDocument(document.Get(), folder.File("target.zcf"), nullptr);
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &before, nullptr);

    EXPECT_FALSE(result.Saved);
    EXPECT_EQ(result.MessageId, IDS_WRITE_FAILED);
    EXPECT_EQ(result.Message, WRITE_FAILED_TEXT);
    EXPECT_EQ(ReadBytes(folder.File("target.zcf")), old);
    size_t files = 0;
    for ([[maybe_unused]] const auto& item : std::filesystem::directory_iterator(folder.Path()))
        ++files;
    EXPECT_EQ(files, 2u);
}

TEST(CaptureFileSave, AFolderThatIsNotThereCannotTakeTheFile)
{
    TempFolder folder;
    WriteBytes(folder.File("src.zcf"), ThreeFrames().Bytes());
    FileDocument document;
    ASSERT_EQ(document.Load(folder.File("src.zcf")).Outcome, CaptureLoadOutcome::Loaded);
    const std::string path = folder.File("missing/x.zcf");
    for (int filter : {SAVE_FILTER_OWN, SAVE_FILTER_LIBPCAP}) {
        const auto result = SaveCaptureDocumentAs(document.Get(), filter, path, nullptr);
        EXPECT_FALSE(result.Saved);
        EXPECT_EQ(result.MessageId, IDS_COULD_NOT_CREATE_FILE);
        EXPECT_EQ(result.Message, "Could not create file " + path + ".");
    }
}

TEST(CaptureFileSave, FilterIndexesNameTheWiretapTypes)
{
    EXPECT_EQ(ForeignFileTypeName(SAVE_FILTER_OWN), nullptr);
    EXPECT_STREQ(ForeignFileTypeName(SAVE_FILTER_LIBPCAP), "pcap");
    EXPECT_STREQ(ForeignFileTypeName(SAVE_FILTER_NETMON2), "netmon2");
    EXPECT_STREQ(ForeignFileTypeName(SAVE_FILTER_SNIFFER_WINDOWS), "ngwsniffer_2_0");
    EXPECT_STREQ(ForeignFileTypeName(SAVE_FILTER_SNIFFER_DOS), "ngsniffer");
    EXPECT_EQ(ForeignFileTypeName(6), nullptr);
}
