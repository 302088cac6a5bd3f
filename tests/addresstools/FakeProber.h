#pragma once
// An echo prober that answers from a script: per TTL (the trace) or per request (ping).
#include <cstring>
#include <functional>
#include <vector>

#include "IcmpProber.h"

class CFakeProber : public IEchoProber {
public:
    using Script = std::function<ECHO_RESULT(int call, const BYTE* target, int ttl)>;
    explicit CFakeProber(Script script) : m_Script(std::move(script)) {}

    ECHO_RESULT Echo(const BYTE* target, int ttl, int dataBytes, int) override
    {
        m_Ttls.push_back(ttl);
        m_DataBytes = dataBytes;
        return m_Script(static_cast<int>(m_Ttls.size()) - 1, target, ttl);
    }

    const std::vector<int>& Ttls() const { return m_Ttls; }
    int DataBytes() const { return m_DataBytes; }

    static ECHO_RESULT Reply(std::initializer_list<BYTE> from, int type, int ms, int bytes = 0)
    {
        ECHO_RESULT result;
        result.Replied = true;
        size_t i = 0;
        for (BYTE b : from)
            result.From[i++] = b;
        result.Type = type;
        result.RoundTripMs = ms;
        result.Bytes = bytes;
        return result;
    }

private:
    Script m_Script;
    std::vector<int> m_Ttls;
    int m_DataBytes = 0;
};
