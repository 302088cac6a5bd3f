// The "History" tab in the running program: each message starts with the picture of its
// application's family while the printout and the exports carry the text alone, and a message whose
// argument came off the wire with bytes that are no UTF-8 is shown, printed and exported with a
// replacement character for each bad sequence instead of vanishing.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "ActivityLog.h"
#include "CaptureEngine.h"
#include "CommandIds.h"
#include "GuiTestSupport.h"
#include "HistoryPictures.h"
#include "HistoryView.h"
#include "PictureCellRenderer.h"
#include "RunningProgram.h"
#include "ViewExport.h"
#include "ZelnaApp.h"
#include "support/FindViews.h"
#include "support/PrintedPage.h"
#include "PictureSetChecks.h"

namespace {

#define FFFD "\xEF\xBF\xBD"

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class HistoryViewTest : public test_support::RunningProgramTest {
protected:
    void SetUp() override
    {
        RunningProgramTest::SetUp();
        CancelAdapterDialogs();
        ASSERT_TRUE(theApp().InitInstance());
        std::vector<CHistoryView*> found;
        test_support::FindViews(theApp().MainFrame(), &found);
        ASSERT_FALSE(found.empty());
        m_View = found.front();
        // A log of the adapter line alone.
        m_View->ResetView();
    }
    void TearDown() override
    {
        if (m_View != nullptr)
            CloseProgram();
        RunningProgramTest::TearDown();
    }

    CActivityLog& Log() { return theApp().Engine().GetActivityLog(); }

    // An application event from 10.0.0.1 to 10.0.0.2 of kind with action and text.
    void LogActivity(int kind, int action, const std::string& text)
    {
        ACTIVITY_RECORD record{};
        record.EtherType = 0x0800;
        record.IPProtocol = 6;
        record.ServicePort = kind == ACTIVITY_HTTP ? 80 : 0;
        record.VlanId = -1;
        record.Action = action;
        const BYTE first[4] = {10, 0, 0, 1};
        const BYTE second[4] = {10, 0, 0, 2};
        std::memcpy(record.SourceAddress, first, sizeof first);
        std::memcpy(record.DestinationAddress, second, sizeof second);
        std::memcpy(record.Text, text.data(), std::min(text.size(), sizeof record.Text - 1));
        Log().AppendActivityRecord(kind, 0, 0x01DB0000, &record);
    }

    CHistoryGrid* Grid() const { return m_View->Grid(); }
    int LastRow() const { return Grid()->GetNumberRows() - 1; }
    wxString Message(int row) const { return Grid()->GetCellValue(row, HISTORY_COLUMN_MESSAGE); }

    const CPictureCellRenderer* RendererOf(int row) const
    {
        wxGridCellAttr* attr = Grid()->GetTable()->GetAttr(row, HISTORY_COLUMN_MESSAGE, wxGridCellAttr::Any);
        if (attr == nullptr)
            return nullptr;
        wxGridCellRenderer* renderer = attr->GetRenderer(Grid(), row, HISTORY_COLUMN_MESSAGE);
        const auto* pictured = dynamic_cast<const CPictureCellRenderer*>(renderer);
        renderer->DecRef();
        attr->DecRef();
        return pictured;
    }

    // The Message cell of row as the grid draws it, on a white ground.
    wxImage DrawnMessage(int row) const
    {
        wxBitmap bitmap(300, 22, 24);
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        wxGridCellAttr* attr = Grid()->GetTable()->GetAttr(row, HISTORY_COLUMN_MESSAGE, wxGridCellAttr::Any);
        // What the grid's own defaults would add.
        if (!attr->HasFont())
            attr->SetFont(Grid()->GetDefaultCellFont());
        if (!attr->HasBackgroundColour())
            attr->SetBackgroundColour(*wxWHITE);
        wxGridCellRenderer* renderer = attr->GetRenderer(Grid(), row, HISTORY_COLUMN_MESSAGE);
        renderer->Draw(*Grid(), *attr, dc, wxRect(0, 0, 300, 22), row, HISTORY_COLUMN_MESSAGE, false);
        renderer->DecRef();
        attr->DecRef();
        dc.SelectObject(wxNullBitmap);
        return bitmap.ConvertToImage();
    }

    // The first page of the printed Message column.
    wxImage PrintedMessages() const
    {
        Grid()->PrintStart("History");
        Grid()->SetPrintLinesPerRow(1);
        Grid()->AddPrintColumn(HISTORY_COLUMN_MESSAGE, -1, 0.0, 7.0, 0);
        std::unique_ptr<wxPrintout> printout(Grid()->CreatePrintout());
        return test_support::PrintedPage(*printout, wxRealPoint(8.5, 11.0), 1).ConvertToImage();
    }

    CHistoryView* m_View = nullptr;
};

bool SameArea(const wxImage& a, const wxImage& b, const wxRect& area)
{
    for (int y = area.y; y < area.GetBottom(); ++y)
        for (int x = area.x; x < area.GetRight(); ++x)
            if (std::memcmp(a.GetData() + (y * a.GetWidth() + x) * 3, b.GetData() + (y * b.GetWidth() + x) * 3, 3) != 0)
                return false;
    return true;
}

bool HasInk(const wxImage& image, const wxRect& area)
{
    for (int y = area.y; y < area.GetBottom(); ++y)
        for (int x = area.x; x < area.GetRight(); ++x)
            if (image.GetRed(x, y) < 128)
                return true;
    return false;
}

// The ten pictures: 16 x 16, something drawn on a ground that lets the row show through, no two
// alike.
TEST(HistoryPictures, EachFamilyHasAPictureOfItsOwn)
{
    ExpectDistinctRowPictures(
        HISTORY_PICTURE_COUNT,
        [](int picture) -> const wxBitmap& { return HistoryPictureBitmap(static_cast<HISTORY_PICTURE>(picture)); }, 40);
    EXPECT_EQ(HistoryPictureRenderer(HISTORY_PICTURE::Mail), HistoryPictureRenderer(HISTORY_PICTURE::Mail));
}

TEST_F(HistoryViewTest, EachMessageStartsWithItsApplicationsPictureAndPrintsAndExportsItsTextAlone)
{
    struct KIND_ROW {
        int Kind;
        int Action;
        const char* Text;
        HISTORY_PICTURE Picture;
    };
    const KIND_ROW rows[] = {
        {ACTIVITY_HTTP, 0, "/index.html", HISTORY_PICTURE::Web},
        {ACTIVITY_FTP, 3, "notes.txt", HISTORY_PICTURE::FileTransfer},
        {ACTIVITY_SMTP, 0, "a@x", HISTORY_PICTURE::Mail},
        {ACTIVITY_IRC, 1, "nick", HISTORY_PICTURE::Chat},
        {ACTIVITY_TELNET, 0, "", HISTORY_PICTURE::Terminal},
        {ACTIVITY_QUAKE, 0, "", HISTORY_PICTURE::Game},
        {ACTIVITY_REALPLAYER, 0, "", HISTORY_PICTURE::Media},
        {ACTIVITY_NNTP, 1, "comp.lang", HISTORY_PICTURE::News},
        {ACTIVITY_PC_ANYWHERE, 0, "", HISTORY_PICTURE::RemoteControl},
        {ACTIVITY_EDONKEY, 0, "", HISTORY_PICTURE::General},
    };
    for (const KIND_ROW& row : rows)
        LogActivity(row.Kind, row.Action, row.Text);
    m_View->Refresh();
    ASSERT_EQ(Grid()->GetNumberRows(), 1 + static_cast<int>(std::size(rows)));

    // The adapter line, an engine event, takes the general picture.
    const CPictureCellRenderer* adapter = RendererOf(0);
    ASSERT_NE(adapter, nullptr);
    EXPECT_TRUE(adapter->Bitmap().IsSameAs(HistoryPictureBitmap(HISTORY_PICTURE::General)));
    for (size_t i = 0; i < std::size(rows); ++i) {
        const int row = static_cast<int>(i) + 1;
        const CPictureCellRenderer* renderer = RendererOf(row);
        ASSERT_NE(renderer, nullptr) << row;
        EXPECT_TRUE(renderer->Bitmap().IsSameAs(HistoryPictureBitmap(rows[i].Picture))) << row;
        // The other columns draw text alone.
        wxGridCellAttr* attr = Grid()->GetTable()->GetAttr(row, HISTORY_COLUMN_TYPE, wxGridCellAttr::Any);
        wxGridCellRenderer* type = attr->GetRenderer(Grid(), row, HISTORY_COLUMN_TYPE);
        EXPECT_EQ(dynamic_cast<CPictureCellRenderer*>(type), nullptr) << row;
        type->DecRef();
        attr->DecRef();
    }
    // Drawn: the browser window and the envelope where the picture goes, the text after it.
    const wxImage web = DrawnMessage(1);
    const wxImage mail = DrawnMessage(3);
    EXPECT_FALSE(SameArea(web, mail, wxRect(2, 3, 16, 16)));
    EXPECT_TRUE(HasInk(web, wxRect(22, 0, 200, 22)));

    // The text holds no trace of the picture; the exports carry the text as shown.
    const std::string http = Message(1).utf8_string();
    EXPECT_EQ(http.rfind("10.0.0.1 requested /index.html from 10.0.0.2", 0), 0u) << http;
    const std::string path = Root() + "/history.htm";
    ASSERT_TRUE(SaveGridExport(*Grid(), ID_SAVE_VIEW_AS_HTML, path, "Network", "History", "History", 243));
    EXPECT_NE(ReadFile(path).find(">" + http + "<"), std::string::npos) << ReadFile(path);
}

// A request whose path holds C1 FF 7F E9: every bad sequence becomes U+FFFD, the rest of the
// message stays, on the screen, in the exports and on the printed page.
TEST_F(HistoryViewTest, AMessageWithBytesThatAreNoUtf8IsShownPrintedAndExported)
{
    LogActivity(ACTIVITY_HTTP, 0, "/a\xC1\xFF\x7F\xE9");
    m_View->Refresh();
    const int row = LastRow();
    const std::string shown = Message(row).utf8_string();
    EXPECT_NE(shown.find("requested /a" FFFD FFFD "\x7F" FFFD " from 10.0.0.2"), std::string::npos) << shown;

    const std::string html = Root() + "/history.htm";
    const std::string xml = Root() + "/history.xml";
    ASSERT_TRUE(SaveGridExport(*Grid(), ID_SAVE_VIEW_AS_HTML, html, "Network", "History", "History", 243));
    ASSERT_TRUE(SaveGridExport(*Grid(), ID_SAVE_VIEW_AS_XML, xml, "Network", "History", "History", 243));
    for (const std::string& file : {ReadFile(html), ReadFile(xml)})
        EXPECT_NE(file.find("requested /a" FFFD FFFD), std::string::npos) << file;

    // The printed page against the same log whose last message is empty: the rows at the top of the
    // page differ (the foot of the page holds the time of printing).
    const wxImage printed = PrintedMessages();
    m_View->ResetView();
    Log().LogEvent("");
    m_View->Refresh();
    ASSERT_EQ(LastRow(), row);
    ASSERT_TRUE(Message(row).empty());
    const wxImage blank = PrintedMessages();
    ASSERT_EQ(printed.GetSize(), blank.GetSize());
    EXPECT_FALSE(SameArea(printed, blank, wxRect(0, 0, printed.GetWidth(), printed.GetHeight() / 2)));
}

#undef FFFD

}  // namespace
