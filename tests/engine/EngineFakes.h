#pragma once
// Stand-ins for the packet driver, the statistics intake, the clock and a window, so that the engine's
// paths run without a network interface or a toolkit.
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "EngineClock.h"
#include "EngineHooks.h"
#include "FrameCopyTable.h"
#include "PacketRecord.h"
#include "PacketSource.h"
#include "WindowHandle.h"

class CManualClock : public IEngineClock {
public:
    explicit CManualClock(ULONGLONG now = 0) : m_Now(now) {}
    ULONGLONG NowUtc() override { return m_Now.load(); }
    void Set(ULONGLONG now) { m_Now = now; }
    void Advance(ULONGLONG ticks) { m_Now += ticks; }

private:
    std::atomic<ULONGLONG> m_Now;
};

struct FAKE_FRAME {
    ULONGLONG Sequence;
    DWORD Captured;
    DWORD Wire;
    std::vector<BYTE> Bytes;
    ULONGLONG Timestamp = 0;  // FILETIME ticks of reception, as a live source gives them; 0 for none
};

// A frame of `captured` bytes whose bytes after the two addresses count up from `seed`.
inline FAKE_FRAME MakeFakeFrame(ULONGLONG sequence, DWORD captured, DWORD wire = 0, const BYTE* dst = nullptr,
                                const BYTE* src = nullptr, BYTE seed = 1)
{
    FAKE_FRAME frame{sequence, captured, wire == 0 ? captured : wire, std::vector<BYTE>(captured)};
    for (DWORD i = 0; i < captured; ++i)
        frame.Bytes[i] = static_cast<BYTE>(seed + i * 7);
    static const BYTE kDst[6] = {0x02, 0, 0, 0, 0, 0xBB};
    static const BYTE kSrc[6] = {0x02, 0, 0, 0, 0, 0xCC};
    for (DWORD i = 0; i < 6 && i < captured; ++i)
        frame.Bytes[i] = (dst != nullptr ? dst : kDst)[i];
    for (DWORD i = 0; i < 6 && 6 + i < captured; ++i)
        frame.Bytes[6 + i] = (src != nullptr ? src : kSrc)[i];
    return frame;
}

class CFakePacketSource : public IPacketSource {
public:
    // What the fake answers; tests set it before Open.
    BOOL OpenSucceeds = TRUE;
    SOURCE_ERROR OpenError{SOURCE_OPEN_FAILURE::PermissionDenied, 1, "socket: Operation not permitted"};
    int Medium = NDIS_MEDIUM_802_3;
    BOOL HasAddress = TRUE;
    BYTE Address[6] = {0x02, 0x11, 0x22, 0x33, 0x44, 0x55};
    ULONGLONG LinkSpeed = 1000000000ULL;
    BOOL HasLinkSpeed = TRUE;
    std::string Description = "Fake   Ethernet    adapter";
    BOOL AcceptPromiscuous = TRUE;
    DWORD Counters[NIC_COUNTER_COUNT] = {};
    BOOL CounterSupported[NIC_COUNTER_COUNT] = {TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, FALSE, FALSE, FALSE, TRUE, FALSE};
    // With it, an empty fake ends reading instead of waiting.
    BOOL EndWhenEmpty = FALSE;

    std::atomic<int> Promiscuous{-1};
    std::atomic<int> OpenCount{0};
    std::atomic<int> CloseCount{0};
    std::atomic<ULONGLONG> Dropped{0};
    // Counts closes beyond the fake's own life (the engine destroys its source).
    std::atomic<int>* ClosesSeen = nullptr;

    void Queue(FAKE_FRAME frame)
    {
        {
            std::lock_guard<std::mutex> guard(m_Mutex);
            m_Frames.push_back(std::move(frame));
        }
        m_Changed.notify_all();
    }
    // The next read fails with this text.
    void FailNextRead(const std::string& text)
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        m_FailText = text;
        m_FailNext = true;
    }

    BOOL Enumerate(std::vector<SOURCE_ADAPTER>* adapters) override
    {
        SOURCE_ADAPTER adapter;
        adapter.Name = "fake0";
        adapter.Description = Description;
        adapter.Medium = Medium;
        adapters->push_back(adapter);
        return TRUE;
    }
    BOOL Open(const char* /*name*/, SOURCE_ERROR* error) override
    {
        if (!OpenSucceeds) {
            *error = OpenError;
            return FALSE;
        }
        ++OpenCount;
        m_Open = TRUE;
        return TRUE;
    }
    void Close() override
    {
        ++CloseCount;
        if (ClosesSeen != nullptr)
            ++*ClosesSeen;
        m_Open = FALSE;
    }
    BOOL IsOpen() const override { return m_Open.load(); }
    BOOL GetMedium(int* medium) override
    {
        *medium = Medium;
        return TRUE;
    }
    BOOL GetAddress(BYTE out[6]) override
    {
        if (!HasAddress)
            return FALSE;
        std::memcpy(out, Address, 6);
        return TRUE;
    }
    BOOL GetLinkSpeed(ULONGLONG* bitsPerSecond) override
    {
        *bitsPerSecond = LinkSpeed;
        return HasLinkSpeed;
    }
    BOOL GetDescription(std::string* out) override
    {
        *out = Description;
        return TRUE;
    }
    BOOL SetPromiscuous(BOOL on) override
    {
        if (on && !AcceptPromiscuous)
            return FALSE;
        Promiscuous = on;
        return TRUE;
    }
    int Read(SOURCE_FRAME_HANDLER handler, void* context, DWORD timeoutMs, SOURCE_ERROR* error) override
    {
        std::deque<FAKE_FRAME> batch;
        {
            std::unique_lock<std::mutex> lock(m_Mutex);
            if (m_FailNext) {
                m_FailNext = false;
                error->Code = 100;
                error->Text = m_FailText;
                return SOURCE_READ_ERROR;
            }
            if (m_Frames.empty()) {
                if (EndWhenEmpty)
                    return SOURCE_READ_ENDED;
                m_Changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                   [this] { return !m_Frames.empty() || m_Break; });
                m_Break = false;
            }
            batch.swap(m_Frames);
        }
        for (const FAKE_FRAME& f : batch) {
            SOURCE_FRAME frame{f.Sequence, f.Timestamp, f.Captured, f.Wire, f.Bytes.data()};
            handler(context, frame);
        }
        return static_cast<int>(batch.size());
    }
    void BreakRead() override
    {
        {
            std::lock_guard<std::mutex> guard(m_Mutex);
            m_Break = true;
        }
        m_Changed.notify_all();
    }
    BOOL GetDropCounts(ULONGLONG* dropped, ULONGLONG* interfaceDropped) override
    {
        *dropped = Dropped.load();
        *interfaceDropped = 0;
        return TRUE;
    }
    BOOL ReadErrorCounter(int counter, DWORD* value) override
    {
        if (counter < 0 || counter >= NIC_COUNTER_COUNT || !CounterSupported[counter])
            return FALSE;
        *value = Counters[counter];
        return TRUE;
    }

private:
    std::atomic<BOOL> m_Open{FALSE};
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    std::deque<FAKE_FRAME> m_Frames;
    bool m_FailNext = false;
    bool m_Break = false;
    std::string m_FailText;
};

// Keeps a copy of every record it is handed (header and inline bytes, plus the long copy's bytes) and
// releases each long-frame reference it takes over.
class CRecordingIntake : public IFrameIntake {
public:
    // The header's fields as plain values (the packed header's fields cannot bind to references).
    struct SEEN {
        ULONGLONG SequenceNumber;
        ULONGLONG Timestamp;
        DWORD CapturedLength;
        DWORD WireLength;
        DWORD FrameCopy;
        UINT Length;
        std::vector<BYTE> Inline;
        std::vector<BYTE> Whole;  // the long copy when there is one
    };

    void OnFrame(PACKET_RECORD* record, UINT length) override
    {
        SEEN seen{record->SequenceNumber, record->Timestamp, record->CapturedLength, record->WireLength,
                  record->FrameCopy, length, {}, {}};
        const DWORD inlineBytes = length - PACKET_RECORD_HEADER_SIZE;  // with the trailing byte
        seen.Inline.assign(record->InlineFrame(), record->InlineFrame() + inlineBytes);
        const CFrameCopyRef copy = CFrameCopyRef::Adopt(record->FrameCopy);
        DWORD copyLength = 0;
        if (const BYTE* whole = copy.Data(&copyLength))
            seen.Whole.assign(whole, whole + copyLength);
        std::lock_guard<std::mutex> guard(m_Mutex);
        m_Seen.push_back(std::move(seen));
    }
    std::vector<SEEN> Seen()
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        return m_Seen;
    }
    size_t Count()
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        return m_Seen.size();
    }

private:
    std::mutex m_Mutex;
    std::vector<SEEN> m_Seen;
};

class CRecordingWindow : public IWindowHandle {
public:
    void PostMessage(UINT message, WPARAM wParam, LPARAM) override
    {
        ++Posts;
        LastMessage = message;
        LastWParam = wParam;
    }
    std::atomic<int> Posts{0};
    UINT LastMessage = 0;
    WPARAM LastWParam = 0;
};
