#include "FileReadAhead.h"

#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <system_error>

BOOL CFileReadAhead::Start(int fd, uint64_t offset, size_t chunk, size_t longest)
{
    Stop();
    if (fd < 0 || chunk == 0)
        return FALSE;
    const size_t each = longest + chunk;
    if (!m_Memory || m_ChunkBytes != chunk || m_Longest != longest) {
        // Left uninitialised: pages of the room that no straddling record reaches stay out of memory.
        m_Memory.reset(new (std::nothrow) BYTE[each * kChunks]);
        if (!m_Memory)
            return FALSE;
    }
    m_File = fd;
    m_Offset = offset;
    m_ChunkBytes = chunk;
    m_Longest = longest;
    for (int i = 0; i < kChunks; ++i)
        m_Chunks[i] = CHUNK{m_Memory.get() + i * each + longest, 0, false, false};
    m_Filled = m_Released = m_Taken = 0;
    m_AtEnd = false;
    m_Stopping = false;
    try {
        m_Thread = std::thread(&CFileReadAhead::Run, this);
    } catch (const std::system_error&) {
        return FALSE;
    }
    return TRUE;
}

void CFileReadAhead::Stop()
{
    if (!m_Thread.joinable())
        return;
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        m_Stopping = true;
        m_Changed.notify_all();
    }
    m_Thread.join();
}

void CFileReadAhead::Run()
{
    pthread_setname_np(pthread_self(), "file read-ahead");
    for (uint64_t n = 0;; ++n) {
        {
            std::unique_lock<std::mutex> lock(m_Mutex);
            // The chunk's turn comes when the consumer gave back the one before it in the same place.
            m_Changed.wait(lock, [&] { return m_Stopping || n < m_Released + kChunks; });
            if (m_Stopping)
                return;
        }
        CHUNK& chunk = m_Chunks[n % kChunks];
        chunk.Bytes = 0;
        chunk.End = chunk.Failed = false;
        // Whole chunks: a record of up to `longest` bytes then spans at most two of them.
        while (chunk.Bytes < m_ChunkBytes) {
            const ssize_t got = pread(m_File, chunk.Data + chunk.Bytes, m_ChunkBytes - chunk.Bytes,
                                      static_cast<off_t>(m_Offset));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0) {
                chunk.End = got == 0;
                chunk.Failed = got < 0;
                break;
            }
            chunk.Bytes += static_cast<size_t>(got);
            m_Offset += static_cast<uint64_t>(got);
        }
        const bool last = chunk.End || chunk.Failed;
        {
            std::lock_guard<std::mutex> guard(m_Mutex);
            m_Filled = n + 1;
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
        // The thread has ended: the tail stays where it is, in the chunk still held.
        *end = true;
        return TRUE;
    }
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Changed.wait(lock, [&] { return m_Filled > m_Taken || m_Stopping; });
        if (m_Filled <= m_Taken)
            return FALSE;
    }
    CHUNK& chunk = m_Chunks[m_Taken % kChunks];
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
    // The chunk held before is free for the thread now that its tail was copied out.
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        if (m_Taken > 0)
            m_Released = m_Taken;
        ++m_Taken;
        m_Changed.notify_all();
    }
    return TRUE;
}
