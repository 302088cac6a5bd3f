// The capture settings sheet as the capture commands open it in the running program: its tabs and
// confirming button for the engine's state, the confirm step with its one question, Cancel, a page
// that refuses to be left, and a capture started on a veth pair with the settings the sheet changed.
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <wx/bookctrl.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include "CaptureState.h"
#include "CommandIdMap.h"
#include "CommandIds.h"
#include "DialogAnswers.h"
#include "FiltersSheet.h"
#include "SaveProfileDialog.h"
#include "GuiTestSupport.h"
#include "RunningProgram.h"
#include "ZELNADoc.h"
#include "ZelnaApp.h"
#include "support/FrameSender.h"
#include "support/MenuCommand.h"
#include "support/VethPair.h"

namespace {

using test_support::Command;

using namespace std::chrono_literals;
using test_support::DialogAnswers;


constexpr int kStopWhenFilled = 1017;
constexpr int kToDisk = 1066;
constexpr int kFileName = 1024;

// With ZELNA_SCREENSHOT_DIR set, the screen goes into that folder under name.
void Screenshot(const std::string& name)
{
    const char* folder = std::getenv("ZELNA_SCREENSHOT_DIR");
    if (folder == nullptr)
        return;
    PumpUntil([] { return false; }, 300ms);
    const std::string command = "import -window root '" + std::string(folder) + "/" + name + ".png'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

// A click on a radio button or a check box of the sheet's page.
void Click(wxWindow* page, int id)
{
    wxWindow* control = page->FindWindow(id);
    ASSERT_NE(control, nullptr) << id;
    if (auto* radio = dynamic_cast<wxRadioButton*>(control)) {
        radio->SetValue(true);
        wxCommandEvent event(wxEVT_RADIOBUTTON, id);
        event.SetEventObject(radio);
        radio->ProcessWindowEvent(event);
    } else if (auto* box = dynamic_cast<wxCheckBox*>(control)) {
        box->SetValue(!box->GetValue());
        wxCommandEvent event(wxEVT_CHECKBOX, id);
        event.SetEventObject(box);
        event.SetInt(box->GetValue() ? 1 : 0);
        box->ProcessWindowEvent(event);
    }
}

std::vector<std::string> TabTitles(CFiltersSheet& sheet)
{
    std::vector<std::string> titles;
    for (size_t tab = 0; tab < sheet.GetBookCtrl()->GetPageCount(); ++tab)
        titles.push_back(sheet.GetBookCtrl()->GetPageText(tab).utf8_string());
    return titles;
}

class CaptureSettingsSheetWindowTest : public test_support::RunningProgramTest {
protected:
    void StartProgram()
    {
        CancelAdapterDialogs();
        ASSERT_TRUE(theApp().InitInstance());
        PumpEvents();
    }
    // A named profile besides "(default)", current or not.
    static void StoreNamedProfile(bool current)
    {
        CCaptureFilterProfiles& store = theApp().CaptureFilters();
        CAPTURE_FILTER_PROFILE record = *store.GetWorking();
        ASSERT_TRUE(store.SaveAs("Office", record));
        if (!current) {
            ASSERT_TRUE(store.SelectProfile(0));
        }
    }
};

}  // namespace

// Start while idle: every page the program has, Triggers last, "Start" and no reset box; Cancel
// starts nothing and leaves the working profile alone.
TEST_F(CaptureSettingsSheetWindowTest, StartShowsEveryPageAndCancelStartsNothing)
{
    StartProgram();
    CCaptureSettingsSheetModel::SetLastFilterPage(0);
    std::vector<std::string> titles;
    bool resetBox = true;
    m_Sheets.Answer(
        [&](CFiltersSheet& sheet) {
            titles = TabTitles(sheet);
            resetBox = sheet.GetResetBox() != nullptr;
            for (int slot = 0; slot < CCaptureSettingsSheetModel::PAGE_SLOTS; ++slot) {
                if (sheet.TabOfSlot(slot) < 0)
                    continue;
                EXPECT_TRUE(sheet.ShowSlot(slot)) << slot;
                PumpEvents();
                EXPECT_TRUE(sheet.GetSlotPage(slot)->IsShownOnScreen()) << slot;
                Screenshot(std::string("capture-settings-") + CCaptureSettingsSheetModel::PageTitle(slot));
            }
        },
        false);
    const CAPTURE_FILTER_PROFILE before = *theApp().CaptureFilters().GetWorking();
    Command(ID_CAPTURE_START);
    EXPECT_EQ(m_Sheets.Shown(), 1);
    EXPECT_EQ(m_Sheets.LastCaption(), "Capture Settings");
    EXPECT_EQ(m_Sheets.LastConfirmText(), "Start");
    EXPECT_FALSE(resetBox);
    ASSERT_GE(titles.size(), 2u);
    EXPECT_EQ(titles.front(), "Settings");
    EXPECT_EQ(titles.back(), "Triggers");
    EXPECT_TRUE(theApp().CaptureDocuments().empty());
    EXPECT_EQ(std::memcmp(&before, theApp().CaptureFilters().GetWorking(), sizeof(before)), 0);
    CloseProgram();
}

// The confirm step on a changed Settings page: applied in every case, asked about (once) only for
// a named profile.
TEST_F(CaptureSettingsSheetWindowTest, AChangedPageIsAppliedAndOnlyANamedProfileAsksToBeSaved)
{
    struct Case {
        const char* Name;
        bool NamedProfile;
        size_t Questions;
    };
    const Case cases[] = {{"default profile", false, 0}, {"named profile, answered No", true, 1}};
    StartProgram();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        StoreNamedProfile(c.NamedProfile);
        CCaptureFilterProfiles& store = theApp().CaptureFilters();
        CAPTURE_FILTER_PROFILE working = *store.GetWorking();
        working.Buffer.Mode = 0;
        store.SetWorking(working);
        store.Backup();
        DialogAnswers answers;
        answers.AnswerMessages(wxID_NO);
        CCaptureSettingsSheetModel::SetLastFilterPage(0);
        m_Sheets.Answer([](CFiltersSheet& sheet) { Click(sheet.GetSlotPage(0), kStopWhenFilled); });
        EXPECT_TRUE(theApp().RunCaptureSettingsSheet(-1, wxEmptyString, nullptr));
        EXPECT_EQ(store.GetWorking()->Buffer.Mode, 1u);
        ASSERT_EQ(answers.Messages().size(), c.Questions);
        if (c.Questions > 0) {
            EXPECT_EQ(answers.Messages()[0], "Filter Profile has been modified. Do you want to save it?");
        }
    }
    CloseProgram();
}

// Cancel after another profile was chosen in a page's combo: the working profile and the current
// profile are those of the opening; a page that refuses to be left keeps the sheet open.
TEST_F(CaptureSettingsSheetWindowTest, CancelRestoresTheProfileAndARefusingPageKeepsTheSheet)
{
    StartProgram();
    StoreNamedProfile(false);
    CCaptureFilterProfiles& store = theApp().CaptureFilters();
    CAPTURE_FILTER_PROFILE office = *store.GetWorking();
    office.Buffer.Mode = 1;
    ASSERT_TRUE(store.SaveAs("Office", office));
    ASSERT_TRUE(store.SelectProfile(0));
    const CAPTURE_FILTER_PROFILE opening = *store.GetWorking();

    CCaptureSettingsSheetModel::SetLastFilterPage(0);
    int reloadedMode = -1;
    m_Sheets.Answer(
        [&](CFiltersSheet& sheet) {
            wxChoice* combo = sheet.GetSlotPage(0)->GetProfileCombo();
            combo->SetSelection(1);
            wxCommandEvent chosen(wxEVT_CHOICE, combo->GetId());
            chosen.SetEventObject(combo);
            chosen.SetInt(1);
            combo->ProcessWindowEvent(chosen);
            PumpEvents();
            auto* settings = dynamic_cast<wxRadioButton*>(sheet.GetSlotPage(0)->FindWindow(kStopWhenFilled));
            reloadedMode = settings != nullptr && settings->GetValue() ? 1 : 0;
        },
        false);
    EXPECT_FALSE(theApp().RunCaptureSettingsSheet(-1, wxEmptyString, nullptr));
    EXPECT_EQ(reloadedMode, 1) << "the page shows the profile chosen in the combo";
    EXPECT_EQ(store.GetCurrent(), 0);
    EXPECT_EQ(std::memcmp(&opening, store.GetWorking(), sizeof(opening)), 0);

    // "Save capture to disk" without a file name: Start shows the required-field message, the
    // name gets the focus, and nothing is applied.
    DialogAnswers answers;
    bool stayed = false;
    wxWindow* focused = nullptr;
    m_Sheets.Answer([&](CFiltersSheet& sheet) {
        wxWindow* page = sheet.GetSlotPage(0);
        Click(page, kToDisk);
        dynamic_cast<wxTextCtrl*>(page->FindWindow(kFileName))->ChangeValue("");
        wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
        sheet.ProcessWindowEvent(click);
        stayed = sheet.IsModal();
        focused = wxWindow::FindFocus();
        Screenshot("capture-settings-refused");
        sheet.EndModal(wxID_CANCEL);
    });
    EXPECT_FALSE(theApp().RunCaptureSettingsSheet(0, wxEmptyString, nullptr));
    EXPECT_TRUE(stayed);
    ASSERT_EQ(answers.Messages().size(), 1u);
    EXPECT_NE(focused, nullptr);
    if (focused != nullptr) {
        EXPECT_EQ(focused->GetId(), kFileName);
    }
    EXPECT_EQ(store.GetWorking()->CaptureFile.Enabled, opening.CaptureFile.Enabled);
    CloseProgram();
}

// Start on a veth pair with "Stop when filled" chosen in the sheet: the capture runs with it and
// counts the frames; the running capture's settings sheet then says "Apply", offers the reset box
// and holds no Triggers page.
TEST_F(CaptureSettingsSheetWindowTest, StartRunsTheCaptureWithTheSheetsSettings)
{
    VethPair pair("zelna-sheet", "zsa", "zsb", "10.213.24");
    if (!pair.Ready())
        GTEST_SKIP() << "needs root and iproute2 for a veth pair";
    ASSERT_TRUE(UseVethAdapter(pair, "zsb"));
    StartProgram();
    ASSERT_TRUE(theApp().Engine().IsEngineRunning());

    CCaptureSettingsSheetModel::SetLastFilterPage(0);
    m_Sheets.Answer([](CFiltersSheet& sheet) { Click(sheet.GetSlotPage(0), kStopWhenFilled); });
    Command(ID_CAPTURE_START);
    CZELNADoc* capture = theApp().m_pCaptureDoc;
    ASSERT_NE(capture, nullptr);
    EXPECT_EQ(theApp().Engine().GetCaptureState(), CAPTURE_STATE_CAPTURING);
    EXPECT_EQ(capture->GetCaptureProfile().Buffer.Mode, 1u);
    std::thread sender([&pair] {
        if (!VethPair::Enter(pair.A()))
            return;
        FrameSender frames("zsa", 10);
        frames.Send(100, 5000);
    });
    sender.join();
    EXPECT_TRUE(PumpUntil([&] { return capture->GetPacketIndex().GetCount() >= 100; }, 10s));

    std::vector<std::string> titles;
    bool resetEnabled = false;
    m_Sheets.Answer(
        [&](CFiltersSheet& sheet) {
            titles = TabTitles(sheet);
            resetEnabled = sheet.GetResetBox() != nullptr && sheet.GetResetBox()->IsEnabled();
            Screenshot("capture-settings-apply");
        },
        false);
    Command(ID_CAPTURE_SETTINGS);
    EXPECT_EQ(m_Sheets.LastConfirmText(), "Apply");
    EXPECT_EQ(m_Sheets.LastCaption().rfind("Settings for [", 0), 0u) << m_Sheets.LastCaption();
    EXPECT_TRUE(resetEnabled);
    ASSERT_FALSE(titles.empty());
    EXPECT_NE(titles.back(), "Triggers");
    Command(ID_CAPTURE_STOP);
    CloseProgram();
}

namespace {

// Answers the "Save Filter Profile as" dialog: each name in turn is typed and OK pressed; the dialog
// is cancelled when it is still open after the last.
class SaveDialogAnswers : public wxModalDialogHook {
public:
    explicit SaveDialogAnswers(std::vector<std::string> names) : m_Names(std::move(names)) { Register(); }
    ~SaveDialogAnswers() override { Unregister(); }
    int Shown() const { return m_Shown; }

protected:
    int Enter(wxDialog* dialog) override
    {
        auto* save = dynamic_cast<CSaveProfileDialog<CCaptureFilterProfiles>*>(dialog);
        if (save == nullptr)
            return wxID_NONE;
        ++m_Shown;
        save->CallAfter([this, save] {
            EXPECT_EQ(save->GetTitle(), "Save Filter Profile as");
            Screenshot("save-filter-profile-as");
            for (const std::string& name : m_Names) {
                if (!save->IsModal())
                    return;
                if (name == "(default)")
                    save->GetCombo()->SetSelection(0);
                else
                    save->GetCombo()->SetValue(wxString::FromUTF8(name));
                wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
                save->ProcessWindowEvent(ok);
            }
            if (save->IsModal())
                save->EndModal(wxID_CANCEL);
        });
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}

private:
    std::vector<std::string> m_Names;
    int m_Shown = 0;
};

}  // namespace

// "Save As" on a page: "(default)" is refused with its message and the dialog stays; a new name
// stores the sheet's pages, changed ones included, as a profile that becomes current and working.
TEST_F(CaptureSettingsSheetWindowTest, SaveAsStoresThePagesUnderANewNameButNotAsTheDefault)
{
    StartProgram();
    CCaptureFilterProfiles& store = theApp().CaptureFilters();
    CAPTURE_FILTER_PROFILE working = *store.GetWorking();
    working.Buffer.Mode = 0;
    store.SetWorking(working);
    const int count = store.GetCount();
    DialogAnswers messages;
    SaveDialogAnswers save({"(default)", "Lab"});
    CCaptureSettingsSheetModel::SetLastFilterPage(0);
    int currentInCombo = -1;
    m_Sheets.Answer([&](CFiltersSheet& sheet) {
        wxWindow* page = sheet.GetSlotPage(0);
        Click(page, kStopWhenFilled);
        auto* saveAs = page->FindWindow(1006);
        ASSERT_NE(saveAs, nullptr);
        wxCommandEvent click(wxEVT_BUTTON, 1006);
        click.SetEventObject(saveAs);
        saveAs->ProcessWindowEvent(click);
        PumpEvents();
        currentInCombo = sheet.GetSlotPage(0)->GetProfileCombo()->GetSelection();
    });
    EXPECT_TRUE(theApp().RunCaptureSettingsSheet(-1, wxEmptyString, nullptr));
    EXPECT_EQ(save.Shown(), 1);
    ASSERT_FALSE(messages.Messages().empty());
    EXPECT_EQ(messages.Messages()[0], "Cannot save a Filter Profile as the default Profile.");
    ASSERT_EQ(store.GetCount(), count + 1);
    EXPECT_EQ(store.GetCurrent(), count);
    EXPECT_EQ(currentInCombo, count) << "the page's combo shows the new profile";
    EXPECT_EQ(store.GetWorking()->Buffer.Mode, 1u);
    EXPECT_EQ(std::string(store.GetWorking()->Name), "Lab");
    CloseProgram();
}

// The Triggers page's own check: "Below" a value of 0 is refused with the range message and the
// value gets the focus; "Above" 0 is taken and counts one trigger group.
TEST_F(CaptureSettingsSheetWindowTest, TheTriggersPageRefusesBelowZeroAndTakesAboveZero)
{
    StartProgram();
    struct Case {
        const char* Name;
        int Sense;
        bool Taken;
    };
    for (const Case& c : {Case{"below 0", 1, false}, Case{"above 0", 0, true}}) {
        SCOPED_TRACE(c.Name);
        DialogAnswers answers;
        CCaptureSettingsSheetModel::SetLastFilterPage(CCaptureSettingsSheetModel::PAGE_TRIGGERS);
        wxWindow* focused = nullptr;
        m_Sheets.Answer([&](CFiltersSheet& sheet) {
            wxWindow* page = sheet.GetSlotPage(CCaptureSettingsSheetModel::PAGE_TRIGGERS);
            ASSERT_NE(page, nullptr);
            ASSERT_TRUE(page->IsShownOnScreen());
            Click(page, 1033);
            dynamic_cast<wxChoice*>(page->FindWindow(1060))->SetSelection(c.Sense);
            dynamic_cast<wxTextCtrl*>(page->FindWindow(1024))->ChangeValue("0");
            wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
            sheet.ProcessWindowEvent(click);
            focused = wxWindow::FindFocus();
        }, false);
        EXPECT_EQ(theApp().RunCaptureSettingsSheet(-1, wxEmptyString, nullptr), c.Taken);
        EXPECT_EQ(answers.Messages().size(), c.Taken ? 0u : 1u);
        if (!c.Taken) {
            ASSERT_NE(focused, nullptr);
            EXPECT_EQ(focused->GetId(), 1024);
        } else {
            EXPECT_EQ(theApp().CaptureFilters().GetWorking()->TriggerGroupCount, 1u);
        }
    }
    CloseProgram();
}
