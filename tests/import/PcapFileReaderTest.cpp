#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "CaptureFileReader.h"
#include "GzipInflate.h"
#include "PacketRecord.h"
#include "PcapFileReader.h"
#include "PlainReaderTestSupport.h"
#include "support/Corpus.h"
#include "support/TempFolder.h"
#include "support/TestNames.h"

namespace fs = std::filesystem;

namespace {

using namespace plain_reader_test;

// ---- Every libpcap file of the corpus the own reader takes reads as the wiretap library reads it.

std::vector<std::string> CorpusCaptures()
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(test_support::SharedCorpus() / "files", error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    if (names.empty())
        names.emplace_back("none");
    return names;
}

class CorpusPcap : public ::testing::TestWithParam<std::string> {};

TEST_P(CorpusPcap, ReadsAsTheWiretapLibraryReads)
{
    SKIP_WITHOUT_SHARED_CORPUS();
    std::string path = (test_support::SharedCorpus() / "files" / GetParam()).string();
    std::string inflated;
    if (InflateToTempFile(path.c_str(), &inflated))
        path = inflated;
    struct Remover {
        std::string& Name;
        ~Remover() { RemoveTempFile(Name); }
    } remover{inflated};

    CPcapFileReader reader;
    if (!reader.Open(path.c_str()))
        GTEST_SKIP() << "not a plain Ethernet libpcap file";
    // The first pass sees the records the second reads.
    std::vector<PCAP_RECORD_FACTS> skimmed;
    PCAP_RECORD_FACTS facts{};
    PcapReadResult result;
    while ((result = reader.SkimPcapRecord(&facts)) == PCAP_RECORD)
        skimmed.push_back(facts);
    if (result == PCAP_NOT_MINE)
        GTEST_SKIP() << "given to the wiretap library";
    ASSERT_EQ(result, PCAP_END);
    ASSERT_TRUE(reader.Rewind());

    const std::vector<ReadRecord> own = ReadThroughOwnReader(reader, &result);
    EXPECT_EQ(result, PCAP_END);
    EXPECT_EQ(reader.Position(), reader.Size());
    const std::vector<ReadRecord> wiretap = ReadThroughWiretap(path);
    ASSERT_EQ(own.size(), wiretap.size());
    ASSERT_EQ(skimmed.size(), own.size());
    for (size_t i = 0; i < own.size(); ++i) {
        EXPECT_EQ(own[i], wiretap[i]) << "record " << i;
        EXPECT_EQ(skimmed[i].Timestamp, own[i].Timestamp) << "record " << i;
        EXPECT_EQ(skimmed[i].CapturedLength, own[i].Captured) << "record " << i;
    }

    // With the file read on a thread of its own, both passes give the same.
    CPcapFileReader ahead;
    ASSERT_TRUE(ahead.Open(path.c_str()));
    ASSERT_TRUE(ahead.ReadAhead());
    size_t n = 0;
    while ((result = ahead.SkimPcapRecord(&facts)) == PCAP_RECORD) {
        ASSERT_LT(n, skimmed.size());
        EXPECT_EQ(facts.Timestamp, skimmed[n].Timestamp) << "record " << n;
        EXPECT_EQ(facts.CapturedLength, skimmed[n].CapturedLength) << "record " << n;
        ++n;
    }
    EXPECT_EQ(result, PCAP_END);
    EXPECT_EQ(n, skimmed.size());
    ASSERT_TRUE(ahead.Rewind());
    EXPECT_EQ(ReadThroughOwnReader(ahead, &result), own);
    EXPECT_EQ(result, PCAP_END);
    EXPECT_EQ(ahead.Position(), ahead.Size());
}

INSTANTIATE_TEST_SUITE_P(SharedCorpus, CorpusPcap, ::testing::ValuesIn(CorpusCaptures()), test_support::ParamName());

// The variants the corpus holds are all taken by the own reader.
TEST(PcapFileReader, TakesMicrosecondAndNanosecondFilesOfBothByteOrders)
{
    SKIP_WITHOUT_SHARED_CORPUS();
    for (const char* name : {"pcapplusplus_nanosecs.pcap", "tcptrace_6syns.dmp.gz", "zeek_pop3.pcap"}) {
        std::string path = (test_support::SharedCorpus() / "files" / name).string();
        std::string inflated;
        if (InflateToTempFile(path.c_str(), &inflated))
            path = inflated;
        CPcapFileReader reader;
        const bool opened = reader.Open(path.c_str()) != FALSE;
        PCAP_RECORD_FACTS facts{};
        PcapReadResult result = PCAP_FAILED;
        size_t records = 0;
        while (opened && (result = reader.SkimPcapRecord(&facts)) == PCAP_RECORD)
            ++records;
        RemoveTempFile(inflated);
        EXPECT_TRUE(opened) << name;
        EXPECT_EQ(result, PCAP_END) << name;
        EXPECT_GT(records, 0u) << name;
    }
}

// ---- Hand-made files: what the own reader takes, and where it gives a file to the wiretap library.

struct PcapBytes {
    std::vector<BYTE> Bytes;
    bool Swapped = false;
    void Put32(uint32_t v)
    {
        if (Swapped)
            v = __builtin_bswap32(v);
        const auto* p = reinterpret_cast<const BYTE*>(&v);
        Bytes.insert(Bytes.end(), p, p + 4);
    }
    void Put16(uint16_t v)
    {
        if (Swapped)
            v = __builtin_bswap16(v);
        const auto* p = reinterpret_cast<const BYTE*>(&v);
        Bytes.insert(Bytes.end(), p, p + 2);
    }
    void Header(uint32_t magic, uint16_t major, uint16_t minor, uint32_t snapshot, uint32_t link)
    {
        Put32(magic);
        Put16(major);
        Put16(minor);
        Put32(0);
        Put32(0);
        Put32(snapshot);
        Put32(link);
    }
    void Record(uint32_t seconds, uint32_t fraction, uint32_t captured, uint32_t wire, BYTE fill)
    {
        Put32(seconds);
        Put32(fraction);
        Put32(captured);
        Put32(wire);
        Bytes.insert(Bytes.end(), captured, fill);
    }
};

namespace {
struct MadeFile {
    const char* Name;
    std::function<void(PcapBytes&)> Make;
    bool Opens;
    size_t Records;         // read before the end
    PcapReadResult End;     // how the reading ends
};
}  // namespace

constexpr uint32_t kMicro = 0xA1B2C3D4;
constexpr uint32_t kNano = 0xA1B23C4D;

const MadeFile kMadeFiles[] = {
    {"TwoRecords", [](PcapBytes& f) { f.Header(kMicro, 2, 4, 65535, 1); f.Record(1, 2, 60, 60, 1); f.Record(3, 999999, 1514, 1600, 2); }, true, 2, PCAP_END},
    {"BigEndianNanoseconds", [](PcapBytes& f) { f.Swapped = true; f.Header(kNano, 2, 4, 65535, 1); f.Record(1, 999999999, 60, 60, 1); }, true, 1, PCAP_END},
    {"NoRecords", [](PcapBytes& f) { f.Header(kMicro, 2, 4, 65535, 1); }, true, 0, PCAP_END},
    {"LongFrameOfTheLargestSize", [](PcapBytes& f) { f.Header(kMicro, 2, 4, 262144, 1); f.Record(1, 0, 262144, 262144, 7); }, true, 1, PCAP_END},
    {"CutRecordHeader", [](PcapBytes& f) { f.Header(kMicro, 2, 4, 65535, 1); f.Record(1, 0, 60, 60, 1); f.Put32(5); }, true, 1, PCAP_NOT_MINE},
    {"CutFrame", [](PcapBytes& f) { f.Header(kMicro, 2, 4, 65535, 1); f.Record(1, 0, 60, 60, 1); f.Record(2, 0, 60, 60, 1); f.Bytes.resize(f.Bytes.size() - 1); }, true, 1, PCAP_NOT_MINE},
    {"CapturedBeyondTheSnapshot", [](PcapBytes& f) { f.Header(kMicro, 2, 4, 96, 1); f.Record(1, 0, 97, 200, 1); }, true, 0, PCAP_NOT_MINE},
    // Records storing more than the wire carried, first or among sound ones, are kept as the library keeps them.
    {"CapturedBeyondTheWire", [](PcapBytes& f) { f.Header(kMicro, 2, 4, 65535, 1); f.Record(1, 0, 61, 60, 1); }, true, 1, PCAP_END},
    {"CapturedBeyondTheWireAmongSoundRecords", [](PcapBytes& f) { f.Header(kMicro, 2, 4, 65535, 1); for (uint32_t i = 0; i < 8; ++i) f.Record(i, 0, 60, i % 3 == 2 ? 42 : 60, static_cast<BYTE>(i)); }, true, 8, PCAP_END},
    {"CapturedBeyondAZeroWire", [](PcapBytes& f) { f.Header(kMicro, 2, 4, 65535, 1); f.Record(1, 0, 60, 60, 1); f.Record(2, 0, 1514, 0, 2); }, true, 2, PCAP_END},
    {"CapturedBeyondTheLargestFrame", [](PcapBytes& f) { f.Header(kMicro, 2, 4, 0xFFFFFFFF, 1); f.Record(1, 0, 262145, 262145, 1); }, true, 0, PCAP_NOT_MINE},
    {"WireBeyond128MB", [](PcapBytes& f) { f.Header(kMicro, 2, 4, 65535, 1); f.Record(1, 0, 60, 128 * 1024 * 1024 + 1, 1); }, true, 0, PCAP_NOT_MINE},
    {"MicrosecondsOfAWholeSecond", [](PcapBytes& f) { f.Header(kMicro, 2, 4, 65535, 1); f.Record(1, 1000000, 60, 60, 1); }, true, 0, PCAP_NOT_MINE},
    {"Version23", [](PcapBytes& f) { f.Header(kMicro, 2, 3, 65535, 1); f.Record(1, 0, 60, 60, 1); }, false, 0, PCAP_FAILED},
    {"FcsLengthInTheLinkType", [](PcapBytes& f) { f.Header(kMicro, 2, 4, 65535, 0x14000001); f.Record(1, 0, 60, 60, 1); }, false, 0, PCAP_FAILED},
    {"NotEthernet", [](PcapBytes& f) { f.Header(kMicro, 2, 4, 65535, 105); f.Record(1, 0, 60, 60, 1); }, false, 0, PCAP_FAILED},
    {"ModifiedMagic", [](PcapBytes& f) { f.Header(0xA1B2CD34, 2, 4, 65535, 1); f.Record(1, 0, 60, 60, 1); }, false, 0, PCAP_FAILED},
    {"CutFileHeader", [](PcapBytes& f) { f.Header(kMicro, 2, 4, 65535, 1); f.Bytes.resize(20); }, false, 0, PCAP_FAILED},
};

class MadePcap : public ::testing::TestWithParam<MadeFile> {};

TEST_P(MadePcap, TakenOrGivenUp)
{
    const MadeFile& made = GetParam();
    test_support::TempFolder folder;
    const std::string path = folder.File("made.pcap");
    PcapBytes bytes;
    made.Make(bytes);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.Bytes.data()),
                                                static_cast<std::streamsize>(bytes.Bytes.size()));
    // Read where it is asked for, or on a thread of its own ahead of that: the same either way.
    for (const bool readAhead : {false, true}) {
        SCOPED_TRACE(readAhead ? "read ahead" : "read when asked");
        CPcapFileReader reader;
        ASSERT_EQ(reader.Open(path.c_str()) != FALSE, made.Opens);
        if (!made.Opens)
            return;
        if (readAhead) {
            ASSERT_TRUE(reader.ReadAhead());
        }
        PcapReadResult end = PCAP_FAILED;
        const std::vector<ReadRecord> own = ReadThroughOwnReader(reader, &end);
        EXPECT_EQ(own.size(), made.Records);
        EXPECT_EQ(end, made.End);
        if (end != PCAP_END)
            continue;
        // What it takes, it reads as the wiretap library does.
        EXPECT_EQ(own, ReadThroughWiretap(path));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MadePcap, ::testing::ValuesIn(kMadeFiles), test_support::ParamName());

// A file of several read-ahead chunks whose records of every length, the longest included, fall across
// the chunks' ends: read ahead, each comes whole and in order, in both passes and after a rewind in the
// middle of the file.
TEST(PcapFileReader, ReadAheadJoinsRecordsAcrossItsChunks)
{
    PcapBytes bytes;
    bytes.Header(kMicro, 2, 4, 262144, 1);
    uint32_t captured = 60;
    for (uint32_t i = 0; i < 4000; ++i) {
        captured = i % 997 == 5 ? 262144 : 14 + (captured * 7 + i) % 1500;
        bytes.Record(i, i % 1000000, captured, captured, static_cast<BYTE>(i));
    }
    test_support::TempFolder folder;
    const std::string path = folder.File("chunks.pcap");
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.Bytes.data()),
                                                static_cast<std::streamsize>(bytes.Bytes.size()));
    ASSERT_GT(bytes.Bytes.size(), 4u * 1024 * 1024);

    CPcapFileReader plain, ahead;
    ExpectReadAheadReadsAsPlain(plain, ahead, path, 4000, 1234);
}

}  // namespace
