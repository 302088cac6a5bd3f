#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "CaptureOptionsPageModel.h"
#include "CaptureSettingsSheetModel.h"
#include "ProfileTestFolders.h"
#include "SaveProfileDialogModel.h"
#include "TriggersPageModel.h"

namespace {

using Sheet = CCaptureSettingsSheetModel;
using State = CaptureSheetEngineState;
constexpr DWORD kDefaultBufferKB = 65536;

// A page of the sheet that stores a chosen word of the record wherever it lies, so that a test sees
// which of a page's stores reach the assembled profile.
class WordPage : public CProfilePageModel<CCaptureFilterProfiles> {
public:
    WordPage(CCaptureFilterProfiles& store, size_t offset) : CProfilePageModel(store), m_Offset(offset) {}
    DWORD Value = 0;

protected:
    void LoadFields(const CAPTURE_FILTER_PROFILE& record) override { std::memcpy(&Value, Bytes(record), 4); }
    void StoreFields(CAPTURE_FILTER_PROFILE& record) override
    {
        std::memcpy(const_cast<BYTE*>(Bytes(record)), &Value, 4);
    }

private:
    const BYTE* Bytes(const CAPTURE_FILTER_PROFILE& record) const
    {
        return reinterpret_cast<const BYTE*>(&record) + m_Offset;
    }
    size_t m_Offset;
};

class CaptureSettingsSheetTest : public ::testing::Test {
protected:
    void SetUp() override { Sheet::SetLastFilterPage(0); }
    void TearDown() override { Sheet::SetLastFilterPage(0); }

    // A named profile "Lab" with a 2 MB stop-when-filled buffer, current and working.
    void AddLabProfile()
    {
        CAPTURE_FILTER_PROFILE record;
        m_Store.GetWorkingCopy(&record);
        record.Buffer.SizeKB = 2048;
        record.Buffer.Mode = 1;
        ASSERT_TRUE(m_Store.SaveAs("Lab", record));
    }

    CCaptureFilterProfiles m_Store;
};

struct EngineCase {
    const char* name;
    State state;
    bool liveWindow;
    int pages;
    const char* confirm;
    bool resetBox;
    bool resetEnabled;
};

class SheetByEngineState : public ::testing::TestWithParam<EngineCase> {};

TEST_P(SheetByEngineState, PagesButtonAndResetBox)
{
    CCaptureFilterProfiles store;
    const EngineCase& c = GetParam();
    Sheet sheet(store, c.state, c.liveWindow);
    EXPECT_EQ(sheet.GetPageCount(), c.pages);
    EXPECT_STREQ(sheet.GetConfirmText(), c.confirm);
    EXPECT_EQ(sheet.HasResetBox(), c.resetBox);
    EXPECT_EQ(sheet.IsResetBoxEnabled(), c.resetEnabled);
}

INSTANTIATE_TEST_SUITE_P(
    States, SheetByEngineState,
    ::testing::Values(EngineCase{"Idle", State::Idle, true, 7, "Start", false, false},
                      EngineCase{"Capturing", State::Capturing, true, 6, "Apply", true, true},
                      EngineCase{"CapturingOnlyFilesOpen", State::Capturing, false, 6, "Apply", true, false},
                      EngineCase{"WaitingForTrigger", State::WaitingForTrigger, true, 6, "Apply", true, true},
                      EngineCase{"Paused", State::Paused, true, 6, "Apply", true, true}),
    [](const ::testing::TestParamInfo<EngineCase>& info) { return std::string(info.param.name); });

TEST(CaptureSettingsSheetCaption, NamesTheCaptureWindowWhenOpenedFromIt)
{
    EXPECT_EQ(Sheet::Caption(), "Capture Settings");
    EXPECT_EQ(Sheet::Caption("Capture 2"), "Settings for [Capture 2]");
}

TEST_F(CaptureSettingsSheetTest, ResetBoxIsTakenOnlyWhenTheSheetHasIt)
{
    Sheet running(m_Store, State::Capturing, true);
    running.SetResetWindowContents(true);
    running.PressConfirm();
    ASSERT_TRUE(running.ConfirmStep(nullptr));
    EXPECT_TRUE(running.GetResetWindowContents());

    // A box that cannot be used (no capture window with a live capture) resets nothing.
    Sheet filesOnly(m_Store, State::Capturing, false);
    filesOnly.SetResetWindowContents(true);
    filesOnly.PressConfirm();
    ASSERT_TRUE(filesOnly.ConfirmStep(nullptr));
    EXPECT_FALSE(filesOnly.GetResetWindowContents());

    Sheet idle(m_Store, State::Idle, true);
    idle.SetResetWindowContents(true);
    idle.PressConfirm();
    ASSERT_TRUE(idle.ConfirmStep(nullptr));
    EXPECT_FALSE(idle.GetResetWindowContents());
}

TEST_F(CaptureSettingsSheetTest, ConfirmStepRunsOnlyAfterTheConfirmingButton)
{
    Sheet sheet(m_Store, State::Idle, false);
    CCaptureOptionsPageModel options(m_Store, kDefaultBufferKB);
    sheet.AttachPage(Sheet::PAGE_SETTINGS, &options);
    options.Load();
    options.SetBufferKB(4096);

    // Switching tabs runs every page's leave step: nothing may change.
    EXPECT_FALSE(sheet.ConfirmStep(nullptr));
    EXPECT_NE(m_Store.GetWorking()->Buffer.SizeKB, 4096u);

    sheet.PressConfirm();
    sheet.RefuseLeave();  // a page's check failed
    EXPECT_FALSE(sheet.ConfirmStep(nullptr));

    sheet.PressConfirm();
    EXPECT_TRUE(sheet.ConfirmStep(nullptr));
    EXPECT_EQ(m_Store.GetWorking()->Buffer.SizeKB, 4096u);
}

TEST_F(CaptureSettingsSheetTest, ChangeOnTheDefaultProfileAppliesWithoutAsking)
{
    Sheet sheet(m_Store, State::Idle, false);
    CCaptureOptionsPageModel options(m_Store, kDefaultBufferKB);
    sheet.AttachPage(Sheet::PAGE_SETTINGS, &options);
    options.Load();
    options.SetMode(1);
    int asked = 0;
    sheet.PressConfirm();
    sheet.ConfirmStep([&] { ++asked; });
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(m_Store.GetWorking()->Buffer.Mode, 1u);
}

TEST_F(CaptureSettingsSheetTest, ChangeOnANamedProfileAsksOnceAndNoStillApplies)
{
    AddLabProfile();
    CAPTURE_FILTER_PROFILE stored;
    m_Store.GetProfile(1, &stored);

    Sheet sheet(m_Store, State::Idle, false);
    CCaptureOptionsPageModel options(m_Store, kDefaultBufferKB);
    sheet.AttachPage(Sheet::PAGE_SETTINGS, &options);
    options.Load();
    options.SetBufferKB(8192);
    int asked = 0;
    sheet.PressConfirm();
    sheet.ConfirmStep([&] { ++asked; });  // the user answers No
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(m_Store.GetWorking()->Buffer.SizeKB, 8192u);
    CAPTURE_FILTER_PROFILE after;
    m_Store.GetProfile(1, &after);
    EXPECT_EQ(std::memcmp(&after, &stored, sizeof(after)), 0) << "answering No stores nothing";
}

TEST_F(CaptureSettingsSheetTest, UnchangedNamedProfileDoesNotAsk)
{
    AddLabProfile();
    Sheet sheet(m_Store, State::Idle, false);
    CCaptureOptionsPageModel options(m_Store, kDefaultBufferKB);
    CTriggersPageModel triggers(m_Store);
    sheet.AttachPage(Sheet::PAGE_SETTINGS, &options);
    sheet.AttachPage(Sheet::PAGE_TRIGGERS, &triggers);
    options.Load();
    triggers.Load();
    int asked = 0;
    sheet.PressConfirm();
    sheet.ConfirmStep([&] { ++asked; });
    EXPECT_EQ(asked, 0);
}

TEST_F(CaptureSettingsSheetTest, AnsweringYesStoresThePagesUnderTheChosenName)
{
    AddLabProfile();
    Sheet sheet(m_Store, State::Idle, false);
    CCaptureOptionsPageModel options(m_Store, kDefaultBufferKB);
    sheet.AttachPage(Sheet::PAGE_SETTINGS, &options);
    options.Load();
    options.SetBufferKB(16384);
    sheet.PressConfirm();
    sheet.ConfirmStep([&] { EXPECT_TRUE(sheet.SaveAs("Lab")); });
    CAPTURE_FILTER_PROFILE stored;
    m_Store.GetProfile(1, &stored);
    EXPECT_EQ(stored.Buffer.SizeKB, 16384u);
    EXPECT_FALSE(m_Store.IsModified(*m_Store.GetWorking()));
}

TEST_F(CaptureSettingsSheetTest, OnlyLoadedPagesSupplyTheirOwnSections)
{
    Sheet sheet(m_Store, State::Idle, false);
    // The page claims to edit the pattern count but owns the buffer section only.
    WordPage outside(m_Store, offsetof(CAPTURE_FILTER_PROFILE, DataPatternCount));
    WordPage neverShown(m_Store, offsetof(CAPTURE_FILTER_PROFILE, PacketFilter.Unicast));
    sheet.AttachPage(Sheet::PAGE_SETTINGS, &outside);
    sheet.AttachPage(Sheet::PAGE_PACKETS, &neverShown);
    outside.Load();
    outside.Value = 7;
    neverShown.Value = 0x55;  // its window was never created: Load was never called

    const CAPTURE_FILTER_PROFILE assembled = sheet.Assemble();
    EXPECT_EQ(std::memcmp(&assembled, m_Store.GetWorking(), sizeof(assembled)), 0);
}

TEST_F(CaptureSettingsSheetTest, TriggersAreNotTakenWhileACaptureExists)
{
    Sheet sheet(m_Store, State::Capturing, true);
    CTriggersPageModel triggers(m_Store);
    sheet.AttachPage(Sheet::PAGE_TRIGGERS, &triggers);
    triggers.Load();
    triggers.OnStatistic = true;
    triggers.Value = "10";
    const CAPTURE_FILTER_PROFILE assembled = sheet.Assemble();
    EXPECT_EQ(assembled.TriggerOnStatistic, 0u);
    EXPECT_EQ(assembled.TriggerGroupCount, 0u);
}

TEST_F(CaptureSettingsSheetTest, SectionsCoverTheRecordWithoutOverlap)
{
    std::vector<int> owner(sizeof(CAPTURE_FILTER_PROFILE), -1);
    for (int slot = 0; slot < Sheet::PAGE_SLOTS; ++slot) {
        for (const PROFILE_SECTION& section : Sheet::PageSections(slot)) {
            ASSERT_LE(section.Offset + section.Bytes, sizeof(CAPTURE_FILTER_PROFILE));
            for (size_t i = section.Offset; i < section.Offset + section.Bytes; ++i) {
                ASSERT_EQ(owner[i], -1) << "byte " << i << " of pages " << owner[i] << " and " << slot;
                owner[i] = slot;
            }
        }
    }
    // What no page edits: the name, the reserved word after the address rule count, the data file
    // path and the payload store words.
    EXPECT_EQ(owner[offsetof(CAPTURE_FILTER_PROFILE, Name)], -1);
    EXPECT_EQ(owner[offsetof(CAPTURE_FILTER_PROFILE, DataFilePath)], -1);
    EXPECT_EQ(owner[offsetof(CAPTURE_FILTER_PROFILE, Reserved6900)], Sheet::PAGE_PROTOCOLS);
    EXPECT_EQ(owner[offsetof(CAPTURE_FILTER_PROFILE, Reserved7932)], Sheet::PAGE_TRIGGERS);
    EXPECT_EQ(owner[sizeof(CAPTURE_FILTER_PROFILE) - 1], Sheet::PAGE_DIAGNOSIS);
}

TEST_F(CaptureSettingsSheetTest, CancelRestoresTheWorkingProfileAndCurrentIndex)
{
    AddLabProfile();
    m_Store.SelectProfile(0);
    CAPTURE_FILTER_PROFILE before;
    m_Store.GetWorkingCopy(&before);

    Sheet sheet(m_Store, State::Idle, false);
    CCaptureOptionsPageModel options(m_Store, kDefaultBufferKB);
    sheet.AttachPage(Sheet::PAGE_SETTINGS, &options);
    options.Load();
    ASSERT_TRUE(sheet.SelectProfile(1));
    EXPECT_EQ(options.GetBufferKB(), 2048u) << "the page reloads from the selected profile";
    ASSERT_TRUE(sheet.SaveAs("Second"));
    sheet.Cancel();

    EXPECT_EQ(m_Store.GetCurrent(), 0);
    EXPECT_EQ(std::memcmp(m_Store.GetWorking(), &before, sizeof(before)), 0);
    EXPECT_EQ(m_Store.GetCount(), 3) << "a profile stored while the sheet was open stays stored";
}

TEST_F(CaptureSettingsSheetTest, SaveAsReplacesAProfileOfTheSameNameInAnyLetterCase)
{
    AddLabProfile();
    Sheet sheet(m_Store, State::Idle, false);
    CCaptureOptionsPageModel options(m_Store, kDefaultBufferKB);
    sheet.AttachPage(Sheet::PAGE_SETTINGS, &options);
    options.Load();
    options.SetBufferKB(3072);
    ASSERT_TRUE(sheet.SaveAs("LAB"));
    EXPECT_EQ(m_Store.GetCount(), 2);
    EXPECT_EQ(m_Store.GetCurrent(), 1);
    CAPTURE_FILTER_PROFILE stored;
    m_Store.GetProfile(1, &stored);
    EXPECT_STREQ(stored.Name, "LAB");
    EXPECT_EQ(stored.Buffer.SizeKB, 3072u);
}

TEST_F(CaptureSettingsSheetTest, TheFiftyFirstProfileIsRefused)
{
    Sheet sheet(m_Store, State::Idle, false);
    for (int i = 1; i < MAX_FILTER_PROFILES; ++i)
        ASSERT_TRUE(sheet.SaveAs("Profile " + std::to_string(i)));
    EXPECT_FALSE(sheet.SaveAs("One too many"));
    EXPECT_EQ(m_Store.GetMessageId(), MSG_TOO_MANY_PROFILES);
    EXPECT_EQ(m_Store.GetCount(), MAX_FILTER_PROFILES);
    EXPECT_TRUE(sheet.SaveAs("profile 7")) << "replacing a stored one still works when full";
}

TEST_F(CaptureSettingsSheetTest, DeleteReloadsAndTheDefaultCannotBeDeleted)
{
    Sheet sheet(m_Store, State::Idle, false);
    CCaptureOptionsPageModel options(m_Store, kDefaultBufferKB);
    sheet.AttachPage(Sheet::PAGE_SETTINGS, &options);
    options.Load();
    EXPECT_FALSE(options.IsDeleteEnabled());
    EXPECT_FALSE(sheet.DeleteSelected());
    EXPECT_EQ(m_Store.GetMessageId(), MSG_DEFAULT_NOT_DELETABLE);

    AddLabProfile();
    options.Load();
    EXPECT_TRUE(options.IsDeleteEnabled());
    ASSERT_TRUE(sheet.DeleteSelected());
    EXPECT_EQ(m_Store.GetCount(), 1);
    EXPECT_EQ(options.GetBufferKB(), m_Store.GetWorking()->Buffer.SizeKB);
}

TEST_F(CaptureSettingsSheetTest, OpensOnThePageActiveWhenTheLastSheetWasConfirmed)
{
    {
        Sheet first(m_Store, State::Idle, false);
        first.SetActivePage(Sheet::PAGE_TRIGGERS);
        first.PressConfirm();
        first.ConfirmStep(nullptr);
    }
    Sheet idle(m_Store, State::Idle, false);
    EXPECT_EQ(idle.GetFirstPage(), Sheet::PAGE_TRIGGERS);
    // A running capture's sheet has no Triggers page.
    Sheet running(m_Store, State::Capturing, true);
    EXPECT_EQ(running.GetFirstPage(), Sheet::PAGE_SETTINGS);
    // A caller may choose the first page (capture filter from a list item: Addresses).
    Sheet::SetLastFilterPage(Sheet::PAGE_ADDRESSES);
    EXPECT_EQ(Sheet(m_Store, State::Idle, false).GetFirstPage(), Sheet::PAGE_ADDRESSES);
}

// What the profiles file holds comes back byte for byte through the pages: loading and storing
// without an edit changes nothing, including bytes a page does not show.
class CaptureSettingsRoundTripTest : public ProfileFoldersTest {};

// The first byte where two file images differ, as "profile n, offset m", or "" when equal.
std::string FirstDifference(const std::vector<BYTE>& a, const std::vector<BYTE>& b)
{
    constexpr size_t kHeader = 24;
    // The header's check value differs whenever a record does: report the record's byte.
    for (size_t i = kHeader; i < std::min(a.size(), b.size()); ++i) {
        if (a[i] != b[i]) {
            return "profile " + std::to_string((i - kHeader) / sizeof(CAPTURE_FILTER_PROFILE)) + ", offset " +
                   std::to_string((i - kHeader) % sizeof(CAPTURE_FILTER_PROFILE));
        }
    }
    if (a.size() != b.size())
        return "length";
    return std::equal(a.begin(), a.begin() + kHeader, b.begin()) ? "" : "header";
}

TEST_F(CaptureSettingsRoundTripTest, PagesStoreTheFileRecordByteForByte)
{
    {
        CCaptureFilterProfiles store;
        CAPTURE_FILTER_PROFILE record;
        store.GetWorkingCopy(&record);
        record.Buffer = {0, 12288, 1, 1, 0, 0, 0};
        record.CaptureFile.Enabled = 1;
        record.CaptureFile.MultipleFiles = 1;
        record.CaptureFile.SingleLimitMB = 5;
        record.CaptureFile.MultipleLimitMB = 7;
        record.CaptureFile.NewFileUnit = NEW_FILE_KILOBYTES;
        record.CaptureFile.NewFileAmount = 500;
        record.CaptureFile.KeepCount = 9;
        std::strcpy(record.CaptureFile.FileName, "/srv/cap/one.zcf");
        std::strcpy(record.CaptureFile.BaseFileName, "/srv/cap.d/series");
        record.TriggerOnStatistic = 1;
        record.TriggerStatistic = TRIGGER_PACKETS_PER_SECOND;
        record.TriggerSense = TRIGGER_BELOW;
        record.TriggerThreshold = 250;
        record.TriggerOnPacket = 1;
        // Every packet row starts checked: with Oversized off, four packet groups and the statistic.
        record.TriggerPacketFilter.Oversized = 0;
        record.TriggerGroupCount = 5;
        ASSERT_TRUE(store.SaveAs("Series", record));
        ASSERT_TRUE(store.Save());
    }
    CCaptureFilterProfiles store;
    ASSERT_TRUE(store.Load());
    ASSERT_TRUE(store.SelectProfile(1));
    const std::vector<BYTE> before = store.BuildFileImage();

    Sheet sheet(store, State::Idle, false);
    CCaptureOptionsPageModel options(store, 425984);
    CTriggersPageModel triggers(store);
    sheet.AttachPage(Sheet::PAGE_SETTINGS, &options);
    sheet.AttachPage(Sheet::PAGE_TRIGGERS, &triggers);
    options.Load();
    triggers.Load();
    ASSERT_TRUE(triggers.Validate());
    ASSERT_TRUE(sheet.SaveAs("Series"));
    EXPECT_EQ(FirstDifference(store.BuildFileImage(), before), "");
}

TEST(SaveProfileDialog, RefusesTheDefaultAndAnEmptyName)
{
    CCaptureFilterProfiles store;
    CAPTURE_FILTER_PROFILE record;
    store.GetWorkingCopy(&record);
    ASSERT_TRUE(store.SaveAs("Lab", record));
    std::string saved;
    auto saveAs = [&](const std::string& name) {
        saved = name;
        return TRUE;
    };

    CSaveProfileDialogModel<CCaptureFilterProfiles> dialog(store);
    EXPECT_EQ(dialog.GetSelection(), 1);
    EXPECT_EQ(dialog.GetText(), "Lab");

    dialog.Select(0);
    EXPECT_FALSE(dialog.Ok(saveAs));
    EXPECT_EQ(dialog.GetMessageId(), MSG_CANNOT_SAVE_AS_DEFAULT);
    EXPECT_EQ(dialog.GetMessage(), "Cannot save a Filter Profile as the default Profile.");

    dialog.Type("(DEFAULT)");
    EXPECT_FALSE(dialog.Ok(saveAs)) << "typing the default's name would replace it";

    dialog.Type("");
    EXPECT_FALSE(dialog.Ok(saveAs));
    EXPECT_EQ(dialog.GetMessage(), "You must enter a value in this field.");
    EXPECT_TRUE(saved.empty());

    dialog.Type(std::string(100, 'x'));
    EXPECT_TRUE(dialog.Ok(saveAs));
    EXPECT_EQ(saved, std::string(80, 'x'));

    dialog.Type("Full");
    EXPECT_FALSE(dialog.Ok([](const std::string&) { return FALSE; })) << "Save As refused: the dialog stays";
}

}  // namespace
