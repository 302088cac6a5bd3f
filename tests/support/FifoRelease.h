#pragma once
// A named pipe for tests of code that must never wait on one. Should the code under test open it
// for reading and wait anyway, the pipe is opened for writing and closed again after a grace time,
// which lets that open go on to read an empty stream and marks the pipe as having held a reader: the
// test then fails on that mark (or its timing) instead of hanging for good.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace test_support {

class FifoRelease {
public:
    explicit FifoRelease(std::string path, std::chrono::milliseconds grace = std::chrono::milliseconds(3000))
        : m_Path(std::move(path))
    {
        m_Made = mkfifo(m_Path.c_str(), 0600) == 0;
        m_Thread = std::thread([this, grace] {
            const auto due = std::chrono::steady_clock::now() + grace;
            while (!m_Done.load()) {
                if (std::chrono::steady_clock::now() >= due) {
                    // Succeeds only while a reader waits in its open.
                    const int fd = open(m_Path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                    if (fd >= 0) {
                        m_Released = true;
                        close(fd);
                    }
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
    }
    ~FifoRelease()
    {
        m_Done = true;
        m_Thread.join();
        unlink(m_Path.c_str());
    }
    FifoRelease(const FifoRelease&) = delete;
    FifoRelease& operator=(const FifoRelease&) = delete;

    bool Made() const { return m_Made; }
    // Whether a reader had the pipe open when the grace time ran out: the code under test waited on it.
    bool ReleasedAReader() const { return m_Released.load(); }
    const std::string& Path() const { return m_Path; }

private:
    std::string m_Path;
    bool m_Made = false;
    std::atomic<bool> m_Done{false};
    std::atomic<bool> m_Released{false};
    std::thread m_Thread;
};

}  // namespace test_support
