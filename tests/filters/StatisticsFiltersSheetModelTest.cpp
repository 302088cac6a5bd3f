#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "SaveProfileDialogModel.h"
#include "StatisticsFiltersSheetModel.h"

namespace {

using Sheet = CStatisticsFiltersSheetModel;
using Filter = NETWORK_STATISTICS_FILTER;

// A page of the sheet that edits one word of the filter; the real pages plug in the same way.
class WordPage : public CProfilePageModel<CStatisticsFilterProfiles> {
public:
    WordPage(CStatisticsFilterProfiles& store, size_t offset) : CProfilePageModel(store), m_Offset(offset) {}
    DWORD Value = 0;

protected:
    void LoadFields(const Filter& record) override
    {
        std::memcpy(&Value, reinterpret_cast<const BYTE*>(&record) + m_Offset, 4);
    }
    void StoreFields(Filter& record) override
    {
        std::memcpy(reinterpret_cast<BYTE*>(&record) + m_Offset, &Value, 4);
    }

private:
    size_t m_Offset;
};

class StatisticsFiltersSheetTest : public ::testing::Test {
protected:
    CStatisticsFilterProfiles m_Store;
    WordPage m_Statistics{m_Store, offsetof(Filter, ProtocolFlags) + 4 * 3};
    WordPage m_History{m_Store, offsetof(Filter, HistorySwitch)};
    WordPage m_PortActivity{m_Store, offsetof(Filter, PortActivityCategories) + 4 * 5};

    void Attach(Sheet& sheet)
    {
        sheet.AttachPage(Sheet::PAGE_STATISTICS, &m_Statistics);
        sheet.AttachPage(Sheet::PAGE_HISTORY, &m_History);
        sheet.AttachPage(Sheet::PAGE_PORT_ACTIVITY, &m_PortActivity);
    }

    // Presses OK and runs the confirm step; how often the save question was asked.
    static int Confirm(Sheet& sheet)
    {
        int asked = 0;
        sheet.PressConfirm();
        sheet.ConfirmStep([&] { ++asked; });
        return asked;
    }
};

TEST_F(StatisticsFiltersSheetTest, UnchangedFilterResetsNothing)
{
    Sheet sheet(m_Store);
    Attach(sheet);
    m_Statistics.Load();
    m_History.Load();
    m_PortActivity.Load();
    Confirm(sheet);
    EXPECT_FALSE(sheet.NeedsStatisticsReset());
}

TEST_F(StatisticsFiltersSheetTest, PortActivityChangeAloneResetsNothing)
{
    Sheet sheet(m_Store);
    Attach(sheet);
    m_PortActivity.Load();
    m_PortActivity.Value ^= 1;
    m_History.Load();
    m_History.Value ^= 1;
    Confirm(sheet);
    EXPECT_FALSE(sheet.NeedsStatisticsReset());
    EXPECT_EQ(m_Store.GetWorking()->PortActivityCategories[5], m_PortActivity.Value);
}

TEST_F(StatisticsFiltersSheetTest, StatisticsProtocolChangeResetsTheStatistics)
{
    Sheet sheet(m_Store);
    Attach(sheet);
    m_Statistics.Load();
    m_Statistics.Value ^= 1;
    Confirm(sheet);
    EXPECT_TRUE(sheet.NeedsStatisticsReset());
}

TEST_F(StatisticsFiltersSheetTest, ProfileSelectedInTheSheetCountsAsAChange)
{
    Filter other = *m_Store.GetWorking();
    other.LocalMac ^= 1;
    ASSERT_TRUE(m_Store.SaveAs("Local", other));
    m_Store.SelectProfile(0);

    Sheet sheet(m_Store);
    Attach(sheet);
    m_Statistics.Load();
    ASSERT_TRUE(sheet.SelectProfile(1));
    EXPECT_EQ(Confirm(sheet), 0) << "the selected profile itself is not modified";
    EXPECT_TRUE(sheet.NeedsStatisticsReset());
}

TEST_F(StatisticsFiltersSheetTest, StatisticsSectionEndsWhereTheHistoryBegins)
{
    Filter a{};
    Filter b{};
    b.Reserved2380[sizeof(b.Reserved2380) - 1] = 1;
    EXPECT_TRUE(Sheet::StatisticsSectionDiffers(a, b));
    b = a;
    b.HistoryApplications[0] = 1;
    EXPECT_FALSE(Sheet::StatisticsSectionDiffers(a, b));
    b = a;
    std::strcpy(b.Name, "Other");
    EXPECT_TRUE(Sheet::StatisticsSectionDiffers(a, b)) << "the name lies in the compared bytes";
}

TEST_F(StatisticsFiltersSheetTest, SaveAsKeepsSectionsOfPagesNeverOpened)
{
    Filter working = *m_Store.GetWorking();
    working.HistorySwitch = 1;
    working.PortActivityCategories[5] = 0;
    m_Store.SetWorking(working);

    Sheet sheet(m_Store);
    Attach(sheet);
    m_Statistics.Load();
    m_Statistics.Value = 0;
    m_History.Value = 0;  // never loaded: its window was never created
    m_PortActivity.Value = 1;
    ASSERT_TRUE(sheet.SaveAs("Lab"));
    Filter stored;
    m_Store.GetProfile(1, &stored);
    EXPECT_EQ(stored.ProtocolFlags[3], 0u);
    EXPECT_EQ(stored.HistorySwitch, 1u);
    EXPECT_EQ(stored.PortActivityCategories[5], 0u);
}

TEST_F(StatisticsFiltersSheetTest, ModifiedNamedFilterAsksOnce)
{
    ASSERT_TRUE(m_Store.SaveAs("Lab", *m_Store.GetWorking()));
    Sheet sheet(m_Store);
    Attach(sheet);
    m_History.Load();
    m_History.Value ^= 1;
    EXPECT_EQ(Confirm(sheet), 1);
}

TEST_F(StatisticsFiltersSheetTest, CancelAfterSaveAsKeepsTheStoredFilterAndTheOldWorkingOne)
{
    const Filter before = *m_Store.GetWorking();
    Sheet sheet(m_Store);
    Attach(sheet);
    m_Statistics.Load();
    m_Statistics.Value ^= 1;
    ASSERT_TRUE(sheet.SaveAs("Kept"));
    sheet.Cancel();
    EXPECT_EQ(m_Store.GetCount(), 2);
    EXPECT_EQ(m_Store.GetCurrent(), 0);
    EXPECT_EQ(std::memcmp(m_Store.GetWorking(), &before, sizeof(before)), 0);
    EXPECT_FALSE(sheet.NeedsStatisticsReset());
}

TEST(StatisticsFiltersSheetSections, EveryByteAfterTheNameHasOnePage)
{
    std::vector<int> owner(sizeof(Filter), -1);
    for (int slot = 0; slot < Sheet::PAGE_SLOTS; ++slot) {
        for (const PROFILE_SECTION& section : Sheet::PageSections(slot)) {
            for (size_t i = section.Offset; i < section.Offset + section.Bytes; ++i) {
                ASSERT_EQ(owner.at(i), -1) << i;
                owner[i] = slot;
            }
        }
    }
    for (size_t i = 0; i < sizeof(Filter); ++i)
        EXPECT_EQ(owner[i] == -1, i < offsetof(Filter, ProtocolFlags)) << i;
    EXPECT_EQ(owner[offsetof(Filter, LocalMac)], Sheet::PAGE_STATISTICS);
    EXPECT_EQ(owner[offsetof(Filter, HistorySwitch)], Sheet::PAGE_HISTORY);
    EXPECT_EQ(owner[sizeof(Filter) - 1], Sheet::PAGE_PORT_ACTIVITY);
}

}  // namespace

namespace {

TEST(SaveStatisticsFilterDialog, StoresThroughTheSheetAndRefusesTheDefault)
{
    CStatisticsFilterProfiles store;
    Sheet sheet(store);
    CSaveProfileDialogModel<CStatisticsFilterProfiles> dialog(store);
    EXPECT_EQ(dialog.GetSelection(), 0);
    EXPECT_FALSE(dialog.Ok([&](const std::string& name) { return sheet.SaveAs(name); }));
    EXPECT_EQ(dialog.GetMessageId(), MSG_CANNOT_SAVE_AS_DEFAULT);

    dialog.Type("Subnets");
    EXPECT_TRUE(dialog.Ok([&](const std::string& name) { return sheet.SaveAs(name); }));
    EXPECT_EQ(store.GetCount(), 2);
    EXPECT_EQ(store.GetCurrent(), 1);
}

}  // namespace
