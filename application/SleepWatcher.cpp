#include "SleepWatcher.h"

#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <unistd.h>

#include "ApplicationInfo.h"

namespace {
constexpr const char* LOGIN_SERVICE = "org.freedesktop.login1";
constexpr const char* LOGIN_PATH = "/org/freedesktop/login1";
constexpr const char* LOGIN_MANAGER = "org.freedesktop.login1.Manager";
constexpr const char* SLEEP_SIGNAL = "PrepareForSleep";
// Start() runs on the user-interface thread while the program comes up: a login manager that does
// not answer in this time is as good as none.
constexpr int CALL_TIMEOUT_MS = 2000;

std::string TakeErrorText(const char* what, GError* error)
{
    std::string text = what;
    if (error != nullptr) {
        text += ": ";
        text += error->message;
        g_error_free(error);
    }
    return text;
}

GVariant* InhibitArguments()
{
    return g_variant_new("(ssss)", "sleep", APPLICATION_TITLE, "Stop the capture before the machine sleeps",
                         "delay");
}
}  // namespace

bool DecodePrepareForSleep(GVariant* parameters, bool* suspending)
{
    if (parameters == nullptr || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(b)")))
        return false;
    gboolean start = FALSE;
    g_variant_get(parameters, "(b)", &start);
    *suspending = start != FALSE;
    return true;
}

CSleepWatcher::~CSleepWatcher()
{
    Stop();
}

bool CSleepWatcher::Start(Handlers handlers, bool delaySleep)
{
    if (m_Connection != nullptr) {
        m_ErrorText = "Already watching";
        return false;
    }
    m_ErrorText.clear();
    // A connection of our own rather than the shared one: Stop() can then close it, and nothing else
    // in the program depends on its lifetime.
    GError* error = nullptr;
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SYSTEM, nullptr, &error);
    if (address == nullptr) {
        m_ErrorText = TakeErrorText("No system bus", error);
        return false;
    }
    GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
        address,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    g_free(address);
    if (connection == nullptr) {
        m_ErrorText = TakeErrorText("Cannot connect to the system bus", error);
        return false;
    }
    g_dbus_connection_set_exit_on_close(connection, FALSE);
    m_Connection = connection;
    m_Handlers = std::move(handlers);
    m_DelaySleep = delaySleep;
    m_Cancellable = g_cancellable_new();
    m_Subscription = g_dbus_connection_signal_subscribe(m_Connection, LOGIN_SERVICE, LOGIN_MANAGER, SLEEP_SIGNAL,
                                                        LOGIN_PATH, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
                                                        &CSleepWatcher::OnSignal, this, nullptr);
    // The signal alone cannot tell a quiet login manager from a missing one. The bus handles our
    // messages in order, so once this answer is back the subscription is in place as well: no
    // notice sent after Start() returns is missed.
    GVariant* reply = g_dbus_connection_call_sync(m_Connection, LOGIN_SERVICE, LOGIN_PATH,
                                                  "org.freedesktop.DBus.Peer", "Ping", nullptr, nullptr,
                                                  G_DBUS_CALL_FLAGS_NONE, CALL_TIMEOUT_MS, nullptr, &error);
    if (reply == nullptr) {
        const std::string text = TakeErrorText("No login manager on the system bus", error);
        Stop();
        m_ErrorText = text;
        return false;
    }
    g_variant_unref(reply);
    // Watching goes on without the lock: the suspend handler then races the sleep, as it would
    // where the login manager refuses delay locks.
    if (m_DelaySleep)
        TakeSleepDelay();
    return true;
}

void CSleepWatcher::Stop()
{
    if (m_Connection == nullptr)
        return;
    // After the unsubscription a signal still queued on the main context is dropped, and a
    // cancelled lock request reports the cancellation without touching this object.
    g_dbus_connection_signal_unsubscribe(m_Connection, m_Subscription);
    m_Subscription = 0;
    g_cancellable_cancel(m_Cancellable);
    g_clear_object(&m_Cancellable);
    ReleaseSleepDelay();
    g_dbus_connection_close_sync(m_Connection, nullptr, nullptr);
    g_clear_object(&m_Connection);
    m_Handlers = {};
}

void CSleepWatcher::OnSignal(GDBusConnection*, const char*, const char*, const char*, const char*,
                             GVariant* parameters, void* self)
{
    bool suspending = false;
    if (DecodePrepareForSleep(parameters, &suspending))
        static_cast<CSleepWatcher*>(self)->OnPrepareForSleep(suspending);
}

void CSleepWatcher::OnPrepareForSleep(bool suspending)
{
    if (suspending) {
        if (m_Handlers.Suspending)
            m_Handlers.Suspending();
        ReleaseSleepDelay();
        return;
    }
    if (m_Handlers.Resumed)
        m_Handlers.Resumed();
    if (m_DelaySleep && m_DelayFd < 0)
        TakeSleepDelayLater();
}

bool CSleepWatcher::TakeSleepDelay()
{
    GUnixFDList* fdList = nullptr;
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_with_unix_fd_list_sync(
        m_Connection, LOGIN_SERVICE, LOGIN_PATH, LOGIN_MANAGER, "Inhibit", InhibitArguments(), G_VARIANT_TYPE("(h)"),
        G_DBUS_CALL_FLAGS_NONE, CALL_TIMEOUT_MS, nullptr, &fdList, m_Cancellable, &error);
    if (reply == nullptr) {
        m_ErrorText = TakeErrorText("No delay lock on sleep", error);
        return false;
    }
    return KeepSleepDelay(reply, fdList);
}

// After a resume the handler has just run on the user-interface thread: the new lock is asked for
// without blocking it.
void CSleepWatcher::TakeSleepDelayLater()
{
    g_dbus_connection_call_with_unix_fd_list(
        m_Connection, LOGIN_SERVICE, LOGIN_PATH, LOGIN_MANAGER, "Inhibit", InhibitArguments(), G_VARIANT_TYPE("(h)"),
        G_DBUS_CALL_FLAGS_NONE, CALL_TIMEOUT_MS, nullptr, m_Cancellable,
        [](GObject* source, GAsyncResult* result, gpointer self) {
            GUnixFDList* fdList = nullptr;
            GError* error = nullptr;
            GVariant* reply = g_dbus_connection_call_with_unix_fd_list_finish(G_DBUS_CONNECTION(source), &fdList,
                                                                             result, &error);
            if (reply == nullptr) {
                // Cancelled means the watcher has stopped and may be gone.
                if (!g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED))
                    static_cast<CSleepWatcher*>(self)->m_ErrorText =
                        TakeErrorText("No delay lock on sleep", error);
                else
                    g_error_free(error);
                return;
            }
            static_cast<CSleepWatcher*>(self)->KeepSleepDelay(reply, fdList);
        },
        this);
}

bool CSleepWatcher::KeepSleepDelay(GVariant* reply, void* list)
{
    auto* fdList = static_cast<GUnixFDList*>(list);
    gint32 index = -1;
    g_variant_get(reply, "(h)", &index);
    g_variant_unref(reply);
    GError* error = nullptr;
    const int fd = fdList != nullptr ? g_unix_fd_list_get(fdList, index, &error) : -1;
    if (fdList != nullptr)
        g_object_unref(fdList);
    if (fd < 0) {
        m_ErrorText = TakeErrorText("The login manager sent no lock", error);
        return false;
    }
    ReleaseSleepDelay();
    m_DelayFd = fd;
    return true;
}

void CSleepWatcher::ReleaseSleepDelay()
{
    if (m_DelayFd >= 0)
        close(m_DelayFd);
    m_DelayFd = -1;
}
