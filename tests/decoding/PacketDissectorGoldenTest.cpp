// Whole decodes compared with the expected texts in tests/data/dissector, and every prefix and
// damaged copy of every fixture decoded without a fault and with every byte range inside the frame.
#include <gtest/gtest.h>

#include "DissectorTestSupport.h"

using namespace dissector_test;

namespace {

std::string ExpectedPath(const std::string& name)
{
    return std::string(ZELNA_TEST_DATA_DIR) + "/dissector/" + name + ".txt";
}

class HandFrameGolden : public ::testing::TestWithParam<HandFrame> {
protected:
    ProgramServices services;
};

TEST_P(HandFrameGolden, MatchesExpectedTree)
{
    Decoder decoder;
    for (DecoderSlot slot : GetParam().EmptySlots)
        decoder.View.SetDecoder(slot, nullptr);
    const std::string actual = decoder.Decode(GetParam().Frame);
    test_support::ExpectMatchesGoldenFile(ExpectedPath(GetParam().Name), actual);
}

INSTANTIATE_TEST_SUITE_P(Dissector, HandFrameGolden, ::testing::ValuesIn(HandFrames()),
                         [](const ::testing::TestParamInfo<HandFrame>& info) { return std::string(info.param.Name); });

// Every line bound to bytes, and every range posted to the hex pane, lies inside the captured frame.
void ExpectRangesInside(const Decoder& decoder, size_t captured, const std::string& what)
{
    const COXTreeCtrl& tree = decoder.View.GetTree();
    for (HTREEITEM item = tree.GetRootItem(); item != 0; item = tree.GetNextItem(item)) {
        if (!tree.HasItemData(item))
            continue;
        const FIELD_ITEM_DATA data = tree.GetItemData(item);
        const size_t offset = FieldItemOffset(data);
        const size_t length = FieldItemLength(data);
        ASSERT_LE(offset + length, captured) << what << ": " << tree.GetItemText(item, 0);
    }
    for (const Posted& posted : decoder.Window.Messages) {
        if (posted.Message != QRX_WM_DECODE_FIELD)
            continue;
        const size_t offset = FieldItemOffset(FieldItemDataOf(posted.LParam));
        const size_t length = FieldItemLength(FieldItemDataOf(posted.LParam));
        ASSERT_LE(offset + length, captured) << what;
    }
}

TEST(DissectorDamage, EveryPrefixStaysInsideTheFrame)
{
    ProgramServices services;
    Decoder decoder;
    for (const HandFrame& frame : HandFrames()) {
        for (size_t captured = 0; captured <= frame.Frame.size(); ++captured) {
            const std::string text = decoder.Decode(frame.Frame, captured);
            ASSERT_NE(text.find("Frame Check Sequence (FCS)"), std::string::npos) << frame.Name << " " << captured;
            ExpectRangesInside(decoder, captured, std::string(frame.Name) + " cut at " + std::to_string(captured));
        }
    }
}

TEST(DissectorDamage, FlippedBytesStayInsideTheFrame)
{
    ProgramServices services;
    Decoder decoder;
    for (const HandFrame& frame : HandFrames()) {
        for (size_t i = 0; i < frame.Frame.size(); ++i) {
            for (BYTE value : {BYTE{0x00}, BYTE{0xFF}, static_cast<BYTE>(frame.Frame[i] ^ 0x80)}) {
                Bytes damaged = frame.Frame;
                damaged[i] = value;
                decoder.Decode(damaged);
                ExpectRangesInside(decoder, damaged.size(), std::string(frame.Name) + " byte " + std::to_string(i));
            }
        }
    }
}

}  // namespace
