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

unsigned long OnFileTypeChosen(wxWindow* chooser, FileTypeChosenHandler chosen, void* data)
{
#ifdef __WXGTK__
    // The chooser's "filter" property changes whenever another file type is chosen, by the user or
    // by wx's SetFilterIndex.
    using ConnectFunction = unsigned long (*)(void*, const char*, FileTypeChosenHandler, void*, void*, int);
    static const auto connect = ToolkitFunction<ConnectFunction>("g_signal_connect_data");
    if (connect == nullptr || chooser == nullptr || chooser->GetHandle() == nullptr || chosen == nullptr)
        return 0;
    return connect(chooser->GetHandle(), "notify::filter", chosen, data, nullptr, 0);
#else
    (void)chooser;
    (void)chosen;
    (void)data;
    return 0;
#endif
}

void ForgetFileTypeChosen(wxWindow* chooser, unsigned long handler)
{
#ifdef __WXGTK__
    using DisconnectFunction = void (*)(void*, unsigned long);
    static const auto disconnect = ToolkitFunction<DisconnectFunction>("g_signal_handler_disconnect");
    if (disconnect != nullptr && chooser != nullptr && chooser->GetHandle() != nullptr && handler != 0)
        disconnect(chooser->GetHandle(), handler);
#else
    (void)chooser;
    (void)handler;
#endif
}

int ChooserFileTypeIndex(wxWindow* chooser)
{
#ifdef __WXGTK__
    struct LIST {
        void* data;
        LIST* next;
    };
    using GetFilterFunction = void* (*)(GtkWidget*);
    using ListFiltersFunction = LIST* (*)(GtkWidget*);
    using FreeListFunction = void (*)(LIST*);
    static const auto getFilter = ToolkitFunction<GetFilterFunction>("gtk_file_chooser_get_filter");
    static const auto listFilters = ToolkitFunction<ListFiltersFunction>("gtk_file_chooser_list_filters");
    static const auto freeList = ToolkitFunction<FreeListFunction>("g_slist_free");
    if (getFilter == nullptr || listFilters == nullptr || freeList == nullptr || chooser == nullptr ||
        chooser->GetHandle() == nullptr)
        return -1;
    void* current = getFilter(chooser->GetHandle());
    LIST* filters = listFilters(chooser->GetHandle());
    int index = -1;
    int at = 0;
    for (LIST* each = filters; each != nullptr && current != nullptr; each = each->next, ++at)
        if (each->data == current) {
            index = at;
            break;
        }
    freeList(filters);
    return index;
#else
    (void)chooser;
    return -1;
#endif
}

std::string ChooserTypedName(wxWindow* chooser)
{
#ifdef __WXGTK__
    using GetNameFunction = char* (*)(GtkWidget*);
    using FreeFunction = void (*)(void*);
    static const auto getName = ToolkitFunction<GetNameFunction>("gtk_file_chooser_get_current_name");
    static const auto release = ToolkitFunction<FreeFunction>("g_free");
    if (getName == nullptr || release == nullptr || chooser == nullptr || chooser->GetHandle() == nullptr)
        return {};
    char* name = getName(chooser->GetHandle());
    std::string text = name != nullptr ? name : "";
    release(name);
    return text;
#else
    (void)chooser;
    return {};
#endif
}

void SetChooserTypedName(wxWindow* chooser, const std::string& name)
{
#ifdef __WXGTK__
    using SetNameFunction = void (*)(GtkWidget*, const char*);
    static const auto setName = ToolkitFunction<SetNameFunction>("gtk_file_chooser_set_current_name");
    if (setName != nullptr && chooser != nullptr && chooser->GetHandle() != nullptr)
        setName(chooser->GetHandle(), name.c_str());
#else
    (void)chooser;
    (void)name;
#endif
}
