#pragma once
// Steps of the window tests of the filter sheets: a screenshot when ZELNA_SCREENSHOT_DIR is set, an
// action on a dialog of a given type once it runs modally, and what its OK button does.
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/timer.h>

#include "GuiTestSupport.h"

namespace test_support {

// With ZELNA_SCREENSHOT_DIR set, the screen as it is now goes into that folder as name.png.
inline void Screenshot(const std::string& name)
{
    const char* folder = std::getenv("ZELNA_SCREENSHOT_DIR");
    if (folder == nullptr)
        return;
    PumpUntil([] { return false; }, std::chrono::milliseconds(400));
    const std::string command = "import -window root '" + std::string(folder) + "/" + name + ".png'";
    if (std::system(command.c_str()) != 0)
        ADD_FAILURE() << command;
}

// Does something with the dialog of type DIALOG once it runs modally (then the dialog's own
// buttons decide), and remembers that it ran.
template <class DIALOG>
class WhenModal {
public:
    explicit WhenModal(std::function<void(DIALOG*)> action) : m_Action(std::move(action))
    {
        m_Timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            for (wxWindow* window : wxTopLevelWindows) {
                auto* dialog = dynamic_cast<DIALOG*>(window);
                if (dialog == nullptr || !dialog->IsModal() || !dialog->IsShown())
                    continue;
                m_Timer.Stop();
                m_Ran = true;
                m_Action(dialog);
                return;
            }
        });
        m_Timer.Start(20);
    }
    bool Ran() const { return m_Ran; }

private:
    std::function<void(DIALOG*)> m_Action;
    wxTimer m_Timer;
    bool m_Ran = false;
};

// What the OK button of a dialog does.
inline void PressOk(wxDialog* dialog)
{
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    ok.SetEventObject(dialog->FindWindow(wxID_OK));
    dialog->ProcessWindowEvent(ok);
}

}  // namespace test_support
