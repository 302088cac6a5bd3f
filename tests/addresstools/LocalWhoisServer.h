#pragma once
// A WHOIS server on 127.0.0.1 for the tests: it answers each connection with what the test's
// function makes of the request line, after an optional delay, and keeps the requests it got.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CLocalWhoisServer {
public:
    using Answer = std::function<std::string(const std::string& request)>;

    explicit CLocalWhoisServer(Answer answer, int delayMs = 0) : m_Answer(std::move(answer)), m_DelayMs(delayMs)
    {
        m_Fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_Fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(m_Fd, reinterpret_cast<sockaddr*>(&address), &length);
        m_Port = ntohs(address.sin_port);
        listen(m_Fd, 8);
        m_Thread = std::thread([this] { Serve(); });
    }

    ~CLocalWhoisServer()
    {
        m_Stop = true;
        m_Thread.join();
        close(m_Fd);
    }

    uint16_t Port() const { return m_Port; }
    std::vector<std::string> Requests()
    {
        std::lock_guard lock(m_Mutex);
        return m_Requests;
    }

private:
    void Serve()
    {
        while (!m_Stop) {
            pollfd p{m_Fd, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0)
                continue;
            const int client = accept(m_Fd, nullptr, nullptr);
            if (client < 0)
                continue;
            std::string request;
            char c;
            while (request.size() < 4096 && recv(client, &c, 1, 0) == 1) {
                request += c;
                if (c == '\n')
                    break;
            }
            {
                std::lock_guard lock(m_Mutex);
                m_Requests.push_back(request);
            }
            for (int waited = 0; waited < m_DelayMs && !m_Stop; waited += 10)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            const std::string answer = m_Answer(request);
            for (size_t sent = 0; sent < answer.size() && !m_Stop;) {
                const ssize_t n = send(client, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                sent += static_cast<size_t>(n);
            }
            close(client);
        }
    }

    Answer m_Answer;
    int m_DelayMs;
    int m_Fd = -1;
    uint16_t m_Port = 0;
    std::atomic<bool> m_Stop{false};
    std::mutex m_Mutex;
    std::vector<std::string> m_Requests;
    std::thread m_Thread;
};
