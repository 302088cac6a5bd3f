#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "PacketFiltersPageModel.h"
#include "PageRoundTrip.h"
#include "StandalonePage.h"

namespace {

using PacketFiltersPage = PageRoundTripTest;

CAPTURE_FILTER_PROFILE Defaults()
{
    CAPTURE_FILTER_PROFILE profile{};
    CCaptureFilterProfiles::SetDefaults(&profile);
    return profile;
}

// The byte offsets in the packet block whose words differ between two profiles.
std::vector<size_t> ChangedWords(const CAPTURE_FILTER_PROFILE& a, const CAPTURE_FILTER_PROFILE& b)
{
    std::vector<size_t> changed;
    const auto* wa = reinterpret_cast<const BYTE*>(&a.PacketFilter);
    const auto* wb = reinterpret_cast<const BYTE*>(&b.PacketFilter);
    for (size_t offset = 0; offset < sizeof(PACKET_FILTER_BLOCK); offset += 4)
        if (std::memcmp(wa + offset, wb + offset, 4) != 0)
            changed.push_back(offset);
    return changed;
}

struct RowWordCase {
    const char* name;
    bool sizesTree;
    int id;
    size_t offset;  // the word of the block that the item stands for
};

class PacketFiltersPageRows : public ::testing::TestWithParam<RowWordCase> {};

}  // namespace

TEST_P(PacketFiltersPageRows, EachItemStandsForOneWordOfTheBlock)
{
    const RowWordCase& c = GetParam();
    const CAPTURE_FILTER_PROFILE profile = Defaults();
    StandalonePage<CPacketFiltersPageModel> page(profile);
    CCheckOptionTree& tree = c.sizesTree ? page.SizeTree() : page.FrameTree();
    EXPECT_EQ(tree.GetItem(tree.FindId(c.id)).Text, c.name);
    // Turning the item over (the user range is off in the defaults, every other word on).
    EXPECT_TRUE(tree.SetCheck(c.id, !tree.GetCheck(c.id)));
    page.Store();
    EXPECT_EQ(ChangedWords(profile, page.GetCopy()), std::vector<size_t>{c.offset});
}

INSTANTIATE_TEST_SUITE_P(
    Items, PacketFiltersPageRows,
    ::testing::Values(RowWordCase{"User defined (see Packet Size)", true, 1029, 4},
                      RowWordCase{"0 - 64 bytes", true, 1030, 8}, RowWordCase{"65 - 127 bytes", true, 1031, 12},
                      RowWordCase{"128 - 255 bytes", true, 1032, 16}, RowWordCase{"256 - 511 bytes", true, 1033, 20},
                      RowWordCase{"512 - 1023 bytes", true, 1034, 24},
                      RowWordCase{"1024 - 1517 bytes", true, 1035, 28}, RowWordCase{"Normal", true, 1037, 48},
                      RowWordCase{"Oversized", true, 1038, 56}, RowWordCase{"Ethernet II", false, 1029, 72},
                      RowWordCase{"Ethernet 802.2", false, 1030, 76}, RowWordCase{"Ethernet 802.3", false, 1031, 80},
                      RowWordCase{"Ethernet SNAP", false, 1032, 84}, RowWordCase{"Broadcast", false, 1034, 44},
                      RowWordCase{"Multicast", false, 1035, 40}, RowWordCase{"Unicast", false, 1036, 36}),
    [](const auto& info) {
        std::string name = std::string(info.param.sizesTree ? "Sizes" : "Frames") + std::to_string(info.param.id);
        return name;
    });

TEST_F(PacketFiltersPage, EditsRoundTripByteExactAndKeepTheInForceWords)
{
    CAPTURE_FILTER_PROFILE working = Working();
    working.PacketFilter.SizeClassesInForce = 0;  // no page edits the three "in force" words
    working.PacketFilter.AddressTypesInForce = 5;
    Store().SetWorking(working);
    CPacketFiltersPageModel page{Store()};
    page.Load();
    page.Store();
    EXPECT_TRUE(SameBytes(page.GetCopy(), working));

    page.FrameTree().SetCheck(1036, false);  // Unicast
    page.SizeTree().SetCheck(1029, true);
    page.SetMinimumText("64");
    page.SetMaximumText("1000");
    page.Store();
    const PACKET_FILTER_BLOCK& block = page.GetCopy().PacketFilter;
    EXPECT_EQ(block.Unicast, 0u);
    EXPECT_EQ(block.Normal, 1u);
    EXPECT_EQ(block.RangeMinimum, 64u);
    EXPECT_EQ(block.RangeMaximum, 1000u);
    EXPECT_EQ(block.SizeClassesInForce, 0u);
    EXPECT_EQ(block.AddressTypesInForce, 5u);

    const CAPTURE_FILTER_PROFILE back = ThroughTheFile(page.GetCopy());
    EXPECT_TRUE(SameBytes(back, Named(page.GetCopy())));
    StandalonePage<CPacketFiltersPageModel> again(back);
    EXPECT_FALSE(again.FrameTree().GetCheck(1036));
    EXPECT_TRUE(again.SizeTree().GetCheck(1037));
    EXPECT_EQ(again.GetMinimumText(), "64");
}

TEST(PacketFiltersPageRange, EditsFollowTheUserDefinedItem)
{
    StandalonePage<CPacketFiltersPageModel> page(Defaults());  // the defaults have the user range off
    EXPECT_FALSE(page.IsRangeEnabled());
    EXPECT_EQ(page.GetMinimumText(), "14");
    EXPECT_EQ(page.GetMaximumText(), "1514");
    page.SizeTree().SetCheck(ID_USER_DEFINED_RANGE, true);
    EXPECT_TRUE(page.IsRangeEnabled());
    page.SizeTree().OnCommand(ID_UNCHECK_ALL_SELECTIONS);
    EXPECT_FALSE(page.IsRangeEnabled());

    // Without the range checked, Store keeps the stored range whatever the edits say.
    page.SetMinimumText("99");
    page.Store();
    EXPECT_EQ(page.GetCopy().PacketFilter.RangeMinimum, 14u);
}

TEST(PacketFiltersPageRange, TheMasksTakeFourDigits)
{
    StandalonePage<CPacketFiltersPageModel> page;
    page.SetMinimumText("12345");
    page.SetMaximumText("1x5");
    EXPECT_EQ(page.GetMinimumText(), "1234");
    EXPECT_EQ(page.GetMaximumText(), "15");
}

namespace {
struct RangeCase {
    const char* name;
    const char* minimum;
    const char* maximum;
    const char* message;  // empty: accepted
    int focus;
};
}  // namespace

class PacketFiltersPageLeave : public ::testing::TestWithParam<RangeCase> {};

TEST_P(PacketFiltersPageLeave, TheUserRangeIsCheckedOnLeaving)
{
    const RangeCase& c = GetParam();
    StandalonePage<CPacketFiltersPageModel> page(Defaults());
    page.SizeTree().SetCheck(ID_USER_DEFINED_RANGE, true);
    page.SetMinimumText(c.minimum);
    page.SetMaximumText(c.maximum);
    PAGE_MESSAGE message;
    EXPECT_EQ(page.Leave(&message), *c.message == '\0');
    EXPECT_EQ(message.Text, c.message);
    EXPECT_EQ(message.Control, c.focus);
    if (*c.message != '\0') {
        EXPECT_EQ(message.Id, 1171u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PacketFiltersPageLeave,
    ::testing::Values(RangeCase{"BothAtTheTop", "1514", "1514", "", 0},
                      RangeCase{"LowestMinimum", "14", "64", "", 0},
                      RangeCase{"MinimumTooLow", "13", "1514", "The value specified must be between 14 and 1514.",
                                IDC_RANGE_MINIMUM},
                      RangeCase{"EmptyMinimum", "", "1514", "The value specified must be between 14 and 1514.",
                                IDC_RANGE_MINIMUM},
                      RangeCase{"MaximumBelowMinimum", "100", "50",
                                "The value specified must be between 100 and 1514.", IDC_RANGE_MAXIMUM},
                      RangeCase{"MaximumTooHigh", "100", "1515",
                                "The value specified must be between 100 and 1514.", IDC_RANGE_MAXIMUM}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PacketFiltersPageLeaveWithoutRange, AnyRangeIsAcceptedWhenItIsNotInForce)
{
    StandalonePage<CPacketFiltersPageModel> page(Defaults());
    page.SetMinimumText("1");
    PAGE_MESSAGE message;
    EXPECT_TRUE(page.Leave(&message));
}
