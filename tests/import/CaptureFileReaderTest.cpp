#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <zlib.h>

#include "CaptureFileReader.h"
#include "FileTime.h"
#include "FrameCopyTable.h"
#include "GzipInflate.h"
#include "PacketRecord.h"
#include "support/Corpus.h"

namespace fs = std::filesystem;

namespace {
// The whole shared corpus for the sweep; the files of the other tests are copies kept with them.
const fs::path kShared = test_support::SharedCorpus();
const fs::path kCopies = test_support::CopiedCorpus();

// One record buffer as the loader holds it.
struct RecordBuffer {
    alignas(8) BYTE Bytes[MAX_PACKET_RECORD_SIZE];
    PACKET_RECORD* Record() { return reinterpret_cast<PACKET_RECORD*>(Bytes); }
};

struct FrameLengths {
    DWORD Wire;
    DWORD Captured;
};

struct FileReading {
    bool Opened = false;
    int OpenError = 0;
    int Encapsulation = 0;
    std::string TypeName;
    std::vector<FrameLengths> Frames;
    ULONGLONG EarliestTimestamp = 0;
    int EndError = 0;
    int64_t FinalPosition = 0;
    int64_t Size = 0;
};

// Reads a whole file through the layer, as the loader's first pass does, releasing every
// out-of-line copy it is handed.
FileReading ReadWholeFile(const std::string& path)
{
    FileReading result;
    CAPTURE_FILE* file = OpenCaptureFile(path.c_str(), &result.OpenError, 0);
    if (file == nullptr)
        return result;
    result.Opened = true;
    result.Encapsulation = file->Encapsulation;
    result.TypeName = CaptureFileTypeName(file);
    result.Size = CaptureFileSize(file);
    RecordBuffer buffer;
    int64_t offset = 0;
    int64_t lastPosition = 0;
    while (ReadCaptureFile(file, &result.EndError, &offset, buffer.Record())) {
        PACKET_RECORD* record = buffer.Record();
        const ULONGLONG timestamp = record->Timestamp;
        if (result.Frames.empty() || timestamp < result.EarliestTimestamp)
            result.EarliestTimestamp = timestamp;
        result.Frames.push_back({record->WireLength, record->CapturedLength});
        EXPECT_GE(record->WireLength, record->CapturedLength);
        if (record->CapturedLength > MAX_INLINE_FRAME_LENGTH) {
            const CFrameCopyRef whole = CFrameCopyRef::Adopt(record->FrameCopy);
            DWORD length = 0;
            const BYTE* copy = whole.Data(&length);
            EXPECT_NE(copy, nullptr);
            EXPECT_EQ(length, record->CapturedLength);
            if (copy != nullptr) {
                EXPECT_EQ(std::memcmp(copy, record->InlineFrame(), MAX_INLINE_FRAME_LENGTH), 0);
            }
        } else {
            EXPECT_EQ(record->FrameCopy, 0u);
        }
        const int64_t position = CaptureFilePosition(file);
        EXPECT_GE(position, lastPosition);
        lastPosition = position;
    }
    result.FinalPosition = CaptureFilePosition(file);
    CloseCaptureFile(file);
    return result;
}

std::string Slurp(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// "Number of packets:   43" of a capinfos report; -1 when absent. Large counts are given in
// thousands ("15 k"): *thousands is then set.
long ReferenceFrameCount(const fs::path& capinfos, bool* thousands)
{
    std::istringstream lines(Slurp(capinfos));
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("Number of packets:", 0) == 0) {
            *thousands = line.back() == 'k';
            return std::stol(line.substr(std::strlen("Number of packets:")));
        }
    }
    return -1;
}

// "First packet time:   1997-12-16 12:10:34.457621" (UTC; the earliest frame, not always the
// first) as FILETIME ticks; 0 when absent.
ULONGLONG ReferenceFirstTime(const fs::path& capinfos)
{
    std::istringstream lines(Slurp(capinfos));
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("First packet time:", 0) != 0)
            continue;
        int year = 0;
        unsigned month = 0, day = 0, hour = 0, minute = 0, second = 0;
        char fraction[16] = {};
        if (std::sscanf(line.c_str() + std::strlen("First packet time:"), " %d-%u-%u %u:%u:%u.%15[0-9]", &year, &month,
                        &day, &hour, &minute, &second, fraction) != 7)
            return 0;
        std::string ticksText = std::string(fraction).substr(0, 7);
        ticksText.resize(7, '0');
        const int64_t seconds = DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
        return static_cast<ULONGLONG>(seconds) * FILETIME_TICKS_PER_SECOND + FILETIME_UNIX_EPOCH +
               std::stoull(ticksText);
    }
    return 0;
}

// frame.len and frame.cap_len of the first rows of a protocols.tsv.
std::vector<FrameLengths> ReferenceLengths(const fs::path& protocols, size_t rows)
{
    std::vector<FrameLengths> lengths;
    std::istringstream lines(Slurp(protocols));
    std::string line;
    std::getline(lines, line);  // column titles
    while (lengths.size() < rows && std::getline(lines, line)) {
        unsigned number = 0, wire = 0, captured = 0;
        if (std::sscanf(line.c_str(), "%u\t%u\t%u", &number, &wire, &captured) == 3)
            lengths.push_back({wire, captured});
    }
    return lengths;
}

struct ManifestEntry {
    std::string Name;
    bool Ethernet;
};

std::vector<ManifestEntry> ReadManifest()
{
    std::vector<ManifestEntry> entries;
    std::istringstream lines(Slurp(kShared / "MANIFEST.tsv"));
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string name, source, format;
        std::getline(fields, name, '\t');
        std::getline(fields, source, '\t');
        std::getline(fields, format, '\t');
        if (!name.empty())
            entries.push_back({name, format.find("link: ether") != std::string::npos});
    }
    return entries;
}

bool EndsWith(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Compares a reading with the reference reports of one file.
void CheckAgainstReference(const FileReading& reading, const fs::path& referenceStem)
{
    const fs::path capinfos = referenceStem.string() + ".capinfos.txt";
    bool thousands = false;
    const long expectedCount = ReferenceFrameCount(capinfos, &thousands);
    ASSERT_GE(expectedCount, 0) << capinfos;
    if (thousands)
        EXPECT_EQ(static_cast<long>(reading.Frames.size()) / 1000, expectedCount);
    else
        EXPECT_EQ(static_cast<long>(reading.Frames.size()), expectedCount);
    const auto expected = ReferenceLengths(referenceStem.string() + ".protocols.tsv", 50);
    ASSERT_FALSE(expected.empty());
    for (size_t i = 0; i < expected.size() && i < reading.Frames.size(); ++i) {
        EXPECT_EQ(reading.Frames[i].Captured, expected[i].Captured) << "frame " << i + 1;
        EXPECT_EQ(reading.Frames[i].Wire, expected[i].Wire) << "frame " << i + 1;
    }
    const ULONGLONG firstTime = ReferenceFirstTime(capinfos);
    if (firstTime != 0 && !reading.Frames.empty()) {
        EXPECT_EQ(reading.EarliestTimestamp, firstTime);
    }
}

// Opens a corpus file as the loader will: a gzip file is inflated first.
FileReading ReadCorpusFile(const fs::path& path, bool* inflatedWhole)
{
    std::string temp;
    BOOL complete = FALSE;
    const bool gzip = InflateToTempFile(path.c_str(), &temp, GZIP_INFLATE_LIMIT, &complete);
    *inflatedWhole = !gzip || complete;
    FileReading reading = ReadWholeFile(gzip ? temp : path.string());
    RemoveTempFile(temp);
    return reading;
}

TEST(CaptureFileReader, EveryCorpusFileMatchesItsReference)
{
    SKIP_WITHOUT_SHARED_CORPUS();
    const auto entries = ReadManifest();
    ASSERT_GT(entries.size(), 60u);
    for (const auto& entry : entries) {
        SCOPED_TRACE(entry.Name);
        bool inflatedWhole = false;
        const FileReading reading = ReadCorpusFile(kShared / "files" / entry.Name, &inflatedWhole);
        EXPECT_EQ(EndsWith(entry.Name, ".gz") ? true : inflatedWhole, inflatedWhole);
        ASSERT_TRUE(reading.Opened) << CaptureErrorText(reading.OpenError);
        EXPECT_EQ(reading.Encapsulation == CAPTURE_ENCAPSULATION_ETHERNET, entry.Ethernet)
            << "encapsulation " << reading.Encapsulation;
        EXPECT_EQ(reading.FinalPosition, reading.Size);
        CheckAgainstReference(reading, kShared / "reference" / entry.Name);
    }
}

TEST(CaptureFileReader, ConvertedFormatsAllReadAsTheSameCapture)
{
    const std::map<std::string, std::string> expectedTypes = {
        {"ppa_http.lanalyzer.tr1", "lanalyzer"},          {"ppa_http.modpcap.pcap", "modpcap"},
        {"ppa_http.netmon1.cap", "netmon1"},              {"ppa_http.ngsniffer.enc", "ngsniffer"},
        {"ppa_http.ngwsniffer_1_1.cap", "ngwsniffer_1_1"}, {"ppa_http.ngwsniffer_2_0.cap", "ngwsniffer_2_0"},
        {"ppa_http.nokiapcap.pcap", "nokiapcap"},          {"ppa_http.rh6_1pcap.pcap", "rh6_1pcap"},
        {"ppa_http.suse6_3pcap.pcap", "suse6_3pcap"},
    };
    for (const auto& [name, type] : expectedTypes) {
        SCOPED_TRACE(name);
        const FileReading reading = ReadWholeFile((kCopies / "converted" / name).string());
        ASSERT_TRUE(reading.Opened) << CaptureErrorText(reading.OpenError);
        EXPECT_EQ(reading.TypeName, type);
        EXPECT_EQ(reading.Encapsulation, CAPTURE_ENCAPSULATION_ETHERNET);
        EXPECT_EQ(reading.EndError, 0);
        CheckAgainstReference(reading, kCopies / "reference" / "converted" / name);
    }
}

TEST(CaptureFileReader, OtherLinkTypesAreRefusedWithTheMessage)
{
    for (const char* name : {"ndpi_rtsp.pcap", "msod_ADOD_Example2_10.cap"}) {
        SCOPED_TRACE(name);
        int error = 0;
        CAPTURE_FILE* file = OpenCaptureFile((kCopies / "files" / name).c_str(), &error, 0);
        ASSERT_NE(file, nullptr) << CaptureErrorText(error);
        EXPECT_FALSE(IsEthernetCaptureFile(file));
        CloseCaptureFile(file);
    }
    EXPECT_STREQ(CAPTURE_FILE_NOT_ETHERNET_TEXT,
                 "This file cannot be loaded because it contains non-Ethernet packet types.");
}

TEST(CaptureFileReader, ReadErrorAfterTheLastGoodFrameIsReported)
{
    // An EtherPeek file whose tail is damaged: 34 frames, then an error.
    bool inflatedWhole = false;
    const FileReading reading = ReadCorpusFile(kCopies / "files" / "tcptrace_http.epeek7.gz", &inflatedWhole);
    ASSERT_TRUE(reading.Opened);
    EXPECT_EQ(reading.Frames.size(), 34u);
    EXPECT_NE(reading.EndError, 0);
}

TEST(CaptureFileReader, RewindReadsTheSameFramesAgain)
{
    int error = 0;
    CAPTURE_FILE* file = OpenCaptureFile((kCopies / "files" / "ppa_http.cap").c_str(), &error, 0);
    ASSERT_NE(file, nullptr);
    RecordBuffer buffer;
    int64_t offset = 0;
    int first = 0;
    while (ReadCaptureFile(file, &error, &offset, buffer.Record()))
        ++first;
    ASSERT_TRUE(RewindCaptureFile(file, &error));
    int second = 0;
    while (ReadCaptureFile(file, &error, &offset, buffer.Record()))
        ++second;
    EXPECT_EQ(first, 43);
    EXPECT_EQ(second, first);
    CloseCaptureFile(file);
}

TEST(CaptureFileReader, MissingAndUnknownFilesDoNotOpen)
{
    int error = 0;
    EXPECT_EQ(OpenCaptureFile("/nonexistent/zelna/none.pcap", &error, 0), nullptr);
    EXPECT_NE(error, 0);
    EXPECT_STRNE(CaptureErrorText(error), "");
    EXPECT_EQ(OpenCaptureFile(nullptr, &error, 0), nullptr);
    CloseCaptureFile(nullptr);
}

// --- Hand-made files ------------------------------------------------------------------------

namespace {
class TempFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string name = (fs::temp_directory_path() / "zelna-import-XXXXXX").string();
        ASSERT_NE(mkdtemp(name.data()), nullptr);
        m_Folder = name;
    }
    void TearDown() override { fs::remove_all(m_Folder); }

    fs::path Write(const std::string& name, const std::string& bytes)
    {
        const fs::path path = m_Folder / name;
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    fs::path m_Folder;
};
}  // namespace

void PutLe32(std::string& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::string PcapHeader(uint32_t magic = 0xA1B2C3D4, uint32_t snapLength = 65535, uint32_t linkType = 1)
{
    std::string out;
    PutLe32(out, magic);
    out += std::string("\x02\x00\x04\x00", 4);  // version 2.4
    PutLe32(out, 0);                             // time zone
    PutLe32(out, 0);                             // accuracy
    PutLe32(out, snapLength);
    PutLe32(out, linkType);
    return out;
}

std::string PcapRecord(uint32_t seconds, uint32_t fraction, const std::string& frame, uint32_t wireLength)
{
    std::string out;
    PutLe32(out, seconds);
    PutLe32(out, fraction);
    PutLe32(out, static_cast<uint32_t>(frame.size()));
    PutLe32(out, wireLength);
    return out + frame;
}

std::string Pattern(size_t length)
{
    std::string frame(length, '\0');
    for (size_t i = 0; i < length; ++i)
        frame[i] = static_cast<char>(i * 7 + 3);
    return frame;
}

using CaptureFileReaderFiles = TempFolder;

TEST_F(CaptureFileReaderFiles, LongFrameKeepsItsWholeCopyOutOfLine)
{
    const std::string frame = Pattern(3000);
    const fs::path path = Write("long.pcap", PcapHeader() + PcapRecord(1000, 5, frame, 3000));
    int error = 0;
    CAPTURE_FILE* file = OpenCaptureFile(path.c_str(), &error, 0);
    ASSERT_NE(file, nullptr) << CaptureErrorText(error);
    RecordBuffer buffer;
    std::memset(buffer.Bytes, 0xEE, sizeof buffer.Bytes);
    int64_t offset = 0;
    const size_t liveBefore = CFrameCopyTable::Instance().LiveCopies();
    ASSERT_TRUE(ReadCaptureFile(file, &error, &offset, buffer.Record()));
    PACKET_RECORD* record = buffer.Record();
    EXPECT_EQ(record->CapturedLength, 3000u);
    EXPECT_EQ(ULONGLONG{record->SequenceNumber}, 0u);
    EXPECT_EQ(record->Reserved0, 0u);
    EXPECT_EQ(std::memcmp(record->InlineFrame(), frame.data(), MAX_INLINE_FRAME_LENGTH), 0);
    EXPECT_EQ(record->InlineFrame()[MAX_INLINE_FRAME_LENGTH], 0);
    CFrameCopyRef whole = CFrameCopyRef::Adopt(record->FrameCopy);
    DWORD length = 0;
    const BYTE* copy = whole.Data(&length);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(length, 3000u);
    EXPECT_EQ(std::memcmp(copy, frame.data(), 3000), 0);
    EXPECT_EQ(CFrameCopyTable::Instance().LiveCopies(), liveBefore + 1);
    whole.Reset();
    EXPECT_EQ(CFrameCopyTable::Instance().LiveCopies(), liveBefore);
    EXPECT_FALSE(ReadCaptureFile(file, &error, &offset, buffer.Record()));
    EXPECT_EQ(error, 0);
    CloseCaptureFile(file);
}

TEST_F(CaptureFileReaderFiles, SlicedFramesKeepTheirWireLengthAndTime)
{
    // A file taken with a 68-byte snapshot: the wire length is the frame's, not the slice's.
    const std::string frame = Pattern(68);
    const fs::path path =
        Write("sliced.pcap", PcapHeader(0xA1B2C3D4, 68) + PcapRecord(1700000000, 123456, frame, 1514) +
                                 PcapRecord(1700000001, 999999, Pattern(60), 60));
    int error = 0;
    CAPTURE_FILE* file = OpenCaptureFile(path.c_str(), &error, 0);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(IsEthernetCaptureFile(file));
    EXPECT_STREQ(CaptureFileTypeName(file), "pcap");
    RecordBuffer buffer;
    int64_t offset = 0;
    ASSERT_TRUE(ReadCaptureFile(file, &error, &offset, buffer.Record()));
    EXPECT_EQ(buffer.Record()->CapturedLength, 68u);
    EXPECT_EQ(buffer.Record()->WireLength, 1514u);
    EXPECT_EQ(buffer.Record()->FrameCopy, 0u);
    EXPECT_EQ(file->Seconds, 1700000000);
    EXPECT_EQ(file->Microseconds, 123456);
    EXPECT_EQ(ULONGLONG{buffer.Record()->Timestamp}, 1700000000ULL * 10000000 + 123456 * 10 + 116444736000000000ULL);
    ASSERT_TRUE(ReadCaptureFile(file, &error, &offset, buffer.Record()));
    EXPECT_EQ(file->Microseconds, 999999);
    EXPECT_EQ(buffer.Record()->WireLength, 60u);
    CloseCaptureFile(file);
}

TEST_F(CaptureFileReaderFiles, NanosecondTimesKeepTheirHundredNanosecondTicks)
{
    const fs::path path = Write("nsec.pcap", PcapHeader(0xA1B23C4D) + PcapRecord(2, 123456789, Pattern(60), 60));
    int error = 0;
    CAPTURE_FILE* file = OpenCaptureFile(path.c_str(), &error, 0);
    ASSERT_NE(file, nullptr);
    RecordBuffer buffer;
    int64_t offset = 0;
    ASSERT_TRUE(ReadCaptureFile(file, &error, &offset, buffer.Record()));
    EXPECT_EQ(file->Microseconds, 123456);
    EXPECT_EQ(file->Nanoseconds, 123456789);
    EXPECT_EQ(ULONGLONG{buffer.Record()->Timestamp}, 2ULL * 10000000 + 1234567 + 116444736000000000ULL);
    CloseCaptureFile(file);
}

TEST_F(CaptureFileReaderFiles, EmptyAndGarbageFilesDoNotOpen)
{
    int error = 0;
    EXPECT_EQ(OpenCaptureFile(Write("empty.pcap", "").c_str(), &error, 0), nullptr);
    std::string garbage;
    for (int i = 0; i < 4096; ++i)
        garbage.push_back(static_cast<char>((i * 131 + 17) % 251));
    EXPECT_EQ(OpenCaptureFile(Write("garbage.bin", garbage).c_str(), &error, 0), nullptr);
    EXPECT_NE(error, 0);
}

// Every cut of a few real files opens and reads without a fault; the frames it gives are a prefix
// of the whole file's frames.
TEST_F(CaptureFileReaderFiles, TruncatedCopiesReadWithoutFault)
{
    // Network Monitor 2.x files are left out: the library leaks its reader's state when such a file
    // ends inside its frame table (a leak, not a fault). Version 1.x takes the same reader's paths.
    for (const char* name : {"files/ppa_http.cap", "files/tcpdump_3560_CDP.pcap", "files/wpdn_ftp-test1.pkt",
                             "converted/ppa_http.netmon1.cap", "converted/ppa_http.ngsniffer.enc"}) {
        SCOPED_TRACE(name);
        const std::string whole = Slurp(kCopies / name);
        const FileReading full = ReadWholeFile((kCopies / name).string());
        ASSERT_TRUE(full.Opened);
        // Every cut inside the file header, then cuts spread over the records (each open tries
        // every reader the library has, so the cuts are counted).
        std::vector<size_t> cuts;
        for (size_t cut = 0; cut < 48; ++cut)
            cuts.push_back(cut);
        for (size_t i = 1; i <= 48; ++i)
            cuts.push_back(48 + (whole.size() - 48) * i / 49 + i % 7);
        cuts.push_back(whole.size() - 1);
        for (size_t cut : cuts) {
            const fs::path path = Write("cut.bin", whole.substr(0, cut));
            const FileReading part = ReadWholeFile(path.string());
            // A few bytes may look like some other format; only a cut read as the same type must
            // give a prefix of the frames.
            if (part.TypeName != full.TypeName)
                continue;
            ASSERT_LE(part.Frames.size(), full.Frames.size()) << "cut " << cut;
            for (size_t i = 0; i < part.Frames.size(); ++i)
                ASSERT_EQ(part.Frames[i].Captured, full.Frames[i].Captured) << "cut " << cut << " frame " << i;
        }
    }
}

TEST_F(CaptureFileReaderFiles, FlippedBytesReadWithoutFault)
{
    const std::string whole = Slurp(kCopies / "files" / "wpdn_ftp-test1.pkt");
    for (size_t position = 0; position < whole.size(); position += 97) {
        std::string damaged = whole;
        damaged[position] = static_cast<char>(damaged[position] ^ 0xFF);
        ReadWholeFile(Write("flipped.pkt", damaged).string());
    }
}

// --- gzip -----------------------------------------------------------------------------------

std::string Gzip(const std::string& bytes, const fs::path& folder)
{
    const fs::path packed = folder / "packed.gz";
    gzFile out = gzopen(packed.c_str(), "wb");
    EXPECT_NE(out, nullptr);
    EXPECT_EQ(gzwrite(out, bytes.data(), static_cast<unsigned>(bytes.size())), static_cast<int>(bytes.size()));
    gzclose(out);
    return Slurp(packed);
}

size_t TempFilesNamedLikeOurs()
{
    size_t count = 0;
    for (const auto& entry : fs::directory_iterator(fs::temp_directory_path()))
        if (entry.path().filename().string().rfind("zel", 0) == 0 && entry.path().filename().string().size() == 9)
            ++count;
    return count;
}

// Each test inflates into a temporary folder of its own, so that counting leftover files is not
// disturbed by other tests running at the same time.
class GzipInflate : public TempFolder {
protected:
    void SetUp() override
    {
        TempFolder::SetUp();
        const char* previous = std::getenv("TMPDIR");
        m_PreviousTmpDir = previous != nullptr ? previous : "";
        m_HadTmpDir = previous != nullptr;
        fs::create_directory(m_Folder / "tmp");
        setenv("TMPDIR", (m_Folder / "tmp").c_str(), 1);
    }
    void TearDown() override
    {
        if (m_HadTmpDir)
            setenv("TMPDIR", m_PreviousTmpDir.c_str(), 1);
        else
            unsetenv("TMPDIR");
        TempFolder::TearDown();
    }

private:
    std::string m_PreviousTmpDir;
    bool m_HadTmpDir = false;
};

TEST_F(GzipInflate, InflatesIntoAPrivateTemporaryFile)
{
    const std::string plain = PcapHeader() + PcapRecord(1, 2, Pattern(100), 100);
    const fs::path path = Write("capture.pcap.gz", Gzip(plain, m_Folder));
    std::string temp;
    BOOL complete = FALSE;
    ASSERT_TRUE(InflateToTempFile(path.c_str(), &temp, GZIP_INFLATE_LIMIT, &complete));
    EXPECT_TRUE(complete);
    EXPECT_EQ(Slurp(temp), plain);
    EXPECT_EQ(fs::status(temp).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
    RemoveTempFile(temp);
    EXPECT_FALSE(fs::exists(temp));
}

TEST_F(GzipInflate, PlainFilesAreLeftAlone)
{
    const size_t before = TempFilesNamedLikeOurs();
    std::string temp;
    EXPECT_FALSE(InflateToTempFile(Write("plain.pcap", PcapHeader()).c_str(), &temp));
    EXPECT_FALSE(InflateToTempFile(Write("one.bin", "\x1F").c_str(), &temp));
    EXPECT_FALSE(InflateToTempFile(Write("empty.bin", "").c_str(), &temp));
    EXPECT_FALSE(InflateToTempFile((m_Folder / "missing.gz").c_str(), &temp));
    EXPECT_TRUE(temp.empty());
    EXPECT_EQ(TempFilesNamedLikeOurs(), before);
}

TEST_F(GzipInflate, CutShortStreamGivesWhatCouldBeInflated)
{
    const std::string plain = Pattern(200000);
    const std::string packed = Gzip(plain, m_Folder);
    for (size_t cut : {size_t{2}, size_t{10}, size_t{30}, packed.size() / 2, packed.size() - 4, packed.size() - 1}) {
        SCOPED_TRACE(cut);
        const fs::path path = Write("cut.gz", packed.substr(0, cut));
        std::string temp;
        BOOL complete = TRUE;
        ASSERT_TRUE(InflateToTempFile(path.c_str(), &temp, GZIP_INFLATE_LIMIT, &complete));
        EXPECT_FALSE(complete);
        const std::string inflated = Slurp(temp);
        EXPECT_LT(inflated.size(), plain.size() + 1);
        EXPECT_EQ(inflated, plain.substr(0, inflated.size()));
        RemoveTempFile(temp);
    }
}

TEST_F(GzipInflate, OutputStopsAtTheLimit)
{
    const std::string plain(100000, 'A');
    const fs::path path = Write("bomb.gz", Gzip(plain, m_Folder));
    std::string temp;
    BOOL complete = TRUE;
    ASSERT_TRUE(InflateToTempFile(path.c_str(), &temp, 4096, &complete));
    EXPECT_FALSE(complete);
    EXPECT_EQ(fs::file_size(temp), 4096u);
    RemoveTempFile(temp);
    // Exactly at the limit the stream is whole.
    ASSERT_TRUE(InflateToTempFile(path.c_str(), &temp, plain.size(), &complete));
    EXPECT_TRUE(complete);
    RemoveTempFile(temp);
}
}  // namespace
