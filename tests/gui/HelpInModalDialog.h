#pragma once
// For the window tests of help: F1 as the toolkit delivers it, the help windows shown, what GTK
// says of a window, and F1 pressed in a modal dialog with the help over it looked at and closed.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <wx/bookctrl.h>
#include <wx/html/helpwnd.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include <functional>
#include <vector>

#include "GuiTestSupport.h"
#include "MainFrame.h"
#include "ProtocolDefinitionsDlg.h"
#include "ZelnaApp.h"

namespace test_support {

// F1 pressed with the focus in target, as the toolkit delivers it: the key goes to the focused
// window first and rises through its parents.
inline void SendF1(wxWindow* target, wxEventType type)
{
    wxKeyEvent key(type);
    key.m_keyCode = WXK_F1;
    key.SetEventObject(target);
    target->HandleWindowEvent(key);
    PumpEvents();
}

inline void PressF1(wxWindow* target)
{
    SendF1(target, wxEVT_CHAR_HOOK);
    SendF1(target, wxEVT_KEY_UP);
}

// The first window of a kind inside window, not looking into the top-level windows it owns.
template <typename Window>
Window* FindInside(wxWindow* window)
{
    if (window == nullptr)
        return nullptr;
    for (wxWindow* child : window->GetChildren()) {
        if (child->IsTopLevel())
            continue;
        if (auto* found = dynamic_cast<Window*>(child))
            return found;
        if (Window* inner = FindInside<Window>(child))
            return inner;
    }
    return nullptr;
}

// The top-level windows that show a help book.
inline std::vector<wxTopLevelWindow*> ShownHelpWindows()
{
    std::vector<wxTopLevelWindow*> shown;
    for (wxWindow* window : wxTopLevelWindows)
        if (window->IsShown() && !window->IsBeingDeleted() && FindInside<wxHtmlHelpWindow>(window) != nullptr)
            shown.push_back(static_cast<wxTopLevelWindow*>(window));
    return shown;
}

// GTK's functions, from the library wx has loaded.
template <typename Function>
Function Toolkit(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
}

// The widget that GTK gives all input to while a modal window is open (null without one).
inline void* ToolkitGrab()
{
    static const auto current = Toolkit<void* (*)()>("gtk_grab_get_current");
    return current != nullptr ? current() : nullptr;
}

// Whether GTK has laid the window out on the screen: shown, at a size of its own.
inline bool LaidOut(wxWindow* window)
{
    static const auto mapped = Toolkit<int (*)(void*)>("gtk_widget_get_mapped");
    static const auto width = Toolkit<int (*)(void*)>("gtk_widget_get_allocated_width");
    return window != nullptr && mapped != nullptr && width != nullptr && mapped(window->GetHandle()) &&
           width(window->GetHandle()) > 1;
}

// The window GTK keeps the window above (its transient-for), null for none.
inline void* KeptAbove(wxWindow* window)
{
    static const auto transientFor = Toolkit<void* (*)(void*)>("gtk_window_get_transient_for");
    return transientFor != nullptr && window != nullptr ? transientFor(window->GetHandle()) : nullptr;
}

// A dialog shown modally as the program shows it. From its loop, F1 is pressed in it; once the help
// over it has shown for a moment, look is called with that help, which is then closed as the user
// closes it (the window's close button), and the dialog, still modal, ends after it.
inline void F1InModalDialog(const std::function<void(wxTopLevelWindow* help)>& look)
{
    CProtocolDefinitionsDlg dialog(theApp().MainFrame(), theApp().PortDefinitions(), theApp().MainFrame());
    constexpr int kTicksToPress = 4;
    constexpr int kTicksShown = 8;
    constexpr int kTicksLimit = 200;
    int ticks = 0;
    int helpTicks = 0;
    bool looked = false;
    bool backInDialog = false;
    wxTimer watch;
    watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (!dialog.IsModal())
            return;
        if (++ticks == kTicksToPress) {
            dialog.CallAfter([&dialog] {
                wxWindow* inner = dialog.FindWindow(wxID_OK);
                PressF1(inner != nullptr ? inner : static_cast<wxWindow*>(&dialog));
            });
        }
        if (ticks <= kTicksToPress)
            return;
        const std::vector<wxTopLevelWindow*> helps = ShownHelpWindows();
        if (!looked && ticks < kTicksLimit) {
            if (!helps.empty() && ++helpTicks >= kTicksShown && LaidOut(FindInside<wxBookCtrlBase>(helps.front()))) {
                EXPECT_EQ(helps.size(), 1u) << "one help window over the dialog";
                // Clicking the dialog, which takes no input now, must not hide the help behind it.
                EXPECT_EQ(KeptAbove(helps.front()), static_cast<void*>(dialog.GetHandle()));
                look(helps.front());
                looked = true;
            }
            return;
        }
        if (looked && !helps.empty()) {
            helps.front()->Close();
            return;
        }
        // Closing the help gives the input back to the dialog.
        backInDialog = looked && ToolkitGrab() == static_cast<void*>(dialog.GetHandle());
        dialog.EndModal(wxID_APPLY);
    });
    watch.Start(50);
    dialog.ShowModal();
    watch.Stop();
    EXPECT_TRUE(looked) << "no help over the dialog";
    EXPECT_TRUE(backInDialog);
    PumpUntil([] { return ShownHelpWindows().empty(); });
}

}  // namespace test_support
