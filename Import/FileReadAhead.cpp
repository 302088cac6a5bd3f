#include "FileReadAhead.h"

#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <system_error>

BOOL CFileReadAhead::Start(int fd, uint64_t offset, size_t chunk, size_t longest, int threads)
{
    Stop();
    if (fd < 0 || chunk == 0 || threads < 1 || threads > kMaxThreads)
        return FALSE;
    const size_t each = longest + chunk;
    const int chunks = threads + 1;
    if (!m_Memory || m_ChunkBytes != chunk || m_Longest != longest) {
        // Left uninitialised: pages of the room that no straddling record reaches stay out of memory.
        m_Memory.reset();
        m_Memory.reset(new (std::nothrow) BYTE[each * kHeapChunks]);
        if (!m_Memory)
            return FALSE;
    }
    // The chunks past the first two are mapped from the system and given back when fewer will do: a
    // load's first pass reads on more threads than its second, whose peak is the load's.
    const size_t extra = chunks > kHeapChunks ? each * static_cast<size_t>(chunks - kHeapChunks) : 0;
    if (m_Extra != nullptr && m_ExtraBytes != extra) {
        munmap(m_Extra, m_ExtraBytes);
        m_Extra = nullptr;
        m_ExtraBytes = 0;
    }
    if (extra != 0 && m_Extra == nullptr) {
        void* mapped = mmap(nullptr, extra, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED)
            return FALSE;
        m_Extra = static_cast<BYTE*>(mapped);
        m_ExtraBytes = extra;
    }
    m_File = fd;
    m_Offset = offset;
    m_ChunkBytes = chunk;
    m_Longest = longest;
    m_ChunkCount = chunks;
    for (int i = 0; i < chunks; ++i) {
        BYTE* place = i < kHeapChunks ? m_Memory.get() + i * each : m_Extra + (i - kHeapChunks) * each;
        m_Chunks[i] = CHUNK{place + longest, 0, false, false, 0};
    }
    m_Released = m_Taken = 0;
    m_AtEnd = false;
    m_Stopping = false;
    for (int i = 0; i < threads; ++i) {
        try {
            m_Threads[i] = std::thread(&CFileReadAhead::Run, this, i, threads);
        } catch (const std::system_error&) {
            // The chunks are numbered for all the threads: the ones started end unused.
            Stop();
            return FALSE;
        }
    }
    return TRUE;
}

CFileReadAhead::~CFileReadAhead()
{
    Stop();
    if (m_Extra != nullptr)
        munmap(m_Extra, m_ExtraBytes);
}

void CFileReadAhead::Stop()
{
    if (!m_Threads[0].joinable())
        return;
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        m_Stopping = true;
        m_Changed.notify_all();
    }
    for (std::thread& thread : m_Threads) {
        if (thread.joinable())
            thread.join();
    }
}

bool CFileReadAhead::Fill(uint64_t n)
{
    CHUNK& chunk = m_Chunks[n % static_cast<uint64_t>(m_ChunkCount)];
    chunk.Bytes = 0;
    chunk.End = chunk.Failed = false;
    uint64_t offset = m_Offset + n * m_ChunkBytes;
    // Whole chunks: a record of up to `longest` bytes then spans as few of them as it can.
    while (chunk.Bytes < m_ChunkBytes) {
        const ssize_t got =
            pread(m_File, chunk.Data + chunk.Bytes, m_ChunkBytes - chunk.Bytes, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            chunk.End = got == 0;
            chunk.Failed = got < 0;
            break;
        }
        chunk.Bytes += static_cast<size_t>(got);
        offset += static_cast<uint64_t>(got);
    }
    return chunk.End || chunk.Failed;
}

void CFileReadAhead::Run(int first, int threads)
{
    pthread_setname_np(pthread_self(), "file read-ahead");
    const auto chunks = static_cast<uint64_t>(m_ChunkCount);
    for (auto n = static_cast<uint64_t>(first);; n += static_cast<uint64_t>(threads)) {
        {
            std::unique_lock<std::mutex> lock(m_Mutex);
            // The chunk's turn comes when the consumer gave back the one before it in the same place.
            m_Changed.wait(lock, [&] { return m_Stopping || n < m_Released + chunks; });
            if (m_Stopping)
                return;
        }
        const bool last = Fill(n);
        {
            std::lock_guard<std::mutex> guard(m_Mutex);
            m_Chunks[n % chunks].Filled = n + 1;
            m_Changed.notify_all();
        }
        if (last)
            return;
    }
}

BOOL CFileReadAhead::Next(const BYTE* tail, size_t tailBytes, const BYTE** run, size_t* held, bool* end)
{
    *run = tail;
    *held = tailBytes;
    *end = false;
    if (m_AtEnd) {
        // The threads have ended: the tail stays where it is, in the chunk still held.
        *end = true;
        return TRUE;
    }
    CHUNK& chunk = m_Chunks[m_Taken % static_cast<uint64_t>(m_ChunkCount)];
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Changed.wait(lock, [&] { return chunk.Filled == m_Taken + 1 || m_Stopping; });
        if (chunk.Filled != m_Taken + 1)
            return FALSE;
    }
    if (chunk.Failed || tailBytes > m_Longest)
        return FALSE;
    m_AtEnd = chunk.End;
    if (chunk.Bytes == 0) {
        *end = true;
        return TRUE;
    }
    BYTE* joined = chunk.Data - tailBytes;
    if (tailBytes > 0)
        std::memmove(joined, tail, tailBytes);
    *run = joined;
    *held = tailBytes + chunk.Bytes;
    // The chunk held before is free for the threads now that its tail was copied out.
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        if (m_Taken > 0)
            m_Released = m_Taken;
        ++m_Taken;
        m_Changed.notify_all();
    }
    return TRUE;
}
