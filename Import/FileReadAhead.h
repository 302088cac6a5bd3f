#pragma once
// Reads a file front to back on a thread of its own, a chunk ahead of the one its consumer parses, so
// that the system's copy of the file's bytes leaves the consumer's path. Chunks take turns: the thread
// fills one while the consumer holds the other. A consumer that parses faster than one thread copies
// (a pass that only skims the records' headers) has several threads fill the chunks after the one it
// holds, each its own chunk, one more chunk than threads.
//
// A record may straddle two chunks: Next copies the unread tail of the chunk held into the room kept
// in front of the next one, so the consumer sees the tail and the new bytes as one run. The room
// holds `longest` bytes (the longest record the consumer asks for whole); only what a straddling
// record uses of it is ever touched.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "WinTypes.h"

class CFileReadAhead {
public:
    CFileReadAhead() = default;
    ~CFileReadAhead();
    CFileReadAhead(const CFileReadAhead&) = delete;
    CFileReadAhead& operator=(const CFileReadAhead&) = delete;

    // Reading from `offset` of the open file `fd` (which stays open until Stop) in chunks of
    // `chunk` bytes, on `threads` threads (1 to kMaxThreads). FALSE when the buffers or the threads
    // cannot be had: nothing was read then.
    BOOL Start(int fd, uint64_t offset, size_t chunk, size_t longest, int threads = 1);
    // Gives back the chunk held and takes the next one, behind the `tailBytes` bytes at `tail` (the
    // held chunk's unread end, at most `longest`): the run starts at *run and holds *held bytes. At
    // the end of the file the run is the tail alone, where it was (*end set). FALSE on a read error.
    BOOL Next(const BYTE* tail, size_t tailBytes, const BYTE** run, size_t* held, bool* end);
    // Ends the thread; Start may begin again.
    void Stop();
    bool IsRunning() const { return m_Threads[0].joinable(); }

    static constexpr int kMaxThreads = 2;

private:
    struct CHUNK {
        BYTE* Data = nullptr;  // `longest` bytes of room in front of it
        size_t Bytes = 0;
        bool End = false;
        bool Failed = false;
        uint64_t Filled = 0;  // under m_Mutex: 1 + the number of the chunk it holds, 0 while empty
    };
    static constexpr int kMaxChunks = kMaxThreads + 1;
    // Thread `first` fills chunks first, first + threads, ...
    void Run(int first, int threads);
    // Reads chunk `n` into its place; true when it was the file's last.
    bool Fill(uint64_t n);

    int m_File = -1;
    uint64_t m_Offset = 0;  // where chunk 0 starts
    size_t m_ChunkBytes = 0;
    size_t m_Longest = 0;
    int m_ChunkCount = 0;
    // The first kHeapChunks chunks, and the others'.
    static constexpr int kHeapChunks = 2;
    std::unique_ptr<BYTE[]> m_Memory;
    BYTE* m_Extra = nullptr;
    size_t m_ExtraBytes = 0;
    CHUNK m_Chunks[kMaxChunks];
    // Under m_Mutex: chunks given back, counted from Start.
    uint64_t m_Released = 0;
    uint64_t m_Taken = 0;  // the consumer's: chunks it took, the one held included
    bool m_AtEnd = false;  // the consumer's: the chunk it took last was the file's last
    bool m_Stopping = false;
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    std::thread m_Threads[kMaxThreads];
};
