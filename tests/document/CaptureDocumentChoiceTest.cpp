// Which capture window Start reuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CaptureDocumentChoice.h"
#include "support/TestNames.h"

namespace {

struct ChoiceCase {
    std::string Name;
    bool Reuse;
    std::vector<CAPTURE_DOCUMENT_CANDIDATE> Candidates;
    int Expected;
};

constexpr CAPTURE_DOCUMENT_CANDIDATE kRemembered{true, false, false};
constexpr CAPTURE_DOCUMENT_CANDIDATE kCapture{false, false, false};
constexpr CAPTURE_DOCUMENT_CANDIDATE kFile{false, true, false};
constexpr CAPTURE_DOCUMENT_CANDIDATE kSummary{false, false, true};

class CaptureDocumentChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(CaptureDocumentChoice, PicksTheDocumentToReuse)
{
    EXPECT_EQ(ChooseCaptureDocument(GetParam().Reuse, GetParam().Candidates), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, CaptureDocumentChoice,
    ::testing::Values(ChoiceCase{"New_capture_never_reuses", false, {kRemembered, kCapture}, -1},
                      ChoiceCase{"No_documents_open", true, {}, -1},
                      ChoiceCase{"Remembered_one_wins_over_an_earlier_capture", true, {kCapture, kRemembered}, 1},
                      ChoiceCase{"Remembered_closed_first_capture_window", true, {kSummary, kFile, kCapture, kCapture}, 2},
                      ChoiceCase{"Only_files_and_the_summary", true, {kFile, kSummary, kFile}, -1},
                      ChoiceCase{"A_file_is_never_reused", true, {kFile}, -1},
                      ChoiceCase{"The_summary_is_never_reused", true, {kSummary}, -1}),
    test_support::ParamName());

}  // namespace
