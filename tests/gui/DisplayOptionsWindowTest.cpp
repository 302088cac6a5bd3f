// "Display Options..." in the running program: a colour chosen for a protocol shows in the packet
// list of an open capture file as soon as OK is pressed, and reaches PROTOCOL.STY; Cancel after a
// reset changes nothing.
#include <cstdlib>
#include <cstring>
#include <functional>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/modalhook.h>

#include "ColourBar.h"
#include "CommandIdMap.h"
#include "CommandIds.h"
#include "DisplayOptionsSheet.h"
#include "GuiTestSupport.h"
#include "PacketListGrid.h"
#include "PacketListRows.h"
#include "PacketView.h"
#include "RunningProgram.h"
#include "UserFolders.h"
#include "ZelnaApp.h"
#include "support/MenuCommand.h"

namespace {

using test_support::Command;

using namespace std::chrono_literals;

constexpr COLORREF kGreen = 0x0000C800;  // RGB(0, 200, 0)

// The step runs on the sheet once it shows; then OK or Cancel is pressed.
class SheetAnswers : public wxModalDialogHook {
public:
    using Step = std::function<void(CDisplayOptionsSheet& sheet)>;
    SheetAnswers(Step step, int button) : m_Step(std::move(step)), m_Button(button) { Register(); }
    ~SheetAnswers() override { Unregister(); }
    int Shown() const { return m_Shown; }

protected:
    int Enter(wxDialog* dialog) override
    {
        auto* sheet = dynamic_cast<CDisplayOptionsSheet*>(dialog);
        if (sheet == nullptr)
            return wxID_NONE;
        ++m_Shown;
        sheet->CallAfter([this, sheet] {
            m_Step(*sheet);
            PumpUntil([] { return false; }, 200ms);
            if (const char* folder = std::getenv("ZELNA_SCREENSHOT_DIR"))
                std::system(("import -window root '" + std::string(folder) + "/display-options.png'").c_str());
            wxCommandEvent press(wxEVT_BUTTON, m_Button);
            press.SetEventObject(sheet->FindWindow(m_Button));
            sheet->ProcessWindowEvent(press);
            if (sheet->IsModal())
                sheet->EndModal(wxID_CANCEL);
        });
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}

private:
    Step m_Step;
    int m_Button;
    int m_Shown = 0;
};

CPacketView* FindPacketView(wxWindow* window)
{
    if (auto* view = dynamic_cast<CPacketView*>(window))
        return view;
    for (wxWindow* child : window->GetChildren())
        if (CPacketView* view = FindPacketView(child))
            return view;
    return nullptr;
}

std::vector<unsigned char> StylesFile()
{
    std::vector<unsigned char> bytes;
    ReadWholeFile(CProtocolStyles::GetFilePath(), &bytes);
    return bytes;
}

class DisplayOptionsWindowTest : public test_support::RunningProgramTest {
protected:
    // The pixels of the list's cells on the screen that are plainly green.
    int GreenPixels(CPacketView* view)
    {
        PumpUntil([] { return false; }, 300ms);
        const std::string shot = Root() + "/screen.png";
        EXPECT_EQ(std::system(("import -window root '" + shot + "'").c_str()), 0);
        if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
            wxImage::AddHandler(new wxPNGHandler);
        wxImage screen;
        if (!screen.LoadFile(shot, wxBITMAP_TYPE_PNG))
            return -1;
        const wxRect cells = view->Grid()->GetGridWindow()->GetScreenRect().Intersect(
            wxRect(0, 0, screen.GetWidth(), screen.GetHeight()));
        int green = 0;
        for (int y = cells.GetTop(); y <= cells.GetBottom(); ++y)
            for (int x = cells.GetLeft(); x <= cells.GetRight(); ++x)
                if (screen.GetGreen(x, y) > 120 && screen.GetRed(x, y) < 90 && screen.GetBlue(x, y) < 90)
                    ++green;
        return green;
    }
};

}  // namespace

TEST_F(DisplayOptionsWindowTest, ChosenColourShowsInThePacketListAndTheFile)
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
    if (auto* frame = dynamic_cast<wxTopLevelWindow*>(theApp().MainFrame()))
        frame->Maximize();
    EXPECT_EQ(GreenPixels(view), 0) << "no row is green yet";

    SheetAnswers answers(
        [](CDisplayOptionsSheet& sheet) {
            CProtocolColorsPage* page = sheet.Page();
            EXPECT_EQ(sheet.GetTitle(), "Display Options");
            EXPECT_EQ(sheet.GetBookCtrl()->GetPageText(0), "Protocol Colors");
            page->Tree()->SelectItem(page->ItemOf(ROW_TCP_HTTP));
            PumpEvents();
            EXPECT_EQ(page->Model().GetSelected(), static_cast<int>(ROW_TCP_HTTP));
            // Chosen and OK pressed without selecting another row.
            page->Bar()->ChooseColour(kGreen);
        },
        wxID_OK);
    Command(ID_DISPLAY_OPTIONS);
    ASSERT_EQ(answers.Shown(), 1);
    EXPECT_EQ(theApp().ProtocolStyles().GetStyles()[ROW_TCP_HTTP].Colour, kGreen);

    // The list draws its HTTP rows in the new colour at once.
    const int summary = static_cast<int>(PacketListColumn::Summary);
    int httpRow = -1;
    for (int row = 0; row < view->Grid()->GetNumberRows() && httpRow < 0; ++row)
        if (view->Grid()->GetCellValue(row, summary).StartsWith("TCP HTTP"))
            httpRow = row;
    ASSERT_GE(httpRow, 0);
    const PACKET_LIST_ROW* formatted = view->Grid()->Rows().GetRow(httpRow);
    ASSERT_NE(formatted, nullptr);
    EXPECT_EQ(formatted->TextColour, kGreen);
    EXPECT_GT(GreenPixels(view), 20) << "the green rows show on the screen";

    // Written at once, as the program writes it at exit.
    CProtocolStyles stored;
    ASSERT_TRUE(stored.LoadProtocolStyles());
    EXPECT_EQ(stored.GetStyles()[ROW_TCP_HTTP].Colour, kGreen);
    CloseProgram();
}

TEST_F(DisplayOptionsWindowTest, ResetToBlackThenCancelChangesNothing)
{
    CancelAdapterDialogs();
    ASSERT_TRUE(theApp().InitInstance());
    PumpEvents();
    const std::vector<PROTOCOL_STYLE> before(theApp().ProtocolStyles().GetStyles().begin(),
                                             theApp().ProtocolStyles().GetStyles().end());
    const std::vector<unsigned char> fileBefore = StylesFile();
    SheetAnswers answers(
        [](CDisplayOptionsSheet& sheet) {
            wxWindow* black = sheet.FindWindow(IDC_RESET_TO_BLACK);
            ASSERT_NE(black, nullptr);
            wxCommandEvent click(wxEVT_BUTTON, IDC_RESET_TO_BLACK);
            click.SetEventObject(black);
            black->ProcessWindowEvent(click);
            CProtocolColorsPage* page = sheet.Page();
            EXPECT_EQ(page->Tree()->GetItemTextColour(page->ItemOf(ROW_ICMP)), *wxBLACK);
            EXPECT_EQ(page->Model().GetColour(ROW_ICMP), 0u);
        },
        wxID_CANCEL);
    Command(ID_DISPLAY_OPTIONS);
    ASSERT_EQ(answers.Shown(), 1);
    const auto after = theApp().ProtocolStyles().GetStyles();
    EXPECT_EQ(std::memcmp(before.data(), after.data(), before.size() * sizeof(PROTOCOL_STYLE)), 0);
    EXPECT_EQ(StylesFile(), fileBefore);
    EXPECT_NE(after[ROW_ICMP].Colour, 0u);
    CloseProgram();
}
