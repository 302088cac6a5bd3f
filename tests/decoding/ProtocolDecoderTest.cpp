#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "DecoderLines.h"
#include "ProtocolDecoder.h"
#include "WindowMessages.h"

namespace {

struct Posted {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class CRecordingWindow : public IWindowHandle {
public:
    void PostMessage(UINT message, WPARAM wParam, LPARAM lParam) override { posted.push_back({message, wParam, lParam}); }
    std::vector<Posted> posted;
};

// The base with its helpers, over a frame held by the test.
class DecoderBase : public ::testing::Test {
protected:
    void Attach(std::vector<BYTE> bytes, int offset)
    {
        frame = std::move(bytes);
        decoder.SetOutput(&tree, &window, FALSE);
        decoder.AttachFrame(nullptr, frame.data(), static_cast<int>(frame.size()), offset);
    }
    const BYTE* At(int offset) const { return frame.data() + offset; }
    std::vector<HTREEITEM> Children(HTREEITEM parent) const
    {
        std::vector<HTREEITEM> items;
        for (HTREEITEM i = tree.GetChildItem(parent); i != 0; i = tree.GetNextSiblingItem(i))
            items.push_back(i);
        return items;
    }

    std::vector<BYTE> frame;
    COXTreeCtrl tree;
    CRecordingWindow window;
    CProtocolDecoder decoder;
};

std::vector<BYTE> Bytes(size_t count, BYTE first)
{
    std::vector<BYTE> v(count);
    for (size_t i = 0; i < count; ++i)
        v[i] = static_cast<BYTE>(first + i);
    return v;
}

TEST_F(DecoderBase, BaseOperationsDoNothing)
{
    Attach(Bytes(20, 0), 5);
    EXPECT_FALSE(decoder.Recognise(0));
    EXPECT_EQ(decoder.Decode(0), 5);
    char text[8] = "";
    EXPECT_FALSE(decoder.Summary(0, nullptr, 0, text));
    EXPECT_EQ(tree.GetCount(), 0u);
}

TEST_F(DecoderBase, HexDumpOfTwentyBytesAtOffsetFourteen)
{
    std::vector<BYTE> bytes(14, 0);
    const auto letters = Bytes(20, 0x41);
    bytes.insert(bytes.end(), letters.begin(), letters.end());
    Attach(bytes, 14);
    const HTREEITEM node = decoder.AddProtocolNode("Data");
    EXPECT_EQ(decoder.AddHexLines(node, At(14), 20), 34);
    EXPECT_EQ(decoder.GetOffset(), 34);
    const auto lines = Children(node);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(tree.GetItemText(lines[0], 0), "0000");
    EXPECT_EQ(tree.GetItemText(lines[0], 1), "[14]  ");
    EXPECT_EQ(tree.GetItemText(lines[0], 2), "41 42 43 44 45 46 47 48-49 4A 4B 4C 4D 4E 4F 50   ABCDEFGHIJKLMNOP");
    EXPECT_EQ(tree.GetItemData(lines[0]), (14ull | (16ull << 32)));
    EXPECT_EQ(tree.GetItemText(lines[1], 0), "0010");
    EXPECT_EQ(tree.GetItemText(lines[1], 1), "[30]  ");
    EXPECT_EQ(tree.GetItemText(lines[1], 2), "51 52 53 54" + std::string(50 - 11, ' ') + "QRST");
    EXPECT_EQ(std::string(tree.GetItemText(lines[1], 2)).find('Q'), 50u);
    EXPECT_EQ(tree.GetItemData(lines[1]), (30ull | (4ull << 32)));
    for (HTREEITEM line : lines) {
        EXPECT_EQ(tree.GetItemImage(line), DECODE_IMAGE_HEX_DUMP);
        EXPECT_EQ(tree.GetItemFont(line, 0), TreeFont::Fixed);
        EXPECT_EQ(tree.GetItemFont(line, 2), TreeFont::Fixed);
    }
    ASSERT_EQ(window.posted.size(), 2u);
    EXPECT_EQ(window.posted[0].message, QRX_WM_DECODE_FIELD);
    EXPECT_EQ(window.posted[0].wParam, lines[0]);
    EXPECT_EQ(window.posted[0].lParam, static_cast<LPARAM>(14ull | (16ull << 32)));
    EXPECT_EQ(window.posted[1].lParam, static_cast<LPARAM>(30ull | (4ull << 32)));
}

TEST_F(DecoderBase, HexDumpOfSixteenBytesStartsCharactersAtFifty)
{
    Attach(Bytes(16, 0x30), 0);
    decoder.AddHexLines(TVI_ROOT, At(0), 16);
    ASSERT_EQ(tree.GetCount(), 1u);
    const std::string line(tree.GetItemText(1, 2));
    EXPECT_EQ(line.substr(48), "  0123456789:;<=>?");
    EXPECT_EQ(line.find('0', 47), 50u);
}

TEST_F(DecoderBase, DumpsOutsideTheFrameAddNothing)
{
    Attach(Bytes(20, 0), 10);
    struct Case {
        const char* what;
        int offset;
        const BYTE* data;
        UINT length;
    };
    const Case cases[] = {
        {"nothing", 10, At(10), 0},
        {"longer than the frame", 0, At(0), 21},
        {"runs past the end", 10, At(10), 11},
        {"offset past the end", 21, At(10), 1},
        {"data before the frame", 10, At(0) - 1, 1},
        {"data past the frame", 10, At(0) + 20, 1},
        {"data runs past the frame", 5, At(15), 6},
        {"null data", 10, nullptr, 1},
    };
    for (const Case& c : cases) {
        decoder.SetOffset(c.offset);
        EXPECT_EQ(decoder.AddHexLines(TVI_ROOT, c.data, c.length), c.offset) << c.what;
        EXPECT_EQ(decoder.AddTextLines(TVI_ROOT, c.data, c.length), c.offset) << c.what;
        EXPECT_EQ(decoder.AddEscapedTextLines(TVI_ROOT, c.data, c.length), c.offset) << c.what;
        EXPECT_EQ(decoder.GetOffset(), c.offset) << c.what;
    }
    EXPECT_EQ(tree.GetCount(), 0u);
    EXPECT_TRUE(window.posted.empty());
}

TEST_F(DecoderBase, TextDumpCutsAtLineFeeds)
{
    const std::string text = "abc\r\ndef";
    Attach(std::vector<BYTE>(text.begin(), text.end()), 0);
    EXPECT_EQ(decoder.AddTextLines(TVI_ROOT, At(0), 8), 8);
    ASSERT_EQ(tree.GetCount(), 2u);
    EXPECT_EQ(tree.GetItemText(1, 0), "0001");
    EXPECT_EQ(tree.GetItemText(1, 1), "[0]  ");
    EXPECT_EQ(tree.GetItemText(1, 2), "abc");
    EXPECT_EQ(tree.GetItemData(1), 0ull | (5ull << 32));
    EXPECT_EQ(tree.GetItemText(2, 0), "0002");
    EXPECT_EQ(tree.GetItemText(2, 1), "[5]  ");
    EXPECT_EQ(tree.GetItemText(2, 2), "def");
    EXPECT_EQ(tree.GetItemData(2), 5ull | (3ull << 32));
    EXPECT_EQ(tree.GetItemImage(1), DECODE_IMAGE_TEXT_DUMP);
}

TEST_F(DecoderBase, TextDumpLineLengths)
{
    struct Case {
        std::string block;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {std::string(200, 'x'), {std::string(80, 'x'), std::string(80, 'x'), std::string(40, 'x')}},
        {std::string(80, 'y'), {std::string(80, 'y')}},
        {"one\n", {"one"}},
        {"\n\n", {"", ""}},
        {"a\x01" "b\rc\n", {"a.b"}},
        {"tab\there", {"tab.here"}},
    };
    for (const Case& c : cases) {
        tree.DeleteAllItems();
        Attach(std::vector<BYTE>(c.block.begin(), c.block.end()), 0);
        EXPECT_EQ(decoder.AddTextLines(TVI_ROOT, At(0), static_cast<UINT>(c.block.size())),
                  static_cast<int>(c.block.size()));
        ASSERT_EQ(tree.GetCount(), c.lines.size()) << c.block;
        for (size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(tree.GetItemText(static_cast<HTREEITEM>(i + 1), 2), c.lines[i]);
    }
}

// The bytes each line stands for: a wrapped line its 80, a line feed belongs to the line it ends
// (an empty one when it follows a full wrapped line), and together they cover the block.
TEST_F(DecoderBase, TextDumpLinesCoverTheirBytes)
{
    struct Case {
        const char* what;
        std::string block;
        std::vector<DWORD> spans;
    };
    const Case cases[] = {
        {"wrapped, then a line feed", std::string(80, 'z') + "\nab", {80, 1, 2}},
        {"two wraps and a rest", std::string(170, 'z'), {80, 80, 10}},
        {"lines shorter than a wrap", std::string(50, 'a') + "\n" + std::string(50, 'b') + "\r\n", {51, 52}},
        {"a long line between short ones", "x\n" + std::string(90, 'y') + "\nz", {2, 80, 11, 1}},
        {"line feeds only", "\n\n\n", {1, 1, 1}},
    };
    for (const Case& c : cases) {
        tree.DeleteAllItems();
        Attach(std::vector<BYTE>(c.block.begin(), c.block.end()), 0);
        decoder.AddTextLines(TVI_ROOT, At(0), static_cast<UINT>(c.block.size()));
        ASSERT_EQ(tree.GetCount(), c.spans.size()) << c.what;
        DWORD offset = 0;
        for (size_t i = 0; i < c.spans.size(); ++i) {
            const auto item = static_cast<HTREEITEM>(i + 1);
            EXPECT_EQ(tree.GetItemData(item), MakeFieldItemData(offset, c.spans[i])) << c.what << " line " << i;
            EXPECT_EQ(tree.GetItemFont(item, 2), TreeFont::Fixed) << c.what;
            offset += c.spans[i];
        }
        EXPECT_EQ(tree.GetItemText(1, 0), "0001") << c.what;
    }
}

TEST_F(DecoderBase, EscapedTextDump)
{
    std::string block = "bell\x07";
    block += "x";
    Attach(std::vector<BYTE>(block.begin(), block.end()), 0);
    decoder.AddEscapedTextLines(TVI_ROOT, At(0), static_cast<UINT>(block.size()));
    ASSERT_EQ(tree.GetCount(), 1u);
    EXPECT_EQ(tree.GetItemText(1, 2), "bell\\007x");

    // Short blocks wrap too, once a line holds 80 characters: 20 escapes are 80 characters.
    tree.DeleteAllItems();
    Attach(std::vector<BYTE>(30, 0xFF), 0);
    decoder.AddEscapedTextLines(TVI_ROOT, At(0), 30);
    ASSERT_EQ(tree.GetCount(), 2u);
    EXPECT_EQ(tree.GetItemText(1, 2).size(), 80u);
    EXPECT_EQ(tree.GetItemText(1, 2).substr(0, 4), "\\377");
    EXPECT_EQ(tree.GetItemData(1) >> 32, 20u);
    EXPECT_EQ(tree.GetItemData(2), 20ull | (10ull << 32));
}

TEST_F(DecoderBase, EveryPrefixOfAFrameDumpsSafely)
{
    std::vector<BYTE> full;
    for (int i = 0; i < 300; ++i)
        full.push_back(static_cast<BYTE>(i * 37));
    for (size_t cut = 0; cut <= full.size(); cut += 7) {
        tree.DeleteAllItems();
        Attach(std::vector<BYTE>(full.begin(), full.begin() + cut), 0);
        decoder.AddTextLines(TVI_ROOT, At(0), static_cast<UINT>(cut));
        decoder.SetOffset(0);
        decoder.AddEscapedTextLines(TVI_ROOT, At(0), static_cast<UINT>(cut));
        decoder.SetOffset(cut / 2);
        EXPECT_EQ(decoder.AddRawData(nullptr, TVI_ROOT), cut / 2 < cut ? TRUE : FALSE);
        EXPECT_EQ(decoder.GetOffset(), static_cast<int>(cut));
        // Asking for the whole original length over the cut frame adds nothing.
        decoder.SetOffset(0);
        const size_t before = tree.GetCount();
        decoder.AddHexLines(TVI_ROOT, At(0), static_cast<UINT>(full.size()));
        EXPECT_EQ(tree.GetCount(), before);
    }
}

TEST_F(DecoderBase, RawDataAndRemainingBytes)
{
    Attach(Bytes(40, 0), 20);
    const HTREEITEM node = decoder.AddProtocolNode("Test");
    EXPECT_TRUE(decoder.AddRawData(nullptr, node));
    EXPECT_EQ(decoder.GetOffset(), 40);
    const auto children = Children(node);
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(tree.GetItemText(children[0], 0), "Raw Data");
    EXPECT_EQ(tree.GetItemFont(children[0], 0), TreeFont::Bold);
    EXPECT_EQ(tree.GetItemImage(children[0]), DECODE_IMAGE_PROTOCOL);
    EXPECT_TRUE(tree.IsExpanded(children[0]));
    EXPECT_EQ(Children(children[0]).size(), 2u);
    EXPECT_FALSE(decoder.AddRawData("Extra Bytes", node));
    EXPECT_FALSE(decoder.DumpRemaining(node));
    decoder.SetOffset(39);
    EXPECT_TRUE(decoder.DumpRemaining(node));
    EXPECT_EQ(Children(node).size(), 2u);
}

TEST_F(DecoderBase, ProtocolNodesAndFields)
{
    Attach(Bytes(10, 0), 0);
    const HTREEITEM node = decoder.AddProtocolNode("Internet Protocol");
    EXPECT_EQ(tree.GetParentItem(node), TVI_ROOT);
    EXPECT_EQ(tree.GetItemFont(node, 0), TreeFont::Bold);
    EXPECT_EQ(tree.GetItemImage(node), DECODE_IMAGE_PROTOCOL);
    EXPECT_TRUE(tree.IsExpanded(node));

    const HTREEITEM version = decoder.AddFieldLine("Version:", node, 1, "4");
    EXPECT_EQ(tree.GetItemImage(version), DECODE_IMAGE_FIELD);
    EXPECT_EQ(tree.GetItemText(version, 1), "[0]  ");
    EXPECT_EQ(tree.GetItemText(version, 2), "4");
    EXPECT_EQ(tree.GetItemData(version), 0ull | (1ull << 32));
    EXPECT_EQ(decoder.GetOffset(), 1);

    // Two lines about bits of one byte: only the last advances.
    decoder.AddFieldLine("Flag A:", node, 1, "set", FALSE);
    decoder.AddFieldLine("Flag B:", node, 1, "clear");
    EXPECT_EQ(decoder.GetOffset(), 2);
    EXPECT_EQ(RenderTreeText(tree),
              "Internet Protocol |  | \n"
              "  Version: | [0]   | 4 @0+1\n"
              "  Flag A: | [1]   | set @1+1\n"
              "  Flag B: | [1]   | clear @1+1\n");

    // A field whose bytes are not in the frame adds nothing.
    decoder.SetOffset(8);
    EXPECT_EQ(decoder.AddFieldLine("Length:", node, 4, "x"), 0u);
    EXPECT_EQ(decoder.GetOffset(), 8);
    const HTREEITEM plain = decoder.AddField("Unbound", node, 0);
    EXPECT_FALSE(decoder.BindField(plain, 3, "x"));
    EXPECT_FALSE(tree.HasItemData(plain));
    EXPECT_EQ(window.posted.size(), 3u);

    const HTREEITEM bold = decoder.AddBoldExpandedField("Options", node, RGB(0, 0, 255), DECODE_IMAGE_LINK_LAYER);
    EXPECT_EQ(tree.GetItemFont(bold, 0), TreeFont::Bold);
    EXPECT_EQ(tree.GetItemColor(bold), RGB(0, 0, 255));
    EXPECT_EQ(tree.GetItemImage(bold), DECODE_IMAGE_LINK_LAYER);
    EXPECT_TRUE(tree.IsExpanded(bold));
}

TEST_F(DecoderBase, HeadersOnlyNode)
{
    Attach(Bytes(10, 0), 0);
    EXPECT_EQ(decoder.AddProtocolNodeOrHeadersOnly("HTTP", nullptr), 0u);
    EXPECT_EQ(tree.GetCount(), 0u);
    decoder.SetOutput(&tree, &window, TRUE);
    EXPECT_EQ(decoder.AddProtocolNodeOrHeadersOnly("HTTP", nullptr), 0u);
    EXPECT_EQ(RenderTreeText(tree), "HTTP |  | \n  (headers only) |  | \n");
    EXPECT_NE(decoder.AddProtocolNodeOrHeadersOnly("HTTP", At(0)), 0u);
}

TEST_F(DecoderBase, NullWindowAndNullTree)
{
    frame = Bytes(32, 0);
    decoder.SetOutput(&tree, nullptr, FALSE);
    decoder.AttachFrame(nullptr, frame.data(), 32, 0);
    decoder.AddHexLines(TVI_ROOT, frame.data(), 32);
    EXPECT_EQ(tree.GetCount(), 2u);
    EXPECT_TRUE(window.posted.empty());

    CProtocolDecoder headless;
    headless.AttachFrame(nullptr, frame.data(), 32, 0);
    EXPECT_EQ(headless.AddHexLines(TVI_ROOT, frame.data(), 32), 32);
    EXPECT_EQ(headless.AddProtocolNode("x"), 0u);
}

TEST_F(DecoderBase, SharesPacketAndOutput)
{
    Attach(Bytes(30, 0), 4);
    CProtocolDecoder sub;
    decoder.SharePacket(&sub, 12);
    decoder.ShareOutput(&sub);
    EXPECT_EQ(sub.GetData(), frame.data());
    EXPECT_EQ(sub.GetLength(), 30);
    EXPECT_EQ(sub.GetOffset(), 12);
    sub.AddFieldLine("x", TVI_ROOT, 2, "y");
    EXPECT_EQ(tree.GetCount(), 1u);
    EXPECT_EQ(window.posted.size(), 1u);
}

TEST_F(DecoderBase, ReadGuardEndsAtTruncation)
{
    Attach(Bytes(6, 1), 0);
    int fields = 0;
    const BOOL complete = CProtocolDecoder::ReadGuard([&] {
        const CBoundedReader r = decoder.Frame();
        for (size_t at = 0;; at += 2) {
            r.BE16(at);
            ++fields;
        }
    });
    EXPECT_FALSE(complete);
    EXPECT_EQ(fields, 3);
    EXPECT_TRUE(CProtocolDecoder::ReadGuard([] {}));
}

// ---- Bit fields ---------------------------------------------------------------------------

const BIT_FIELD_ENTRY kTcpFlags[] = {
    {0, 0, "(no flags)"}, {0x01, 1, "Final"}, {0x02, 1, "Synchronize"}, {0x04, 1, "Reset"},
    {0x08, 1, "Push"},    {0x10, 1, "ACK"},   {0x20, 1, "Urgent"},      {0x40, 1, "ECN Echo"},
    {0x80, 1, "Congestion Window Reduced"},
};

TEST_F(DecoderBase, BitFieldLinesInRowOrder)
{
    struct Case {
        BYTE value;
        std::string render;
    };
    const Case cases[] = {
        {0x12, "Flags |  | \n  00010000 |  | ACK\n  00000010 |  | Synchronize\n"},
        {0x00, "Flags |  | \n  00000000 |  | (no flags)\n"},
        {0x81, "Flags |  | \n  10000000 |  | Congestion Window Reduced\n  00000001 |  | Final\n"},
    };
    for (const Case& c : cases) {
        tree.DeleteAllItems();
        Attach({0xAA, c.value}, 1);
        const HTREEITEM parent = decoder.AddField("Flags", TVI_ROOT, 0);
        decoder.AddBitFieldLines(parent, At(1), 1, 8, 0, kTcpFlags, TRUE);
        EXPECT_EQ(RenderTreeText(tree), c.render);
        EXPECT_TRUE(tree.IsExpanded(parent));
        EXPECT_EQ(decoder.GetOffset(), 1);
        EXPECT_TRUE(window.posted.empty());
    }
}

TEST_F(DecoderBase, BitFieldOfTwoBytesWithOtherBitsSet)
{
    const BIT_FIELD_ENTRY rows[] = {{0, 0, "(no flags)"}, {0x1, 1, "Low"}, {0x2, 1, "High"}};
    // Bits 4..5 of 0xF00F (big-endian) are 0; the other bits are set.
    Attach({0xF0, 0x0F}, 0);
    const HTREEITEM parent = decoder.AddField("Field", TVI_ROOT, 0);
    decoder.AddBitFieldLines(parent, At(0), 2, 2, 4, rows, TRUE);
    EXPECT_EQ(RenderTreeText(tree), "Field |  | \n  xxxxxxxxxx00xxxx |  | (no flags)\n");

    // Little-endian: 0x0FF0 has bits 4..5 set.
    tree.DeleteAllItems();
    const HTREEITEM again = decoder.AddField("Field", TVI_ROOT, 0);
    decoder.AddBitFieldLines(again, At(0), 2, 2, 4, rows, FALSE);
    EXPECT_EQ(RenderTreeText(tree),
              "Field |  | \n  xxxxxxxxxx10xxxx |  | High\n  xxxxxxxxxx01xxxx |  | Low\n");
}

TEST_F(DecoderBase, BitFieldOutsideTheFrameAddsNothing)
{
    Attach({0x01, 0x02}, 0);
    decoder.AddBitFieldLines(TVI_ROOT, At(1), 2, 8, 0, kTcpFlags, TRUE);
    decoder.AddBitFieldLines(TVI_ROOT, At(0), 5, 8, 0, kTcpFlags, TRUE);
    decoder.AddBitFieldLines(TVI_ROOT, At(0) - 1, 1, 8, 0, kTcpFlags, TRUE);
    EXPECT_EQ(tree.GetCount(), 0u);
}

// ---- Lines written straight into the tree's texts ------------------------------------------

// Fills the tree's text arena until fewer than room characters are free, so that the next line
// cannot be written in place and takes the way that makes the arena grow.
void LeaveTextRoom(COXTreeCtrl& tree, size_t room)
{
    size_t low = 0;
    size_t high = size_t{1} << 30;
    while (low < high) {
        const size_t mid = low + (high - low + 1) / 2;
        if (tree.HasTextRoom(mid))
            low = mid;
        else
            high = mid - 1;
    }
    if (low > room)
        tree.InsertItem(std::string(low - room, 'f'));
    ASSERT_FALSE(tree.HasTextRoom(room + 1));
}

// Each case runs on a tree with room to spare and on one whose arena must grow for the line.
class WrittenLines : public DecoderBase, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        Attach(Bytes(8, 0), 2);
        if (GetParam())
            LeaveTextRoom(tree, 40);
        before = tree.GetCount();
    }
    // The lines added by the case, rendered.
    std::string Added() const
    {
        std::string text;
        for (HTREEITEM i = static_cast<HTREEITEM>(before + 1); i <= tree.GetCount(); ++i) {
            text.append(tree.GetItemText(i, 0)).append(" | ").append(tree.GetItemText(i, 1)).append(" | ");
            text.append(tree.GetItemText(i, 2));
            if (tree.HasItemData(i))
                text += " @" + std::to_string(FieldItemOffset(tree.GetItemData(i))) + "+" +
                        std::to_string(FieldItemLength(tree.GetItemData(i)));
            text += "\n";
        }
        return text;
    }
    size_t before = 0;
};

TEST_P(WrittenLines, FormattedValuesAsTheFormatterWritesThem)
{
    struct Case {
        const char* name;
        std::function<HTREEITEM(CProtocolDecoder&)> add;
        std::string expected;
    };
    const std::string longText(400, 'q');
    const Case cases[] = {
        {"number", [](CProtocolDecoder& d) { return d.AddFormattedLine("Port:", TVI_ROOT, 2, TRUE, "%u", 80u); },
         "Port: | [2]   | 80 @2+2\n"},
        {"hex and decimal",
         [](CProtocolDecoder& d) {
             return d.AddFormattedLine("Id:", TVI_ROOT, 2, TRUE, "0x%4.4X (%u)", 0xBEEFu, 0xBEEFu);
         },
         "Id: | [2]   | 0xBEEF (48879) @2+2\n"},
        {"texts",
         [](CProtocolDecoder& d) {
             return d.AddFormattedLine("Source:", TVI_ROOT, 6, TRUE, "%s (%s)", "00:11", "Vendor");
         },
         "Source: | [2]   | 00:11 (Vendor) @2+6\n"},
        {"library directive",
         [](CProtocolDecoder& d) { return d.AddFormattedLine("Time:", TVI_ROOT, 1, TRUE, "%.3f sec", 1.5); },
         "Time: | [2]   | 1.500 sec @2+1\n"},
        {"value cut at its room",
         [&](CProtocolDecoder& d) { return d.AddFormattedLine("Name:", TVI_ROOT, 1, TRUE, "%s", longText.c_str()); },
         "Name: | [2]   | " + std::string(FIELD_VALUE_TEXT_SIZE - 1, 'q') + " @2+1\n"},
        {"empty label and value",
         [](CProtocolDecoder& d) {
             return d.AddFormattedLine(static_cast<const char*>(nullptr), TVI_ROOT, 0, TRUE, "%s", "");
         },
         " | [2]   |  @2+0\n"},
        {"free function",
         [](CProtocolDecoder& d) { return AddFormattedField(d, "TTL:", TVI_ROOT, 1, TRUE, "%u", 64u); },
         "TTL: | [2]   | 64 @2+1\n"},
    };
    for (const Case& c : cases) {
        tree.DeleteAllItems();
        SetUp();
        window.posted.clear();
        const int offset = decoder.GetOffset();
        const HTREEITEM item = c.add(decoder);
        EXPECT_EQ(Added(), c.expected) << c.name;
        ASSERT_EQ(window.posted.size(), 1u) << c.name;
        EXPECT_EQ(window.posted[0].wParam, static_cast<WPARAM>(item)) << c.name;
        EXPECT_EQ(decoder.GetOffset(), offset + static_cast<int>(FieldItemLength(tree.GetItemData(item)))) << c.name;
        EXPECT_EQ(tree.GetItemImage(item), DECODE_IMAGE_FIELD) << c.name;
    }
}

TEST_P(WrittenLines, LabelAndTextsHeldByTheTreeItself)
{
    const HTREEITEM first = decoder.AddFieldLine("Name:", TVI_ROOT, 1, "alpha", FALSE);
    if (GetParam())
        LeaveTextRoom(tree, 40);
    before = tree.GetCount();
    // The label and the %s text are views of the first line's own texts.
    decoder.AddFormattedLine(CLineLabel(tree.GetItemText(first, 0)), TVI_ROOT, 1, TRUE, "%.5s!",
                             tree.GetItemText(first, 2).data());
    decoder.AddFieldLine(CLineLabel(tree.GetItemText(first, 0)), TVI_ROOT, 1, tree.GetItemText(first, 2));
    EXPECT_EQ(Added(), "Name: | [2]   | alpha! @2+1\nName: | [3]   | alpha @3+1\n");
    EXPECT_EQ(tree.GetItemText(first, 2), "alpha");
}

TEST_P(WrittenLines, BitFieldLines)
{
    const HTREEITEM parent = decoder.AddField("Flags", TVI_ROOT, 0);
    if (GetParam())
        LeaveTextRoom(tree, 4);
    before = tree.GetCount();
    frame[2] = 0x12;
    decoder.AddBitFieldLines(parent, At(2), 1, 8, 0, kTcpFlags, TRUE);
    EXPECT_EQ(Added(), "00010000 |  | ACK\n00000010 |  | Synchronize\n");
    EXPECT_EQ(tree.GetParentItem(static_cast<HTREEITEM>(before + 1)), parent);
}

TEST_P(WrittenLines, OutsideTheFrameNothingIsAdded)
{
    decoder.SetOffset(6);
    EXPECT_EQ(decoder.AddFormattedLine("Length:", TVI_ROOT, 4, TRUE, "%u", 1u), 0u);
    EXPECT_THROW(AddFormattedField(decoder, "Length:", TVI_ROOT, 4, TRUE, "%u", 1u), CTruncatedInput);
    EXPECT_FALSE(
        CProtocolDecoder::ReadGuard([&] { AddFormattedField(decoder, "Length:", TVI_ROOT, 3, TRUE, "%u", 1u); }));
    EXPECT_EQ(tree.GetCount(), before);
    EXPECT_EQ(decoder.GetOffset(), 6);
    EXPECT_TRUE(window.posted.empty());
}

INSTANTIATE_TEST_SUITE_P(ArenaRoom, WrittenLines, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("ArenaMustGrow") : std::string("RoomToSpare");
                         });

// Frames past 65,535 bytes: loopback and offloaded captures hold them, and a loaded capture keeps
// them whole. Each line must name its real bytes, in the tree, in the message and in its columns.
constexpr int kLongFrame = 70000;

TEST_F(DecoderBase, FieldPast65535BindsItsRealBytes)
{
    Attach(Bytes(kLongFrame, 0), 69990);
    const HTREEITEM node = decoder.AddProtocolNode("Trailer");
    const HTREEITEM field = decoder.AddFieldLine("Tail:", node, 10, "ten bytes");
    ASSERT_NE(field, 0u);
    EXPECT_EQ(FieldItemOffset(tree.GetItemData(field)), 69990u);
    EXPECT_EQ(FieldItemLength(tree.GetItemData(field)), 10u);
    EXPECT_EQ(tree.GetItemText(field, 1), "[69990]  ");
    EXPECT_EQ(decoder.GetOffset(), kLongFrame);
    ASSERT_EQ(window.posted.size(), 1u);
    EXPECT_EQ(window.posted[0].message, QRX_WM_DECODE_FIELD);
    EXPECT_EQ(FieldItemDataOf(window.posted[0].lParam), tree.GetItemData(field));

    // The same through a line bound step by step, and one past the end is refused.
    decoder.SetOffset(65535);
    const HTREEITEM stepped = decoder.AddField("Across 65,536:", node, 0);
    EXPECT_TRUE(decoder.BindField(stepped, 2, "two bytes"));
    EXPECT_EQ(tree.GetItemData(stepped), MakeFieldItemData(65535, 2));
    EXPECT_EQ(tree.GetItemText(stepped, 1), "[65535]  ");
    decoder.SetOffset(kLongFrame - 1);
    EXPECT_FALSE(decoder.BindField(decoder.AddField("Past the end:", node, 0), 2, "two bytes"));
}

TEST_F(DecoderBase, HexDumpPast65535KeepsCountingAndBinding)
{
    Attach(Bytes(kLongFrame, 0), 0);
    const HTREEITEM node = decoder.AddProtocolNode("Data");
    EXPECT_EQ(decoder.AddHexLines(node, At(0), kLongFrame), kLongFrame);
    const auto lines = Children(node);
    ASSERT_EQ(lines.size(), static_cast<size_t>((kLongFrame + 15) / 16));
    ASSERT_EQ(window.posted.size(), lines.size());
    char counter[16];
    for (size_t i = 0; i < lines.size(); ++i) {
        const DWORD offset = static_cast<DWORD>(16 * i);
        const FIELD_ITEM_DATA data = tree.GetItemData(lines[i]);
        ASSERT_EQ(FieldItemOffset(data), offset) << "line " << i;
        ASSERT_EQ(FieldItemLength(data), std::min<DWORD>(16, kLongFrame - offset)) << "line " << i;
        ASSERT_EQ(FieldItemDataOf(window.posted[i].lParam), data) << "line " << i;
        std::snprintf(counter, sizeof(counter), "%4.4X", static_cast<unsigned>(offset));
        ASSERT_EQ(tree.GetItemText(lines[i], 0), counter) << "line " << i;
        ASSERT_EQ(tree.GetItemText(lines[i], 1), "[" + std::to_string(offset) + "]  ") << "line " << i;
    }
    // The first lines past 65,535 bytes, and the last: a counter of five digits, never 0000 again.
    EXPECT_EQ(tree.GetItemText(lines[4095], 0), "FFF0");
    EXPECT_EQ(tree.GetItemText(lines[4096], 0), "10000");
    EXPECT_EQ(tree.GetItemText(lines.back(), 0), "11160");
    EXPECT_EQ(tree.GetItemText(lines.back(), 1), "[69984]  ");
    EXPECT_EQ(FieldItemLength(tree.GetItemData(lines.back())), 16u);
}

TEST(FieldItemData, OffsetAndLengthKeepTheirFull32Bits)
{
    for (const DWORD value : {0u, 1u, 0xFFFFu, 0x10000u, 69990u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        const FIELD_ITEM_DATA data = MakeFieldItemData(value, 0xFFFFFFFFu - value);
        EXPECT_EQ(FieldItemOffset(data), value);
        EXPECT_EQ(FieldItemLength(data), 0xFFFFFFFFu - value);
        // Carried in a message's lParam, a signed parameter, and read back unchanged.
        EXPECT_EQ(FieldItemDataOf(static_cast<LPARAM>(data)), data);
    }
    // The offset is the low half, the length the high half.
    EXPECT_EQ(MakeFieldItemData(14, 16), 14ull | (16ull << 32));
}

TEST(BitPattern, Layouts)
{
    struct Case {
        UINT value;
        int bytes, bitCount, lowBit;
        const char* pattern;
    };
    const Case cases[] = {
        {2, 1, 3, 5, "010xxxxx"},
        {0x12, 1, 8, 0, "00010010"},
        {1, 2, 1, 15, "1xxxxxxxxxxxxxxx"},
        {0xFFFFFFFF, 4, 32, 0, "11111111111111111111111111111111"},
        {5, 1, 3, 0, "xxxxx101"},
    };
    char buffer[40];
    for (const Case& c : cases)
        EXPECT_STREQ(CProtocolDecoder::FormatBitPattern(c.value, c.bytes, c.bitCount, c.lowBit, buffer), c.pattern);
}

// ---- Text tests ---------------------------------------------------------------------------

TEST(TextTests, PrintableText)
{
    const std::string ok = "GET / HTTP/1.0\r\n\tx";
    EXPECT_TRUE(CProtocolDecoder::IsPrintableText(static_cast<UINT>(ok.size()), reinterpret_cast<const BYTE*>(ok.data())));
    EXPECT_TRUE(CProtocolDecoder::IsPrintableText(0, nullptr));
    const BYTE bad[] = {'a', 0x7F};
    EXPECT_FALSE(CProtocolDecoder::IsPrintableText(2, bad));
}

TEST(TextTests, HttpRequestLines)
{
    struct Case {
        const char* payload;
        BOOL expected;
    };
    const Case cases[] = {
        {"GET /index.html HTTP/1.0", TRUE},
        {"GET /\r\n", TRUE},
        {"get   /x http/1.1\r\n", TRUE},
        {"GETX / HTTP/1.0", FALSE},
        {"GET", FALSE},
        {"GET ", FALSE},
        {"GET      ", FALSE},
        {"GET /", FALSE},                 // the URI's first byte is the last byte
        {"GET \r\n", FALSE},
        {"GET /index.html", FALSE},       // no blank after the URI
        {"GET /index.html ", FALSE},      // the blank is the last byte
        {"GET /index.html HTTP", FALSE},  // "HTTP/" does not fit
        {"GET /index.html FTP/1.0", FALSE},
    };
    for (const Case& c : cases) {
        // An exact-size copy, so that a read past the payload is caught.
        std::vector<BYTE> payload(c.payload, c.payload + std::strlen(c.payload));
        EXPECT_EQ(CProtocolDecoder::IsHttpRequestLine("GET", static_cast<UINT>(payload.size()), payload.data()),
                  c.expected)
            << c.payload;
    }
    const std::vector<BYTE> response = {'h', 't', 't', 'p', '/'};
    EXPECT_TRUE(CProtocolDecoder::IsHttpResponseLine(5, response.data()));
    EXPECT_FALSE(CProtocolDecoder::IsHttpResponseLine(4, response.data()));
}

TEST(TextTests, AppendPrintableText)
{
    char text[16] = "Cmd: ";
    const BYTE payload[] = {0x00, 0x01, 'H', 'E', 'L', 'O', 0x80, ' ', 'x', '\r', 'y'};
    CProtocolDecoder::AppendPrintableText(text, payload, sizeof(payload), 16);
    EXPECT_STREQ(text, "Cmd: HELO\x80 x");

    char small[8] = "ab";
    const BYTE longer[] = {'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j'};
    CProtocolDecoder::AppendPrintableText(small, longer, sizeof(longer), 8);
    EXPECT_STREQ(small, "abcdefg");

    char stop[8] = "";
    const BYTE ff[] = {'o', 'k', 0xFF, 'n', 'o'};
    CProtocolDecoder::AppendPrintableText(stop, ff, sizeof(ff), 8);
    EXPECT_STREQ(stop, "ok");
}

TEST(TextTests, FillSpaces)
{
    char buffer[8];
    char* end = CProtocolDecoder::FillSpaces(buffer, 3);
    EXPECT_STREQ(buffer, "   ");
    EXPECT_EQ(end, buffer + 3);
    EXPECT_EQ(*end, '\0');
}

}  // namespace
