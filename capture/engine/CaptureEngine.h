#pragma once
// The capture and statistics engine: the one object that owns what runs while a network adapter is
// open. It opens and closes the adapter, starts and stops the receive, processing and timer threads,
// holds the engine's locks, the table sets the documents hand over and the copies of the profiles,
// and hands each frame to the components that count, track and capture it:
//
//   receive thread:    source -> CNdisAdapter (record) -> CNetworkIntake (statistics lock) -> frame queue
//   processing thread: frame queue -> CCaptureProcessor (processing lock) -> pairs, TCP, capture, disk
//   timer thread:      CEngineTimerWork (statistics lock, timer lock) -> view timers
//
// Lock order, wherever more than one is held: statistics lock, timer lock, processing lock, then a
// capture document's own lock; released in reverse. No engine lock is held while a thread is waited for.
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "ActivityLog.h"
#include "CaptureFilterProfile.h"
#include "CaptureProcessor.h"
#include "CaptureState.h"
#include "CriticalSection.h"
#include "DashboardCounters.h"
#include "DashboardSettings.h"
#include "DiskCapture.h"
#include "DocumentStatistics.h"
#include "EngineClock.h"
#include "EngineHooks.h"
#include "EngineProcessingStatistics.h"
#include "EngineTimer.h"
#include "EngineTimerWork.h"
#include "HashTable.h"
#include "MinuteSamples.h"
#include "NdisAdapter.h"
#include "NetworkIntake.h"
#include "NetworkNamesService.h"
#include "PacketDriver.h"
#include "PacketSource.h"
#include "ProcessingThread.h"
#include "QueueArray.h"
#include "ReceivePath.h"
#include "StatisticsFilter.h"
#include "StatisticsFilterRules.h"
#include "StatisticsTableSet.h"

class CPacket;
class CPacketArray;
class CPortDefinitions;

// The frame queue holds at least what the kernel's ring holds (a record takes no more bytes than
// the kernel's slot of the same frame), so a ring emptied in one burst never overflows it; with a
// source whose ring is larger the queue grows to match it when the adapter opens.
constexpr ULONGLONG FRAME_QUEUE_BYTES = DRIVER_MIN_KERNEL_BUFFER_BYTES;
// The frames the queue holds before the receive thread wakes a waiting processing thread. Fewer
// than that wait up to FRAME_QUEUE_WAKE_MS: a wake-up costs both threads far more than the counting
// of a frame, and waking it at the end of every read (a hundred times a second at 0.2 M frames/s)
// cost the receive thread about a fifth of its time. Statistics are shown once a second, so a
// frame that waits 50 ms for its processing changes nothing anyone sees.
constexpr DWORD FRAME_QUEUE_WAKE_RECORDS = 8192;
// Fewer frames wait at most about this long: the receive thread, at the end of a read, wakes a
// waiting processing thread when it has not done so for this long. Frames of a read that ends sooner
// after such a wake are found by the processing thread, which looks by itself a while after taking
// frames; a quiet engine's processing thread sleeps until woken.
constexpr DWORD FRAME_QUEUE_WAKE_MS = 50;

// Every frame the engine received or was offered and did not carry through, by where it was lost;
// the figures the program shows beside its statistics so that they can be trusted.
struct ENGINE_LOSSES {
    ULONGLONG KernelDropped = 0;     // the kernel's ring was full (as of the last second)
    ULONGLONG InterfaceDropped = 0;  // the interface or its driver dropped them
    ULONGLONG FrameQueueLost = 0;    // counted by the statistics, dropped before the processing step
    ULONGLONG DocumentQueueLost = 0; // stored, dropped before the capture document's statistics
    ULONGLONG DiskQueueLost = 0;     // stored, dropped before the disk thread wrote them
};

using PacketSourceFactory = std::function<std::unique_ptr<IPacketSource>()>;
using CapabilityReader = std::function<BOOL(ULONGLONG*)>;

// The live source over libpcap: the engine's source unless another factory is set.
std::unique_ptr<IPacketSource> MakeLivePacketSource();

class CCaptureEngine : private IFrameIntake, private IProcessingStep {
public:
    CCaptureEngine();
    virtual ~CCaptureEngine();
    CCaptureEngine(const CCaptureEngine&) = delete;
    CCaptureEngine& operator=(const CCaptureEngine&) = delete;

    // Overridden by the application's engine.
    virtual BOOL StartCapture(UINT bufferKB, CPacketArray* buffer);
    virtual CPacketArray* StopCapture();
    // The DNS hook of the intake, on the receive thread before the statistics lock is taken. The
    // engine's own hands the answer to the names service when one is set.
    virtual int OnDnsPacket(int etherType, const BYTE* payload, UINT payloadLength, ULONGLONG timestamp);

    // Components and platform; set before the adapter is opened.
    void SetPacketSourceFactory(PacketSourceFactory factory) { m_SourceFactory = std::move(factory); }
    void SetCapabilityReader(CapabilityReader reader) { m_CapabilityReader = std::move(reader); }
    void SetClock(IEngineClock* clock);
    IEngineClock* GetClock() const { return m_Clock; }
    void SetPortDefinitions(const CPortDefinitions* ports);
    void SetNamesService(INetworkNamesService* names) { m_NamesService.store(names); }
    INetworkNamesService* GetNamesService() const { return m_NamesService.load(); }
    // Replace the engine's own intake or processing step (tests observe frames there); NULL restores it.
    void SetFrameIntake(IFrameIntake* intake) { m_IntakeOverride.store(intake); }
    void SetProcessingStep(IProcessingStep* step) { m_StepOverride.store(step); }
    // Where the engine's adapter events go; NULL: the activity log.
    void SetEventLog(IEngineEventLog* log) { m_EventLog = log != nullptr ? log : &m_ActivityLog; }

    static BOOL CheckOSVersion() { return TRUE; }
    static const char* GetAppTitle() { return "ZELNA"; }

    // Opens the adapter by its service name (the interface name). FALSE with the reason in errorText.
    BOOL OpenAdapter(const std::string& serviceName, std::string& errorText, BOOL setAddressFilter);
    void CloseAdapter();
    BOOL IsAdapterOpen() const { return m_AdapterState.Open.load(); }
    IPacketSource* GetSource() const { return m_Source.get(); }

    // Starts the timer, the processing thread and the receive thread and switches the adapter to
    // promiscuous reception. FALSE when no adapter is open; TRUE at once when the engine runs.
    BOOL StartEngine(BOOL keepStartTime);
    void StopEngine();
    BOOL IsEngineRunning() const { return m_Receive != nullptr && m_Receive->IsRunning(); }

    // The intake of one received record (receive thread): counted, then queued for processing.
    void ProcessFrame(PACKET_RECORD* record, UINT length);
    // Counts one frame into a block (the network-wide and the capture's blocks are counted this way).
    static BOOL UpdateNetworkStatistics(NETWORK_STATISTICS* block, int service, CPacket* packet);
    // A capture document's statistics thread and the capture-file loader: one frame into a
    // document's own tables (see CDocumentStatistics).
    BOOL UpdateDocumentStatistics(const DOCUMENT_TABLES& tables, const DOCUMENT_LIMITS& limits, BOOL headersOnly,
                                  CPacket& packet) const
    {
        return m_DocumentStatistics.UpdateDocumentStatistics(tables, limits, headersOnly, packet);
    }
    // The statistics thread's batches: frames into a document's own tables together, through the
    // thread's own caches of recent keys.
    void UpdateDocumentStatistics(const DOCUMENT_TABLES& tables, const DOCUMENT_LIMITS& limits, BOOL headersOnly,
                                  CPacket* const* packets, int count, STATISTICS_KEY_CACHES* caches) const
    {
        m_DocumentStatistics.UpdateDocumentStatistics(tables, limits, headersOnly, packets, count, caches);
    }
    // The capture-file loader's step: the same without limits, then the counter block, the TCP
    // connection and the diagnosis (see CDocumentStatistics::UpdateLoadedFrame).
    BOOL UpdateLoadedFrame(const DOCUMENT_TABLES& tables, DOCUMENT_LOAD_STATE* state, CPacket& packet) const
    {
        return m_DocumentStatistics.UpdateLoadedFrame(tables, state, packet);
    }
    // The same for a batch of frames, of the parts `parts` (see CDocumentStatistics::UpdateLoadedFrames).
    void UpdateLoadedFrames(const DOCUMENT_TABLES& tables, DOCUMENT_LOAD_STATE* state, CPacket* const* packets,
                            int count, int parts) const
    {
        m_DocumentStatistics.UpdateLoadedFrames(tables, state, packets, count, parts);
    }

    void SetDisableLoopback(BOOL disable) { m_AdapterState.DisableLoopback.store(disable); }
    // Bits per second, 0 when unknown.
    ULONGLONG GetLinkSpeed() const { return m_AdapterState.LinkSpeed; }
    BOOL GetAdapterAddress(BYTE* out) const;
    const ADAPTER_STATE& GetAdapterState() const { return m_AdapterState; }
    CNdisAdapter* GetAdapter() const { return m_Adapter.get(); }

    // ---- Table sets the documents hand over
    // The set the engine counts into, owned by a document: the network-wide set (captureSet FALSE:
    // the intake's node, MAC address and protocol tables, the processing thread's pair and TCP pair
    // tables, the ageing, the host table) or the running capture's (its diagnosis events). The
    // engine keeps the set's tables for its per-frame work and empties their indexes and its own
    // host index; NULL forgets the set.
    void SetStatisticsTables(BOOL captureSet, CStatisticsTableSet* set);
    const DOCUMENT_TABLES& GetTableSet(BOOL captureSet) const { return captureSet ? m_CaptureTables : m_GlobalTables; }
    CQueueArray* GetHostTable() const { return m_HostTable; }
    CBinaryHashTable& GetHostIndex() { return m_HostIndex; }
    CBinaryHashTable& GetConnectionStates() { return m_ProcessingStatistics.GetConnectionStore(); }
    void ClearConnectionIndexes();

    // ---- Profiles and settings: copied under the statistics lock and handed to the components
    void SetCaptureProfile(const CAPTURE_FILTER_PROFILE* profile);
    void SetStatisticsFilter(const NETWORK_STATISTICS_FILTER* filter);
    void SetDashboardSettings(const DASHBOARD_SETTINGS* settings);
    const CAPTURE_FILTER_PROFILE& GetCaptureProfile() const { return *m_CaptureProfile; }
    const NETWORK_STATISTICS_FILTER& GetStatisticsFilter() const { return m_IntakeFilter.GetFilter(); }
    DWORD GetGaugeProtocol(int gauge) const;
    void SetIgnoreToolTraffic(BOOL ignore);
    BOOL GetIgnoreToolTraffic() const { return m_IgnoreToolTraffic.load(); }

    // ---- Capture control
    BOOL PauseCapture() { return m_Processor.PauseCapture(); }
    BOOL ResumeCapture() { return m_Processor.ResumeCapture(); }
    void SetCapturingState() { m_Processor.SetCapturingState(); }
    int GetCaptureState() const { return m_Processor.GetCaptureState(); }
    // TRUE when a full buffer ended the capture and the owner's StopCapture is awaited.
    BOOL IsStopPending() const { return m_Processor.IsStopPending(); }
    BOOL GetCaptureHeader(CAPTURE_HEADER* out) { return m_Processor.GetCaptureHeader(out); }
    // See CCaptureProcessor::RestartCaptureBuffer.
    BOOL RestartCaptureBuffer() { return m_Processor.RestartCaptureBuffer(); }
    void SetCaptureDocument(ICaptureDocument* document);
    // A document that closes: the engine forgets it when it is the capture's document, and forgets its
    // tables when they are the capture set or the global one, so that no thread of the engine writes to
    // them afterwards.
    void ReleaseCaptureDocument(ICaptureDocument* document, const CStatisticsTableSet* tables);
    // Why the last StartCapture failed ("" when it did not).
    std::string GetCaptureError() const;
    // Creates the first file of the next capture ahead of its start, from the capture profile as set,
    // so that a capture whose file cannot be made is refused before anything is emptied for it.
    // StartCapture then writes into that file. TRUE when the profile does not save to disk; FALSE
    // with the reason (which file, and the system's reason) when the file cannot be created or a
    // capture runs.
    BOOL OpenCaptureFile(std::string* errorText);
    // Closes a file that OpenCaptureFile made for a capture that then did not start.
    void CloseUnusedCaptureFile();
    CCaptureProcessor& GetCaptureProcessor() { return m_Processor; }
    CDiskCapture& GetDiskCapture() { return m_Disk; }

    // ---- Statistics blocks
    BOOL GetNetworkStatistics(NETWORK_STATISTICS* out);
    BOOL GetCaptureStatistics(NETWORK_STATISTICS* out);
    // The same for the user-interface thread, which never waits for the capture threads: the block
    // itself when its lock is free at once, otherwise the copy the timer took at its last tick (the
    // windows refresh right after a tick, so that copy is as fresh as a wait would have been).
    void PeekNetworkStatistics(NETWORK_STATISTICS* out);
    void PeekCaptureStatistics(NETWORK_STATISTICS* out);
    void PeekCaptureHeader(CAPTURE_HEADER* out);
    BOOL GetLastSecond(DASHBOARD_STATISTICS* out);
    // The dashboard's samples: the last seconds' DASHBOARD_STATISTICS, one added each second; the
    // queue takes its own lock.
    CQueueArray& GetDashboardSamples() { return m_TimerWork.GetSecondHistory(); }
    void GetLosses(ENGINE_LOSSES* out);
    void ResetNetworkStatistics();
    BOOL ResetCaptureStatistics();

    // Releases the long-frame copy of the packet's record, for frames that are not kept.
    static void FreeFrameData(CPacket* packet);
    static int CompareAddresses(int etherType, const BYTE* a, const BYTE* b);

    // ---- Ageing of the global tables: run by the engine's one-second timer once a minute; takes the
    // statistics lock, then the processing lock. A caller holds no document lock (those come after
    // the engine's).
    void AgeGlobalTables();
    // Bytes the network-wide tables, their indexes and the connection store hold: the statistics'
    // memory, which busy traffic must not make grow once every table is full.
    size_t GetStatisticsMemory();
    // Connections the connection store holds an entry for.
    size_t GetConnectionStoreCount();

    // ---- Activity log and HISTORY.DAT
    CActivityLog& GetActivityLog() { return m_ActivityLog; }
    BOOL LoadHistory() { return m_ActivityLog.LoadHistory(); }
    BOOL SaveHistory() { return m_ActivityLog.SaveHistory(); }

    // ---- View timers and per-minute samples
    BOOL RegisterTimer(IWindowHandle* window, UINT message, WPARAM wParam, int periodSeconds)
    {
        return m_Timer.RegisterTimer(window, message, wParam, periodSeconds);
    }
    BOOL UnregisterTimer(IWindowHandle* window) { return m_Timer.UnregisterTimer(window); }
    void ResetMinuteSamples();
    // items holds MINUTE_SAMPLE_COUNT items (see CMinuteSamples::Take).
    BOOL TakeMinuteSamples(ULONGLONG* baseTime, int* count, ACTIVITY_STATISTICS* items);
    // The same without waiting, for the window thread: FALSE (nothing taken) while the receive thread
    // or the timer holds the samples' locks; the samples wait for the next take.
    BOOL TryTakeMinuteSamples(ULONGLONG* baseTime, int* count, ACTIVITY_STATISTICS* items);
    CEngineTimer& GetTimer() { return m_Timer; }
    // The minute samples; read under the statistics lock.
    const CMinuteSamples& GetMinuteSamples() const { return m_Minutes; }

    CCriticalSection& GetStatisticsLock() { return m_StatisticsLock; }
    CCriticalSection& GetTimerLock() { return m_TimerLock; }
    CCriticalSection& GetProcessingLock() { return m_ProcessingLock; }
    CQueue& GetFrameQueue() { return m_FrameQueue; }
    // How often the processing thread came back from a wait for frames, and the receive thread from
    // a read, since the engine was made: what a quiet engine's threads cost.
    ULONGLONG GetProcessingWakeUps() const { return m_ProcessingThread.GetWakeUps(); }
    ULONGLONG GetReceiveReads() const { return m_Receive != nullptr ? m_Receive->GetReads() : 0; }

    // The texts of a failed open, as the engine reports them.
    static std::string OpenFailureText(DWORD code);

private:
    // The intake's names service: the DNS hand-over goes through the engine's overridable hook.
    class CDnsHook : public INetworkNamesService {
    public:
        explicit CDnsHook(CCaptureEngine& engine) : m_Engine(engine) {}
        int QueueDnsPacket(int etherType, const BYTE* payload, UINT length, ULONGLONG timestamp) override
        {
            return m_Engine.OnDnsPacket(etherType, payload, length, timestamp);
        }
        BOOL FindAddressByName(int nameType, const char* name, char* out) override;

    private:
        CCaptureEngine& m_Engine;
    };

    void OnFrame(PACKET_RECORD* record, UINT length) override { ProcessFrame(record, length); }
    void OnFrames(PACKET_RECORD* const* records, const UINT* lengths, int count) override;
    void OnReadEnd() override;
    CQueue* GetRecordQueue() override;
    void ProcessQueuedFrame(PACKET_RECORD* record, UINT length) override;
    void ProcessQueuedBatch(PACKET_RECORD* const* records, const UINT* lengths, DWORD count) override;
    void LogAdapterEvent(UINT stringId);
    BOOL FailOpen(std::string& errorText, const std::string& text);
    void HandAdapterToComponents();

    // Declared in the lock order. Below the processing lock, the processing thread takes, for a run of
    // up to 64 frames of a batch, the network-wide pair table's lock, the TCP table's
    // (CEngineProcessingStatistics::BeginRun) and then the capture's packet store's
    // (CCaptureProcessor::ProcessBatch), and within the run, one at a time and each given back before
    // the next: the activity log's, the capture's packet index's, its diagnosis table's, the
    // long-frame copies', the trigger sample's and the queues' locks. Every other holder of these
    // takes them in the same order or alone:
    //   timer thread (AgeGlobalTables): statistics, processing, then each global table in turn;
    //   a document reset (LockForReset): statistics, timer, processing, the document's lock;
    //   the capture document's statistics thread: the document's lock, then its own capture-set
    //     tables (never the network-wide pair and TCP tables, which belong to the summary document);
    //   a file load (UpdateLoadedFrame): the loading document's lock, then its own tables (with two
    //     counting threads, one of them takes its tables without the document's lock: see
    //     CLoadStatistics);
    //   views and packet-list workers: a table's lock alone (the summary document's pair and TCP
    //     tables, the capture's packet index), or the capture's store with only the long-frame
    //     copies' lock inside it; never an engine lock, and never the store while holding the index.
    CCriticalSection m_StatisticsLock;
    CCriticalSection m_TimerLock;
    CCriticalSection m_ProcessingLock;

    IEngineClock* m_Clock;
    PacketSourceFactory m_SourceFactory;
    CapabilityReader m_CapabilityReader;
    std::unique_ptr<IPacketSource> m_Source;
    ADAPTER_STATE m_AdapterState;
    std::unique_ptr<CNdisAdapter> m_Adapter;
    std::unique_ptr<CReceivePath> m_Receive;

    std::atomic<IFrameIntake*> m_IntakeOverride{nullptr};
    std::atomic<IProcessingStep*> m_StepOverride{nullptr};
    std::atomic<INetworkNamesService*> m_NamesService{nullptr};
    CActivityLog m_ActivityLog;
    IEngineEventLog* m_EventLog;

    std::atomic<BOOL> m_IgnoreToolTraffic{FALSE};
    BYTE m_AdapterAddress[6] = {};

    // Statistics side (statistics lock).
    NETWORK_STATISTICS m_NetworkStatistics{};
    CDashboardCounters m_Dashboard;
    CMinuteSamples m_Minutes;
    CStatisticsFilterRules m_IntakeFilter;
    CDnsHook m_DnsHook{*this};
    CNetworkIntake m_Intake{m_StatisticsLock};
    std::unique_ptr<CAPTURE_FILTER_PROFILE> m_CaptureProfile;
    DASHBOARD_SETTINGS m_DashboardSettings = {};

    // The capture set handed over, which a closing document's set is compared with; both sets' tables
    // as the per-frame work reads them.
    const CStatisticsTableSet* m_CaptureSet = nullptr;
    const CStatisticsTableSet* m_GlobalSet = nullptr;
    DOCUMENT_TABLES m_GlobalTables = {};
    DOCUMENT_TABLES m_CaptureTables = {};
    CQueueArray* m_HostTable = nullptr;
    CBinaryHashTable m_HostIndex;
    CDocumentStatistics m_DocumentStatistics;

    // Processing side (processing lock).
    CEngineProcessingStatistics m_ProcessingStatistics;
    CCaptureProcessor m_Processor;
    CDiskCapture m_Disk;
    mutable std::mutex m_CaptureErrorMutex;
    std::string m_CaptureError;
    // The disk settings that the file opened ahead of a start was made for (OpenCaptureFile).
    CAPTURE_FILE_OPTIONS m_OpenedFileOptions{};

    CQueue m_FrameQueue;
    CProcessingThread m_ProcessingThread{m_FrameQueue, *this};
    // When the receive thread last woke the processing thread at a read's end (FRAME_QUEUE_WAKE_MS);
    // the receive thread's alone.
    ULONGLONG m_LastReadEndWake = 0;
    CEngineTimerWork m_TimerWork;
    CEngineTimer m_Timer;

    // The blocks and the capture header as the timer found them at its last tick, for Peek*. The
    // timer copies them out under their own locks first, so that this lock is held for a copy only.
    struct ENGINE_SNAPSHOT {
        NETWORK_STATISTICS Network;
        NETWORK_STATISTICS Capture;
        CAPTURE_HEADER Header;
    };
    void PublishSnapshot();
    std::mutex m_SnapshotMutex;
    ENGINE_SNAPSHOT m_Snapshot{};
};
