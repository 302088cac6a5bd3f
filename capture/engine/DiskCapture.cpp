#include "DiskCapture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "FrameCopyTable.h"
#include "Packet.h"
#include "Timing.h"

namespace {
constexpr ULONGLONG kTicksPerSecond = 10000000;
constexpr ULONGLONG kMegabyte = 1048576;
constexpr ULONGLONG kMinimumLimit = CAPTURE_HEADER_SIZE + MAX_FILE_RECORD_SIZE;
constexpr int kYieldEvery = 6;
// An idle disk thread looks at its stop flag at least this often, should a wake ever go astray.
constexpr DWORD kIdleWaitMs = 100;

ULONGLONG PeriodSeconds(DWORD unit, ULONGLONG amount)
{
    static const ULONGLONG kSeconds[] = {2592000, 86400, 3600, 60};
    return unit <= NEW_FILE_MINUTES ? amount * kSeconds[unit] : 0;
}

bool WriteAll(int fd, const void* data, size_t length)
{
    const BYTE* p = static_cast<const BYTE*>(data);
    while (length > 0) {
        const ssize_t n = write(fd, p, length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

bool WriteAt(int fd, const void* data, size_t length, off_t offset)
{
    const BYTE* p = static_cast<const BYTE*>(data);
    while (length > 0) {
        const ssize_t n = pwrite(fd, p, length, offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        offset += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}
}  // namespace

std::string SeriesFileName(const std::string& base, int number)
{
    char suffix[32];
    std::snprintf(suffix, sizeof(suffix), "_%3.3d.zcf", number);
    return base + suffix;
}

CDiskCapture::CDiskCapture()
{
    m_Queue.AllocateBytes(DISK_QUEUE_BYTES);
}

CDiskCapture::~CDiskCapture()
{
    Stop(nullptr);
}

BOOL CDiskCapture::Open(const CAPTURE_FILTER_PROFILE& profile, std::string* errorText)
{
    if (m_Running.load() || IsOpen()) {
        if (errorText != nullptr)
            *errorText = "A capture is already being written to disk.";
        return FALSE;
    }
    const CAPTURE_FILE_OPTIONS& options = profile.CaptureFile;
    if (options.Enabled == 0) {
        if (errorText != nullptr)
            *errorText = "The capture profile does not save to disk.";
        return FALSE;
    }
    Settings s;
    s.Series = options.MultipleFiles != 0;
    s.FileName.assign(options.FileName, strnlen(options.FileName, sizeof(options.FileName)));
    s.Base.assign(options.BaseFileName, strnlen(options.BaseFileName, sizeof(options.BaseFileName)));
    const ULONGLONG amount = std::max<ULONGLONG>(options.NewFileAmount, 1);
    if (!s.Series)
        s.Limit = static_cast<ULONGLONG>(options.SingleLimitMB) * kMegabyte;
    else if (options.NewFileUnit == NEW_FILE_KILOBYTES)
        s.Limit = amount * 1024;
    else if (options.NewFileUnit == NEW_FILE_MEGABYTES)
        s.Limit = amount * kMegabyte;
    else
        s.Limit = static_cast<ULONGLONG>(options.MultipleLimitMB) * kMegabyte;
    s.Limit = std::max(s.Limit, kMinimumLimit);
    s.Period = s.Series ? PeriodSeconds(options.NewFileUnit, amount) : 0;
    // "Keep all files" deletes none.
    s.Keep = options.KeepAll != 0 ? UINT32_MAX : std::max<DWORD>(options.KeepCount, 1);

    const std::string& first = s.Series ? s.Base : s.FileName;
    if (first.empty()) {
        if (errorText != nullptr)
            *errorText = s.Series ? "No base file name is set for the capture files." : "No capture file name is set.";
        return FALSE;
    }
    m_Settings = s;
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        m_ErrorText.clear();
        m_SingleFile.clear();
        // The series goes on where the last capture of this run left it, unless its name changed.
        if (s.Series && s.Base != m_SeriesBase) {
            m_SeriesBase = s.Base;
            m_FileNumber = 0;
            m_SeriesFiles.clear();
            m_FilesDeleted = 0;
        }
    }
    m_Failed = false;
    m_Written = false;
    const bool created = s.Series ? CreateSeriesFile() : CreateFile(s.FileName);
    if (!created) {
        if (errorText != nullptr)
            *errorText = GetErrorText();
        return FALSE;
    }
    return TRUE;
}

bool CDiskCapture::CreateSeriesFile()
{
    std::string path;
    {
        // Only files of this series that this run created are deleted, oldest first, keeping the
        // configured number with the new one.
        std::lock_guard<std::mutex> guard(m_Mutex);
        while (!m_SeriesFiles.empty() && m_SeriesFiles.size() >= m_Settings.Keep) {
            unlink(m_SeriesFiles.front().c_str());
            m_SeriesFiles.erase(m_SeriesFiles.begin());
            ++m_FilesDeleted;
        }
        path = SeriesFileName(m_Settings.Base, ++m_FileNumber);
    }
    return CreateFile(path);
}

bool CDiskCapture::CreateFile(const std::string& path)
{
    struct stat info {};
    if (lstat(path.c_str(), &info) == 0) {
        if (S_ISLNK(info.st_mode)) {
            Fail("Will not write the capture file " + path + " through a symbolic link", 0);
            return false;
        }
        // The file is replaced, never written through: a new inode is created below.
        if (S_ISREG(info.st_mode) && unlink(path.c_str()) != 0) {
            Fail("Could not replace the capture file " + path, errno);
            return false;
        }
    }
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        Fail("Could not create the capture file " + path, errno);
        return false;
    }
    m_File = fd;
    m_Writer.Attach(fd);
    m_Path = path;
    m_FileSize = 0;
    m_FileRecords = 0;
    std::lock_guard<std::mutex> guard(m_Mutex);
    if (m_Settings.Series)
        m_SeriesFiles.push_back(path);
    else
        m_SingleFile = path;
    return true;
}

void CDiskCapture::CloseFile()
{
    if (m_File >= 0) {
        if (!WriteAt(m_File, &m_Header, sizeof(m_Header), 0))
            Fail("Could not write the header of the capture file " + m_Path, errno);
        close(m_File);
        m_File = -1;
    }
}

void CDiskCapture::DiscardUnusedFile()
{
    close(m_File);
    m_File = -1;
    unlink(m_Path.c_str());
    std::lock_guard<std::mutex> guard(m_Mutex);
    if (m_Settings.Series && !m_SeriesFiles.empty() && m_SeriesFiles.back() == m_Path) {
        m_SeriesFiles.pop_back();
        --m_FileNumber;
    } else if (m_SingleFile == m_Path) {
        m_SingleFile.clear();
    }
}

void CDiskCapture::Fail(const std::string& what, int error)
{
    std::string message = what;
    if (error != 0)
        message += std::string(": ") + std::strerror(error);
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        if (!m_ErrorText.empty())
            return;
        m_ErrorText = message;
    }
    // Reported before it is flagged: whoever sees HasFailed also finds the report made (the flag came
    // first, and a test that waited for it sometimes found no report yet).
    if (m_Reporter)
        m_Reporter(message);
    m_Failed = true;
}

std::string CDiskCapture::GetErrorText() const
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    return m_ErrorText;
}

std::vector<std::string> CDiskCapture::GetFiles() const
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    return m_SingleFile.empty() ? m_SeriesFiles : std::vector<std::string>{m_SingleFile};
}

int CDiskCapture::GetFileNumber() const
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    return m_FileNumber;
}

DWORD CDiskCapture::GetFilesDeleted() const
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    return m_FilesDeleted;
}

BOOL CDiskCapture::Start(const CAPTURE_HEADER& captureHeader, const BYTE adapterAddress[6])
{
    if (!IsOpen() || m_Running.load())
        return FALSE;
    m_Header = captureHeader;
    ResetHeaderCounters(&m_Header);
    m_Header.StopTime = m_Header.StartTime;
    m_Header.Duration = 0;
    std::memcpy(m_AdapterAddress, adapterAddress, 6);
    m_StopEvent.Reset();
    m_Stopped = false;
    m_Running = true;
    m_Written = true;
    m_FramesWritten = 0;
    // Nothing of an earlier capture is written into this one's file.
    m_Queue.Clear();
    m_Thread.SetName("capture to disk");
    if (!m_Thread.Start([this](CWorkerThread& thread) { Run(thread); }, THREAD_PRIORITY_ABOVE_NORMAL)) {
        m_Running = false;
        m_Stopped = true;
        return FALSE;
    }
    return TRUE;
}

BOOL CDiskCapture::Queue(const PACKET_RECORD* record, DWORD length)
{
    if (!IsTakingFrames())
        return FALSE;
    CFrameCopyRef queued = CFrameCopyRef::ShareOf(record->FrameCopy);
    if (record->FrameCopy != 0 && !queued)
        return FALSE;
    // The queue takes over the reference, also when it drops the record.
    const BOOL put = m_Queue.Put(length, record);
    queued.Detach();
    return put;
}

BOOL CDiskCapture::Queue(const PACKET_RECORD* record, DWORD length, CQueueBatch& batch, bool inPlace)
{
    if (!IsTakingFrames())
        return FALSE;
    CFrameCopyRef queued = CFrameCopyRef::ShareOf(record->FrameCopy);
    if (record->FrameCopy != 0 && !queued)
        return FALSE;
    if (inPlace)
        batch.AddInPlace(&m_Queue, record, length);
    else
        batch.Add(&m_Queue, record, length);
    queued.Detach();  // the batch's record holds it now
    return TRUE;
}

bool CDiskCapture::WriteHeader()
{
    if (!WriteAll(m_File, &m_Header, sizeof(m_Header))) {
        Fail("Could not write the header of the capture file " + m_Path, errno);
        return false;
    }
    m_FileSize = sizeof(m_Header);
    m_CountedSize = m_FileSize;
    return true;
}

bool CDiskCapture::Flush()
{
    // A long frame may have gone to the file directly, so the counters can wait with nothing buffered.
    if (m_Writer.GetBuffered() == 0 && m_Pending.FramesCounted == 0.0)
        return true;
    if (!m_Writer.Flush()) {
        WriteFailed();
        return false;
    }
    AddHeaderCounters(&m_Header, m_Pending);
    m_FramesWritten.fetch_add(static_cast<ULONGLONG>(m_Pending.FramesCounted), std::memory_order_relaxed);
    ResetHeaderCounters(&m_Pending);
    m_CountedSize = m_FileSize;
    return true;
}

void CDiskCapture::WriteFailed()
{
    const int error = errno;
    ResetHeaderCounters(&m_Pending);
    // A full disk takes part of a write: records of it may have reached the file, the last one
    // perhaps in part. The file gives them back, so that it holds what its header and the count
    // of frames written say.
    [[maybe_unused]] const int cut = ftruncate(m_File, static_cast<off_t>(m_CountedSize));
    Fail("Could not write to the capture file " + m_Path, error);
}

// Appends one record in its file form (see CCaptureFileWriter); a frame too long for the buffer
// follows what is buffered directly.
bool CDiskCapture::Append(const PACKET_RECORD* record, DWORD queueLength, DWORD fileLength)
{
    if (!m_Writer.Append(record, queueLength)) {
        WriteFailed();
        return false;
    }
    m_FileSize += fileLength;
    const ULONGLONG time = record->Timestamp;
    if (m_FileRecords++ == 0)
        m_EarliestFrame = m_LatestFrame = time;
    m_EarliestFrame = std::min(m_EarliestFrame, time);
    m_LatestFrame = std::max(m_LatestFrame, time);
    return true;
}

void CDiskCapture::CloseFileTimes(CAPTURE_HEADER* header, ULONGLONG stopTime) const
{
    // A clock that stepped back during the capture (or a replay's next round) gives frames older
    // than the file's start: the file's times still enclose its frames, start never after stop.
    if (m_FileRecords > 0) {
        header->StartTime = std::min(header->StartTime, m_EarliestFrame);
        stopTime = std::max(stopTime, m_LatestFrame);
    }
    CloseHeaderTimes(header, std::max(stopTime, header->StartTime));
}

bool CDiskCapture::RollOver(ULONGLONG lastFrameTime)
{
    const bool timeUnit = m_Settings.Period != 0;
    const bool periodOver = timeUnit && m_FileSeconds.load() >= m_Settings.Period;
    CloseFileTimes(&m_Header, timeUnit && periodOver ? m_Header.StartTime + m_Settings.Period * kTicksPerSecond - 1
                                                     : lastFrameTime);
    CloseFile();
    if (!CreateSeriesFile())
        return false;
    if (!timeUnit || periodOver)
        m_FileSeconds = 0;
    ResetHeaderCounters(&m_Header);
    m_Header.StartTime = lastFrameTime;
    m_Header.StopTime = lastFrameTime;
    m_Header.Duration = 0;
    return true;
}

void CDiskCapture::Run(CWorkerThread& thread)
{
    alignas(8) BYTE recordBuffer[MAX_PACKET_RECORD_SIZE + 8];
    auto* record = reinterpret_cast<PACKET_RECORD*>(recordBuffer);
    CPacket packet;
    m_Writer.Attach(m_File);
    m_Pending = CAPTURE_HEADER{};
    m_Pending.HeadersOnly = m_Header.HeadersOnly;
    m_FileSeconds = 0;
    ULONGLONG lastFrameTime = m_Header.StartTime;
    bool headerDue = true;
    bool holding = false;   // a record taken from the queue waits for the next file
    DWORD holdingLength = 0;
    CFrameCopyRef heldCopy;  // the queue's reference of the record taken
    DWORD taken = 0;
    bool writing = true;
    bool stopSeen = false;

    while (writing) {
        if (headerDue) {
            if (!WriteHeader())
                break;
            headerDue = false;
        }
        bool rollDue = false;
        for (;;) {
            DWORD length = 0;
            if (!holding) {
                if (!m_Queue.Get(&length, record))
                    break;
                heldCopy = CFrameCopyRef::Adopt(record->FrameCopy);
                holdingLength = length;
                holding = true;
            }
            length = holdingLength;
            const DWORD fileLength = CCaptureFileWriter::FileRecordLength(record, length);
            const bool periodOver = m_Settings.Period != 0 && m_FileSeconds.load() >= m_Settings.Period;
            // A file takes at least one record before it may roll over, so no file is left empty.
            if (m_FileRecords > 0 && (m_FileSize + fileLength > m_Settings.Limit || periodOver)) {
                rollDue = true;
                break;
            }
            if ((!m_Writer.Fits(fileLength) && !Flush()) || !Append(record, length, fileLength)) {
                writing = false;
                break;
            }
            if (packet.Attach(0, record, static_cast<int>(length), 0)) {
                UpdateHeaderCounters(&m_Pending, m_AdapterAddress, &packet);
                m_Pending.FramesCounted += 1.0;
                m_Pending.BytesCounted += record->CapturedLength;
            }
            lastFrameTime = record->Timestamp;
            heldCopy.Reset();
            holding = false;
            if (++taken % kYieldEvery == 0)
                Sleep(0);
        }
        if (!writing)
            break;
        if (rollDue) {
            if (!Flush())
                break;
            // The single file is full: the capture goes on in memory only.
            if (!m_Settings.Series)
                break;
            if (!RollOver(lastFrameTime))
                break;
            headerDue = true;
            continue;
        }
        // Sleeps until frames arrive; the wake count is read before the stop flags, so that the
        // Stop that follows ends the wait.
        const DWORD wakeCount = m_Queue.GetWakeCount();
        if (m_StopEvent.IsSet() || thread.StopRequested()) {
            // The last frames may have arrived, the stop behind them, after the queue was last found
            // empty: they were stored before the capture stopped and go into its file. Nothing is
            // queued after the stop, so one more pass empties the queue.
            if (!stopSeen && !m_Queue.IsEmpty()) {
                stopSeen = true;
                continue;
            }
            break;
        }
        m_Queue.WaitForRecords(kIdleWaitMs, wakeCount);
    }

    // From here on the processing thread queues nothing more; what is left is given back. Records
    // that it had gathered before and hands on after this are dropped by Stop.
    m_Stopped = true;
    heldCopy.Reset();
    m_Queue.Clear();
    if (m_File >= 0 && !HasFailed())
        Flush();
    if (m_Settings.Series)
        CloseFileTimes(&m_Header, lastFrameTime);
}

void CDiskCapture::Stop(const CAPTURE_HEADER* captureHeader)
{
    if (m_Running.load()) {
        m_StopEvent.Set();
        m_Thread.RequestStop();
        m_Queue.Wake();
        WaitForThreadPumping(m_Thread);
        m_Running = false;
    }
    m_Stopped = true;
    // The processing thread may have handed on records it gathered before the disk thread ended
    // (a single file that filled): they belong to no file, and never to the next capture's.
    m_Queue.Clear();
    if (m_File < 0)
        return;
    if (!m_Written) {
        DiscardUnusedFile();
        return;
    }
    if (!m_Settings.Series && captureHeader != nullptr) {
        // The single file ends with the capture's own header, also when it filled before the capture
        // ended; a file whose writing failed counts only the frames that reached it.
        CAPTURE_HEADER fileHeader = *captureHeader;
        if (HasFailed()) {
            ResetHeaderCounters(&fileHeader);
            AddHeaderCounters(&fileHeader, m_Header);
        }
        // The capture's own times, unless a clock that stepped back made them contradict each other.
        if (fileHeader.StopTime < fileHeader.StartTime)
            CloseFileTimes(&fileHeader, fileHeader.StopTime);
        m_Header = fileHeader;
    }
    CloseFile();
}
