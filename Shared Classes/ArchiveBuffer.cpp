#include "ArchiveBuffer.h"

#include <algorithm>
#include <cstring>

int64_t CArchiveBuffer::Refill(IArchiveSource& archive)
{
    int64_t got;
    try {
        got = archive.Read(m_Block, BLOCK_SIZE);
    } catch (...) {
        got = -1;
    }
    m_ReadOffset = 0;
    // A source that claims more than it was asked for is treated as failed, never trusted.
    if (got < 0 || got > BLOCK_SIZE) {
        m_Left = 0;
        return -1;
    }
    m_Left = static_cast<uint32_t>(got);
    return got;
}

int CArchiveBuffer::Read(IArchiveSource& archive, uint32_t n, void* destination, BOOL& restart)
{
    if (restart) {
        restart = FALSE;
        const int64_t got = Refill(archive);
        if (got < 0)
            return -1;
        if (got == 0)
            return 0;
    }
    if (m_Left == 0)
        return 0;
    auto* out = static_cast<BYTE*>(destination);
    for (;;) {
        const uint32_t copied = std::min(n, m_Left);
        std::memcpy(out, m_Block + m_ReadOffset, copied);
        if (n < m_Left) {
            m_ReadOffset += n;
            m_Left -= n;
            return 1;
        }
        const uint32_t leftBefore = m_Left;
        const int64_t got = Refill(archive);
        if (got < 0)
            return -1;
        if (got == 0 && n > leftBefore)
            return 0;
        out += copied;
        if (copied == n)
            return 1;
        n -= copied;
    }
}

uint64_t CArchiveBuffer::GetPosition(const IArchiveSource& archive) const
{
    return archive.GetPosition() - m_Left;
}
