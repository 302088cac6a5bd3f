#include "PingSeries.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <utility>

#include "AddressLookup.h"
#include "IcmpProber.h"

void PING_STATISTICS::AddReply(int32_t milliseconds)
{
    ++Sent;
    if (Received == 0 || milliseconds < Minimum)
        Minimum = milliseconds;
    if (Received == 0 || milliseconds > Maximum)
        Maximum = milliseconds;
    ++Received;
    Total += milliseconds;
    Average = Total / Received;
}

void PING_STATISTICS::AddLoss()
{
    ++Sent;
    ++Lost;
}

void CPingRows::Add(PING_ROW row)
{
    if (m_Rows.size() >= PING_ROW_LIMIT)
        m_Rows.pop_front();
    m_Rows.push_back(std::move(row));
}

std::string CPingRows::Text() const
{
    std::string text = "#\tMessage\r\n";
    for (const PING_ROW& row : m_Rows)
        text += std::to_string(row.Sequence + 1) + "\t" + row.Message + "\r\n";
    return text;
}

std::string RangeMessage(int low, int high)
{
    char text[80];
    std::snprintf(text, sizeof text, "The value specified must be between %d and %d.", low, high);
    return text;
}

namespace {

// The box's number: digits after leading blanks, trailing white space ignored; false otherwise.
bool ReadNumber(const std::string& text, int* value)
{
    size_t end = text.find_last_not_of(" \t\r\n");
    if (end == std::string::npos)
        return false;
    const std::string trimmed = text.substr(0, end + 1);
    char* stop = nullptr;
    const long number = std::strtol(trimmed.c_str(), &stop, 10);
    if (stop == trimmed.c_str() || *stop != '\0' || number < -1000000 || number > 1000000)
        return false;
    *value = static_cast<int>(number);
    return true;
}

bool InRange(const std::string& text, int low, int high, int* value)
{
    return ReadNumber(text, value) && *value >= low && *value <= high;
}

}  // namespace

std::string CheckPingSettings(const std::string& size, const std::string& ttl, const std::string& count,
                              bool infinite, int* sizeValue, int* ttlValue, int* countValue)
{
    if (!InRange(size, PING_SIZE_MIN, PING_SIZE_MAX, sizeValue))
        return RangeMessage(PING_SIZE_MIN, PING_SIZE_MAX);
    if (!InRange(ttl, PING_TTL_MIN, PING_TTL_MAX, ttlValue))
        return RangeMessage(PING_TTL_MIN, PING_TTL_MAX);
    if (infinite)
        *countValue = PING_INFINITE_COUNT;
    else if (!InRange(count, PING_COUNT_MIN, PING_COUNT_MAX, countValue))
        return RangeMessage(PING_COUNT_MIN, PING_COUNT_MAX);
    return "";
}

CPingSeries::CPingSeries(PING_SERVICES services, IPingSink& sink, const std::atomic<bool>& stop)
    : m_Services(std::move(services)), m_Sink(sink), m_Stop(stop)
{
}

void CPingSeries::Run(const std::string& host, int size, int ttl, int count)
{
    m_Statistics = PING_STATISTICS();
    BYTE target[4] = {};
    if (!m_Services.ResolveTarget || !m_Services.ResolveTarget(host, target)) {
        m_Sink.OnError(HOST_NOT_FOUND_TEXT);
        return;
    }
    if (m_Services.Prober == nullptr) {
        m_Sink.OnError(m_Services.NoProberMessage);
        return;
    }
    if (m_Services.IgnoreToolTraffic)
        m_Services.IgnoreToolTraffic(true);
    for (int i = 0; i < count && !m_Stop.load(); ++i) {
        const ECHO_RESULT reply = m_Services.Prober->Echo(target, ttl, size, m_Services.TimeoutMs);
        PING_ROW row;
        row.Sequence = i;
        const bool answered = reply.Replied && reply.Type == 0;
        if (answered) {
            m_Statistics.AddReply(reply.RoundTripMs);
            char text[120];
            std::snprintf(text, sizeof text, "Reply from %s: bytes=%i time=%ims", DottedText(reply.From).c_str(),
                          reply.Bytes, reply.RoundTripMs);
            row.Message = text;
        } else {
            m_Statistics.AddLoss();
            row.Message = "Request timed out";
        }
        m_Sink.OnRequest(row, m_Statistics);
        if (answered && i + 1 < count)
            for (int waited = 0; waited < m_Services.ReplyPauseMs && !m_Stop.load(); waited += 50)
                std::this_thread::sleep_for(std::chrono::milliseconds(std::min(50, m_Services.ReplyPauseMs - waited)));
    }
    if (m_Services.IgnoreToolTraffic)
        m_Services.IgnoreToolTraffic(false);
}
