// The field-line tables: each way of showing a value over known bytes, and the truncation signal
// when a row's bytes are not held whole (no line for it, the lines before it kept).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "CodeNames.h"
#include "FieldTable.h"
#include "TransportTestSupport.h"
#include "support/TestNames.h"

namespace {

using packet_test::Bytes;
using transport_test::DecodeRun;

constexpr CODE_NAME_ENTRY kNames[] = {{1, "One"}, {0, nullptr}};

struct ShownCase {
    const char* Name;
    FIELD_LINE Line;
    Bytes Field;
    const char* Value;
};

void PrintTo(const ShownCase& c, std::ostream* out)
{
    *out << c.Name;
}

// A frame that starts with the field's bytes, padded to a minimal Ethernet frame.
Bytes FrameWith(Bytes field)
{
    field.resize(std::max<size_t>(field.size(), 60), 0xEE);
    return field;
}

class FieldTableShown : public ::testing::TestWithParam<ShownCase> {};

TEST_P(FieldTableShown, ValueText)
{
    const ShownCase& c = GetParam();
    DecodeRun run(FrameWith(c.Field));
    CProtocolDecoder decoder;
    decoder.SetOutput(&run.Tree, nullptr, FALSE);
    decoder.Attach(&run.Packet, 0);
    const FIELD_LINE lines[] = {c.Line};
    AddFieldLines(decoder, TVI_ROOT, lines);
    EXPECT_EQ(decoder.GetOffset(), c.Line.Size);
    const std::string expected = std::string(c.Line.Label) + " | [0]   | " + c.Value + " @0+" + std::to_string(c.Line.Size) + "\n";
    EXPECT_EQ(run.Text(), expected);
}

using F = FieldShown;

const ShownCase kShownCases[] = {
    {"decimal_big_endian", {"A:", 2, F::Decimal}, {0x01, 0x02}, "258"},
    {"decimal_three_bytes", {"A:", 3, F::Decimal}, {0x01, 0x00, 0x00}, "65536"},
    {"decimal_masked", {"A:", 1, F::Decimal, nullptr, 0x7F}, {0xFF}, "127"},
    {"hex2_masked", {"A:", 1, F::Hex2, nullptr, 0x3}, {0xFE}, "0x02"},
    {"hex2_of_first_byte", {"A:", 3, F::Hex2, nullptr, 0x3, 1}, {0x01, 0xFF, 0xFF}, "0x01"},
    {"hex4", {"A:", 2, F::Hex4}, {0xAB, 0xCD}, "0xABCD"},
    {"hex8", {"A:", 4, F::Hex8}, {0x00, 0x00, 0x01, 0x00}, "0x00000100"},
    {"seconds_masked", {"A:", 2, F::Seconds, nullptr, 0x7FFF}, {0x80, 0x0A}, "10 seconds"},
    {"named", {"A:", 2, F::Named, kNames}, {0x00, 0x01}, "1 (One)"},
    {"named_unknown", {"A:", 1, F::Named, kNames}, {0x07}, "7 (unknown)"},
    {"version", {"A:", 2, F::Version}, {0x04, 0x01}, "4.1"},
    {"dot_pair", {"A:", 4, F::DotPair}, {0x01, 0x00, 0x00, 0x02}, "256.2"},
    {"range_pair", {"A:", 4, F::RangePair}, {0x00, 0x01, 0x00, 0x02}, "1-2"},
    {"node_id", {"A:", 6, F::NodeId}, {0x00, 0x01, 0xAB, 0xCD, 0x00, 0x02}, "0001:ABCD:0002"},
    {"ipv4", {"A:", 4, F::IPv4}, {10, 0, 0, 1}, "10.0.0.1"},
    {"mac", {"A:", 6, F::MAC}, {0x00, 0x11, 0x22, 0x33, 0x44, 0x5F}, "00:11:22:33:44:5F"},
    {"hex_bytes", {"A:", 2, F::HexBytes}, {0x01, 0xA0}, "01 A0 "},
    {"text", {"A:", 2, F::Text}, {'o', 'k'}, "ok"},
};

INSTANTIATE_TEST_SUITE_P(Rows, FieldTableShown, ::testing::ValuesIn(kShownCases), test_support::ParamName());

constexpr FIELD_LINE kTwoWords[] = {{"First:", 2, F::Decimal}, {"Second:", 2, F::Decimal}};

// The frame ends after the first row: the second raises the signal and adds no line, the first
// stays.
TEST(FieldTable, RowNotHeldWholeEndsTheLines)
{
    Bytes frame(58, 0xEE);
    frame.push_back(0x00);
    frame.push_back(0x05);
    DecodeRun run(frame);
    CProtocolDecoder decoder;
    decoder.SetOutput(&run.Tree, nullptr, FALSE);
    decoder.Attach(&run.Packet, 58);
    EXPECT_FALSE(CProtocolDecoder::ReadGuard([&] { AddFieldLines(decoder, TVI_ROOT, kTwoWords); }));
    EXPECT_EQ(run.Text(), "First: | [58]   | 5 @58+2\n");
    EXPECT_EQ(decoder.GetOffset(), 60);
}

// Values read from a message shorter than the frame stop at the message's end, not the frame's.
TEST(FieldTable, ValuesStopAtTheReadersEnd)
{
    const Bytes frame = FrameWith({0x00, 0x05, 0x00, 0x06});
    DecodeRun run(frame);
    CProtocolDecoder decoder;
    decoder.SetOutput(&run.Tree, nullptr, FALSE);
    decoder.Attach(&run.Packet, 0);
    const CBoundedReader message(decoder.GetData(), 3);
    EXPECT_FALSE(CProtocolDecoder::ReadGuard([&] { AddFieldLines(decoder, TVI_ROOT, message, 0, kTwoWords); }));
    EXPECT_EQ(run.Text(), "First: | [0]   | 5 @0+2\n");
}

}  // namespace
