#include "PlainCaptureReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "CaptureFileReader.h"
#include "RegularFile.h"

CPlainCaptureReader::CPlainCaptureReader(size_t longest)
    : m_Longest(longest < PLAIN_CAPTURE_LONGEST_RUN ? longest : PLAIN_CAPTURE_LONGEST_RUN)
{
}

CPlainCaptureReader::~CPlainCaptureReader()
{
    CloseFile();
}

bool CPlainCaptureReader::OpenFile(const char* path, void* head, size_t headBytes)
{
    if (m_File >= 0 || path == nullptr)
        return false;
    const REGULAR_FILE file = OpenRegularFile(path);
    const int fd = file.Fd;
    if (fd < 0)
        return false;
    struct stat info {};
    if (fstat(fd, &info) != 0 ||
        pread(fd, head, headBytes, 0) != static_cast<ssize_t>(headBytes)) {
        close(fd);
        return false;
    }
    m_Buffer.reset(new (std::nothrow) BYTE[kBufferBytes]);
    if (!m_Buffer) {
        close(fd);
        return false;
    }
    m_File = fd;
    m_Size = static_cast<ULONGLONG>(info.st_size);
    return true;
}

void CPlainCaptureReader::CloseFile()
{
    m_Ahead.Stop();
    if (m_File >= 0)
        close(m_File);
    m_File = -1;
    m_Buffer.reset();
    m_ReadAhead = false;
}

BOOL CPlainCaptureReader::StartAt(ULONGLONG firstRecord)
{
    m_FirstRecord = firstRecord;
    return Rewind();
}

BOOL CPlainCaptureReader::Rewind()
{
    m_Ahead.Stop();
    if (m_File < 0 || lseek(m_File, static_cast<off_t>(m_FirstRecord), SEEK_SET) < 0)
        return FALSE;
    m_Offset = m_FirstRecord;
    m_Data = m_Buffer.get();
    m_Read = m_Held = 0;
    m_Asked = 0;
    OnRewind();
    if (m_ReadAhead && !m_Ahead.Start(m_File, m_FirstRecord, PLAIN_CAPTURE_LONGEST_RUN, m_Longest, m_AheadThreads))
        m_ReadAhead = false;
    return TRUE;
}

BOOL CPlainCaptureReader::ReadAhead(int threads)
{
    if (m_File < 0 || threads < 1 || threads > CFileReadAhead::kMaxThreads)
        return FALSE;
    if (m_ReadAhead) {
        m_AheadThreads = threads;
        return TRUE;
    }
    // Before the first record only, where the threads start reading.
    if (Position() != m_FirstRecord)
        return FALSE;
    m_AheadThreads = threads;
    m_ReadAhead = true;
    return Rewind() && m_ReadAhead ? TRUE : FALSE;
}

bool CPlainCaptureReader::Fill(size_t bytes)
{
    if (m_Held - m_Read >= bytes)
        return true;
    if (m_ReadAhead) {
        while (m_Held - m_Read < bytes) {
            const BYTE* run = nullptr;
            size_t held = 0;
            bool end = false;
            if (!m_Ahead.Next(m_Data + m_Read, m_Held - m_Read, &run, &held, &end))
                return false;
            m_Offset += m_Read;
            m_Data = run;
            m_Held = held;
            m_Read = 0;
            m_Asked = 0;
            if (end)
                break;
        }
        AskAhead();
        return true;
    }
    // The unread tail moves to the front; a record never straddles more than one refill.
    std::memmove(m_Buffer.get(), m_Data + m_Read, m_Held - m_Read);
    m_Offset += m_Read;
    m_Held -= m_Read;
    m_Read = 0;
    m_Asked = 0;
    m_Data = m_Buffer.get();
    while (m_Held < bytes) {
        const ssize_t n = read(m_File, m_Buffer.get() + m_Held, kBufferBytes - m_Held);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        m_Held += static_cast<size_t>(n);
    }
    return true;
}

PcapReadResult CPlainCaptureReader::SkimPcapRecord(PCAP_RECORD_FACTS* facts)
{
    if (m_File < 0)
        return PCAP_FAILED;
    const BYTE* frame = nullptr;
    DWORD wire = 0;
    return Next(&frame, facts, &wire);
}

PcapReadResult CPlainCaptureReader::ReadPcapRecord(PACKET_RECORD* record)
{
    if (m_File < 0)
        return PCAP_FAILED;
    const BYTE* frame = nullptr;
    PCAP_RECORD_FACTS facts{};
    DWORD wire = 0;
    const PcapReadResult result = Next(&frame, &facts, &wire);
    if (result != PCAP_RECORD)
        return result;
    return FillCaptureRecord(facts.Timestamp, frame, facts.CapturedLength, wire, record) ? PCAP_RECORD : PCAP_FAILED;
}
