// A full dump of the decoded trees of every Ethernet capture of the corpus, for comparing two builds
// when the decoders change inside without meaning to change what they show. Runs only when
// ZELNA_DUMP_DIR names a folder: each capture gives a file there with every line's attributes and
// every message posted, and a digest of the trees of every prefix of each frame.
#include <gtest/gtest.h>

#include <cinttypes>
#include <filesystem>

#include "CaptureFileReader.h"
#include "DissectorTestSupport.h"
#include "WiretapLibrary.h"
#include "support/Corpus.h"

using namespace dissector_test;
namespace fs = std::filesystem;

namespace {

struct DumpRecord {
    alignas(8) BYTE Bytes[MAX_PACKET_RECORD_SIZE];
    PACKET_RECORD* Record() { return reinterpret_cast<PACKET_RECORD*>(Bytes); }
};

void AppendTree(const CPacketDissectorView& view, const CRecordingWindow& window, std::string* out)
{
    const COXTreeCtrl& tree = view.GetTree();
    char line[128];
    for (HTREEITEM item = tree.GetRootItem(); item != 0; item = tree.GetNextItem(item)) {
        std::snprintf(line, sizeof(line), "%u p%u d%d f%d%d%d i%d/%d c%08" PRIx32 " e%d ", item, tree.GetParentItem(item),
                      tree.GetItemDepth(item), static_cast<int>(tree.GetItemFont(item, 0)),
                      static_cast<int>(tree.GetItemFont(item, 1)), static_cast<int>(tree.GetItemFont(item, 2)),
                      tree.GetItemImage(item), tree.GetItemSelectedImage(item), tree.GetItemColor(item),
                      tree.IsExpanded(item) ? 1 : 0);
        out->append(line);
        if (tree.HasItemData(item)) {
            std::snprintf(line, sizeof(line), "data %08" PRIx32 " ", tree.GetItemData(item));
            out->append(line);
        }
        for (int column = 0; column < TREE_COLUMN_COUNT; ++column) {
            out->append("|");
            out->append(tree.GetItemText(item, column));
        }
        out->append("\n");
    }
    for (const Posted& m : window.Messages) {
        std::snprintf(line, sizeof(line), "msg %u %llu %lld\n", m.Message, static_cast<unsigned long long>(m.WParam),
                      static_cast<long long>(m.LParam));
        out->append(line);
    }
}

uint64_t Digest(uint64_t hash, const std::string& text)
{
    for (const char c : text)
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return hash;
}

void DumpCapture(const fs::path& path, const fs::path& out)
{
    int error = 0;
    CAPTURE_FILE* file = OpenCaptureFile(path.c_str(), &error, 0);
    if (file == nullptr)
        return;
    if (!IsEthernetCaptureFile(file)) {
        CloseCaptureFile(file);
        return;
    }
    Decoder decoder;
    DumpRecord record;
    int64_t offset = 0;
    int number = 0;
    std::string text;
    while (ReadCaptureFile(file, &error, &offset, record.Record())) {
        CPacket packet(1, record.Record(), static_cast<int>(StoredRecordSize(record.Record()->CapturedLength)), 0);
        UINT captured = 0;
        const BYTE* frame = packet.GetFrame(&captured);
        decoder.Window.Messages.clear();
        decoder.View.DecodePacket(&packet);
        text += "frame " + std::to_string(++number) + "\n";
        AppendTree(decoder.View, decoder.Window, &text);
        text += "frame " + std::to_string(number) + " end\n";
        // Every prefix, through a record of its own, as a digest: of the first frames and a sample of the rest.
        if (number > 200 && number % 20 != 0)
            continue;
        const Bytes bytes(frame, frame + captured);
        uint64_t hash = 14695981039346656037ull;
        for (size_t n = 0; n < bytes.size(); ++n) {
            std::string one;
            decoder.Decode(bytes, n);
            AppendTree(decoder.View, decoder.Window, &one);
            hash = Digest(hash, one);
        }
        char line[64];
        std::snprintf(line, sizeof(line), "prefixes %016" PRIx64 "\n", hash);
        text += line;
    }
    CloseCaptureFile(file);
    WriteTextFile(out.string(), text);
}

TEST(TreeDump, EveryCorpusFrame)
{
    const char* dir = std::getenv("ZELNA_DUMP_DIR");
    if (dir == nullptr || *dir == '\0')
        GTEST_SKIP() << "ZELNA_DUMP_DIR not set";
    InitWiretapLibrary();
    ProgramServices services;
    SKIP_WITHOUT_SHARED_CORPUS();
    for (const auto& entry : fs::directory_iterator(test_support::SharedCorpus() / "files"))
        if (entry.is_regular_file())
            DumpCapture(entry.path(), fs::path(dir) / (entry.path().filename().string() + ".dump"));
}

}  // namespace
