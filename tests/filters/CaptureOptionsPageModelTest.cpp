#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "CaptureBufferSize.h"
#include "CaptureOptionsPageModel.h"
#include "FieldValidators.h"

namespace {

using Page = CCaptureOptionsPageModel;
constexpr ULONGLONG MB = 1024ULL * 1024;

class CaptureOptionsPageTest : public ::testing::Test {
protected:
    // A profile with capture to disk on and every field within its limits.
    void SetUp() override
    {
        CAPTURE_FILTER_PROFILE record;
        m_Store.GetWorkingCopy(&record);
        record.Buffer.SizeKB = 8192;
        record.CaptureFile.Enabled = 1;
        std::strcpy(record.CaptureFile.FileName, "/tmp/one.zcf");
        std::strcpy(record.CaptureFile.BaseFileName, "/tmp/series");
        m_Store.SetWorking(record);
        m_Page.Load();
    }

    static Page::BufferFitter Memory(ULONGLONG available)
    {
        return [available](ULONGLONG bytes) { return FitBufferToMemory(bytes, available); };
    }

    CCaptureFilterProfiles m_Store;
    Page m_Page{m_Store, 425984};
};

TEST_F(CaptureOptionsPageTest, SliderRangeFollowsTheMachinesDefaultBuffer)
{
    const DWORD small = static_cast<DWORD>(GetDefaultBufferSize(256 * MB));
    Page page(m_Store, small);
    EXPECT_EQ(page.GetSliderMinimum(), 1024u);
    EXPECT_EQ(page.GetSliderMaximum(), small);
    EXPECT_EQ(page.GetSliderLineSize(), 4096u);
    EXPECT_EQ(m_Page.GetSliderLineSize(), 8192u);
    EXPECT_EQ(m_Page.GetSliderTick(), 425984u / 16);
    m_Page.SetBufferKB(1 << 30);
    EXPECT_EQ(m_Page.GetBufferKB(), 425984u);
    EXPECT_EQ(m_Page.GetSizeLabel(), "(425,984 KB)");
}

TEST_F(CaptureOptionsPageTest, BufferLargerThanTheFreeMemoryIsCutDownAndKeepsThePage)
{
    // The slider's most against 1 GB free: the buffer's index and the program's margin need more.
    m_Page.SetBufferKB(416 * 1024);
    EXPECT_FALSE(m_Page.Validate(Memory(1024 * MB)));
    EXPECT_EQ(m_Page.GetMessageId(), MSG_BUFFER_ADJUSTED);
    EXPECT_EQ(m_Page.GetMessage(),
              "The buffer size you specified plus 16 MB is larger than the available physical memory.\n\n"
              "The buffer size has been adjusted to fit available memory.");
    const ULONGLONG fitted = FitBufferToMemory(416 * MB, 1024 * MB);
    ASSERT_GT(fitted, 0u);
    EXPECT_EQ(m_Page.GetBufferKB(), fitted / 1024);
    EXPECT_EQ(m_Page.GetFocus(), Page::FIELD_BUFFER);
    // The cut size fits: leaving the page again passes.
    EXPECT_TRUE(m_Page.Validate(Memory(1024 * MB)));
}

TEST_F(CaptureOptionsPageTest, NoMemoryForAnyBufferIsRefused)
{
    EXPECT_FALSE(m_Page.Validate(Memory(8 * MB)));
    EXPECT_EQ(m_Page.GetMessageId(), MSG_BUFFER_NO_MEMORY);
    EXPECT_EQ(m_Page.GetMessage(), "There is not enough physical memory to create a capture buffer. The required "
                                   "physical memory is at least 16 MB plus the size of the capture buffer.");
    EXPECT_EQ(m_Page.GetBufferKB(), 8192u) << "the slider stays where the user put it";
}

TEST_F(CaptureOptionsPageTest, ThisMachinesMemoryAcceptsTheSmallestBuffer)
{
    m_Page.SetBufferKB(1024);
    EXPECT_TRUE(m_Page.Validate([](ULONGLONG bytes) { return FitBufferToMemory(bytes); }));
}

struct DiskCase {
    const char* name;
    bool multiple;
    void (*edit)(Page&);
    UINT message;
    Page::Field focus;
};

class CaptureToDiskChecks : public CaptureOptionsPageTest, public ::testing::WithParamInterface<DiskCase> {};

TEST_P(CaptureToDiskChecks, FirstFailureNamesItsField)
{
    m_Page.SetMultipleFiles(GetParam().multiple);
    GetParam().edit(m_Page);
    EXPECT_EQ(m_Page.Validate(Memory(64ULL << 30)), GetParam().message == 0);
    EXPECT_EQ(m_Page.GetMessageId(), GetParam().message);
    EXPECT_EQ(m_Page.GetFocus(), GetParam().focus);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, CaptureToDiskChecks,
    ::testing::Values(
        DiskCase{"AllWithinLimits", false, [](Page&) {}, 0, Page::FIELD_NONE},
        DiskCase{"SingleWithoutName", false, [](Page& p) { p.FileName.clear(); }, IDS_VALUE_REQUIRED,
                 Page::FIELD_FILE_NAME},
        DiskCase{"MultipleNeedsNoSingleName", true, [](Page& p) { p.FileName.clear(); }, 0, Page::FIELD_NONE},
        DiskCase{"SingleLimitZero", false, [](Page& p) { p.SingleLimit = "0"; }, IDS_INT_RANGE,
                 Page::FIELD_SINGLE_LIMIT},
        DiskCase{"SingleLimitCheckedForMultipleToo", true, [](Page& p) { p.SingleLimit = "51"; }, IDS_INT_RANGE,
                 Page::FIELD_SINGLE_LIMIT},
        DiskCase{"MultipleWithoutBaseName", true, [](Page& p) { p.BaseFileName.clear(); }, IDS_VALUE_REQUIRED,
                 Page::FIELD_BASE_NAME},
        DiskCase{"SingleNeedsNoBaseName", false, [](Page& p) { p.BaseFileName.clear(); }, 0, Page::FIELD_NONE},
        DiskCase{"MinutesAbove60", false, [](Page& p) { p.Amount = "61"; }, IDS_INT_RANGE, Page::FIELD_AMOUNT},
        DiskCase{"KilobytesBelow100",
                 true,
                 [](Page& p) {
                     p.SelectUnit(NEW_FILE_KILOBYTES);
                     p.Amount = "99";
                 },
                 IDS_INT_RANGE, Page::FIELD_AMOUNT},
        DiskCase{"MultipleLimitEmpty", true, [](Page& p) { p.MultipleLimit.clear(); }, IDS_INT_RANGE,
                 Page::FIELD_MULTIPLE_LIMIT},
        DiskCase{"KeepCountAbove50", true, [](Page& p) { p.KeepCount = "51"; }, IDS_INT_RANGE,
                 Page::FIELD_KEEP_COUNT},
        DiskCase{"NameCheckedBeforeRanges",
                 false,
                 [](Page& p) {
                     p.FileName.clear();
                     p.KeepCount = "0";
                 },
                 IDS_VALUE_REQUIRED, Page::FIELD_FILE_NAME},
        DiskCase{"NothingCheckedWithDiskOff",
                 false,
                 [](Page& p) {
                     p.SetCaptureToDisk(false);
                     p.FileName.clear();
                     p.KeepCount = "0";
                 },
                 0, Page::FIELD_NONE}),
    [](const ::testing::TestParamInfo<DiskCase>& info) { return std::string(info.param.name); });

TEST_F(CaptureOptionsPageTest, RangeMessageGivesTheLimits)
{
    m_Page.KeepCount = "0";
    EXPECT_FALSE(m_Page.Validate(Memory(64ULL << 30)));
    EXPECT_EQ(m_Page.GetMessage(), "The value specified must be between 1 and 50.");
}

TEST_F(CaptureOptionsPageTest, AnotherUnitStartsItsOwnAmountTheSameUnitKeepsTheTypedOne)
{
    ASSERT_EQ(m_Page.GetUnit(), static_cast<DWORD>(NEW_FILE_MINUTES));
    m_Page.Amount = "45";
    m_Page.SelectUnit(NEW_FILE_MINUTES);
    EXPECT_EQ(m_Page.Amount, "45");
    m_Page.SelectUnit(NEW_FILE_KILOBYTES);
    EXPECT_EQ(m_Page.Amount, "1000");
    EXPECT_EQ(m_Page.GetAmountMinimum(), 100);
    EXPECT_EQ(m_Page.GetAmountMaximum(), 1000);
    m_Page.SelectUnit(NEW_FILE_MEGABYTES);
    EXPECT_EQ(m_Page.Amount, "10");
    m_Page.SelectUnit(NEW_FILE_MINUTES);
    EXPECT_EQ(m_Page.Amount, "30");
}

TEST_F(CaptureOptionsPageTest, CircularKeepsTheHeadersOnlyFlagAsLoaded)
{
    CAPTURE_FILTER_PROFILE record = *m_Store.GetWorking();
    record.Buffer.Mode = 0;
    record.Buffer.HeadersOnly = 1;
    m_Store.SetWorking(record);
    m_Page.Load();
    EXPECT_FALSE(m_Page.IsHeadersOnlyEnabled());
    ASSERT_TRUE(m_Page.Store());
    EXPECT_EQ(m_Page.GetCopy().Buffer.HeadersOnly, 1u);
    m_Page.SetMode(1);
    EXPECT_TRUE(m_Page.IsHeadersOnlyEnabled());
    m_Page.SetCaptureExists(true);
    EXPECT_FALSE(m_Page.IsHeadersOnlyEnabled()) << "nothing of the buffer changes while a capture exists";
    EXPECT_FALSE(m_Page.AreDiskOptionsEnabled());
}

TEST(CaptureOptionsBaseName, StoredWithoutTheExtensionOfItsLastComponent)
{
    const struct {
        const char* typed;
        const char* stored;
    } cases[] = {
        {"capture.zcf", "capture"},
        {"/data/run/capture.zcf", "/data/run/capture"},
        {"/data/run.v2/cap", "/data/run.v2/cap"},
        {"/data/run.v2/cap.zcf", "/data/run.v2/cap"},
        {"/data/.hidden", "/data/.hidden"},
        {"plain", "plain"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Page::StripExtension(c.typed), c.stored) << c.typed;
}

TEST_F(CaptureOptionsPageTest, StoreWritesEveryFieldOfThePage)
{
    m_Page.SetBufferKB(20480);
    m_Page.SetMode(1);
    m_Page.SetHeadersOnly(true);
    m_Page.SetMultipleFiles(true);
    m_Page.BaseFileName = "/srv/caps/day.zcf";
    m_Page.SelectUnit(NEW_FILE_HOURS);
    m_Page.Amount = "6";
    m_Page.SingleLimit = "3";
    m_Page.MultipleLimit = "20";
    m_Page.SetKeepAll(true);
    m_Page.KeepCount = "12";
    ASSERT_TRUE(m_Page.Store());
    const CAPTURE_FILTER_PROFILE& copy = m_Page.GetCopy();
    EXPECT_EQ(copy.Buffer.SizeKB, 20480u);
    EXPECT_EQ(copy.Buffer.Mode, 1u);
    EXPECT_EQ(copy.Buffer.HeadersOnly, 1u);
    EXPECT_EQ(copy.CaptureFile.MultipleFiles, 1u);
    EXPECT_STREQ(copy.CaptureFile.BaseFileName, "/srv/caps/day");
    EXPECT_EQ(copy.CaptureFile.NewFileUnit, static_cast<DWORD>(NEW_FILE_HOURS));
    EXPECT_EQ(copy.CaptureFile.NewFileAmount, 6u);
    EXPECT_EQ(copy.CaptureFile.SingleLimitMB, 3u);
    EXPECT_EQ(copy.CaptureFile.MultipleLimitMB, 20u);
    EXPECT_EQ(copy.CaptureFile.KeepAll, 1u);
    EXPECT_EQ(copy.CaptureFile.KeepCount, 12u);
    EXPECT_STREQ(copy.CaptureFile.FileName, "/tmp/one.zcf");
}

TEST_F(CaptureOptionsPageTest, ShortenedNameLeavesNoTailOfTheLongerOne)
{
    m_Page.FileName = "/a";
    ASSERT_TRUE(m_Page.Store());
    const CAPTURE_FILE_OPTIONS& file = m_Page.GetCopy().CaptureFile;
    for (size_t i = 2; i < sizeof(file.FileName); ++i)
        ASSERT_EQ(file.FileName[i], 0) << i;
}

TEST_F(CaptureOptionsPageTest, StoreOfAPageNeverLoadedIsRefused)
{
    Page fresh(m_Store, 425984);
    EXPECT_FALSE(fresh.Store());
}

}  // namespace

namespace {

// A profiles file is validated on reading, but a record given to the page may still hold values no
// control offers: the page shows the nearest one instead of reading past its tables.
TEST(CaptureOptionsOutOfRange, UnitAndBufferAreBroughtIntoTheirRanges)
{
    CCaptureFilterProfiles store;
    CAPTURE_FILTER_PROFILE record;
    store.GetWorkingCopy(&record);
    record.CaptureFile.NewFileUnit = 99;
    record.Buffer.SizeKB = 0;
    record.Buffer.Mode = 7;
    store.SetWorking(record);
    CCaptureOptionsPageModel page(store, 65536);
    page.Load();
    EXPECT_EQ(page.GetUnit(), static_cast<DWORD>(NEW_FILE_MEGABYTES));
    EXPECT_EQ(page.GetAmountMaximum(), 50);
    EXPECT_EQ(page.GetBufferKB(), 1024u);
    EXPECT_EQ(page.GetMode(), 1u);
}

}  // namespace
