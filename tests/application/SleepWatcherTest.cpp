#include <gtest/gtest.h>

#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "SleepWatcher.h"
#include "support/TempFolder.h"
#include "support/TestNames.h"

extern char** environ;

namespace {
using test_support::TempFolder;

constexpr const char* LOGIN_PATH = "/org/freedesktop/login1";
constexpr const char* LOGIN_MANAGER = "org.freedesktop.login1.Manager";

// Points the system bus at the address for one test and puts the old value back after it.
class SystemBusAddress {
public:
    explicit SystemBusAddress(const std::string& address)
    {
        if (const char* old = std::getenv("DBUS_SYSTEM_BUS_ADDRESS"))
            m_Old = old;
        setenv("DBUS_SYSTEM_BUS_ADDRESS", address.c_str(), 1);
    }
    ~SystemBusAddress()
    {
        if (m_Old)
            setenv("DBUS_SYSTEM_BUS_ADDRESS", m_Old->c_str(), 1);
        else
            unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    }

private:
    std::optional<std::string> m_Old;
};

// Runs the default main context, as the window's main loop would, until the condition holds.
bool RunMainContextUntil(const std::function<bool()>& done, int milliseconds = 5000)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        if (!g_main_context_iteration(nullptr, FALSE))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A message bus of the test's own, listening on a socket in a temporary folder.
class PrivateBus {
public:
    PrivateBus()
    {
        const std::string socketPath = m_Folder.File("bus");
        const std::string config = m_Folder.File("bus.conf");
        std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                                 " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                                 "<busconfig><type>session</type>"
                                 "<listen>unix:path=" << socketPath << "</listen><auth>EXTERNAL</auth>"
                                 "<policy context=\"default\"><allow user=\"*\"/><allow own=\"*\"/>"
                                 "<allow send_destination=\"*\"/><allow receive_sender=\"*\"/></policy>"
                                 "</busconfig>\n";
        const std::string configArgument = "--config-file=" + config;
        char* argv[] = {const_cast<char*>("dbus-daemon"), const_cast<char*>("--nofork"),
                        const_cast<char*>(configArgument.c_str()), nullptr};
        if (posix_spawnp(&m_Pid, "dbus-daemon", nullptr, nullptr, argv, environ) != 0) {
            m_Pid = -1;
            return;
        }
        // The socket file appears at bind, a moment before the daemon listens: wait until it accepts.
        for (int i = 0; i < 500; ++i) {
            if (Accepts(socketPath)) {
                m_Address = "unix:path=" + socketPath;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~PrivateBus()
    {
        if (m_Pid > 0) {
            kill(m_Pid, SIGTERM);
            waitpid(m_Pid, nullptr, 0);
        }
    }
    // Empty when the bus did not come up.
    const std::string& Address() const { return m_Address; }

private:
    static bool Accepts(const std::string& socketPath)
    {
        const int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (probe < 0)
            return false;
        sockaddr_un where{};
        where.sun_family = AF_UNIX;
        socketPath.copy(where.sun_path, sizeof(where.sun_path) - 1);
        const bool accepted = connect(probe, reinterpret_cast<const sockaddr*>(&where), sizeof(where)) == 0;
        close(probe);
        return accepted;
    }

    TempFolder m_Folder{"zelna-bus"};
    pid_t m_Pid = -1;
    std::string m_Address;
};

GDBusConnection* ConnectTo(const std::string& address)
{
    return g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
}

void EmitPrepareForSleep(GDBusConnection* connection, bool start)
{
    g_dbus_connection_emit_signal(connection, nullptr, LOGIN_PATH, LOGIN_MANAGER, "PrepareForSleep",
                                  g_variant_new("(b)", start), nullptr);
    g_dbus_connection_flush_sync(connection, nullptr, nullptr);
}

// The login manager as far as the watcher uses it: owns the name, answers Inhibit with one end of a
// pipe (the other end shows when every copy of the lock is closed) and sends PrepareForSleep. It runs
// its own main context on its own thread, so that the watcher's blocking calls can be answered.
class FakeLoginManager {
public:
    explicit FakeLoginManager(const std::string& address) : m_Thread([this, address] { Run(address); })
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Changed.wait(lock, [this] { return m_State != State::Starting; });
    }
    ~FakeLoginManager()
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            if (m_Loop != nullptr)
                g_main_loop_quit(m_Loop);
        }
        m_Thread.join();
        for (int fd : m_LockReadEnds)
            close(fd);
    }
    bool Ready() const { return m_State == State::Running; }

    void Emit(bool start) { EmitPrepareForSleep(m_Connection, start); }

    int InhibitCalls() const
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return static_cast<int>(m_LockReadEnds.size());
    }
    std::vector<std::string> LastInhibitArguments() const
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_LastArguments;
    }
    // True when every copy of the lock handed out by the call is closed.
    bool LockReleased(int call) const
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        pollfd wait{m_LockReadEnds.at(call), POLLIN, 0};
        return poll(&wait, 1, 0) == 1 && (wait.revents & POLLHUP) != 0;
    }

private:
    enum class State { Starting, Running, Failed };

    void Run(const std::string& address)
    {
        GMainContext* context = g_main_context_new();
        g_main_context_push_thread_default(context);
        m_Connection = ConnectTo(address);
        const bool owned = m_Connection != nullptr && OwnName() && Register();
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            if (owned)
                m_Loop = g_main_loop_new(context, FALSE);
            m_State = owned ? State::Running : State::Failed;
        }
        m_Changed.notify_all();
        if (owned)
            g_main_loop_run(m_Loop);
        if (m_Connection != nullptr) {
            if (m_Registration != 0)
                g_dbus_connection_unregister_object(m_Connection, m_Registration);
            g_dbus_connection_close_sync(m_Connection, nullptr, nullptr);
            g_object_unref(m_Connection);
        }
        if (m_Loop != nullptr)
            g_main_loop_unref(m_Loop);
        if (m_Interface != nullptr)
            g_dbus_node_info_unref(m_Interface);
        // Let the closed connection and unregistered object release what they hold here.
        while (g_main_context_iteration(context, FALSE)) {
        }
        g_main_context_pop_thread_default(context);
        g_main_context_unref(context);
    }

    bool OwnName()
    {
        GVariant* reply = g_dbus_connection_call_sync(
            m_Connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
            g_variant_new("(su)", "org.freedesktop.login1", 4u), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE,
            5000, nullptr, nullptr);
        if (reply == nullptr)
            return false;
        guint32 result = 0;
        g_variant_get(reply, "(u)", &result);
        g_variant_unref(reply);
        return result == 1;  // the primary owner
    }

    bool Register()
    {
        m_Interface = g_dbus_node_info_new_for_xml(
            "<node><interface name='org.freedesktop.login1.Manager'>"
            "<method name='Inhibit'><arg type='s' direction='in'/><arg type='s' direction='in'/>"
            "<arg type='s' direction='in'/><arg type='s' direction='in'/><arg type='h' direction='out'/></method>"
            "<signal name='PrepareForSleep'><arg type='b'/></signal></interface></node>",
            nullptr);
        static const GDBusInterfaceVTable vtable = {&FakeLoginManager::OnMethodCall, nullptr, nullptr, {}};
        m_Registration = g_dbus_connection_register_object(m_Connection, LOGIN_PATH, m_Interface->interfaces[0],
                                                           &vtable, this, nullptr, nullptr);
        return m_Registration != 0;
    }

    static void OnMethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                             GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self)
    {
        auto* fake = static_cast<FakeLoginManager*>(self);
        const gchar* what = nullptr;
        const gchar* who = nullptr;
        const gchar* why = nullptr;
        const gchar* mode = nullptr;
        g_variant_get(parameters, "(&s&s&s&s)", &what, &who, &why, &mode);
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0) {
            g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.Failed", "pipe");
            return;
        }
        {
            std::lock_guard<std::mutex> lock(fake->m_Mutex);
            fake->m_LockReadEnds.push_back(ends[0]);
            fake->m_LastArguments = {what, who, why, mode};
        }
        GUnixFDList* list = g_unix_fd_list_new();
        g_unix_fd_list_append(list, ends[1], nullptr);
        close(ends[1]);
        g_dbus_method_invocation_return_value_with_unix_fd_list(invocation, g_variant_new("(h)", 0), list);
        g_object_unref(list);
    }

    mutable std::mutex m_Mutex;
    std::condition_variable m_Changed;
    std::atomic<State> m_State{State::Starting};
    GMainLoop* m_Loop = nullptr;
    GDBusConnection* m_Connection = nullptr;
    GDBusNodeInfo* m_Interface = nullptr;
    unsigned m_Registration = 0;
    std::vector<int> m_LockReadEnds;
    std::vector<std::string> m_LastArguments;
    std::thread m_Thread;  // last: it starts with everything above in place
};

struct Notices {
    int Suspending = 0;
    int Resumed = 0;
    CSleepWatcher::Handlers Handlers()
    {
        return {[this] { ++Suspending; }, [this] { ++Resumed; }};
    }
};

TEST(SleepWatcher, WithoutASystemBusStartFailsQuietly)
{
    SystemBusAddress missing("unix:path=/nonexistent/zelna/system_bus_socket");
    Notices notices;
    CSleepWatcher watcher;
    EXPECT_FALSE(watcher.Start(notices.Handlers()));
    EXPECT_FALSE(watcher.IsWatching());
    EXPECT_FALSE(watcher.HoldsSleepDelay());
    EXPECT_FALSE(watcher.ErrorText().empty());
    watcher.Stop();
}

class SleepWatcherOnABus : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (m_Bus.Address().empty())
            GTEST_SKIP() << "no dbus-daemon to run a private bus";
        m_Address.emplace(m_Bus.Address());
    }

    PrivateBus m_Bus;
    std::optional<SystemBusAddress> m_Address;
    Notices m_Notices;
};

TEST_F(SleepWatcherOnABus, WithoutALoginManagerStartFails)
{
    CSleepWatcher watcher;
    EXPECT_FALSE(watcher.Start(m_Notices.Handlers()));
    EXPECT_FALSE(watcher.IsWatching());
    EXPECT_NE(watcher.ErrorText().find("login manager"), std::string::npos) << watcher.ErrorText();
}

// The lock is held until the suspend handler has run, and taken again after the resume.
TEST_F(SleepWatcherOnABus, SuspendAndResumeReachTheHandlersAroundTheDelayLock)
{
    FakeLoginManager login(m_Bus.Address());
    ASSERT_TRUE(login.Ready());
    CSleepWatcher watcher;
    bool lockHeldInHandler = false;
    CSleepWatcher::Handlers handlers = m_Notices.Handlers();
    handlers.Suspending = [&] {
        ++m_Notices.Suspending;
        lockHeldInHandler = !login.LockReleased(0);
    };
    ASSERT_TRUE(watcher.Start(handlers)) << watcher.ErrorText();
    EXPECT_TRUE(watcher.HoldsSleepDelay()) << watcher.ErrorText();
    ASSERT_EQ(login.InhibitCalls(), 1);
    const std::vector<std::string> arguments = login.LastInhibitArguments();
    EXPECT_EQ(arguments.at(0), "sleep");
    EXPECT_EQ(arguments.at(3), "delay");

    login.Emit(true);
    ASSERT_TRUE(RunMainContextUntil([&] { return m_Notices.Suspending == 1; }));
    EXPECT_TRUE(lockHeldInHandler);
    EXPECT_FALSE(watcher.HoldsSleepDelay());
    EXPECT_TRUE(RunMainContextUntil([&] { return login.LockReleased(0); }));
    EXPECT_EQ(m_Notices.Resumed, 0);

    login.Emit(false);
    ASSERT_TRUE(RunMainContextUntil([&] { return m_Notices.Resumed == 1; }));
    EXPECT_TRUE(RunMainContextUntil([&] { return watcher.HoldsSleepDelay(); }));
    EXPECT_EQ(login.InhibitCalls(), 2);
    EXPECT_FALSE(login.LockReleased(1));
    EXPECT_EQ(m_Notices.Suspending, 1);

    watcher.Stop();
    EXPECT_TRUE(RunMainContextUntil([&] { return login.LockReleased(1); }));
}

TEST_F(SleepWatcherOnABus, WithoutTheDelayNoLockIsTaken)
{
    FakeLoginManager login(m_Bus.Address());
    ASSERT_TRUE(login.Ready());
    CSleepWatcher watcher;
    ASSERT_TRUE(watcher.Start(m_Notices.Handlers(), false)) << watcher.ErrorText();
    EXPECT_FALSE(watcher.HoldsSleepDelay());

    login.Emit(true);
    ASSERT_TRUE(RunMainContextUntil([&] { return m_Notices.Suspending == 1; }));
    login.Emit(false);
    ASSERT_TRUE(RunMainContextUntil([&] { return m_Notices.Resumed == 1; }));
    RunMainContextUntil([] { return false; }, 100);
    EXPECT_EQ(login.InhibitCalls(), 0);
    EXPECT_FALSE(watcher.HoldsSleepDelay());
}

// Anyone on the system bus can send a signal that looks like the login manager's; only the owner of
// its name may stop the capture.
TEST_F(SleepWatcherOnABus, SignalFromAnotherSenderIsIgnored)
{
    FakeLoginManager login(m_Bus.Address());
    ASSERT_TRUE(login.Ready());
    CSleepWatcher watcher;
    ASSERT_TRUE(watcher.Start(m_Notices.Handlers(), false)) << watcher.ErrorText();

    GDBusConnection* impostor = ConnectTo(m_Bus.Address());
    ASSERT_NE(impostor, nullptr);
    EmitPrepareForSleep(impostor, true);
    // The real one after it: once that has arrived, the impostor's would have too.
    login.Emit(false);
    ASSERT_TRUE(RunMainContextUntil([&] { return m_Notices.Resumed == 1; }));
    RunMainContextUntil([] { return false; }, 100);
    EXPECT_EQ(m_Notices.Suspending, 0);
    g_dbus_connection_close_sync(impostor, nullptr, nullptr);
    g_object_unref(impostor);
}

TEST_F(SleepWatcherOnABus, AfterStopNothingArrives)
{
    FakeLoginManager login(m_Bus.Address());
    ASSERT_TRUE(login.Ready());
    CSleepWatcher watcher;
    ASSERT_TRUE(watcher.Start(m_Notices.Handlers())) << watcher.ErrorText();
    // Sent before the stop but not yet dispatched: dropped as well.
    login.Emit(true);
    watcher.Stop();
    EXPECT_FALSE(watcher.IsWatching());
    EXPECT_FALSE(watcher.HoldsSleepDelay());
    login.Emit(false);
    RunMainContextUntil([] { return false; }, 200);
    EXPECT_EQ(m_Notices.Suspending, 0);
    EXPECT_EQ(m_Notices.Resumed, 0);
    EXPECT_TRUE(login.LockReleased(0));
}

struct SleepParameters {
    const char* Name;
    const char* Text;  // GVariant text form; null for no parameters at all
    bool Decoded;
    bool Suspending;
};

class PrepareForSleepDecoding : public ::testing::TestWithParam<SleepParameters> {};

TEST_P(PrepareForSleepDecoding, TakesOneBooleanOnly)
{
    GVariant* parameters = nullptr;
    if (GetParam().Text != nullptr) {
        parameters = g_variant_parse(nullptr, GetParam().Text, nullptr, nullptr, nullptr);
        ASSERT_NE(parameters, nullptr);
        g_variant_ref_sink(parameters);
    }
    bool suspending = !GetParam().Suspending;
    EXPECT_EQ(DecodePrepareForSleep(parameters, &suspending), GetParam().Decoded);
    if (GetParam().Decoded) {
        EXPECT_EQ(suspending, GetParam().Suspending);
    }
    if (parameters != nullptr)
        g_variant_unref(parameters);
}

INSTANTIATE_TEST_SUITE_P(SleepWatcher, PrepareForSleepDecoding,
                         ::testing::Values(SleepParameters{"about to sleep", "(true,)", true, true},
                                           SleepParameters{"resumed", "(false,)", true, false},
                                           SleepParameters{"bare boolean", "true", false, false},
                                           SleepParameters{"text", "('true',)", false, false},
                                           SleepParameters{"two booleans", "(true, false)", false, false},
                                           SleepParameters{"nothing", nullptr, false, false}),
                         test_support::ParamName());
}  // namespace
