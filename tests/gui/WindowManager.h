#pragma once
// A window manager on the tests' display for as long as a test needs one, where one is installed:
// the display has none of its own, and some of what goes wrong between windows and the desktop
// (frames and their extents, activation) only shows under one.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace test_support {

class WindowManager {
public:
    // Its output goes to the file given.
    explicit WindowManager(const std::string& output)
    {
        for (const char* path : {"/usr/bin/openbox", "/usr/local/bin/openbox"}) {
            if (!std::filesystem::exists(path))
                continue;
            m_Process = fork();
            if (m_Process == 0) {
                const int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
                if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0 || dup2(fd, STDERR_FILENO) < 0)
                    _exit(3);
                execl(path, path, static_cast<char*>(nullptr));
                _exit(4);
            }
            // Time to take the display over.
            if (m_Process > 0)
                std::this_thread::sleep_for(std::chrono::seconds(1));
            return;
        }
    }
    ~WindowManager()
    {
        if (m_Process <= 0)
            return;
        kill(m_Process, SIGTERM);
        for (int wait = 0; wait < 50; ++wait) {
            if (waitpid(m_Process, nullptr, WNOHANG) == m_Process)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        kill(m_Process, SIGKILL);
        waitpid(m_Process, nullptr, 0);
    }
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    bool Running() const { return m_Process > 0 && waitpid(m_Process, nullptr, WNOHANG) == 0; }

private:
    pid_t m_Process = -1;
};

}  // namespace test_support
