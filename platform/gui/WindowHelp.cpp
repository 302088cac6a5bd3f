#include "WindowHelp.h"

#include <unordered_map>

#include <wx/bookctrl.h>
#include <wx/dialog.h>

namespace {

std::function<void(DWORD)>& TopicHandler()
{
    static std::function<void(DWORD)> handler;
    return handler;
}

// The windows' topics; user-interface thread only. A window leaves when it is destroyed.
std::unordered_map<const wxWindow*, DWORD>& WindowTopics()
{
    static std::unordered_map<const wxWindow*, DWORD> topics;
    return topics;
}

bool OwnTopic(const wxWindow* window, DWORD* context)
{
    const auto found = WindowTopics().find(window);
    if (found == WindowTopics().end())
        return false;
    *context = found->second;
    return true;
}

// The topic of the page a notebook within window shows: a dialog of pages that no control of has the
// focus yet (just opened) answers for the page the user sees.
bool ShownPageTopic(const wxWindow* window, DWORD* context)
{
    for (const wxWindow* child : window->GetChildren()) {
        if (child->IsTopLevel() || !child->IsShown())
            continue;
        if (auto* book = dynamic_cast<const wxBookCtrlBase*>(child); book != nullptr && book->GetCurrentPage() != nullptr)
            return OwnTopic(book->GetCurrentPage(), context);
        if (ShownPageTopic(child, context))
            return true;
    }
    return false;
}

}  // namespace

void SetHelpTopicHandler(std::function<void(DWORD context)> handler)
{
    TopicHandler() = std::move(handler);
}

bool RequestHelpTopic(DWORD context)
{
    if (!TopicHandler())
        return false;
    TopicHandler()(context);
    return true;
}

void SetWindowHelpContext(wxWindow* window, DWORD context)
{
    if (window == nullptr)
        return;
    const bool known = WindowTopics().contains(window);
    WindowTopics()[window] = context;
    if (known)
        return;
    // The destroy notice of a child rises through its parents: only the window's own ends its entry.
    window->Bind(wxEVT_DESTROY, [window](wxWindowDestroyEvent& event) {
        if (event.GetEventObject() == window)
            WindowTopics().erase(window);
        event.Skip();
    });
}

bool FindWindowHelpContext(wxWindow* window, DWORD* context)
{
    for (; window != nullptr; window = window->GetParent()) {
        if (OwnTopic(window, context))
            return true;
        // Focus on a notebook's tabs: the page it shows is what the user looks at.
        if (auto* book = dynamic_cast<wxBookCtrlBase*>(window); book != nullptr && book->GetCurrentPage() != nullptr)
            if (OwnTopic(book->GetCurrentPage(), context))
                return true;
        if (window->IsTopLevel())
            return dynamic_cast<const wxDialog*>(window) != nullptr && ShownPageTopic(window, context);
    }
    return false;
}
