#pragma once
// Suspend and resume notices from the login manager (logind's PrepareForSleep signal on the system
// bus), so that a running capture is stopped and the adapter closed before the machine sleeps, and
// the statistics restarted when it wakes. Where there is no system bus or no login manager
// (containers, test machines) Start() says so and nothing is ever reported.
//
// The notices arrive on the default GLib main context, which the window's main loop runs: the
// handlers are called on the user-interface thread. Start() and Stop() belong to that thread too.
//
// While it watches, the program holds a delay lock on sleep: the login manager then waits (up to its
// configured delay) until the suspend handler has run and the lock is released. It is taken again
// after every resume.
#include <functional>
#include <string>

typedef struct _GDBusConnection GDBusConnection;
typedef struct _GCancellable GCancellable;
typedef struct _GVariant GVariant;

// The PrepareForSleep parameters: one boolean, true before the sleep and false after it.
bool DecodePrepareForSleep(GVariant* parameters, bool* suspending);

class CSleepWatcher {
public:
    struct Handlers {
        std::function<void()> Suspending;  // stop the capture, close the adapter
        std::function<void()> Resumed;     // reopen the adapter, restart the statistics
    };

    CSleepWatcher() = default;
    ~CSleepWatcher();
    CSleepWatcher(const CSleepWatcher&) = delete;
    CSleepWatcher& operator=(const CSleepWatcher&) = delete;

    // Connects to the system bus and subscribes; false with a text when there is nothing to watch.
    bool Start(Handlers handlers, bool delaySleep = true);
    void Stop();

    bool IsWatching() const { return m_Connection != nullptr; }
    bool HoldsSleepDelay() const { return m_DelayFd >= 0; }
    const std::string& ErrorText() const { return m_ErrorText; }

private:
    static void OnSignal(GDBusConnection* connection, const char* sender, const char* path,
                         const char* interfaceName, const char* signalName, GVariant* parameters,
                         void* self);
    void OnPrepareForSleep(bool suspending);
    bool TakeSleepDelay();
    void TakeSleepDelayLater();
    bool KeepSleepDelay(GVariant* reply, void* fdList);
    void ReleaseSleepDelay();

    Handlers m_Handlers;
    std::string m_ErrorText;
    GDBusConnection* m_Connection = nullptr;
    GCancellable* m_Cancellable = nullptr;  // ends a lock request still under way at Stop()
    unsigned m_Subscription = 0;
    bool m_DelaySleep = false;
    int m_DelayFd = -1;
};
