// Real captures through the import layer and the dissector: golden trees (in tests/data/dissector/corpus)
// for small captures kept in tests/data/corpus, their addresses and protocols checked against the
// reference field lists made by another analyser, and every file of the shared corpus decoded end to end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>

#include "CaptureTreeText.h"
#include "DissectorTestSupport.h"
#include "FrameCopyTable.h"
#include "SMBCommandTable.h"
#include "support/Corpus.h"
#include "support/TestNames.h"

using namespace dissector_test;
namespace fs = std::filesystem;

namespace {

const fs::path kOwnCaptures = test_support::CopiedCorpus() / "files";
const fs::path kOwnReferences = test_support::CopiedCorpus() / "reference";
const fs::path kGoldenTrees = fs::path(ZELNA_TEST_DATA_DIR) / "dissector" / "corpus";

// Decodes every frame of a capture as the decode program does; FALSE when the loader refuses the
// file or a read fails.
bool ForEachFrame(const fs::path& path, const std::function<void(int, CPacketDissectorView&)>& each, Decoder& decoder)
{
    decoder.Window.Messages.clear();
    const std::string message = DecodeCaptureFile(path.string(), decoder.View, [&](int number, CPacket& packet) {
        UINT captured = 0;
        packet.GetFrame(&captured);
        decoder.LastCaptured = captured;
        each(number, decoder.View);
        decoder.Window.Messages.clear();
    });
    return message.empty();
}

// frame number -> field name -> first value.
std::map<int, std::map<std::string, std::string>> ReadReference(const fs::path& path)
{
    test_support::ReferenceTable frames = test_support::ReadReferenceTable(path);
    for (auto& [number, fields] : frames) {
        for (auto& [name, value] : fields)
            value.erase(std::min(value.find(','), value.size()));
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
    const bool read = ForEachFrame(kOwnCaptures / GetParam(), [&](int number, CPacketDissectorView& view) {
        actual += FrameTreeText(number, view.GetTree());
    }, decoder);
    ASSERT_TRUE(read) << GetParam();
    test_support::ExpectMatchesGoldenFile((kGoldenTrees / (std::string(GetParam()) + ".txt")).string(), actual);
}

TEST_P(CaptureGolden, AddressesAndProtocolsAgreeWithTheReference)
{
    const auto reference = ReadReference(kOwnReferences / (std::string(GetParam()) + ".fields.tsv"));
    ASSERT_FALSE(reference.empty());
    Decoder decoder;
    ForEachFrame(kOwnCaptures / GetParam(), [&](int number, CPacketDissectorView& view) {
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

// Captures with SMB and NetBIOS name service traffic (over IP, NetBEUI and IPX): the command code of
// every SMB message and the first name of every name-service message agree with the reference.
// Messages that the reference reassembles from several segments show in our tree as continuations,
// so only the frames whose tree holds the field are compared.
const char* const kFileSharingCaptures[] = {
    "zeek_smb1_transaction_request.pcap", "pcapplusplus_IgmpPackets.pcap", "zeek_cifs_negotiate_lanman.pcap",
    "wpdn_fortworth101.pkt",              "wpdn_stats_report_test.pkt",    "zeek_smb2.pcap",
};

// A NetBIOS name as the reference writes it: the name without its padding, then the suffix in
// upper case (the reference sometimes adds the suffix's service, which is left out).
std::string ReferenceNetBIOSName(const std::string& shown)
{
    const size_t suffix = shown.find('<');
    if (suffix == std::string::npos)
        return shown;
    std::string name = shown.substr(0, suffix);
    name.erase(name.find_last_not_of(' ') + 1);
    return name + Upper(shown.substr(suffix, 4));
}

class FileSharingCorpus : public ::testing::TestWithParam<const char*> {
protected:
    ProgramServices services;
};

TEST_P(FileSharingCorpus, CommandsAndNamesAgreeWithTheReference)
{
    fs::path folder = test_support::CopiedCorpus();
    if (!fs::exists(folder / "files" / GetParam()) || !fs::exists(folder / "reference" / (std::string(GetParam()) + ".fields.tsv"))) {
        SKIP_WITHOUT_SHARED_CORPUS();
        folder = test_support::SharedCorpus();
    }
    const auto reference = ReadReference(folder / "reference" / (std::string(GetParam()) + ".fields.tsv"));
    ASSERT_FALSE(reference.empty());
    Decoder decoder;
    int commands = 0;
    int names = 0;
    const bool read = ForEachFrame(folder / "files" / GetParam(), [&](int number, CPacketDissectorView& view) {
        const auto found = reference.find(number);
        if (found == reference.end())
            return;
        auto field = [&](const char* name) {
            const auto it = found->second.find(name);
            return it == found->second.end() ? std::string() : it->second;
        };
        const COXTreeCtrl& tree = view.GetTree();
        const std::string where = std::string(GetParam()) + " frame " + std::to_string(number);
        const std::string command = FirstValue(tree, "Command code:");
        if (!field("smb.cmd").empty() && !command.empty()) {
            EXPECT_EQ(Upper(command.substr(0, command.find(' '))), Upper(field("smb.cmd"))) << where;
            ++commands;
        }
        std::string name = FirstValue(tree, "Query domain name:");
        if (name.empty())
            name = FirstValue(tree, "Resource domain name:");
        if (!field("nbns.name").empty() && !name.empty()) {
            EXPECT_EQ(ReferenceNetBIOSName(name), ReferenceNetBIOSName(field("nbns.name"))) << where;
            ++names;
        }
    }, decoder);
    EXPECT_TRUE(read);
    EXPECT_GT(commands + names, 0);
}

// Every SMB block of these captures whose command has a decoder of its own is decoded by it: no
// frame whose commands (the header's and the chained ones) all have one shows the unknown-command
// decode's parameter words.
TEST_P(FileSharingCorpus, CommandsWithDecodersNeverFallBackToTheUnknownDecode)
{
    fs::path folder = test_support::CopiedCorpus();
    if (!fs::exists(folder / "files" / GetParam())) {
        SKIP_WITHOUT_SHARED_CORPUS();
        folder = test_support::SharedCorpus();
    }
    Decoder decoder;
    const bool read = ForEachFrame(folder / "files" / GetParam(), [&](int number, CPacketDissectorView& view) {
        const COXTreeCtrl& tree = view.GetTree();
        bool own = false;
        bool foreign = false;
        int parameterWords = 0;
        for (HTREEITEM item = tree.GetRootItem(); item != 0; item = tree.GetNextItem(item)) {
            const std::string label(tree.GetItemText(item, 0));
            const std::string value(tree.GetItemText(item, 2));
            long code = -1;
            if (label == "Command code:")
                code = std::strtol(value.c_str(), nullptr, 16);
            else if (label == "AndX Command:" && std::strtol(value.c_str(), nullptr, 10) != 0xFF)
                code = std::strtol(value.c_str(), nullptr, 10);
            else if (label == "Parameter Words:")
                ++parameterWords;
            if (code >= 0 && code <= 0xFF)
                (GetSMBCommandDecoder(static_cast<BYTE>(code)) != &DecodeSMBUnknownCommand ? own : foreign) = true;
        }
        if (own && !foreign) {
            EXPECT_EQ(parameterWords, 0) << GetParam() << " frame " << number;
        }
    }, decoder);
    EXPECT_TRUE(read);
}

// An SMB message split over TCP segments whose session headers do not add up: every segment is a
// continuation, shown in hex, with no SMB lines.
TEST(DissectorFileSharing, SplitSessionSegmentsAreContinuations)
{
    ProgramServices services;
    Decoder decoder;
    int continuations = 0;
    const bool read = ForEachFrame(kOwnCaptures / "zeek_netbios-split-session-msg.pcap", [&](int number, CPacketDissectorView& view) {
        const std::string text = RenderTreeText(view.GetTree());
        EXPECT_EQ(text.find("Server Message Block"), std::string::npos) << "frame " << number;
        if (text.find("\nNetBIOS Session (continuation) |") != std::string::npos)
            ++continuations;
    }, decoder);
    EXPECT_TRUE(read);
    EXPECT_EQ(continuations, 2);
}

INSTANTIATE_TEST_SUITE_P(Dissector, FileSharingCorpus, ::testing::ValuesIn(kFileSharingCaptures),
                         test_support::ParamName());

// The negotiate, session, tree, Transaction2, NT, search and print commands of the same captures
// are decoded by their own layouts: none of their messages falls back to the unknown-command lines
// (the only ones that show "Parameter Words:").
TEST_P(FileSharingCorpus, NamedCommandsHaveTheirOwnLayouts)
{
    fs::path folder = test_support::CopiedCorpus();
    if (!fs::exists(folder / "files" / GetParam())) {
        SKIP_WITHOUT_SHARED_CORPUS();
        folder = test_support::SharedCorpus();
    }
    auto named = [](unsigned code) {
        return (code >= 0x32 && code <= 0x35) || (code >= 0x70 && code <= 0x75) || (code >= 0x80 && code <= 0x84) ||
               (code >= 0xA0 && code <= 0xA2) || code == 0xA4 || code == 0xA5 || (code >= 0xC0 && code <= 0xC3);
    };
    Decoder decoder;
    const bool read = ForEachFrame(folder / "files" / GetParam(), [&](int number, CPacketDissectorView& view) {
        const std::string command = FirstValue(view.GetTree(), "Command code:");
        if (command.empty() || !named(static_cast<unsigned>(std::strtoul(command.c_str(), nullptr, 16))))
            return;
        EXPECT_EQ(RenderTreeText(view.GetTree()).find("Parameter Words:"), std::string::npos)
            << GetParam() << " frame " << number << ": " << command;
    }, decoder);
    EXPECT_TRUE(read);
}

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
        ForEachFrame(entry.path(), [&](int number, CPacketDissectorView& view) {
            ++decoded;
            const COXTreeCtrl& tree = view.GetTree();
            ASSERT_NE(FirstValue(tree, "FCS value (calculated):"), "") << entry.path() << " frame " << number;
            for (const Posted& posted : decoder.Window.Messages) {
                if (posted.Message != QRX_WM_DECODE_FIELD)
                    continue;
                const FIELD_ITEM_DATA range = FieldItemDataOf(posted.LParam);
                const size_t end = size_t{FieldItemOffset(range)} + FieldItemLength(range);
                ASSERT_LE(end, decoder.LastCaptured) << entry.path() << " frame " << number;
            }
        }, decoder);
    }
    EXPECT_GT(decoded, 0);
}

// A loopback super-frame of 70,000 bytes, as the kernel hands over TCP past 64 KiB: Ethernet II,
// IPv4 with a total length of 0, a TCP header with options, and a payload of "abc...z" over and over.
// The reader keeps it whole out of line, and every line of its tree names its real bytes.
TEST(DissectorLongFrame, EveryLineBindsItsRealBytesPast65535)
{
    constexpr UINT kFrame = 70000;
    constexpr UINT kTcp = 14 + 20;  // where the dump of the unreadable datagram begins
    ProgramServices services;
    Decoder decoder;
    const size_t copies = CFrameCopyTable::Instance().LiveCopies();
    int frames = 0;
    const bool read = ForEachFrame(fs::path(ZELNA_TEST_DATA_DIR) / "tools" / "long_frame_70000.pcap.gz",
                                   [&](int, CPacketDissectorView& view) {
        ++frames;
        ASSERT_EQ(decoder.LastCaptured, kFrame);
        const COXTreeCtrl& tree = view.GetTree();
        EXPECT_EQ(FirstValue(tree, "Size:"), "70,000");
        EXPECT_EQ(FirstValue(tree, "Total IP Length:"), "0");

        // The hex lines of the datagram: one per 16 bytes up to the frame's last byte.
        std::vector<HTREEITEM> lines;
        for (HTREEITEM item = tree.GetRootItem(); item != 0; item = tree.GetNextItem(item))
            if (tree.GetItemImage(item) == DECODE_IMAGE_HEX_DUMP)
                lines.push_back(item);
        ASSERT_EQ(lines.size(), (kFrame - kTcp + 15) / 16);
        for (size_t i = 0; i < lines.size(); ++i) {
            const FIELD_ITEM_DATA data = tree.GetItemData(lines[i]);
            const UINT offset = kTcp + 16 * static_cast<UINT>(i);
            ASSERT_EQ(FieldItemOffset(data), offset) << "line " << i;
            ASSERT_EQ(FieldItemLength(data), std::min(16u, kFrame - offset)) << "line " << i;
            ASSERT_EQ(tree.GetItemText(lines[i], 1), "[" + std::to_string(offset) + "]  ") << "line " << i;
        }
        // The line holding byte 69,990 begins at 69,986 and ends the frame with the payload's bytes.
        const HTREEITEM last = lines.back();
        EXPECT_EQ(tree.GetItemData(last), MakeFieldItemData(69986, 14));
        EXPECT_EQ(tree.GetItemText(last, 0), "11140");
        EXPECT_EQ(tree.GetItemText(last, 2), "67 68 69 6A 6B 6C 6D 6E-6F 70 71 72 73 74         ghijklmnopqrst");

        // The hex pane is told each line's bytes exactly as the tree holds them.
        size_t posted = 0;
        for (const Posted& message : decoder.Window.Messages) {
            if (message.Message != QRX_WM_DECODE_FIELD)
                continue;
            ++posted;
            const HTREEITEM item = static_cast<HTREEITEM>(message.WParam);
            ASSERT_EQ(FieldItemDataOf(message.LParam), tree.GetItemData(item));
            ASSERT_LE(size_t{FieldItemOffset(tree.GetItemData(item))} + FieldItemLength(tree.GetItemData(item)), kFrame);
        }
        EXPECT_GT(posted, lines.size());
    }, decoder);
    EXPECT_TRUE(read);
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(CFrameCopyTable::Instance().LiveCopies(), copies) << "the frame's copy outlived its decode";
}

}  // namespace
