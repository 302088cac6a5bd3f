#include "ToolkitStyleSheet.h"

#ifdef __WXGTK__
#include <dlfcn.h>
#endif

namespace {

#ifdef __WXGTK__
// GTK's priority of an application's own style rules (GTK_STYLE_PROVIDER_PRIORITY_APPLICATION):
// above the theme's and the settings', below the user's own sheet.
constexpr unsigned kApplicationPriority = 600;

struct TOOLKIT_ERROR {
    unsigned Domain;
    int Code;
    char* Message;
};

template <typename Function>
Function ToolkitFunction(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
}

// The provider that holds the installed sheet, or nullptr.
void* g_Provider = nullptr;

void* DefaultScreen()
{
    static const auto getScreen = ToolkitFunction<void* (*)()>("gdk_screen_get_default");
    return getScreen != nullptr ? getScreen() : nullptr;
}

// wx draws the headings of its lists and grids with the style of hidden header buttons of its own,
// which GTK, as they never show, does not restyle when a sheet comes or goes: they are told to.
void RestyleHiddenHeadings()
{
    static const auto resetStyle = ToolkitFunction<void (*)(void*)>("gtk_widget_reset_style");
    if (resetStyle == nullptr)
        return;
    for (const char* name : {"_ZN12wxGTKPrivate21GetHeaderButtonWidgetEv", "_ZN12wxGTKPrivate26GetHeaderButtonWidgetFirstEv",
                             "_ZN12wxGTKPrivate25GetHeaderButtonWidgetLastEv"}) {
        const auto widget = ToolkitFunction<void* (*)()>(name);
        if (widget != nullptr)
            resetStyle(widget());
    }
}

void RemoveProvider()
{
    static const auto remove =
        ToolkitFunction<void (*)(void*, void*)>("gtk_style_context_remove_provider_for_screen");
    static const auto unref = ToolkitFunction<void (*)(void*)>("g_object_unref");
    if (g_Provider == nullptr)
        return;
    if (remove != nullptr && DefaultScreen() != nullptr)
        remove(DefaultScreen(), g_Provider);
    if (unref != nullptr)
        unref(g_Provider);
    g_Provider = nullptr;
}
#endif

}  // namespace

bool InstallToolkitStyleSheet(const std::string& css, std::string* error)
{
#ifdef __WXGTK__
    static const auto create = ToolkitFunction<void* (*)()>("gtk_css_provider_new");
    static const auto load =
        ToolkitFunction<int (*)(void*, const char*, long, TOOLKIT_ERROR**)>("gtk_css_provider_load_from_data");
    static const auto add =
        ToolkitFunction<void (*)(void*, void*, unsigned)>("gtk_style_context_add_provider_for_screen");
    static const auto unref = ToolkitFunction<void (*)(void*)>("g_object_unref");
    static const auto freeError = ToolkitFunction<void (*)(TOOLKIT_ERROR*)>("g_error_free");
    RemoveProvider();
    if (css.empty()) {
        RestyleHiddenHeadings();
        return true;
    }
    if (create == nullptr || load == nullptr || add == nullptr || unref == nullptr || DefaultScreen() == nullptr)
        return false;
    void* provider = create();
    TOOLKIT_ERROR* failure = nullptr;
    if (!load(provider, css.c_str(), static_cast<long>(css.size()), &failure)) {
        if (error != nullptr)
            *error = failure != nullptr && failure->Message != nullptr ? failure->Message : "refused";
        if (failure != nullptr && freeError != nullptr)
            freeError(failure);
        unref(provider);
        return false;
    }
    add(DefaultScreen(), provider, kApplicationPriority);
    g_Provider = provider;
    RestyleHiddenHeadings();
    return true;
#else
    (void)error;
    return css.empty();
#endif
}

std::string InstalledToolkitStyleSheet()
{
#ifdef __WXGTK__
    static const auto toText = ToolkitFunction<char* (*)(void*)>("gtk_css_provider_to_string");
    static const auto freeText = ToolkitFunction<void (*)(void*)>("g_free");
    if (g_Provider == nullptr || toText == nullptr)
        return {};
    char* text = toText(g_Provider);
    std::string css = text != nullptr ? text : "";
    if (freeText != nullptr)
        freeText(text);
    return css;
#else
    return {};
#endif
}
