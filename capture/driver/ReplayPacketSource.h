#pragma once
// A packet source that delivers the frames of a capture file (or frames held in memory) as if an
// Ethernet adapter received them, for tests and benchmarks. Each frame keeps the time stamp the file
// gave it; frames are numbered from 1 on. Without pacing the frames come as fast as the reader takes
// them; with pacing the gaps between their time stamps are kept (each wait cut to the read's time).
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "PacketSource.h"

struct REPLAY_FRAME {
    ULONGLONG Timestamp;  // FILETIME ticks, UTC
    DWORD WireLength;
    std::vector<BYTE> Bytes;  // at most CAPTURE_SNAPSHOT_LENGTH
};

// The frames of a capture file the Import layer reads; FALSE with the reason when it cannot be read.
BOOL LoadReplayFrames(const std::string& path, std::vector<REPLAY_FRAME>* frames, std::string* errorText);

class CReplayPacketSource : public IPacketSource {
public:
    // What the source plays: a capture file, read when the source is opened, or frames given.
    explicit CReplayPacketSource(std::string path);
    explicit CReplayPacketSource(std::vector<REPLAY_FRAME> frames);

    // The interface the source pretends to be.
    void SetAddress(const BYTE address[6]);
    void SetLinkSpeed(ULONGLONG bitsPerSecond) { m_LinkSpeed = bitsPerSecond; }
    // Keeps the gaps between the frames' time stamps (off by default).
    void SetPacing(BOOL pacing) { m_Pacing = pacing; }
    // Plays the frames this many times in all (1 by default); the numbering runs on.
    void SetRounds(ULONGLONG rounds) { m_Rounds = rounds == 0 ? 1 : rounds; }
    // After the last frame: FALSE (default) waits like a quiet adapter; TRUE ends reading.
    void SetEndWhenDone(BOOL end) { m_EndWhenDone = end; }
    // While held, reads wait as on a quiet adapter and hand nothing (a test starts its capture first).
    void SetHeld(BOOL held) { m_Held = held; }
    // Frames handed at most per read.
    void SetBatch(DWORD frames) { m_Batch = frames == 0 ? 1 : frames; }

    // Frames handed so far, and whether every frame of every round has been handed.
    ULONGLONG GetFramesDelivered() const { return m_Delivered.load(); }
    BOOL IsFinished() const { return m_Finished.load(); }
    size_t GetFrameCount() const { return m_Frames.size(); }
    const std::vector<REPLAY_FRAME>& GetFrames() const { return m_Frames; }

    BOOL Enumerate(std::vector<SOURCE_ADAPTER>* adapters) override;
    BOOL Open(const char* name, SOURCE_ERROR* error) override;
    void Close() override { m_Open = FALSE; }
    BOOL IsOpen() const override { return m_Open.load(); }
    BOOL GetMedium(int* medium) override;
    BOOL GetAddress(BYTE out[6]) override;
    BOOL GetLinkSpeed(ULONGLONG* bitsPerSecond) override;
    BOOL GetDescription(std::string* out) override;
    BOOL SetPromiscuous(BOOL) override { return m_Open.load(); }
    int Read(SOURCE_FRAME_HANDLER handler, void* context, DWORD timeoutMs, SOURCE_ERROR* error) override;
    void BreakRead() override;
    BOOL GetDropCounts(ULONGLONG* dropped, ULONGLONG* interfaceDropped) override;
    BOOL ReadErrorCounter(int counter, DWORD* value) override;

private:
    // Waits up to the time unless BreakRead is called; TRUE when broken.
    bool WaitFor(DWORD milliseconds);

    std::string m_Path;
    std::vector<REPLAY_FRAME> m_Frames;
    BYTE m_Address[6] = {0x02, 0x5A, 0x45, 0x4C, 0x4E, 0x41};
    ULONGLONG m_LinkSpeed = 1000000000ULL;
    BOOL m_Pacing = FALSE;
    BOOL m_EndWhenDone = FALSE;
    DWORD m_Batch = 64;
    ULONGLONG m_Rounds = 1;

    std::atomic<BOOL> m_Open{FALSE};
    std::atomic<BOOL> m_Held{FALSE};
    size_t m_Next = 0;
    ULONGLONG m_Round = 0;
    ULONGLONG m_Sequence = 0;
    ULONGLONG m_PreviousTime = 0;
    std::atomic<ULONGLONG> m_Delivered{0};
    std::atomic<BOOL> m_Finished{FALSE};

    std::mutex m_WakeMutex;
    std::condition_variable m_Wake;
    bool m_Broken = false;
};
