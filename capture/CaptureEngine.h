#pragma once
// The capture and statistics engine: the one object that owns what runs while a network adapter is
// open. It opens and closes the adapter, starts and stops the receive, processing and timer threads,
// holds the engine's locks, the table sets the documents hand over and the copies of the profiles,
// and hands each frame to the components that count, track and capture it.
//
// Lock order, wherever more than one is held: statistics lock, timer lock, processing lock, then a
// capture document's own lock; released in reverse.
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "CaptureFilterProfile.h"
#include "CriticalSection.h"
#include "DashboardSettings.h"
#include "EngineClock.h"
#include "EngineHooks.h"
#include "EngineTimer.h"
#include "HashTable.h"
#include "NdisAdapter.h"
#include "PacketSource.h"
#include "QueueArray.h"
#include "ReceivePath.h"
#include "StatisticsFilter.h"
#include "WorkerThread.h"

class CPacket;
class CPacketArray;

// Capture states.
constexpr int CAPTURE_STATE_CAPTURING = 0;
constexpr int CAPTURE_STATE_IDLE = 1;
constexpr int CAPTURE_STATE_WAITING_FOR_TRIGGER = 2;
constexpr int CAPTURE_STATE_PAUSED = 3;

constexpr LONG FRAME_QUEUE_ENTRIES = 1000;
constexpr LONG FRAME_QUEUE_ENTRY_SIZE = 2048;

// A document's statistics tables as it hands them to the engine; the engine never frees them.
struct STATISTICS_TABLE_SET {
    CBinaryHashTable* NodeIndex;
    CQueueArray* NodeTable;
    CBinaryHashTable* MacIndex;
    CQueueArray* MacTable;
    CBinaryHashTable* ProtocolIndex;
    CQueueArray* ProtocolTable;
    CBinaryHashTable* PairIndex;
    CQueueArray* PairTable;
    CBinaryHashTable* TcpPairIndex;
    CQueueArray* TcpPairTable;
    CQueueArray* DiagnosisTable;
};

using PacketSourceFactory = std::function<std::unique_ptr<IPacketSource>()>;
using CapabilityReader = std::function<BOOL(ULONGLONG*)>;

class CCaptureEngine : private IFrameIntake {
public:
    CCaptureEngine();
    virtual ~CCaptureEngine();
    CCaptureEngine(const CCaptureEngine&) = delete;
    CCaptureEngine& operator=(const CCaptureEngine&) = delete;

    // Overridden by the application's engine.
    virtual BOOL StartCapture(UINT bufferKB, CPacketArray* buffer);
    virtual CPacketArray* StopCapture();
    // The DNS hook of the intake; the engine itself does nothing with the payload.
    virtual int OnDnsPacket(int etherType, const BYTE* payload, UINT payloadLength, ULONGLONG timestamp);

    // Components and platform; set before the adapter is opened.
    void SetPacketSourceFactory(PacketSourceFactory factory) { m_SourceFactory = std::move(factory); }
    void SetCapabilityReader(CapabilityReader reader) { m_CapabilityReader = std::move(reader); }
    void SetClock(IEngineClock* clock);
    IEngineClock* GetClock() const { return m_Clock; }
    void SetFrameIntake(IFrameIntake* intake) { m_Intake.store(intake); }
    void SetProcessingStep(IProcessingStep* step) { m_ProcessingStep.store(step); }
    void SetCaptureControl(ICaptureControl* control) { m_CaptureControl = control; }
    void SetEventLog(IEngineEventLog* log) { m_EventLog = log; }
    void SetTimerWork(ITimerWork* work) { m_Timer.SetWork(work); }

    static BOOL CheckOSVersion() { return TRUE; }
    static const char* GetAppTitle() { return "ZELNA"; }

    // Opens the adapter by its service name (the interface name). FALSE with the reason in errorText.
    BOOL OpenAdapter(const std::string& serviceName, std::string& errorText, BOOL setAddressFilter);
    void CloseAdapter();
    BOOL IsAdapterOpen() const { return m_AdapterState.Open.load(); }

    // Starts the timer, the processing thread and the receive thread and switches the adapter to
    // promiscuous reception. FALSE when no adapter is open; TRUE at once when the engine runs.
    BOOL StartEngine(BOOL keepStartTime);
    void StopEngine();
    BOOL IsEngineRunning() const { return m_Receive != nullptr && m_Receive->IsRunning(); }

    // Where the intake delivers a received frame: to the statistics intake, or, when none is set,
    // nowhere (its long-frame copy is released).
    void ProcessFrame(PACKET_RECORD* record, UINT length);

    void SetDisableLoopback(BOOL disable) { m_AdapterState.DisableLoopback.store(disable); }
    // Bits per second, 0 when unknown.
    ULONGLONG GetLinkSpeed() const { return m_AdapterState.LinkSpeed; }
    BOOL GetAdapterAddress(BYTE* out) const;
    const ADAPTER_STATE& GetAdapterState() const { return m_AdapterState; }
    CNdisAdapter* GetAdapter() const { return m_Adapter.get(); }

    void SetStatisticsTables(BOOL captureSet, CQueueArray* nodeTable, CQueueArray* macTable,
                             CQueueArray* protocolTable, CQueueArray* pairTable, CQueueArray* tcpPairTable,
                             CQueueArray* diagnosisTable);
    void SetStatisticsIndexes(BOOL captureSet, CBinaryHashTable* nodeIndex, CBinaryHashTable* macIndex,
                              CBinaryHashTable* protocolIndex, CBinaryHashTable* pairIndex,
                              CBinaryHashTable* tcpPairIndex);
    const STATISTICS_TABLE_SET& GetTableSet(BOOL captureSet) const { return captureSet ? m_CaptureTables : m_GlobalTables; }
    void SetHostTable(CQueueArray* table);
    CQueueArray* GetHostTable() const { return m_HostTable; }
    CBinaryHashTable& GetHostIndex() { return m_HostIndex; }
    CBinaryHashTable& GetConnectionStates() { return m_ConnectionStates; }
    void ClearConnectionIndexes();

    void SetCaptureProfile(const CAPTURE_FILTER_PROFILE* profile);
    void SetStatisticsFilter(const NETWORK_STATISTICS_FILTER* filter);
    void SetDashboardSettings(const DASHBOARD_SETTINGS* settings);
    // The copies, read by the components while they hold the statistics lock.
    const CAPTURE_FILTER_PROFILE& GetCaptureProfile() const { return *m_CaptureProfile; }
    const NETWORK_STATISTICS_FILTER& GetStatisticsFilter() const { return *m_StatisticsFilter; }
    DWORD GetGaugeProtocol(int gauge) const;
    void SetIgnoreToolTraffic(BOOL ignore) { m_IgnoreToolTraffic.store(ignore); }
    BOOL GetIgnoreToolTraffic() const { return m_IgnoreToolTraffic.load(); }

    int GetCaptureState() const { return m_CaptureState.load(); }
    void SetCaptureState(int state) { m_CaptureState.store(state); }

    // Releases the long-frame copy of the packet's record, for frames that are not kept.
    static void FreeFrameData(CPacket* packet);
    static int CompareAddresses(int etherType, const BYTE* a, const BYTE* b);

    // View timers and per-minute samples.
    BOOL RegisterTimer(IWindowHandle* window, UINT message, WPARAM wParam, int periodSeconds)
    {
        return m_Timer.RegisterTimer(window, message, wParam, periodSeconds);
    }
    BOOL UnregisterTimer(IWindowHandle* window) { return m_Timer.UnregisterTimer(window); }
    void ResetMinuteSamples() { m_Timer.ResetMinuteSamples(); }
    BOOL TakeMinuteSamples(ULONGLONG* baseTime, int* count, BYTE* items)
    {
        return m_Timer.TakeMinuteSamples(baseTime, count, items);
    }
    CEngineTimer& GetTimer() { return m_Timer; }

    CCriticalSection& GetStatisticsLock() { return m_StatisticsLock; }
    CCriticalSection& GetTimerLock() { return m_TimerLock; }
    CCriticalSection& GetProcessingLock() { return m_ProcessingLock; }
    CQueue& GetFrameQueue() { return m_FrameQueue; }

    // The texts of a failed open, as the engine reports them.
    static std::string OpenFailureText(DWORD code);

private:
    void OnFrame(PACKET_RECORD* record, UINT length) override { ProcessFrame(record, length); }
    void RunProcessing(CWorkerThread& thread);
    void LogAdapterEvent(const char* format);
    BOOL FailOpen(std::string& errorText, const std::string& text);

    // Declared in the lock order.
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
    CWorkerThread m_ProcessingThread;
    CEngineTimer m_Timer;

    std::atomic<IFrameIntake*> m_Intake{nullptr};
    std::atomic<IProcessingStep*> m_ProcessingStep{nullptr};
    ICaptureControl* m_CaptureControl = nullptr;
    IEngineEventLog* m_EventLog = nullptr;

    std::atomic<int> m_CaptureState{CAPTURE_STATE_IDLE};
    std::atomic<BOOL> m_IgnoreToolTraffic{FALSE};
    BYTE m_AdapterAddress[6] = {};

    STATISTICS_TABLE_SET m_GlobalTables = {};
    STATISTICS_TABLE_SET m_CaptureTables = {};
    CQueueArray* m_HostTable = nullptr;
    CBinaryHashTable m_HostIndex;
    CBinaryHashTable m_ConnectionStates;

    std::unique_ptr<CAPTURE_FILTER_PROFILE> m_CaptureProfile;
    std::unique_ptr<NETWORK_STATISTICS_FILTER> m_StatisticsFilter;
    DASHBOARD_SETTINGS m_DashboardSettings = {};

    CQueue m_FrameQueue;
};
