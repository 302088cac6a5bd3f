// Capture files in the running program: saving a loaded capture in the own format and in a foreign
// one and loading both back, Save as ZIP, the recent-file list of the File menu, files dropped on
// the windows, and the file type made known to the desktop at start-up.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <wx/dnd.h>
#include <wx/menu.h>
#include <zip.h>

#include "CaptureFileSaver.h"
#include "CaptureStatisticsView.h"
#include "CaptureStatisticsRows.h"
#include "DecodedPacketView.h"
#include "HexDumpGrid.h"
#include "HexPacketView.h"
#include "NetworkStatisticsBar.h"
#include "PacketArray.h"
#include "PacketSplitterView.h"
#include "StatisticsTabView.h"
#include "StatusTexts.h"
#include "AppStatusBar.h"
#include "PacketStoreIndex.h"
#include "capturectl/DiskCaptureRig.h"
#include "CommandIdMap.h"
#include "CommandIds.h"
#include "DialogAnswers.h"
#include "GuiTestSupport.h"
#include "RecentFiles.h"
#include "RunningProgram.h"
#include "ZELNADoc.h"
#include "ZelnaApp.h"
#include "support/MenuCommand.h"

namespace {

using test_support::Command;

namespace fs = std::filesystem;

constexpr const char* kCapture = "ndpi_NTPv2.pcap";

class CaptureFilesTest : public test_support::RunningProgramTest {
protected:
    void SetUp() override
    {
        RunningProgramTest::SetUp();
        // The file chooser keeps its settings in memory rather than in the desktop's database.
        setenv("GSETTINGS_BACKEND", "memory", 1);
        fs::copy_file(std::string(ZELNA_TEST_DATA_DIR) + "/corpus/files/" + kCapture, Root() + "/" + kCapture);
    }

    void Start()
    {
        CancelAdapterDialogs();
        ASSERT_TRUE(theApp().InitInstance());
        PumpEvents();
    }

    std::string File(const std::string& name) const { return Root() + "/" + name; }

    // Whether the command is offered, as the menu would ask before it opens.
    static bool Enabled(int wxId)
    {
        wxUpdateUIEvent event(wxId);
        event.SetEventObject(theApp().MainFrame());
        theApp().MainFrame()->ProcessWindowEvent(event);
        return event.GetSetEnabled() && event.GetEnabled();
    }

    // The capture windows' documents holding a loaded file.
    static std::vector<CZELNADoc*> LoadedDocuments()
    {
        std::vector<CZELNADoc*> loaded;
        for (CZELNADoc* document : theApp().CaptureDocuments())
            if (document->IsFileDocument())
                loaded.push_back(document);
        return loaded;
    }

    // Opens the file as File Open does; the new window's document, or null.
    static CZELNADoc* Open(const std::string& path)
    {
        const size_t before = LoadedDocuments().size();
        theApp().OpenDocumentFile(path);
        PumpEvents();
        const std::vector<CZELNADoc*> loaded = LoadedDocuments();
        return loaded.size() == before + 1 ? loaded.back() : nullptr;
    }

    // The event owns its list of names and deletes it.
    wxString* DroppedFiles() const { return new wxString[1]{wxString::FromUTF8(File(kCapture))}; }

    static DWORD Frames(CZELNADoc* document) { return document->GetPacketIndex().GetCount(); }

    static wxMenu* FileMenu()
    {
        wxMenu* menu = nullptr;
        theApp().MainFrame()->GetMenuBar()->FindItem(ToWxId(ID_APP_EXIT), &menu);
        return menu;
    }

    test_support::DialogAnswers m_Dialogs;
};

}  // namespace

TEST_F(CaptureFilesTest, ALoadedCaptureSavedInTheOwnFormatAndAsPcapLoadsBackFrameForFrame)
{
    Start();
    CZELNADoc* original = Open(File(kCapture));
    ASSERT_NE(original, nullptr);
    const DWORD frames = Frames(original);
    ASSERT_GT(frames, 0u);

    // The document manager's save prompt: the one closing an unsaved capture asks through.
    m_Dialogs.AnswerFileDialog({File("own"), 1});
    ASSERT_TRUE(original->SaveAs());
    ASSERT_EQ(m_Dialogs.FileDialogTitles().size(), 1u);
    EXPECT_EQ(m_Dialogs.FileDialogTitles()[0], "Save As");
    EXPECT_EQ(m_Dialogs.FileDialogFilters()[0], "Capture Files (*.zcf)|*.zcf;*.ZCF|All Files (*.*)|*");
    EXPECT_EQ(original->GetFilename().utf8_string(), File("own.zcf"));
    EXPECT_FALSE(original->IsModified());

    // Save As in a foreign format from the menu, with the window's document current.
    m_Dialogs.AnswerFileDialog({File("foreign.pcap"), SAVE_FILTER_LIBPCAP});
    ASSERT_TRUE(Enabled(wxID_SAVEAS));
    Command(ID_FILE_SAVE_AS);
    EXPECT_TRUE(m_Dialogs.Messages().empty()) << m_Dialogs.Messages().front();
    ASSERT_TRUE(fs::exists(File("foreign.pcap")));

    for (const char* saved : {"own.zcf", "foreign.pcap"}) {
        CZELNADoc* loaded = Open(File(saved));
        ASSERT_NE(loaded, nullptr) << saved;
        EXPECT_EQ(Frames(loaded), frames) << saved;
    }
    CloseProgram();
}

TEST_F(CaptureFilesTest, SaveAsZipPacksTheWrittenCaptureAndRemovesIt)
{
    Start();
    // The global summary window is no capture to save.
    EXPECT_FALSE(Enabled(ToWxId(ID_FILE_SAVE_AS_ZIP)));
    ASSERT_NE(Open(File(kCapture)), nullptr);
    ASSERT_TRUE(Enabled(ToWxId(ID_FILE_SAVE_AS_ZIP)));

    m_Dialogs.AnswerFileDialog({File("packed.zcf"), SAVE_FILTER_OWN});
    Command(ID_FILE_SAVE_AS_ZIP);
    EXPECT_TRUE(m_Dialogs.Messages().empty()) << m_Dialogs.Messages().front();
    EXPECT_FALSE(fs::exists(File("packed.zcf")));
    ASSERT_TRUE(fs::exists(File("packed.ZIP")));
    int error = 0;
    zip_t* archive = zip_open(File("packed.ZIP").c_str(), ZIP_RDONLY, &error);
    ASSERT_NE(archive, nullptr);
    ASSERT_EQ(zip_get_num_entries(archive, 0), 1);
    EXPECT_STREQ(zip_get_name(archive, 0, 0), "packed.zcf");
    zip_stat_t entry;
    ASSERT_EQ(zip_stat_index(archive, 0, 0, &entry), 0);
    EXPECT_GT(entry.size, 128u);
    zip_discard(archive);
    CloseProgram();
}

// A capture named like its archive would be overwritten by it: refused with a message, nothing
// written, the file of that name untouched.
TEST_F(CaptureFilesTest, SaveAsZipRefusesACaptureNamedLikeItsArchive)
{
    Start();
    ASSERT_NE(Open(File(kCapture)), nullptr);
    fs::copy_file(File(kCapture), File("keep.zip"));
    const auto size = fs::file_size(File("keep.zip"));
    m_Dialogs.AnswerFileDialog({File("keep.zip"), SAVE_FILTER_OWN});
    Command(ID_FILE_SAVE_AS_ZIP);
    ASSERT_EQ(m_Dialogs.Messages().size(), 1u);
    EXPECT_NE(m_Dialogs.Messages()[0].find("would replace the capture file " + File("keep.zip")), std::string::npos)
        << m_Dialogs.Messages()[0];
    EXPECT_EQ(fs::file_size(File("keep.zip")), size);
    CloseProgram();
}

namespace {
// A series written by capture to disk as the engine writes it: a capture started with a buffer of
// 2048 KB, three frames of 1000 bytes to a file, seven frames (files 001 to 003).
// Seven frames of 1000 bytes captured to a series of files of three frames each.
void WriteSeries(const std::string& base)
{
    capture_test::DiskRig rig(capture_test::SeriesProfile(base, NEW_FILE_KILOBYTES, 4, 10), 2048);
    ASSERT_TRUE(rig.Start(2048));
    for (int i = 0; i < 7; ++i)
        rig.Feed(capture_test::UdpFrame(1000), capture_test::DiskRig::kStart + static_cast<ULONGLONG>(i) * 10000);
    ASSERT_TRUE(rig.Stop()) << rig.disk.GetErrorText();
}

}  // namespace

// The second file of a series holds frames 4 to 6: it opens with its first frame decoded in the tree
// and hex panes, no word of a packet gone from the buffer, and its capture summary shows the buffer
// of the capture that wrote it, as the file's header holds it.
TEST_F(CaptureFilesTest, AFileOfASeriesShowsItsFirstFrameAndTheBufferOfItsCapture)
{
    WriteSeries(File("net"));
    Start();
    Command(ID_PROPERTIES_PANE);
    CZELNADoc* document = Open(SeriesFileName(File("net"), 2));
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(Frames(document), 3u);
    CPacketSplitterView* window = PacketWindow(document);
    ASSERT_NE(window, nullptr);
    CDecodedPacketView* decoded = window->Decoded();
    ASSERT_NE(decoded, nullptr);
    EXPECT_TRUE(PumpUntil([&] { return decoded->Model().GetPacketNumber() == 4; })) << decoded->Model().GetPacketNumber();
    EXPECT_NE(theApp().MainFrame()->StatusBar()->GetStatusText(STATUS_PANE_TEXT).utf8_string(),
              PACKET_NO_LONGER_IN_BUFFER);
    ASSERT_NE(window->Hex(), nullptr);
    EXPECT_GT(window->Hex()->Grid()->GetNumberRows(), 0);

    // Another of its packets, as the list selects it.
    document->SetSelectedPacket(6, 0);
    EXPECT_TRUE(PumpUntil([&] { return decoded->Model().GetPacketNumber() == 6 && window->Hex()->GetPacketNumber() == 6; }));
    EXPECT_NE(theApp().MainFrame()->StatusBar()->GetStatusText(STATUS_PANE_TEXT).utf8_string(),
              PACKET_NO_LONGER_IN_BUFFER);

    CCaptureStatisticsView* summary = theApp().MainFrame()->Properties()->CaptureView();
    ASSERT_TRUE(PumpUntil([&] { return summary->GetDocument() == document; }));
    const CCaptureStatisticsRows& rows = summary->Model();
    std::string size;
    ASSERT_TRUE(PumpUntil([&] {
        const SUMMARY_CELL* cell = rows.GetCell(rows.FindRow(CounterRowKind::Text, CAPTURE_TEXT_BUFFER_SIZE), 1);
        size = cell != nullptr ? cell->Text : std::string();
        return !size.empty();
    }));
    std::string digits;
    for (char c : size.substr(0, size.find(" KB")))
        if (c >= '0' && c <= '9')
            digits += c;
    EXPECT_EQ(digits, "2048") << size;
    EXPECT_NE(size.find("KB (Fixed buffer)"), std::string::npos) << size;
    CloseProgram();
}

TEST_F(CaptureFilesTest, OpenedFilesJoinTheRecentListThatTheSettingsKeep)
{
    {
        CSettingsStore store(ConfigFile("zelna.settings"));
        SaveRecentFiles(store, {File("earlier.zcf")});
        ASSERT_TRUE(store.Save());
    }
    Start();
    wxMenu* menu = FileMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->FindChildItem(wxID_FILE1), nullptr);
    EXPECT_EQ(menu->GetLabel(wxID_FILE1).utf8_string(), "&1 " + File("earlier.zcf"));
    // The list stands above Exit, between separators.
    size_t exitPosition = 0;
    ASSERT_NE(menu->FindChildItem(ToWxId(ID_APP_EXIT), &exitPosition), nullptr);
    EXPECT_TRUE(menu->FindItemByPosition(exitPosition - 1)->IsSeparator());
    EXPECT_EQ(menu->FindItemByPosition(exitPosition - 2)->GetId(), wxID_FILE1);
    EXPECT_TRUE(menu->FindItemByPosition(exitPosition - 3)->IsSeparator());

    ASSERT_NE(Open(File(kCapture)), nullptr);
    EXPECT_EQ(menu->GetLabel(wxID_FILE1).utf8_string(), "&1 " + File(kCapture));
    EXPECT_EQ(menu->GetLabel(wxID_FILE2).utf8_string(), "&2 " + File("earlier.zcf"));

    // Choosing an entry opens the file in a window of its own.
    ASSERT_TRUE(Enabled(wxID_FILE1));
    Command(ID_FILE_RECENT_1);
    EXPECT_EQ(LoadedDocuments().size(), 2u);
    EXPECT_TRUE(m_Dialogs.Messages().empty());
    CloseProgram();

    CSettingsStore store(ConfigFile("zelna.settings"));
    ASSERT_TRUE(store.Load());
    EXPECT_EQ(LoadRecentFiles(store), (std::vector<std::string>{File(kCapture), File("earlier.zcf")}));
}

TEST_F(CaptureFilesTest, ARecentFileThatIsGoneLeavesTheListWithAMessage)
{
    Start();
    theApp().DocManager()->AddFileToHistory(wxString::FromUTF8(File(kCapture)));
    theApp().DocManager()->AddFileToHistory(wxString::FromUTF8(File("gone.zcf")));
    Command(ID_FILE_RECENT_1);
    ASSERT_EQ(m_Dialogs.Messages().size(), 1u);
    EXPECT_NE(m_Dialogs.Messages()[0].find("The file " + File("gone.zcf") + " could not be found"), std::string::npos)
        << m_Dialogs.Messages()[0];
    EXPECT_TRUE(LoadedDocuments().empty());
    EXPECT_EQ(theApp().DocManager()->RecentFiles()->Files(), (std::vector<std::string>{File(kCapture)}));
    EXPECT_EQ(FileMenu()->FindChildItem(wxID_FILE2), nullptr);
    CloseProgram();
}

TEST_F(CaptureFilesTest, FilesDroppedOnTheMainWindowOrACaptureWindowOpen)
{
    Start();
    wxDropFilesEvent onMain(wxEVT_DROP_FILES, 1, DroppedFiles());
    theApp().MainFrame()->ProcessWindowEvent(onMain);
    ASSERT_TRUE(PumpUntil([] { return LoadedDocuments().size() == 1; }));
    EXPECT_GT(Frames(LoadedDocuments()[0]), 0u);

    wxWindow* captureWindow = LoadedDocuments()[0]->GetFirstFrame();
    ASSERT_NE(captureWindow, nullptr);
    wxDropFilesEvent onCapture(wxEVT_DROP_FILES, 1, DroppedFiles());
    captureWindow->ProcessWindowEvent(onCapture);
    ASSERT_TRUE(PumpUntil([] { return LoadedDocuments().size() == 2; }));
    EXPECT_EQ(Frames(LoadedDocuments()[1]), Frames(LoadedDocuments()[0]));
    CloseProgram();
}

TEST_F(CaptureFilesTest, TheStartRegistersTheCaptureFileTypeWithTheDesktop)
{
    Start();
    EXPECT_TRUE(fs::exists(Root() + "/data/mime/packages/zelna.xml"));
    EXPECT_TRUE(fs::exists(Root() + "/data/applications/zelna.desktop"));
    CloseProgram();
}

// The document manager's open prompt: the program's file dialog, titled and filtered as the
// document types say.
TEST_F(CaptureFilesTest, TheDocumentManagersOpenPromptUsesTheProgramsDialog)
{
    Start();
    m_Dialogs.AnswerFileDialog({File(kCapture), 1});
    wxString path;
    wxDocTemplate* templates[] = {theApp().m_pGlobalTemplate};
    wxDocTemplate* chosen = theApp().DocManager()->SelectDocumentPath(templates, 1, path, 0, false);
    EXPECT_EQ(chosen, theApp().m_pGlobalTemplate);
    EXPECT_EQ(path.utf8_string(), File(kCapture));
    ASSERT_EQ(m_Dialogs.FileDialogTitles().size(), 1u);
    EXPECT_EQ(m_Dialogs.FileDialogTitles()[0], "Open");
    EXPECT_EQ(m_Dialogs.FileDialogFilters()[0], "Capture Files (*.zcf)|*.zcf;*.ZCF|All Files (*.*)|*");
    CloseProgram();
}
