#pragma once
// Sends one query to a WHOIS server over TCP and reads its answer. The server must be a valid host
// name or dotted address (never a text an answer could use to reach elsewhere), the query loses its
// control characters, and the answer is capped in size and in time.
#include <atomic>
#include <cstdint>
#include <string>

class IWhoisClient {
public:
    virtual ~IWhoisClient() = default;
    // True with the answer text when the server answered in time; false otherwise.
    virtual bool Query(const std::string& server, const std::string& query, std::string* answer) = 0;
};

class CWhoisClient : public IWhoisClient {
public:
    // stop: when set, a query in progress ends at once as failed.
    explicit CWhoisClient(const std::atomic<bool>* stop = nullptr) : m_Stop(stop) {}

    void SetPort(uint16_t port) { m_Port = port; }
    // The whole query, from the connect to the server's close, must end within this time.
    void SetTimeout(int milliseconds) { m_TimeoutMs = milliseconds; }
    void SetAnswerLimit(size_t bytes) { m_AnswerLimit = bytes; }

    bool Query(const std::string& server, const std::string& query, std::string* answer) override;

private:
    const std::atomic<bool>* m_Stop;
    uint16_t m_Port = 43;
    int m_TimeoutMs = 15000;
    size_t m_AnswerLimit = 256 * 1024;
    bool Stopped() const { return m_Stop != nullptr && m_Stop->load(); }

public:
    CWhoisClient(const CWhoisClient&) = delete;
    CWhoisClient& operator=(const CWhoisClient&) = delete;
};
