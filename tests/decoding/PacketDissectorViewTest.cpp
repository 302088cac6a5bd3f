// The decoded view's own operations: the messages to the hex pane, top-line keeping, selection,
// copy, expand and collapse, and the dispatch slots for decoders of other parts of the program.
#include <gtest/gtest.h>

#include "DissectorTestSupport.h"

using namespace dissector_test;

namespace {

Bytes TcpFrame()
{
    return FrameBuilder().Ethernet(0x0800).IPv4(6, 26).Tcp(1025, 80).Fill(6, 0x41).Get();
}

HTREEITEM FindLine(const COXTreeCtrl& tree, const std::string& label)
{
    for (HTREEITEM item = tree.GetRootItem(); item != 0; item = tree.GetNextItem(item))
        if (tree.GetItemText(item, 0) == label)
            return item;
    return 0;
}

TEST(DissectorView, ResetFirstThenOneFieldMessagePerBoundLine)
{
    ProgramServices services;
    Decoder decoder;
    decoder.Decode(TcpFrame());
    const auto& messages = decoder.Window.Messages;
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.front().Message, QRX_WM_DECODE_RESET);
    EXPECT_EQ(messages.front().LParam, 0);
    const COXTreeCtrl& tree = decoder.View.GetTree();
    size_t bound = 0;
    for (HTREEITEM item = tree.GetRootItem(); item != 0; item = tree.GetNextItem(item))
        bound += tree.HasItemData(item) ? 1 : 0;
    size_t fields = 0;
    for (const Posted& posted : messages) {
        if (posted.Message != QRX_WM_DECODE_FIELD)
            continue;
        ++fields;
        const HTREEITEM item = static_cast<HTREEITEM>(posted.WParam);
        ASSERT_TRUE(tree.IsValid(item));
        EXPECT_EQ(FieldItemDataOf(posted.LParam), tree.GetItemData(item));
    }
    EXPECT_EQ(fields, bound);

    decoder.Window.Messages.clear();
    decoder.View.NotifyFieldSelected(MakeFieldItemData(14, 20));
    ASSERT_EQ(decoder.Window.Messages.size(), 1u);
    EXPECT_EQ(decoder.Window.Messages[0].Message, QRX_WM_DECODE_SELECT);
    EXPECT_EQ(FieldItemDataOf(decoder.Window.Messages[0].LParam), MakeFieldItemData(14, 20));
}

TEST(DissectorView, WithoutHexPaneNothingIsPostedAndTheTreeIsComplete)
{
    ProgramServices services;
    CPacketDissectorView view;
    RecordBuffer record(TcpFrame());
    CPacket packet(1, record.Record(), record.Length(), 0);
    view.DecodePacket(&packet);
    EXPECT_NE(FindLine(view.GetTree(), "Frame Check Sequence (FCS)"), 0u);
}

TEST(DissectorView, TopLineIsKeptAcrossPacketsWhenTheNewTreeIsLongEnough)
{
    ProgramServices services;
    Decoder decoder;
    CPacketDissectorView& view = decoder.View;
    decoder.Decode(TcpFrame());
    const HTREEITEM checksum = FindLine(view.GetTree(), "Header Checksum:");
    ASSERT_NE(checksum, 0u);
    view.SetFirstVisibleItem(checksum);
    view.SaveTopLine();
    const int position = view.GetTopLineIndex();
    EXPECT_GT(position, 1);

    // Collapse the IPv4 node first: the restore must open it again to show the line.
    const HTREEITEM ipv4 = FindLine(view.GetTree(), "IPv4");
    view.GetTree().Expand(ipv4, false);
    decoder.Decode(FrameBuilder().Ethernet(0x0800).IPv4(17, 12).Udp(53, 1024, 4).Fill(4).Get());
    view.GetTree().Expand(FindLine(view.GetTree(), "IPv4"), false);
    view.RestoreTopLine();
    EXPECT_EQ(view.GetTree().GetItemText(view.GetFirstVisibleItem(), 0), "Header Checksum:");
    EXPECT_TRUE(view.GetTree().IsExpanded(FindLine(view.GetTree(), "IPv4")));

    // A tree with fewer lines shows from its start.
    view.SetFirstVisibleItem(FindLine(view.GetTree(), "FCS value (calculated):"));
    view.SaveTopLine();
    decoder.Decode(FrameBuilder().Ethernet(0x1234).Get());
    view.RestoreTopLine();
    EXPECT_EQ(view.GetFirstVisibleItem(), view.GetTree().GetRootItem());
}

TEST(DissectorView, SelectAllCopyExpandAndCollapse)
{
    ProgramServices services;
    Decoder decoder;
    CPacketDissectorView& view = decoder.View;
    decoder.Decode(TcpFrame());
    COXTreeCtrl& tree = view.GetTree();

    // Three selected lines: three CR LF lines with two TABs each.
    const HTREEITEM ethernet = FindLine(tree, "Ethernet II");
    const HTREEITEM destination = FindLine(tree, "Destination:");
    const HTREEITEM type = FindLine(tree, "Protocol Type:");
    view.SetItemSelected(destination, true);
    view.SetItemSelected(type, true);
    std::string text;
    view.CopyLinesToText(&tree, ethernet, &text);
    EXPECT_EQ(text, "Ethernet II\t\t\r\nDestination:\t[0]  \t00:11:22:33:44:55 (unknown vendor)\r\n"
                    "Protocol Type:\t[12]  \t0x0800 (IP)\r\n");

    ASSERT_TRUE(tree.IsExpanded(FindLine(tree, "IPv4")));
    view.ExpandOrCollapseAll(&tree, tree.GetRootItem(), 1, 0);
    for (HTREEITEM item = tree.GetRootItem(); item != 0; item = tree.GetNextItem(item)) {
        if (tree.GetChildItem(item) != 0) {
            EXPECT_FALSE(tree.IsExpanded(item)) << tree.GetItemText(item, 0);
        }
    }

    // Select All reaches lines inside collapsed nodes.
    view.SelectAllLines(&tree, tree.GetRootItem(), 0);
    for (HTREEITEM item = tree.GetRootItem(); item != 0; item = tree.GetNextItem(item))
        EXPECT_TRUE(view.IsItemSelected(item));

    view.ExpandOrCollapseAll(&tree, tree.GetRootItem(), 2, 0);
    for (HTREEITEM item = tree.GetRootItem(); item != 0; item = tree.GetNextItem(item)) {
        if (tree.GetChildItem(item) != 0) {
            EXPECT_TRUE(tree.IsExpanded(item)) << tree.GetItemText(item, 0);
        }
    }
}

// A decoder in a slot is tried at its place in the walk and gets the view's outputs.
class CFakeArpDecoder : public CProtocolDecoder {
public:
    BOOL Recognise(intptr_t) override { return Frame().Has(static_cast<size_t>(GetOffset()), 8) ? TRUE : FALSE; }
    int Decode(intptr_t) override
    {
        AddRawData("Fake ARP", TVI_ROOT);
        return GetOffset();
    }
};

TEST(DissectorView, SlotDecoderReplacesTheFallbackAndDecliningShowsNothing)
{
    ProgramServices services;
    Decoder decoder;
    CFakeArpDecoder arp;
    decoder.View.SetDecoder(DecoderSlot::ARP, &arp);
    std::string text = decoder.Decode(FrameBuilder().Ethernet(0x0806).Fill(28, 1).Get());
    EXPECT_NE(text.find("Fake ARP"), std::string::npos);
    EXPECT_EQ(text.find("ARP (0x0806)"), std::string::npos);

    text = decoder.Decode(FrameBuilder().Ethernet(0x0806).Fill(4, 1).Get());
    EXPECT_EQ(text.find("Fake ARP"), std::string::npos);
    EXPECT_EQ(text.find("ARP (0x0806)"), std::string::npos);
}

TEST(DissectorView, HeadersOnlyShowsTheHeadersOfACutDatagram)
{
    ProgramServices services;
    Decoder decoder;
    const Bytes frame = FrameBuilder().Ethernet(0x0800).IPv4(6, 1480).Tcp(80, 1025).Get();
    decoder.View.SetHeadersOnly(TRUE);
    std::string text = decoder.Decode(frame);
    EXPECT_NE(text.find("Header Checksum:"), std::string::npos);
    decoder.View.SetHeadersOnly(FALSE);
    text = decoder.Decode(frame);
    EXPECT_EQ(text.find("Header Checksum:"), std::string::npos);
}

}  // namespace
