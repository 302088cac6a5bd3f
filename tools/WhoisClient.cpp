#include "WhoisClient.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>

#include "WhoisServers.h"

namespace {

using Clock = std::chrono::steady_clock;

// Polls in short slices so that a stop request is seen soon; false at the deadline or on stop.
bool WaitFor(int fd, short events, Clock::time_point deadline, const std::function<bool()>& stopped)
{
    for (;;) {
        if (stopped())
            return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        pollfd p{fd, events, 0};
        const int ready = poll(&p, 1, static_cast<int>(std::min<long long>(left, 100)));
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return false;
    }
}

class CSocket {
public:
    explicit CSocket(int fd) : m_Fd(fd) {}
    ~CSocket()
    {
        if (m_Fd >= 0)
            close(m_Fd);
    }
    CSocket(const CSocket&) = delete;
    CSocket& operator=(const CSocket&) = delete;
    int Fd() const { return m_Fd; }

private:
    int m_Fd;
};

}  // namespace

bool CWhoisClient::Query(const std::string& server, const std::string& query, std::string* answer)
{
    answer->clear();
    if (!IsValidHostName(server))
        return false;
    const std::string request = SanitiseWhoisQuery(query) + "\r\n";
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(m_TimeoutMs);
    const auto stopped = [this] { return Stopped(); };

    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(m_Port);
    if (getaddrinfo(server.c_str(), port.c_str(), &hints, &found) != 0 || found == nullptr)
        return false;
    int fd = -1;
    for (addrinfo* a = found; a != nullptr && fd < 0 && !stopped(); a = a->ai_next) {
        fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0)
            continue;
        if (connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
            int error = errno;
            if (error == EINPROGRESS && WaitFor(fd, POLLOUT, deadline, stopped)) {
                socklen_t length = sizeof error;
                if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
                    error = errno;
            } else if (error == EINPROGRESS) {
                error = ETIMEDOUT;
            }
            if (error != 0) {
                close(fd);
                fd = -1;
            }
        }
    }
    freeaddrinfo(found);
    if (fd < 0)
        return false;
    const CSocket socket(fd);

    size_t sent = 0;
    while (sent < request.size()) {
        if (!WaitFor(fd, POLLOUT, deadline, stopped))
            return false;
        const ssize_t n = send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        if (n > 0)
            sent += static_cast<size_t>(n);
    }
    char buffer[4096];
    for (;;) {
        if (!WaitFor(fd, POLLIN, deadline, stopped))
            return false;
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR)
                continue;
            return false;
        }
        answer->append(buffer, std::min(static_cast<size_t>(n), m_AnswerLimit - answer->size()));
        if (answer->size() >= m_AnswerLimit)
            break;  // the rest is not read
    }
    return !answer->empty();
}
