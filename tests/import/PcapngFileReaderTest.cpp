#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "CaptureFileReader.h"
#include "GzipInflate.h"
#include "PacketRecord.h"
#include "PcapngFileReader.h"
#include "PlainReaderTestSupport.h"
#include "support/Corpus.h"
#include "support/TempFolder.h"
#include "support/TestNames.h"

namespace {

using namespace plain_reader_test;

void WriteFile(const std::string& path, const std::vector<BYTE>& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

struct Option {
    uint16_t Code;
    std::vector<BYTE> Value;
};

// A pcapng file built block by block, in either byte order.
struct PcapngBytes {
    std::vector<BYTE> Bytes;
    bool Swapped = false;

    static void Put32(std::vector<BYTE>& out, uint32_t v, bool swapped)
    {
        if (swapped)
            v = __builtin_bswap32(v);
        const auto* p = reinterpret_cast<const BYTE*>(&v);
        out.insert(out.end(), p, p + 4);
    }
    static void Put16(std::vector<BYTE>& out, uint16_t v, bool swapped)
    {
        if (swapped)
            v = __builtin_bswap16(v);
        const auto* p = reinterpret_cast<const BYTE*>(&v);
        out.insert(out.end(), p, p + 2);
    }
    static void Pad(std::vector<BYTE>& out) { out.resize((out.size() + 3) & ~size_t{3}, 0); }
    void PutOptions(std::vector<BYTE>& body, const std::vector<Option>& options) const
    {
        if (options.empty())
            return;
        for (const Option& option : options) {
            Put16(body, option.Code, Swapped);
            Put16(body, static_cast<uint16_t>(option.Value.size()), Swapped);
            body.insert(body.end(), option.Value.begin(), option.Value.end());
            Pad(body);
        }
        Put32(body, 0, Swapped);  // end of options
    }
    // trailer: the length written behind the block, when it should differ from the real one.
    void Block(uint32_t type, std::vector<BYTE> body, uint32_t trailerDelta = 0)
    {
        Pad(body);
        const auto length = static_cast<uint32_t>(12 + body.size());
        Put32(Bytes, type, Swapped);
        Put32(Bytes, length, Swapped);
        Bytes.insert(Bytes.end(), body.begin(), body.end());
        Put32(Bytes, length + trailerDelta, Swapped);
    }
    void Section(uint16_t major = 1, uint16_t minor = 0)
    {
        std::vector<BYTE> body;
        Put32(body, 0x1A2B3C4D, Swapped);
        Put16(body, major, Swapped);
        Put16(body, minor, Swapped);
        Put32(body, 0xFFFFFFFF, Swapped);
        Put32(body, 0xFFFFFFFF, Swapped);
        Block(0x0A0D0D0A, body);
    }
    void Interface(uint16_t link, const std::vector<Option>& options = {})
    {
        std::vector<BYTE> body;
        Put16(body, link, Swapped);
        Put16(body, 0, Swapped);
        Put32(body, 262144, Swapped);
        PutOptions(body, options);
        Block(1, body);
    }
    void Packet(uint32_t interfaceId, uint64_t units, uint32_t captured, uint32_t wire, BYTE fill,
                const std::vector<Option>& options = {}, uint32_t trailerDelta = 0)
    {
        std::vector<BYTE> body;
        Put32(body, interfaceId, Swapped);
        Put32(body, static_cast<uint32_t>(units >> 32), Swapped);
        Put32(body, static_cast<uint32_t>(units), Swapped);
        Put32(body, captured, Swapped);
        Put32(body, wire, Swapped);
        for (uint32_t i = 0; i < captured; ++i)
            body.push_back(static_cast<BYTE>(fill + i));
        Pad(body);
        PutOptions(body, options);
        Block(6, body, trailerDelta);
    }
    // A block with no frame the reader passes over (name resolution, interface statistics).
    void Other(uint32_t type, size_t bodyBytes) { Block(type, std::vector<BYTE>(bodyBytes, 0)); }
};

Option Resolution(BYTE exponent)
{
    return {9, {exponent}};
}

Option Text(uint16_t code, const char* text)
{
    return {code, std::vector<BYTE>(text, text + std::strlen(text))};
}

constexpr uint64_t kSecond = 1700000000;  // 14 November 2023

namespace {
struct MadeFile {
    const char* Name;
    std::function<void(PcapngBytes&)> Make;
    bool Opens;
    size_t Records;      // read before the end
    PcapReadResult End;  // how the reading ends
};
}  // namespace

const MadeFile kMadeFiles[] = {
    {"Microseconds", [](PcapngBytes& f) { f.Section(); f.Interface(1); f.Packet(0, kSecond * 1000000 + 17, 60, 60, 1); f.Packet(0, kSecond * 1000000 + 999999, 1514, 1600, 2); }, true, 2, PCAP_END},
    {"BigEndianNanoseconds", [](PcapngBytes& f) { f.Swapped = true; f.Section(); f.Interface(1, {Resolution(9)}); f.Packet(0, kSecond * 1000000000 + 999999999, 61, 61, 3); f.Packet(0, kSecond * 1000000000 + 1, 62, 64, 4); }, true, 2, PCAP_END},
    {"MillisecondsNamedInterfaceAndComments", [](PcapngBytes& f) { f.Section(); f.Interface(1, {Text(2, "eth0"), Resolution(3), Text(1, "a comment")}); f.Packet(0, kSecond * 1000 + 5, 60, 60, 5, {Text(1, "frame comment")}); }, true, 1, PCAP_END},
    {"WholeSeconds", [](PcapngBytes& f) { f.Section(); f.Interface(1, {Resolution(0)}); f.Packet(0, kSecond, 60, 60, 6); }, true, 1, PCAP_END},
    {"SecondInterfaceMidFile", [](PcapngBytes& f) { f.Section(); f.Interface(1); f.Packet(0, kSecond * 1000000, 60, 60, 7); f.Interface(1, {Resolution(9)}); f.Packet(1, kSecond * 1000000000 + 123456789, 70, 70, 8); f.Packet(0, kSecond * 1000000 + 2, 80, 80, 9); }, true, 3, PCAP_END},
    {"NameAndStatisticsBlocksPassedOver", [](PcapngBytes& f) { f.Section(); f.Interface(1); f.Other(4, 12); f.Packet(0, kSecond * 1000000, 60, 60, 10); f.Other(5, 24); f.Packet(0, kSecond * 1000000 + 9, 60, 60, 11); }, true, 2, PCAP_END},
    {"FrameOfTheLargestSize", [](PcapngBytes& f) { f.Section(); f.Interface(1); f.Packet(0, kSecond * 1000000, 262144, 262144, 12); }, true, 1, PCAP_END},
    {"NoFrames", [](PcapngBytes& f) { f.Section(); f.Interface(1); }, true, 0, PCAP_END},
    {"SimplePacketBlock", [](PcapngBytes& f) { f.Section(); f.Interface(1); f.Packet(0, 1, 60, 60, 1); f.Other(3, 64); }, true, 1, PCAP_NOT_MINE},
    {"SecondSection", [](PcapngBytes& f) { f.Section(); f.Interface(1); f.Packet(0, 1, 60, 60, 1); f.Section(); f.Interface(1); f.Packet(0, 2, 60, 60, 1); }, true, 1, PCAP_NOT_MINE},
    {"LaterInterfaceNotEthernet", [](PcapngBytes& f) { f.Section(); f.Interface(1); f.Packet(0, 1, 60, 60, 1); f.Interface(105); f.Packet(1, 2, 60, 60, 1); }, true, 1, PCAP_NOT_MINE},
    {"UnknownInterface", [](PcapngBytes& f) { f.Section(); f.Interface(1); f.Packet(5, 1, 60, 60, 1); }, true, 0, PCAP_NOT_MINE},
    {"CapturedBeyondTheWire", [](PcapngBytes& f) { f.Section(); f.Interface(1); f.Packet(0, 1, 61, 60, 1); }, true, 0, PCAP_NOT_MINE},
    {"CapturedBeyondTheLargestFrame", [](PcapngBytes& f) { f.Section(); f.Interface(1); f.Packet(0, 1, 262145, 262145, 1); }, true, 0, PCAP_NOT_MINE},
    {"TrailingLengthDiffers", [](PcapngBytes& f) { f.Section(); f.Interface(1); f.Packet(0, 1, 60, 60, 1); f.Packet(0, 2, 60, 60, 1, {}, 4); }, true, 1, PCAP_NOT_MINE},
    {"CutBlock", [](PcapngBytes& f) { f.Section(); f.Interface(1); f.Packet(0, 1, 60, 60, 1); f.Packet(0, 2, 60, 60, 1); f.Bytes.resize(f.Bytes.size() - 5); }, true, 1, PCAP_NOT_MINE},
    {"CutBlockHeader", [](PcapngBytes& f) { f.Section(); f.Interface(1); f.Packet(0, 1, 60, 60, 1); f.Bytes.resize(f.Bytes.size() + 6, 0); }, true, 1, PCAP_NOT_MINE},
    {"OtherBlockType", [](PcapngBytes& f) { f.Section(); f.Interface(1); f.Other(0x00000BAD, 16); }, true, 0, PCAP_NOT_MINE},
    {"TimeOffset", [](PcapngBytes& f) { f.Section(); f.Interface(1, {{14, std::vector<BYTE>(8, 1)}}); f.Packet(0, 1, 60, 60, 1); }, false, 0, PCAP_FAILED},
    {"BinaryResolution", [](PcapngBytes& f) { f.Section(); f.Interface(1, {Resolution(0x80 | 20)}); f.Packet(0, 1, 60, 60, 1); }, false, 0, PCAP_FAILED},
    {"PicosecondResolution", [](PcapngBytes& f) { f.Section(); f.Interface(1, {Resolution(12)}); f.Packet(0, 1, 60, 60, 1); }, false, 0, PCAP_FAILED},
    {"FcsLength", [](PcapngBytes& f) { f.Section(); f.Interface(1, {{13, {4}}}); f.Packet(0, 1, 60, 60, 1); }, false, 0, PCAP_FAILED},
    {"OptionPastTheBlock", [](PcapngBytes& f) { f.Section(); f.Interface(1, {{2, std::vector<BYTE>(8, 'x')}}); f.Bytes[28 + 18] = 200; }, false, 0, PCAP_FAILED},
    {"Version12", [](PcapngBytes& f) { f.Section(1, 2); f.Interface(1); f.Packet(0, 1, 60, 60, 1); }, false, 0, PCAP_FAILED},
    {"FirstInterfaceNotEthernet", [](PcapngBytes& f) { f.Section(); f.Interface(105); f.Packet(0, 1, 60, 60, 1); }, false, 0, PCAP_FAILED},
    {"NoInterfaceBeforeTheFrames", [](PcapngBytes& f) { f.Section(); f.Packet(0, 1, 60, 60, 1); }, false, 0, PCAP_FAILED},
    {"ByteOrderMagicModified", [](PcapngBytes& f) { f.Section(); f.Bytes[8] ^= 0xFF; f.Interface(1); }, false, 0, PCAP_FAILED},
};

class MadePcapng : public ::testing::TestWithParam<MadeFile> {};

TEST_P(MadePcapng, TakenOrGivenUp)
{
    const MadeFile& made = GetParam();
    test_support::TempFolder folder;
    const std::string path = folder.File("made.pcapng");
    PcapngBytes bytes;
    made.Make(bytes);
    WriteFile(path, bytes.Bytes);
    CPcapngFileReader reader;
    ASSERT_EQ(reader.Open(path.c_str()) != FALSE, made.Opens);
    if (!made.Opens)
        return;
    // The first pass sees what the second reads.
    std::vector<PCAP_RECORD_FACTS> skimmed;
    PCAP_RECORD_FACTS facts{};
    PcapReadResult skimEnd;
    while ((skimEnd = reader.SkimPcapRecord(&facts)) == PCAP_RECORD)
        skimmed.push_back(facts);
    ASSERT_TRUE(reader.Rewind());
    PcapReadResult end = PCAP_FAILED;
    const std::vector<ReadRecord> own = ReadThroughOwnReader(reader, &end);
    EXPECT_EQ(own.size(), made.Records);
    EXPECT_EQ(end, made.End);
    EXPECT_EQ(skimEnd, made.End);
    ASSERT_EQ(skimmed.size(), own.size());
    for (size_t i = 0; i < own.size(); ++i) {
        EXPECT_EQ(skimmed[i].Timestamp, own[i].Timestamp) << "record " << i;
        EXPECT_EQ(skimmed[i].CapturedLength, own[i].Captured) << "record " << i;
    }
    if (end != PCAP_END)
        return;
    EXPECT_EQ(reader.Position(), reader.Size());
    // What it takes, it reads as the wiretap library does, and the same with its bytes read ahead.
    EXPECT_EQ(own, ReadThroughWiretap(path));
    CPcapngFileReader ahead;
    ASSERT_TRUE(ahead.Open(path.c_str()));
    ASSERT_TRUE(ahead.ReadAhead());
    EXPECT_EQ(ReadThroughOwnReader(ahead, &end), own);
    EXPECT_EQ(end, PCAP_END);
}

INSTANTIATE_TEST_SUITE_P(Cases, MadePcapng, ::testing::ValuesIn(kMadeFiles), test_support::ParamName());

// A file cut anywhere never reads past its end: the reader gives back the frames before the cut, then
// ends or gives the file up.
TEST(PcapngFileReader, AFileCutAnywhereReadsItsWholeFramesOnly)
{
    PcapngBytes bytes;
    kMadeFiles[4].Make(bytes);  // two interfaces of different resolutions
    bytes.Other(5, 24);
    bytes.Packet(0, kSecond * 1000000 + 3, 1514, 1514, 13);
    test_support::TempFolder folder;
    const std::string full = folder.File("full.pcapng");
    WriteFile(full, bytes.Bytes);
    CPcapngFileReader whole;
    ASSERT_TRUE(whole.Open(full.c_str()));
    PcapReadResult end;
    const std::vector<ReadRecord> all = ReadThroughOwnReader(whole, &end);
    ASSERT_EQ(end, PCAP_END);
    ASSERT_EQ(all.size(), 4u);

    for (size_t cut = 0; cut < bytes.Bytes.size(); ++cut) {
        const std::string path = folder.File("cut.pcapng");
        WriteFile(path, std::vector<BYTE>(bytes.Bytes.begin(), bytes.Bytes.begin() + static_cast<long>(cut)));
        CPcapngFileReader reader;
        if (!reader.Open(path.c_str()))
            continue;
        const std::vector<ReadRecord> read = ReadThroughOwnReader(reader, &end);
        ASSERT_LE(read.size(), all.size()) << "cut at " << cut;
        EXPECT_TRUE(std::equal(read.begin(), read.end(), all.begin())) << "cut at " << cut;
        EXPECT_NE(end, PCAP_FAILED) << "cut at " << cut;
    }
}

// Blocks straddle the read-ahead's chunks everywhere in a file of several megabytes: read ahead or
// not, in both passes and after a rewind in the middle of the file, the frames are the same.
TEST(PcapngFileReader, ReadAheadGivesTheSameFramesAcrossChunks)
{
    PcapngBytes bytes;
    bytes.Section();
    bytes.Interface(1, {Resolution(9)});
    uint32_t captured = 60;
    for (uint32_t i = 0; i < 4000; ++i) {
        captured = i % 997 == 5 ? 262144 : 14 + (captured * 7 + i) % 1500;
        if (i % 113 == 0)
            bytes.Other(5, 4 * (i % 9));
        bytes.Packet(0, kSecond * 1000000000 + i * 1000, captured, captured, static_cast<BYTE>(i));
    }
    ASSERT_GT(bytes.Bytes.size(), 4u * 1024 * 1024);
    test_support::TempFolder folder;
    const std::string path = folder.File("chunks.pcapng");
    WriteFile(path, bytes.Bytes);

    CPcapngFileReader plain, ahead;
    ExpectReadAheadReadsAsPlain(plain, ahead, path, 4000, 1234);
}

// Real frames and times of the corpus, written as pcapng with nanosecond times, read as the wiretap
// library reads them.
TEST(PcapngFileReader, CorpusFramesReadAsTheWiretapLibraryReadsThem)
{
    SKIP_WITHOUT_SHARED_CORPUS();
    constexpr ULONGLONG kEpochTicks = 116444736000000000ULL;
    for (const char* name : {"pcapplusplus_nanosecs.pcap", "zeek_pop3.pcap", "tcptrace_6syns.dmp.gz"}) {
        std::string source = (test_support::SharedCorpus() / "files" / name).string();
        std::string inflated;
        if (InflateToTempFile(source.c_str(), &inflated))
            source = inflated;
        const std::vector<ReadRecord> frames = ReadThroughWiretap(source);
        RemoveTempFile(inflated);
        ASSERT_FALSE(frames.empty()) << name;

        PcapngBytes bytes;
        bytes.Section();
        bytes.Interface(1, {Resolution(9)});
        for (const ReadRecord& frame : frames) {
            std::vector<BYTE> body;
            const uint64_t nanoseconds = (frame.Timestamp - kEpochTicks) * 100;
            PcapngBytes::Put32(body, 0, false);
            PcapngBytes::Put32(body, static_cast<uint32_t>(nanoseconds >> 32), false);
            PcapngBytes::Put32(body, static_cast<uint32_t>(nanoseconds), false);
            PcapngBytes::Put32(body, frame.Captured, false);
            PcapngBytes::Put32(body, frame.Wire, false);
            body.insert(body.end(), frame.Frame.begin(), frame.Frame.end());
            bytes.Block(6, body);
        }
        test_support::TempFolder folder;
        const std::string path = folder.File("corpus.pcapng");
        WriteFile(path, bytes.Bytes);
        CPcapngFileReader reader;
        ASSERT_TRUE(reader.Open(path.c_str())) << name;
        PcapReadResult end;
        const std::vector<ReadRecord> own = ReadThroughOwnReader(reader, &end);
        EXPECT_EQ(end, PCAP_END) << name;
        EXPECT_EQ(own, frames) << name;
        EXPECT_EQ(own, ReadThroughWiretap(path)) << name;
    }
}

}  // namespace
