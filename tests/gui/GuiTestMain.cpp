// The window tests' own main: gtest lists its cases without a display; to run them it starts wx on
// the display that ./test.sh provides (Xvfb), keeps one event loop active for the pumps, and turns
// every wx assertion and every GTK warning into a failure of the running test instead of a dialog.
// GTK's own criticals and warnings (its structured log) are counted: ToolkitCriticals(),
// ToolkitWarnings().
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include <glib.h>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/toplevel.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/log.h>

#include "GuiTestSupport.h"
#include "ZelnaApp.h"

namespace {

void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg)
{
    ADD_FAILURE_AT(file.utf8_str(), line) << "wx assertion in " << func.utf8_str() << ": " << cond.utf8_str() << " "
                                          << msg.utf8_str();
}

void FailOnGtkWarning(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer)
{
    const bool serious = (level & (G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING | G_LOG_LEVEL_ERROR)) != 0;
    if (serious)
        ADD_FAILURE() << (domain != nullptr ? domain : "GLib") << ": " << message;
}

constexpr const char* kToolkitDomains[] = {"Gtk", "Gdk", "GLib", "GLib-GObject", "GLib-GIO", "Pango"};

int g_ToolkitCriticals = 0;
int g_ToolkitWarnings = 0;

bool IsToolkitDomain(const GLogField* fields, gsize count)
{
    for (gsize i = 0; i < count; ++i) {
        if (std::string(fields[i].key) != "GLIB_DOMAIN" || fields[i].length >= 0)
            continue;
        for (const char* known : kToolkitDomains)
            if (std::string(static_cast<const char*>(fields[i].value)) == known)
                return true;
    }
    return false;
}

// GTK reports its own criticals and warnings through the structured log, which passes by the
// handlers above: they are counted here, for the tests that check a window opens without one, and
// printed as before.
GLogWriterOutput CountToolkitComplaints(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer data)
{
    if ((level & (G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING)) != 0 && IsToolkitDomain(fields, count)) {
        if ((level & G_LOG_LEVEL_CRITICAL) != 0)
            ++g_ToolkitCriticals;
        ++g_ToolkitWarnings;
    }
    return g_log_writer_default(level, fields, count, data);
}

// A window that a test leaves behind lives into the next test, where its first pump paints it over
// what the test's fixture owned and has destroyed: every top-level window is gone when a test ends,
// also one whose Destroy() waits for an idle time that has not come.
class CWindowsLeftBehind : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo& test) override
    {
        std::string left;
        for (wxWindow* window : wxTopLevelWindows) {
            left += " \"" + window->GetLabel().utf8_string() + "\"";
            if (wxPendingDelete.Member(window))
                left += " (destroyed, not yet deleted)";
        }
        if (!left.empty())
            ADD_FAILURE() << test.test_suite_name() << "." << test.name() << " left windows behind:" << left;
    }
};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(CZELNAApp);

int ToolkitCriticals()
{
    return g_ToolkitCriticals;
}

int ToolkitWarnings()
{
    return g_ToolkitWarnings;
}

void PumpEvents()
{
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    for (int round = 0; round < 3; ++round) {
        while (loop->Pending())
            loop->Dispatch();
        wxTheApp->ProcessPendingEvents();
        loop->ProcessIdle();
    }
}

bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        PumpEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();

    setenv("NO_AT_BRIDGE", "1", 0);
    wxSetAssertHandler(FailOnAssert);
    for (const char* domain : kToolkitDomains)
        g_log_set_handler(domain, static_cast<GLogLevelFlags>(G_LOG_LEVEL_MASK | G_LOG_FLAG_FATAL), FailOnGtkWarning,
                          nullptr);
    g_log_set_writer_func(CountToolkitComplaints, nullptr, nullptr);
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "The window tests need a display: run them through ./test.sh (Xvfb).\n");
        return 1;
    }
    // Errors and warnings go to the test's output, never into a dialog that would wait for a click.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    // The application object exists but has not started: a test starts it when it needs the whole
    // program, and every test runs in a process of its own.
    testing::UnitTest::GetInstance()->listeners().Append(new CWindowsLeftBehind);
    int result = 0;
    {
        wxGUIEventLoop loop;
        wxEventLoopActivator active(&loop);
        result = RUN_ALL_TESTS();
    }
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
