// The help book's table: every context number that a window asks for has its page in the shipped
// book, listed in the book's contents and index, with the title the table gives; the Help menu's
// and the web page commands land on pages of the book.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "CommandIds.h"
#include "HelpTopics.h"
#include "UserFolders.h"

namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

fs::path BookFolder()
{
    return fs::path(GetShippedDataFolder()) / fs::path(HELP_BOOK_FILE).parent_path();
}

std::string PageTitle(const std::string& html)
{
    const size_t begin = html.find("<title>");
    const size_t end = html.find("</title>");
    if (begin == std::string::npos || end == std::string::npos || end < begin)
        return {};
    return html.substr(begin + 7, end - begin - 7);
}

// The context numbers the windows ask for: views, sheet pages, dialogs, the Help menu's topics.
constexpr DWORD kAskedContexts[] = {0,  2,  4,  9,  10, 12, 16, 22, 25, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 39, 40,
                                    41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62};

TEST(HelpTopicsTest, EveryAskedContextHasATopic)
{
    for (DWORD context : kAskedContexts) {
        const HELP_TOPIC* topic = FindHelpTopic(context);
        ASSERT_NE(topic, nullptr) << "context " << context;
        EXPECT_STREQ(HelpPageForContext(context), topic->Page);
    }
    EXPECT_EQ(HelpTopics().size(), std::size(kAskedContexts)) << "a topic that no window asks for";
}

TEST(HelpTopicsTest, AnUnknownContextOpensTheStartPage)
{
    for (DWORD context : {1u, 3u, 63u, 0xFFFFFFFFu}) {
        EXPECT_EQ(FindHelpTopic(context), nullptr) << context;
        EXPECT_STREQ(HelpPageForContext(context), HELP_START_PAGE) << context;
    }
}

TEST(HelpTopicsTest, TopicsAreInOrderAndHaveAPageEach)
{
    std::set<std::string> pages;
    for (size_t index = 0; index < HelpTopics().size(); ++index) {
        const HELP_TOPIC& topic = HelpTopics()[index];
        if (index > 0) {
            EXPECT_LT(HelpTopics()[index - 1].Context, topic.Context);
        }
        EXPECT_TRUE(pages.insert(topic.Page).second) << topic.Page << " serves two topics";
        EXPECT_NE(std::string(topic.Page), HELP_START_PAGE);
    }
}

// The shipped book holds each page, its contents and index name it, and the page says what the
// table says it is: a mapping that points at the wrong page shows as a wrong title.
TEST(HelpTopicsTest, TheShippedBookHoldsEveryTopic)
{
    const fs::path folder = BookFolder();
    const std::string project = ReadText(fs::path(GetShippedDataFolder()) / HELP_BOOK_FILE);
    ASSERT_FALSE(project.empty()) << "no help book in " << folder;
    EXPECT_NE(project.find("Default topic=" + std::string(HELP_START_PAGE)), std::string::npos);
    const std::string contents = ReadText(folder / "zelna.hhc");
    const std::string index = ReadText(folder / "zelna.hhk");
    for (const HELP_TOPIC& topic : HelpTopics()) {
        SCOPED_TRACE(topic.Page);
        const std::string html = ReadText(folder / topic.Page);
        ASSERT_FALSE(html.empty());
        EXPECT_EQ(PageTitle(html), topic.Title);
        const std::string local = "value=\"" + std::string(topic.Page) + "\"";
        EXPECT_NE(contents.find(local), std::string::npos) << "not in the contents";
        EXPECT_NE(index.find(local), std::string::npos) << "not in the index";
        EXPECT_NE(project.find(std::string(topic.Page) + "\n"), std::string::npos) << "not in the book's files";
    }
}

TEST(HelpTopicsTest, EveryHelpAndWebCommandLandsInTheBook)
{
    const UINT commands[] = {ID_HELP_TUTORIAL,     ID_HELP_GETTING_STARTED, ID_HELP_INDEX,   ID_HELP_SEARCH,
                             ID_HELP_KEYBOARD,     ID_HELP_TOOLBAR,         ID_HELP_USING,   ID_WEB_HOME_PAGE,
                             ID_WEB_SUPPORT,       ID_WEB_FAQ,              ID_WEB_CHECK_FOR_UPDATES,
                             ID_WEB_ORDERING_INFORMATION, ID_WEB_ORDER_FORM};
    for (UINT command : commands) {
        const HELP_COMMAND* row = FindHelpCommand(command);
        ASSERT_NE(row, nullptr) << command;
        if (row->Display == HelpDisplay::Topic) {
            EXPECT_NE(FindHelpTopic(row->Context), nullptr) << command;
        }
        if (row->Display == HelpDisplay::Page) {
            const std::string contents = ReadText(BookFolder() / "zelna.hhc");
            EXPECT_TRUE(fs::is_regular_file(BookFolder() / row->Page)) << row->Page;
            EXPECT_NE(contents.find(row->Page), std::string::npos) << row->Page << " is not searchable";
        }
    }
    EXPECT_EQ(FindHelpCommand(ID_HELP_KEYBOARD)->Context, 10u);
    EXPECT_EQ(FindHelpCommand(ID_HELP_TOOLBAR)->Context, 34u);
    EXPECT_EQ(FindHelpCommand(ID_HELP_USING)->Context, 0u);
    EXPECT_EQ(FindHelpCommand(ID_APP_ABOUT), nullptr);
    EXPECT_EQ(FindHelpCommand(ID_HELP), nullptr) << "a window's help goes by its context number";
}

TEST(HelpTopicsTest, TheTutorialBookIsShipped)
{
    const std::string project = ReadText(fs::path(GetShippedDataFolder()) / TUTORIAL_BOOK_FILE);
    ASSERT_FALSE(project.empty());
    const size_t at = project.find("Default topic=");
    ASSERT_NE(at, std::string::npos);
    const std::string start = project.substr(at + 14, project.find('\n', at) - at - 14);
    EXPECT_TRUE(fs::is_regular_file(BookFolder() / start)) << start;
}

}  // namespace
