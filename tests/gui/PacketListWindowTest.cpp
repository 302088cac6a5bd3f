// The packet list inside the running program: a capture file opened in a capture window lists its
// frames in a list that takes input, its headings and rows drawn as any enabled window is.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GuiTestSupport.h"
#include "PacketListGrid.h"
#include "PacketListRows.h"
#include "PacketView.h"
#include "RunningProgram.h"
#include "ZelnaApp.h"

namespace {

class PacketListWindowTest : public test_support::RunningProgramTest {};

CPacketView* FindPacketView(wxWindow* window)
{
    if (auto* view = dynamic_cast<CPacketView*>(window))
        return view;
    for (wxWindow* child : window->GetChildren())
        if (CPacketView* view = FindPacketView(child))
            return view;
    return nullptr;
}

}  // namespace

TEST_F(PacketListWindowTest, AnOpenedFileListsItsFramesInAnEnabledList)
{
    CancelAdapterDialogs();
    ASSERT_TRUE(theApp().InitInstance());
    theApp().OpenDocumentFile(std::string(ZELNA_TEST_DATA_DIR) + "/corpus/files/ppa_http.cap");
    ASSERT_TRUE(PumpUntil([] {
        const auto documents = theApp().CaptureDocuments();
        return documents.size() == 1 && documents[0]->GetPacketIndex().GetCount() > 0;
    }));
    CPacketView* view = FindPacketView(theApp().MainFrame());
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(PumpUntil([view] { return view->Grid()->GetNumberRows() > 0; }));
    // Idle time sends every window its update event: the main frame's rule for commands it does
    // not know must leave the windows themselves enabled.
    PumpUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_TRUE(view->IsEnabled());
    EXPECT_TRUE(view->Grid()->IsEnabled());
    EXPECT_TRUE(view->Grid()->GetGridColLabelWindow()->IsEnabled());
    EXPECT_TRUE(view->Grid()->GetGridWindow()->IsEnabled());
    EXPECT_EQ(view->Grid()->GetCellValue(0, 0), "1");
    CloseProgram();
}

// The program starts the decoders with its port definitions: the list's summary of an HTTP request
// carries the request line, not only the TCP header's text.
TEST_F(PacketListWindowTest, SummariesCarryTheApplicationProtocolsText)
{
    CancelAdapterDialogs();
    ASSERT_TRUE(theApp().InitInstance());
    theApp().OpenDocumentFile(std::string(ZELNA_TEST_DATA_DIR) + "/corpus/files/ppa_http.cap");
    ASSERT_TRUE(PumpUntil([] {
        const auto documents = theApp().CaptureDocuments();
        return documents.size() == 1 && documents[0]->GetPacketIndex().GetCount() > 0;
    }));
    CPacketView* view = FindPacketView(theApp().MainFrame());
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(PumpUntil([view] { return view->Grid()->GetNumberRows() > 0; }));
    const int summary = static_cast<int>(PacketListColumn::Summary);
    std::vector<std::string> rows;
    for (int row = 0; row < view->Grid()->GetNumberRows(); ++row)
        rows.push_back(view->Grid()->GetCellValue(row, summary).utf8_string());
    EXPECT_NE(std::find(rows.begin(), rows.end(), "TCP HTTP (3372->80) GET /download.html HTTP/1.1"), rows.end())
        << "first row: " << rows[0];
    CloseProgram();
}
