// Real captures through the import layer and the dissector: golden trees (in tests/data/dissector/corpus)
// for small captures kept in tests/data/corpus, their addresses and protocols checked against the
// reference field lists made by another analyser, and every file of the shared corpus decoded end to end.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include "CaptureFileReader.h"
#include "DissectorTestSupport.h"
#include "WiretapLibrary.h"
#include "support/Corpus.h"
#include "support/TestNames.h"

using namespace dissector_test;
namespace fs = std::filesystem;

namespace {

const fs::path kOwnCaptures = test_support::CopiedCorpus() / "files";
const fs::path kOwnReferences = test_support::CopiedCorpus() / "reference";
const fs::path kGoldenTrees = fs::path(ZELNA_TEST_DATA_DIR) / "dissector" / "corpus";

struct CaptureRecord {
    alignas(8) BYTE Bytes[MAX_PACKET_RECORD_SIZE];
    PACKET_RECORD* Record() { return reinterpret_cast<PACKET_RECORD*>(Bytes); }
};

// Decodes every frame of an Ethernet capture; FALSE when the file does not open or is not Ethernet.
bool ForEachFrame(const fs::path& path, const std::function<void(int, CPacketDissectorView&, const std::string&)>& each,
                  Decoder& decoder)
{
    InitWiretapLibrary();
    int error = 0;
    CAPTURE_FILE* file = OpenCaptureFile(path.c_str(), &error, 0);
    if (file == nullptr)
        return false;
    if (!IsEthernetCaptureFile(file)) {
        CloseCaptureFile(file);
        return false;
    }
    CaptureRecord record;
    int64_t offset = 0;
    int number = 0;
    while (ReadCaptureFile(file, &error, &offset, record.Record())) {
        CPacket packet(1, record.Record(), static_cast<int>(StoredRecordSize(record.Record()->CapturedLength)), 0);
        UINT captured = 0;
        packet.GetFrame(&captured);
        decoder.LastCaptured = captured;
        decoder.Window.Messages.clear();
        decoder.View.DecodePacket(&packet);
        each(++number, decoder.View, RenderTreeText(decoder.View.GetTree()));
    }
    CloseCaptureFile(file);
    return true;
}

std::vector<std::string> SplitTabs(const std::string& line)
{
    std::vector<std::string> cells;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        cells.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            return cells;
        start = tab + 1;
    }
}

// frame number -> field name -> first value.
std::map<int, std::map<std::string, std::string>> ReadReference(const fs::path& path)
{
    std::map<int, std::map<std::string, std::string>> frames;
    std::istringstream in(ReadTextFile(path.string()));
    std::string line;
    std::getline(in, line);
    const std::vector<std::string> names = SplitTabs(line);
    while (std::getline(in, line)) {
        const std::vector<std::string> cells = SplitTabs(line);
        if (cells.empty() || cells[0].empty())
            continue;
        auto& fields = frames[std::stoi(cells[0])];
        for (size_t i = 1; i < cells.size() && i < names.size(); ++i)
            fields[names[i]] = cells[i].substr(0, cells[i].find(','));
    }
    return frames;
}

// The value of the first line with this label, "" when there is none.
std::string FirstValue(const COXTreeCtrl& tree, const char* label)
{
    for (HTREEITEM item = tree.GetRootItem(); item != 0; item = tree.GetNextItem(item))
        if (tree.GetItemText(item, 0) == label)
            return std::string(tree.GetItemText(item, 2));
    return {};
}

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

const char* const kOwnCaptureFiles[] = {
    "tcpdump_pppoe.pcap",          "pcapplusplus_PPPoEDiscovery.pcap", "ppa_arp.pcap",
    "tcptrace_ipopts.dmp.gz",      "ppa_destunreachable.pcap",         "tcpdump_igmpv3-queries.pcap",
};

class CaptureGolden : public ::testing::TestWithParam<const char*> {
protected:
    ProgramServices services;
};

TEST_P(CaptureGolden, MatchesExpectedTrees)
{
    Decoder decoder;
    std::string actual;
    const bool read = ForEachFrame(kOwnCaptures / GetParam(), [&](int number, CPacketDissectorView&, const std::string& text) {
        actual += "==== frame " + std::to_string(number) + "\n" + text;
    }, decoder);
    ASSERT_TRUE(read) << GetParam();
    test_support::ExpectMatchesGoldenFile((kGoldenTrees / (std::string(GetParam()) + ".txt")).string(), actual);
}

TEST_P(CaptureGolden, AddressesAndProtocolsAgreeWithTheReference)
{
    const auto reference = ReadReference(kOwnReferences / (std::string(GetParam()) + ".fields.tsv"));
    ASSERT_FALSE(reference.empty());
    Decoder decoder;
    ForEachFrame(kOwnCaptures / GetParam(), [&](int number, CPacketDissectorView& view, const std::string&) {
        const auto found = reference.find(number);
        ASSERT_NE(found, reference.end()) << "frame " << number;
        const auto& fields = found->second;
        const COXTreeCtrl& tree = view.GetTree();
        auto field = [&](const char* name) {
            const auto it = fields.find(name);
            return it == fields.end() ? std::string() : it->second;
        };
        const std::string where = std::string(GetParam()) + " frame " + std::to_string(number);
        // The MAC lines name broadcasts by name and show other addresses in upper-case hex.
        const std::string source = Upper(field("eth.src"));
        EXPECT_EQ(FirstValue(tree, "Source:").substr(0, source.size()), source) << where;
        const std::string destination = Upper(field("eth.dst"));
        const std::string shown = FirstValue(tree, "Destination:");
        if (destination == "FF:FF:FF:FF:FF:FF")
            EXPECT_EQ(shown, "Ethernet Broadcast") << where;
        else
            EXPECT_EQ(shown.substr(0, destination.size()), destination) << where;
        if (!field("ip.src").empty() && tree.GetCount() > 0 && !FirstValue(tree, "Source IP:").empty()) {
            EXPECT_EQ(FirstValue(tree, "Source IP:"), field("ip.src")) << where;
            EXPECT_EQ(FirstValue(tree, "Destination IP:"), field("ip.dst")) << where;
            EXPECT_EQ(FirstValue(tree, "Time to Live (TTL):"), field("ip.ttl")) << where;
            const std::string protocol = FirstValue(tree, "IP Protocol Type:");
            EXPECT_EQ(protocol.substr(0, protocol.find(' ')), field("ip.proto")) << where;
        }
        const std::string tcp = field("tcp.srcport");
        const std::string udp = field("udp.srcport");
        if (!tcp.empty() || !udp.empty()) {
            const std::string pair = "(" + (tcp.empty() ? udp : tcp) + "->" +
                                     (tcp.empty() ? field("udp.dstport") : field("tcp.dstport")) + ")";
            const std::string text = RenderTreeText(tree);
            EXPECT_NE(text.find(pair), std::string::npos) << where << " " << pair;
        }
    }, decoder);
}

INSTANTIATE_TEST_SUITE_P(Dissector, CaptureGolden, ::testing::ValuesIn(kOwnCaptureFiles),
                         test_support::ParamName());

TEST(DissectorCorpus, EveryFileDecodesEndToEnd)
{
    SKIP_WITHOUT_SHARED_CORPUS();
    const fs::path files = test_support::SharedCorpus() / "files";
    ProgramServices services;
    Decoder decoder;
    int decoded = 0;
    for (const auto& entry : fs::directory_iterator(files)) {
        if (!entry.is_regular_file())
            continue;
        ForEachFrame(entry.path(), [&](int number, CPacketDissectorView& view, const std::string&) {
            ++decoded;
            const COXTreeCtrl& tree = view.GetTree();
            ASSERT_NE(FirstValue(tree, "FCS value (calculated):"), "") << entry.path() << " frame " << number;
            for (const Posted& posted : decoder.Window.Messages) {
                if (posted.Message != QRX_WM_DECODE_FIELD)
                    continue;
                const size_t end = (static_cast<size_t>(posted.LParam) & 0xFFFF) + (static_cast<size_t>(posted.LParam) >> 16);
                ASSERT_LE(end, decoder.LastCaptured) << entry.path() << " frame " << number;
            }
        }, decoder);
    }
    EXPECT_GT(decoded, 0);
}

}  // namespace
