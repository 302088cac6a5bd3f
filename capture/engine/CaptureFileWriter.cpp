#include "CaptureFileWriter.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "FrameCopyTable.h"

CCaptureFileWriter::CCaptureFileWriter(DWORD bufferSize) : m_Buffer(bufferSize < MAX_PACKET_RECORD_SIZE ? MAX_PACKET_RECORD_SIZE : bufferSize)
{
}

DWORD CCaptureFileWriter::FileRecordLength(const PACKET_RECORD* record, DWORD storedLength)
{
    return record->FrameCopy != 0 ? record->CapturedLength + PACKET_RECORD_OVERHEAD : storedLength;
}

void CCaptureFileWriter::Attach(int fd)
{
    m_File = fd;
    m_Buffered = 0;
}

bool CCaptureFileWriter::WriteAll(const void* data, size_t length)
{
    const BYTE* p = static_cast<const BYTE*>(data);
    while (length > 0) {
        const ssize_t n = write(m_File, p, length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        p += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

bool CCaptureFileWriter::Flush()
{
    if (m_Buffered == 0)
        return true;
    const bool written = WriteAll(m_Buffer.data(), m_Buffered);
    m_Buffered = 0;
    return written;
}

bool CCaptureFileWriter::WriteRaw(const void* data, size_t length)
{
    return Flush() && WriteAll(data, length);
}

bool CCaptureFileWriter::Append(const PACKET_RECORD* record, DWORD storedLength)
{
    PACKET_RECORD head = *record;
    head.FrameCopy = 0;
    const DWORD fileLength = FileRecordLength(record, storedLength);
    if (record->FrameCopy == 0) {
        if (!Fits(fileLength) && !Flush())
            return false;
        BYTE* out = m_Buffer.data() + m_Buffered;
        std::memcpy(out, &head, sizeof(head));
        std::memcpy(out + sizeof(head), record->InlineFrame(), storedLength - sizeof(head));
        m_Buffered += fileLength;
        return true;
    }
    DWORD copyLength = 0;
    const BYTE* frame = CFrameCopyTable::Instance().Data(record->FrameCopy, &copyLength);
    if (frame == nullptr || copyLength < record->CapturedLength) {
        errno = EINVAL;
        return false;
    }
    BYTE lead[PACKET_RECORD_OVERHEAD];
    std::memcpy(lead, &head, sizeof(head));
    lead[sizeof(head)] = record->InlineFrame()[0];
    if (Fits(fileLength)) {
        BYTE* out = m_Buffer.data() + m_Buffered;
        std::memcpy(out, lead, sizeof(lead));
        std::memcpy(out + sizeof(lead), frame, record->CapturedLength);
        m_Buffered += fileLength;
        return true;
    }
    // Too long for what is left of the buffer: a frame longer than the whole buffer never goes
    // through it (it would overrun it), it follows the buffered records directly.
    if (!Flush())
        return false;
    if (fileLength <= m_Buffer.size())
        return Append(record, storedLength);
    return WriteAll(lead, sizeof(lead)) && WriteAll(frame, record->CapturedLength);
}
