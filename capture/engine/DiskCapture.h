#pragma once
// Capture to disk: a thread that takes copies of the stored frames from the disk queue and writes
// them, through an 8192-byte buffer, into one .zcf file or a rolling series "<base>_NNN.zcf" that
// keeps the configured number of files. A file is the 824-byte capture header followed by the records.
//
// Deliberate differences from the first design of this writer:
//  - the frame that makes a series roll over is written into the new file, not lost;
//  - limits are computed in 64 bits and never below one header and one record, and a file always
//    takes at least one record before it may roll over;
//  - the numbers of a series run on from one capture to the next of the same run of the program, as
//    does the count of files deleted, and only files of the series that this run created are deleted
//    (a capture under another base name begins a series of its own at 001);
//  - whatever a capture queued for the disk and the disk did not take is dropped when that capture's
//    writing ends: no frame of one capture reaches the file of the next;
//  - files are created afresh (O_CREAT | O_EXCL | O_NOFOLLOW, mode 0600): an existing regular file of
//    the same name is replaced, a symbolic link is refused;
//  - a failed write ends writing to disk and is reported; a frame counts in a file's header only
//    once its bytes have reached the file, and what a failed write left of its records in the file
//    (a full disk takes part of a write) is cut off again, so the file holds what it counts;
//  - a file's start and stop enclose its frames' times, also when the clock stepped back during the
//    capture (a series file started at the last frame of the one before would end before it began).
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "CaptureFileWriter.h"
#include "CaptureFilterProfile.h"
#include "CaptureHeader.h"
#include "Event.h"
#include "PacketDriver.h"
#include "PacketRecord.h"
#include "QueueArray.h"
#include "QueueBatch.h"
#include "WinTypes.h"
#include "WorkerThread.h"

// The disk queue holds a kernel ring's worth of stored frames, so that a burst the ring took in
// reaches the file whole while the disk catches up.
constexpr ULONGLONG DISK_QUEUE_BYTES = DRIVER_MIN_KERNEL_BUFFER_BYTES;
constexpr DWORD DISK_WRITE_BUFFER_SIZE = 8192;
// The largest record a file holds: 57 bytes of the record and the whole frame after them.
constexpr DWORD MAX_FILE_RECORD_SIZE = CAPTURE_SNAPSHOT_LENGTH + PACKET_RECORD_OVERHEAD;

// The name of file `number` of a series: "%s_%3.3d.zcf".
std::string SeriesFileName(const std::string& base, int number);

class CDiskCapture {
public:
    // Told once, on the disk thread, when writing to disk ends on an error.
    using ErrorReporter = std::function<void(const std::string& message)>;

    CDiskCapture();
    ~CDiskCapture();
    CDiskCapture(const CDiskCapture&) = delete;
    CDiskCapture& operator=(const CDiskCapture&) = delete;

    void SetErrorReporter(ErrorReporter reporter) { m_Reporter = std::move(reporter); }

    // Creates the first file of a capture from the profile's disk settings: the single file, or file 001
    // of the series. FALSE with a message when the profile does not save to disk or the file cannot be
    // created. Called while no disk thread runs.
    BOOL Open(const CAPTURE_FILTER_PROFILE& profile, std::string* errorText);
    BOOL IsOpen() const { return m_File >= 0; }

    // Starts the disk thread; the first file's header is a copy of the capture header with its
    // counters cleared. FALSE when no file is open or the thread already runs.
    BOOL Start(const CAPTURE_HEADER& captureHeader, const BYTE adapterAddress[6]);
    // Queues a copy of a stored record for the disk thread, with a reference of its own to a long
    // frame's copy. FALSE when the disk thread does not take frames (not running, or it has ended).
    BOOL Queue(const PACKET_RECORD* record, DWORD length);
    // The same, gathered into the caller's batch for the disk queue (put when the caller flushes it);
    // inPlace: the record stays where it is until then (CQueueBatch::AddInPlace).
    BOOL Queue(const PACKET_RECORD* record, DWORD length, CQueueBatch& batch, bool inPlace = false);
    BOOL IsTakingFrames() const { return m_Running.load() && !m_Stopped.load() && !m_Failed.load(); }
    // Ends the disk thread and closes the file; a file that no capture wrote (its capture did not
    // start) is removed again. A single file ends with the capture's own header,
    // counters, times and duration included, also when it filled before the capture ended; only a
    // file whose writing failed keeps the counters of the frames it holds. Waits for the thread: the
    // caller must hold no lock that the disk thread takes.
    void Stop(const CAPTURE_HEADER* captureHeader);

    // One second passed (the engine's one-second timer).
    void TickSecond() { m_FileSeconds.fetch_add(1, std::memory_order_relaxed); }

    BOOL HasFailed() const { return m_Failed.load(); }
    std::string GetErrorText() const;
    // Paths of the files written that are kept, oldest first: the series' files that this run created
    // and has not deleted, or the capture's single file.
    std::vector<std::string> GetFiles() const;
    // The number of the last file of the series (0 before the first), and how many of its files were
    // deleted; both run on across the captures of one run.
    int GetFileNumber() const;
    DWORD GetFilesDeleted() const;
    ULONGLONG GetFramesWritten() const { return m_FramesWritten.load(); }
    CQueue& GetQueue() { return m_Queue; }

private:
    struct Settings {
        bool Series = false;
        ULONGLONG Limit = 0;       // bytes a file may hold
        ULONGLONG Period = 0;      // seconds a series file covers; 0 with a size unit
        DWORD Keep = 1;
        std::string FileName;      // the single file
        std::string Base;          // the series' base name
    };

    void Run(CWorkerThread& thread);
    bool CreateFile(const std::string& path);
    // Creates the next file of the series, deleting its oldest files beyond the number kept first.
    bool CreateSeriesFile();
    void CloseFile();
    // Removes the file just created for a capture that never started, and its place in the series.
    void DiscardUnusedFile();
    bool WriteHeader();
    bool Flush();
    bool Append(const PACKET_RECORD* record, DWORD queueLength, DWORD fileLength);
    // A write failed: the file is cut back to the records its header counts, and writing ends.
    void WriteFailed();
    // The stop time and duration of the file's header from the stop time its closing gives; the
    // start and stop move out to the file's earliest and latest frames where these lie outside.
    void CloseFileTimes(CAPTURE_HEADER* header, ULONGLONG stopTime) const;
    bool RollOver(ULONGLONG lastFrameTime);
    void Fail(const std::string& what, int error);

    Settings m_Settings;
    CQueue m_Queue;
    CWorkerThread m_Thread;
    CEvent m_StopEvent{true, false};
    std::atomic<bool> m_Running{false};
    bool m_Written = false;         // a disk thread has run on the open file
    std::atomic<bool> m_Stopped{true};
    std::atomic<bool> m_Failed{false};
    std::atomic<ULONGLONG> m_FileSeconds{0};
    std::atomic<ULONGLONG> m_FramesWritten{0};
    ErrorReporter m_Reporter;

    // Owned by the disk thread while it runs.
    int m_File = -1;
    std::string m_Path;
    CAPTURE_HEADER m_Header{};
    CAPTURE_HEADER m_Pending{};     // counters of buffered frames not yet in the file
    BYTE m_AdapterAddress[6] = {};
    CCaptureFileWriter m_Writer{DISK_WRITE_BUFFER_SIZE};
    ULONGLONG m_FileSize = 0;       // bytes written and buffered
    ULONGLONG m_CountedSize = 0;    // bytes of the file that its header's counters cover
    ULONGLONG m_FileRecords = 0;
    ULONGLONG m_EarliestFrame = 0;  // the times of the file's frames, once it has one
    ULONGLONG m_LatestFrame = 0;

    mutable std::mutex m_Mutex;     // guards the ones below
    std::string m_ErrorText;
    std::string m_SingleFile;       // the single file of the capture, "" for a series
    // The series of this run: its base name, the number of its last file, the files it created that
    // are still there (oldest first) and the count of those it deleted. Kept from one capture to the next.
    std::string m_SeriesBase;
    int m_FileNumber = 0;
    std::vector<std::string> m_SeriesFiles;
    DWORD m_FilesDeleted = 0;
};
