// The IP capture wizard reached from its menu command in the running program: every step walked
// with Next, a refused step keeping the wizard on it with its message, the profile of the answers
// saved under a name, and a capture started with it.
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/modalhook.h>
#include <wx/textctrl.h>

#include "CaptureState.h"
#include "CaptureWizardSheet.h"
#include "CheckOptionTreeCtrl.h"
#include "CommandIdMap.h"
#include "CommandIds.h"
#include "DialogAnswers.h"
#include "GuiTestSupport.h"
#include "RunningProgram.h"
#include "SaveProfileDialog.h"
#include "ZelnaApp.h"
#include "support/MenuCommand.h"
#include "support/VethPair.h"

namespace {

using test_support::Command;

using namespace std::chrono_literals;

void Screenshot(const std::string& name)
{
    const char* folder = std::getenv("ZELNA_SCREENSHOT_DIR");
    if (folder == nullptr)
        return;
    PumpUntil([] { return false; }, 300ms);
    const std::string command = "import -window root '" + std::string(folder) + "/" + name + ".png'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

// Next (or Finish) pressed as a click presses it.
void PressNext(wxWizard& wizard)
{
    wxWindow* next = wizard.FindWindow(wxID_FORWARD);
    ASSERT_NE(next, nullptr);
    wxCommandEvent click(wxEVT_BUTTON, wxID_FORWARD);
    click.SetEventObject(next);
    next->ProcessWindowEvent(click);
    PumpEvents();
}

// The step runs on the wizard once it shows; a wizard still open afterwards is cancelled.
class WizardAnswers : public wxModalDialogHook {
public:
    using Step = std::function<void(CCaptureWizardSheet& wizard)>;
    explicit WizardAnswers(Step step) : m_Step(std::move(step)) { Register(); }
    ~WizardAnswers() override { Unregister(); }
    int Shown() const { return m_Shown; }

protected:
    int Enter(wxDialog* dialog) override
    {
        if (auto* wizard = dynamic_cast<CCaptureWizardSheet*>(dialog)) {
            ++m_Shown;
            wizard->CallAfter([this, wizard] {
                m_Step(*wizard);
                if (wizard->IsModal())
                    wizard->EndModal(wxID_CANCEL);
            });
        } else if (auto* save = dynamic_cast<CSaveProfileDialog<CCaptureFilterProfiles>*>(dialog)) {
            save->CallAfter([this, save] {
                save->GetCombo()->SetValue(wxString::FromUTF8(SaveName));
                wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
                save->ProcessWindowEvent(ok);
                if (save->IsModal())
                    save->EndModal(wxID_CANCEL);
            });
        }
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}

public:
    std::string SaveName = "Web";

private:
    Step m_Step;
    int m_Shown = 0;
};

class CaptureWizardWindowTest : public test_support::RunningProgramTest {
protected:
    void StartProgram()
    {
        CancelAdapterDialogs();
        ASSERT_TRUE(theApp().InitInstance());
        PumpEvents();
    }
};

// Only the IPv4 "HTTP" row and port 80, walked through every step.
void WalkHttpOnPort80(CCaptureWizardSheet& wizard, std::vector<std::string>* pages)
{
    auto* protocols = dynamic_cast<CCaptureProtocolsPage*>(wizard.GetCurrentPage());
    ASSERT_NE(protocols, nullptr);
    pages->push_back("protocols");
    Screenshot("capture-wizard-protocols");
    protocols->Tree()->RunCommand(ID_UNCHECK_ALL_SELECTIONS);
    PressNext(wizard);
    ASSERT_EQ(wizard.GetCurrentPage(), protocols) << "no protocol: the step stays";
    protocols->Tree()->ToggleItem(ROW_TCP_HTTP - WIZARD_FIRST_PROTOCOL_ROW);
    PressNext(wizard);
    ASSERT_EQ(wizard.GetCurrentPage(), wizard.Step(WIZARD_PORTS));
    pages->push_back("ports");

    wxWindow* ports = wizard.GetCurrentPage();
    auto* portSwitch = dynamic_cast<wxCheckBox*>(ports->FindWindow(1028));
    auto* port1 = dynamic_cast<wxTextCtrl*>(ports->FindWindow(IDC_PORT_NUMBER[0]));
    ASSERT_NE(portSwitch, nullptr);
    ASSERT_NE(port1, nullptr);
    EXPECT_FALSE(port1->IsEnabled()) << "the switch starts off";
    EXPECT_EQ(port1->GetValue(), "") << "a first run shows no ports";
    portSwitch->SetValue(true);
    wxCommandEvent toggled(wxEVT_CHECKBOX, 1028);
    toggled.SetEventObject(portSwitch);
    toggled.SetInt(1);
    portSwitch->ProcessWindowEvent(toggled);
    EXPECT_TRUE(port1->IsEnabled());
    port1->SetValue("80");
    Screenshot("capture-wizard-ports");
    PressNext(wizard);
    ASSERT_EQ(wizard.GetCurrentPage(), wizard.Step(WIZARD_ADDRESSES));
    pages->push_back("addresses");
    Screenshot("capture-wizard-addresses");
    PressNext(wizard);
    ASSERT_EQ(wizard.GetCurrentPage(), wizard.Step(WIZARD_SIZES));
    pages->push_back("sizes");
    Screenshot("capture-wizard-sizes");
    PressNext(wizard);
}

}  // namespace

TEST_F(CaptureWizardWindowTest, StepsBuildTheProfileSavedUnderAName)
{
    StartProgram();
    test_support::DialogAnswers messages;
    std::vector<std::string> pages;
    WizardAnswers answers([&](CCaptureWizardSheet& wizard) { WalkHttpOnPort80(wizard, &pages); });
    Command(ID_CAPTURE_WIZARD);
    EXPECT_EQ(answers.Shown(), 1);
    EXPECT_EQ(pages, (std::vector<std::string>{"protocols", "ports", "addresses", "sizes"}));
    ASSERT_FALSE(messages.Messages().empty());
    EXPECT_EQ(messages.Messages()[0], "At least one IP protocol must be selected.");

    // The answers are kept for the next run; the profile is stored under the name given.
    EXPECT_EQ(theApp().m_WizardSettings.PortRuleOn, 1u);
    EXPECT_EQ(theApp().m_WizardSettings.ProtocolFlags[ROW_TCP_HTTPS], 0u);
    CCaptureFilterProfiles& store = theApp().CaptureFilters();
    ASSERT_EQ(store.GetCount(), 2);
    const CAPTURE_FILTER_PROFILE* working = store.GetWorking();
    EXPECT_STREQ(working->Name, "Web");
    EXPECT_EQ(working->PortRuleCount, 1u);
    EXPECT_EQ(working->PortRules[0].Ports[0].Port, 80);
    EXPECT_EQ(working->ProtocolFlags[ROW_TCP_HTTP], 1u);
    EXPECT_EQ(working->ProtocolFlags[ROW_TCP_HTTPS], 0u);
    // Without an adapter the capture window cannot be had: the user is told so.
    if (!theApp().Engine().IsEngineRunning()) {
        EXPECT_EQ(messages.Messages().back(), "Unable to open capture window due to a low memory condition.");
    }
    CloseProgram();
}

TEST_F(CaptureWizardWindowTest, CancelledWizardKeepsTheAnswersAndStartsNothing)
{
    StartProgram();
    const CAPTURE_WIZARD_SETTINGS before = theApp().m_WizardSettings;
    WizardAnswers answers([](CCaptureWizardSheet& wizard) {
        auto* protocols = dynamic_cast<CCaptureProtocolsPage*>(wizard.GetCurrentPage());
        ASSERT_NE(protocols, nullptr);
        protocols->Tree()->RunCommand(ID_UNCHECK_ALL_SELECTIONS);
        protocols->Tree()->ToggleItem(ROW_TCP_HTTP - WIZARD_FIRST_PROTOCOL_ROW);
        PressNext(wizard);
    });
    Command(ID_CAPTURE_WIZARD);
    EXPECT_EQ(answers.Shown(), 1);
    EXPECT_EQ(std::memcmp(&before, &theApp().m_WizardSettings, sizeof(before)), 0);
    EXPECT_TRUE(theApp().CaptureDocuments().empty());
    EXPECT_EQ(theApp().CaptureFilters().GetCount(), 1);
    CloseProgram();
}

// On a veth pair the wizard's capture runs with the wizard's profile.
TEST_F(CaptureWizardWindowTest, FinishedWizardStartsAFilteredCapture)
{
    VethPair pair("zelna-wizard", "zwa", "zwb", "10.213.25");
    if (!pair.Ready())
        GTEST_SKIP() << "needs root and iproute2 for a veth pair";
    ASSERT_TRUE(UseVethAdapter(pair, "zwb"));
    StartProgram();
    ASSERT_TRUE(theApp().Engine().IsEngineRunning());
    test_support::DialogAnswers messages;
    std::vector<std::string> pages;
    WizardAnswers answers([&](CCaptureWizardSheet& wizard) { WalkHttpOnPort80(wizard, &pages); });
    Command(ID_CAPTURE_WIZARD);
    ASSERT_EQ(theApp().CaptureDocuments().size(), 1u);
    CZELNADoc* capture = theApp().CaptureDocuments()[0];
    EXPECT_EQ(theApp().Engine().GetCaptureState(), CAPTURE_STATE_CAPTURING);
    EXPECT_EQ(capture->GetCaptureProfile().PortRuleCount, 1u);
    EXPECT_EQ(capture->GetCaptureProfile().PortRules[0].Ports[0].Port, 80);
    EXPECT_EQ(capture->GetCaptureProfile().ProtocolFlags[ROW_TCP_HTTPS], 0u);
    Command(ID_CAPTURE_STOP);
    CloseProgram();
}
