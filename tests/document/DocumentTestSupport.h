#pragma once
// A window that keeps every message posted to it, for the document's relays and commands.
#include <mutex>
#include <vector>

#include "WindowHandle.h"

namespace document_test {

struct POSTED_MESSAGE {
    UINT Message;
    WPARAM WParam;
    LPARAM LParam;
    bool operator==(const POSTED_MESSAGE&) const = default;
};

class MessageLog : public IWindowHandle {
public:
    void PostMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        m_Messages.push_back({message, wParam, lParam});
    }
    std::vector<POSTED_MESSAGE> Messages()
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        return m_Messages;
    }
    bool Saw(UINT message, WPARAM wParam)
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        for (const POSTED_MESSAGE& m : m_Messages)
            if (m.Message == message && m.WParam == wParam)
                return true;
        return false;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        m_Messages.clear();
    }

private:
    std::mutex m_Mutex;
    std::vector<POSTED_MESSAGE> m_Messages;
};

}  // namespace document_test
