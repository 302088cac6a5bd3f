#include "TopLevelToolkit.h"

#include <wx/event.h>
#include <wx/window.h>

#ifdef __WXGTK__
#include <dlfcn.h>
#endif

namespace {

#ifdef __WXGTK__
// GDK's event mask bit of property changes (GdkEventMask's GDK_PROPERTY_CHANGE_MASK): a window
// without it is not told of its properties' changes, the frame extents among them. GDK itself
// goes on watching the window's state properties.
constexpr int kPropertyChangeMask = 1 << 16;

template <typename Function>
Function ToolkitFunction(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
}

GdkWindow* ToolkitWindowOf(wxWindow* window)
{
    using GetWindowFunction = GdkWindow* (*)(GtkWidget*);
    static const auto getWindow = ToolkitFunction<GetWindowFunction>("gtk_widget_get_window");
    return getWindow != nullptr && window->GetHandle() != nullptr ? getWindow(window->GetHandle()) : nullptr;
}
#endif

}  // namespace

void RealizeTopLevel(wxWindow* window)
{
#ifdef __WXGTK__
    using RealizeFunction = void (*)(GtkWidget*);
    static const auto realize = ToolkitFunction<RealizeFunction>("gtk_widget_realize");
    if (realize != nullptr && window->GetHandle() != nullptr)
        realize(window->GetHandle());
#else
    (void)window;
#endif
}

void FollowFrameExtentsWhileShown(const wxShowEvent& event)
{
#ifdef __WXGTK__
    auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
    if (window == nullptr || !window->IsTopLevel())
        return;
    // A window not yet made real gets the widget's mask as it is made real, and wx holds its first
    // showing back until its extents are told.
    GdkWindow* toolkitWindow = ToolkitWindowOf(window);
    if (toolkitWindow == nullptr)
        return;
    using GetEventsFunction = int (*)(GdkWindow*);
    using SetEventsFunction = void (*)(GdkWindow*, int);
    static const auto getEvents = ToolkitFunction<GetEventsFunction>("gdk_window_get_events");
    static const auto setEvents = ToolkitFunction<SetEventsFunction>("gdk_window_set_events");
    if (getEvents == nullptr || setEvents == nullptr)
        return;
    const int events = getEvents(toolkitWindow);
    const int wanted = event.IsShown() ? events | kPropertyChangeMask : events & ~kPropertyChangeMask;
    if (wanted != events)
        setEvents(toolkitWindow, wanted);
#else
    (void)event;
#endif
}

void KeepAbove(wxWindow* window, wxWindow* owner)
{
#ifdef __WXGTK__
    // Transient for the owner (placed and grouped with it), and in the manager's layer above normal
    // windows: a manager raises a modal dialog clicked over its own transients all the same.
    using SetTransientFunction = void (*)(GtkWidget*, GtkWidget*);
    using SetKeepAboveFunction = void (*)(GtkWidget*, int);
    static const auto setTransient = ToolkitFunction<SetTransientFunction>("gtk_window_set_transient_for");
    static const auto setKeepAbove = ToolkitFunction<SetKeepAboveFunction>("gtk_window_set_keep_above");
    if (setTransient == nullptr || setKeepAbove == nullptr || window == nullptr || window->GetHandle() == nullptr)
        return;
    setTransient(window->GetHandle(), owner != nullptr ? owner->GetHandle() : nullptr);
    setKeepAbove(window->GetHandle(), owner != nullptr ? 1 : 0);
#else
    (void)window;
    (void)owner;
#endif
}
