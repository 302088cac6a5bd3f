#pragma once
// One series of the ping tool, run on its worker thread: echo requests to one host, a row per
// request (at most 128 kept, the oldest dropped) and the running statistics. The worker reports
// immutable copies to a sink; the window owns what it shows.
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "WinTypes.h"

class IEchoProber;

constexpr int PING_SIZE_MIN = 64;
constexpr int PING_SIZE_MAX = 8192;
constexpr int PING_TTL_MIN = 1;
constexpr int PING_TTL_MAX = 255;
constexpr int PING_COUNT_MIN = 4;
constexpr int PING_COUNT_MAX = 128;
constexpr int PING_INFINITE_COUNT = 200000;
constexpr size_t PING_ROW_LIMIT = 128;
constexpr int PING_TIMEOUT_MS = 5000;
constexpr int PING_REPLY_PAUSE_MS = 800;

struct PING_ROW {
    int32_t Sequence = 0;  // 0 for the first request of a series
    std::string Message;
};

// The figures of a series. The first reply sets the minimum and the maximum, so a reply of 0 ms is
// a real minimum.
struct PING_STATISTICS {
    int32_t Sent = 0;
    int32_t Received = 0;
    int32_t Lost = 0;
    int32_t Total = 0;
    int32_t Average = 0;
    int32_t Minimum = 0;
    int32_t Maximum = 0;

    void AddReply(int32_t milliseconds);
    void AddLoss();
};

// The rows of a series: the newest 128.
class CPingRows {
public:
    void Add(PING_ROW row);
    void Clear() { m_Rows.clear(); }
    size_t Size() const { return m_Rows.size(); }
    const PING_ROW& operator[](size_t index) const { return m_Rows[index]; }
    // The caption line and one line per row, TAB between the columns, CR LF after each.
    std::string Text() const;

private:
    std::deque<PING_ROW> m_Rows;
};

// The boxes' texts checked at Start: the message of the first out of range (trailing white space
// trimmed), empty when all fit. The number of pings is not checked when infinite is set.
std::string CheckPingSettings(const std::string& size, const std::string& ttl, const std::string& count,
                              bool infinite, int* sizeValue, int* ttlValue, int* countValue);
// "The value specified must be between %d and %d."
std::string RangeMessage(int low, int high);

class IPingSink {
public:
    virtual ~IPingSink() = default;
    // After each request: the new row and the figures so far.
    virtual void OnRequest(const PING_ROW& row, const PING_STATISTICS& statistics) = 0;
    virtual void OnError(const std::string& message) = 0;
};

struct PING_SERVICES {
    IEchoProber* Prober = nullptr;
    std::function<bool(const std::string&, BYTE*)> ResolveTarget;
    // Told true while the series runs, false at its end: the engine keeps the tool's traffic out.
    std::function<void(bool)> IgnoreToolTraffic;
    std::string NoProberMessage;
    int ReplyPauseMs = PING_REPLY_PAUSE_MS;
    int TimeoutMs = PING_TIMEOUT_MS;
};

class CPingSeries {
public:
    CPingSeries(PING_SERVICES services, IPingSink& sink, const std::atomic<bool>& stop);
    // count requests (PING_INFINITE_COUNT for an endless series) of size bytes with the TTL.
    void Run(const std::string& host, int size, int ttl, int count);
    const PING_STATISTICS& Statistics() const { return m_Statistics; }

private:
    PING_SERVICES m_Services;
    IPingSink& m_Sink;
    const std::atomic<bool>& m_Stop;
    PING_STATISTICS m_Statistics;
};
