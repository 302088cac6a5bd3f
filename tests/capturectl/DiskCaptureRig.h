#pragma once
// A capture to disk run on the calling thread: the processor with a disk writer and a store, fed
// frame by frame, and the profiles of a single file and of a series of files.
#include <cstdio>
#include <string>

#include "CaptureProcessor.h"
#include "CaptureTestSupport.h"
#include "DiskCapture.h"
#include "PacketArray.h"

namespace capture_test {

inline CAPTURE_FILTER_PROFILE SingleFileProfile(const std::string& path, DWORD limitMB = 10)
{
    CAPTURE_FILTER_PROFILE profile = OpenProfile();
    profile.CaptureFile.Enabled = 1;
    profile.CaptureFile.MultipleFiles = 0;
    profile.CaptureFile.SingleLimitMB = limitMB;
    std::snprintf(profile.CaptureFile.FileName, sizeof(profile.CaptureFile.FileName), "%s", path.c_str());
    return profile;
}

inline CAPTURE_FILTER_PROFILE SeriesProfile(const std::string& base, DWORD unit, DWORD amount, DWORD keep)
{
    CAPTURE_FILTER_PROFILE profile = OpenProfile();
    profile.CaptureFile.Enabled = 1;
    profile.CaptureFile.MultipleFiles = 1;
    profile.CaptureFile.NewFileUnit = unit;
    profile.CaptureFile.NewFileAmount = amount;
    profile.CaptureFile.MultipleLimitMB = 10;
    profile.CaptureFile.KeepCount = keep;
    std::snprintf(profile.CaptureFile.BaseFileName, sizeof(profile.CaptureFile.BaseFileName), "%s", base.c_str());
    return profile;
}

class DiskRig {
public:
    static constexpr ULONGLONG kStart = 0x01D9000000000000ULL;

    explicit DiskRig(const CAPTURE_FILTER_PROFILE& profile, DWORD storeKB = 1024)
        : store(storeKB, FALSE, 0), processor(lock, nullptr, nullptr)
    {
        processor.SetClock([this] { return clock; });
        processor.SetAdapterAddress(kAdapter);
        processor.SetDocument(&document);
        processor.SetDiskCapture(&disk);
        processor.SetCaptureProfile(&profile);
    }
    // `captureKB` is the buffer the capture says it has (its files' headers keep it); 0 takes the
    // store's own size.
    bool Start(DWORD captureKB = 0)
    {
        std::string error;
        return processor.OpenDiskCapture(&error) &&
               processor.StartCapture(captureKB != 0 ? captureKB : store.GetBlockSize() / 1024 - 4, &store);
    }
    void Feed(const Bytes& frame, ULONGLONG timestamp)
    {
        QueuedRecord queued(frame, timestamp);
        processor.ProcessFrame(queued.Record(), queued.Length());
    }
    // Stops the capture and lets the document take what it was sent; true when the files were
    // written without a failure.
    bool Stop()
    {
        processor.StopCapture();
        document.DrainQueue();
        return !disk.HasFailed();
    }
    ULONGLONG clock = kStart;
    CCriticalSection lock;
    CPacketArray store;
    CDiskCapture disk;
    RecordingDocument document;
    CCaptureProcessor processor;
};

}  // namespace capture_test
