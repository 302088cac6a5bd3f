#include "CaptureEngine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "AddressPairs.h"
#include "CaptureCapabilities.h"
#include "FrameCopyTable.h"
#include "NetworkCounters.h"
#include "Packet.h"
#include "PcapPacketSource.h"
#include "TableAgeing.h"
#include "Timing.h"

namespace {
constexpr DWORD HOST_INDEX_BUCKETS = 500;
constexpr int HOST_KEY_BYTES = 40;
constexpr int HOST_VALUE_BYTES = 4;

void PairKeyOf(const void* record, void* key)
{
    CAddressPairs::BuildPairKey(static_cast<const ADDRESS_PAIR_STATISTICS*>(record), static_cast<PAIR_KEY*>(key));
}

void TcpPairKeyOf(const void* record, void* key)
{
    CTcpConnections::BuildTcpPairKey(static_cast<const TCP_PAIR_STATISTICS*>(record), static_cast<TCP_PAIR_KEY*>(key));
}

// A connection state stays while it was seen within two minutes or is established.
int KeepConnectionState(void* context, const void* value)
{
    const ULONGLONG runTime = *static_cast<const ULONGLONG*>(context);
    TCP_CONNECTION_STATE state;
    std::memcpy(&state, value, sizeof(state));
    return state.State == 3 || KeepRecordSeenAt(state.LastTime, runTime) ? 1 : 0;
}

// Ages the node, protocol, pair and MAC tables of a set, in that order.
void AgeTableSet(const DOCUMENT_TABLES& set, ULONGLONG runTime)
{
    AgeTable(NodeAgeingTable(set.NodeTable, set.NodeIndex), runTime);
    AgeTable(ProtocolAgeingTable(set.ProtocolTable, set.ProtocolIndex), runTime);
    AgeTable({set.PairTable, set.PairIndex, offsetof(ADDRESS_PAIR_STATISTICS, LastSeen), sizeof(PAIR_KEY), PairKeyOf},
             runTime);
    AgeTable(MacAgeingTable(set.MacTable, set.MacIndex), runTime);
}
}  // namespace

std::unique_ptr<IPacketSource> MakeLivePacketSource()
{
    return std::make_unique<CPcapPacketSource>();
}

CCaptureEngine::CCaptureEngine()
    : m_Clock(&CSystemClock::Instance()),
      m_SourceFactory(&MakeLivePacketSource),
      m_CapabilityReader(&ReadEffectiveCapabilities),
      m_EventLog(&m_ActivityLog),
      m_CaptureProfile(std::make_unique<CAPTURE_FILTER_PROFILE>()),
      m_ProcessingStatistics(&m_ActivityLog, nullptr),
      m_Processor(m_ProcessingLock, &m_ProcessingStatistics, nullptr),
      m_Timer(m_StatisticsLock, m_TimerLock)
{
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    m_AdapterState.MarkClosed();
    m_FrameQueue.AllocateBytes(FRAME_QUEUE_BYTES);
    m_FrameQueue.SetWakeThreshold(FRAME_QUEUE_WAKE_RECORDS);
    m_HostIndex.Create(HOST_INDEX_BUCKETS, HOST_KEY_BYTES, HOST_VALUE_BYTES);
    std::memset(m_CaptureProfile.get(), 0, sizeof(CAPTURE_FILTER_PROFILE));
    m_ProcessingStatistics.SetCaptureProfile(&m_Processor.GetCaptureProfile());

    m_Processor.SetClock([this] { return m_Clock->NowUtc(); });
    m_Processor.SetDiskCapture(&m_Disk);
    m_Processor.SetMinuteSamples(&m_Minutes);
    m_Disk.SetErrorReporter([this](const std::string& message) {
        std::lock_guard<std::mutex> guard(m_CaptureErrorMutex);
        m_CaptureError = message;
    });

    INTAKE_TARGETS targets;
    targets.Network = &m_NetworkStatistics;
    targets.Dashboard = &m_Dashboard;
    targets.Minutes = &m_Minutes;
    targets.Filter = &m_IntakeFilter;
    m_Intake.SetTargets(targets);
    m_Intake.SetNamesService(&m_DnsHook);

    TIMER_WORK_TARGETS work;
    work.Network = &m_NetworkStatistics;
    work.Dashboard = &m_Dashboard;
    work.Minutes = &m_Minutes;
    work.Disk = &m_Disk;
    work.Clock = m_Clock;
    m_TimerWork.SetTargets(work);
    m_TimerWork.SetCounterReader([this](int counter, DWORD* value) {
        return m_Adapter != nullptr ? m_Adapter->QueryOid(NIC_COUNTER_OIDS[counter], value) : FALSE;
    });
    // The adapter is made before the timer starts and goes after the timer has stopped.
    m_TimerWork.SetDropCountReader([this] {
        if (m_Adapter != nullptr)
            m_Adapter->RefreshDropCounts();
    });
    // The global tables are aged on the engine's own clock, whatever windows are open.
    m_TimerWork.SetTableAgeing([this] { AgeGlobalTables(); });
    m_TimerWork.SetSecondClosed([this] { PublishSnapshot(); });
    m_Timer.SetWork(&m_TimerWork);

    const ULONGLONG now = m_Clock->NowUtc();
    m_NetworkStatistics.StartTime = now;
    m_NetworkStatistics.LastFrameTime = now;
    m_Minutes.Reset(now);
}

CCaptureEngine::~CCaptureEngine()
{
    CloseAdapter();
    // A capture left running without an adapter (never opened) still ends its disk thread.
    m_Processor.StopCapture();
}

void CCaptureEngine::SetClock(IEngineClock* clock)
{
    m_Clock = clock != nullptr ? clock : &CSystemClock::Instance();
    CSingleLock statistics(m_StatisticsLock);
    CSingleLock timer(m_TimerLock);
    m_TimerWork.SetClock(m_Clock);
    const ULONGLONG now = m_Clock->NowUtc();
    m_NetworkStatistics.StartTime = now;
    m_NetworkStatistics.LastFrameTime = now;
    m_Minutes.Reset(now);
}

void CCaptureEngine::SetPortDefinitions(const CPortDefinitions* ports)
{
    CSingleLock statistics(m_StatisticsLock);
    CSingleLock processing(m_ProcessingLock);
    m_Intake.SetPortDefinitions(ports);
    m_ProcessingStatistics.SetPortDefinitions(ports);
    m_DocumentStatistics.SetPortDefinitions(ports);
    // The processor reads its port definitions without a setter: it is rebuilt in place while idle.
    m_Processor.SetPortDefinitions(ports);
}

BOOL CCaptureEngine::StartCapture(UINT bufferKB, CPacketArray* buffer)
{
    {
        std::lock_guard<std::mutex> guard(m_CaptureErrorMutex);
        m_CaptureError.clear();
    }
    if (!IsEngineRunning() || buffer == nullptr || m_Processor.GetCaptureState() != CAPTURE_STATE_IDLE ||
        m_Processor.IsStopPending())
        return FALSE;
    {
        CSingleLock statistics(m_StatisticsLock);
        m_Processor.SetCaptureProfile(m_CaptureProfile.get());
    }
    ResetCaptureStatistics();
    // A file opened ahead serves when it was made for these settings.
    const CAPTURE_FILE_OPTIONS& options = m_Processor.GetCaptureProfile().CaptureFile;
    if (m_Disk.IsOpen() && std::memcmp(&options, &m_OpenedFileOptions, sizeof(options)) != 0)
        m_Disk.Stop(nullptr);
    std::string error;
    if (!m_Disk.IsOpen() && !m_Processor.OpenDiskCapture(&error)) {
        std::lock_guard<std::mutex> guard(m_CaptureErrorMutex);
        m_CaptureError = error;
        return FALSE;
    }
    if (!m_Processor.StartCapture(bufferKB, buffer)) {
        // The disk file made for this capture is removed again (it holds nothing).
        if (m_Disk.IsOpen())
            m_Disk.Stop(nullptr);
        return FALSE;
    }
    return TRUE;
}

CPacketArray* CCaptureEngine::StopCapture()
{
    // Waits for the disk thread: called with no engine lock held.
    return m_Processor.StopCapture();
}

void CCaptureEngine::SetCaptureDocument(ICaptureDocument* document)
{
    CSingleLock processing(m_ProcessingLock);
    m_Processor.SetDocument(document);
}

void CCaptureEngine::ReleaseCaptureDocument(ICaptureDocument* document, const CStatisticsTableSet* tables)
{
    {
        CSingleLock processing(m_ProcessingLock);
        if (document != nullptr && m_Processor.GetDocument() == document)
            m_Processor.SetDocument(nullptr);
    }
    CSingleLock statistics(m_StatisticsLock);
    if (tables != nullptr && m_CaptureSet == tables)
        SetStatisticsTables(TRUE, nullptr);
    // The intake writes the global tables until it is told they go.
    if (tables != nullptr && m_GlobalSet == tables)
        SetStatisticsTables(FALSE, nullptr);
}

BOOL CCaptureEngine::OpenCaptureFile(std::string* errorText)
{
    if (m_Processor.GetCaptureState() != CAPTURE_STATE_IDLE || m_Processor.IsStopPending()) {
        if (errorText != nullptr)
            *errorText = "A capture is running.";
        return FALSE;
    }
    CloseUnusedCaptureFile();
    {
        CSingleLock statistics(m_StatisticsLock);
        m_Processor.SetCaptureProfile(m_CaptureProfile.get());
        m_OpenedFileOptions = m_CaptureProfile->CaptureFile;
    }
    return m_Processor.OpenDiskCapture(errorText);
}

void CCaptureEngine::CloseUnusedCaptureFile()
{
    // Only while idle: a running capture's file is closed by its StopCapture.
    if (m_Disk.IsOpen() && m_Processor.GetCaptureState() == CAPTURE_STATE_IDLE && !m_Processor.IsStopPending())
        m_Disk.Stop(nullptr);
}

std::string CCaptureEngine::GetCaptureError() const
{
    std::lock_guard<std::mutex> guard(m_CaptureErrorMutex);
    if (!m_CaptureError.empty())
        return m_CaptureError;
    return m_Disk.HasFailed() ? m_Disk.GetErrorText() : std::string();
}

int CCaptureEngine::OnDnsPacket(int etherType, const BYTE* payload, UINT payloadLength, ULONGLONG timestamp)
{
    INetworkNamesService* names = m_NamesService.load();
    return names != nullptr ? names->QueueDnsPacket(etherType, payload, payloadLength, timestamp) : 0;
}

BOOL CCaptureEngine::CDnsHook::FindAddressByName(int nameType, const char* name, char* out)
{
    INetworkNamesService* names = m_Engine.m_NamesService.load();
    return names != nullptr ? names->FindAddressByName(nameType, name, out) : FALSE;
}

std::string CCaptureEngine::OpenFailureText(DWORD code)
{
    char first[96];
    std::snprintf(first, sizeof(first), "Could not open requested adapter (code 0x%8.8X). Possible causes could be:\n",
                  code);
    std::string text = first;
    text += "\n1. The driver for the adapter is installed incorrectly.";
    text += "\n2. The driver for the adapter is either ODI, or not NDIS 3.0 compliant.";
    text += "\n3. The driver may not support promiscuous mode operation.";
    text += "\n4. You have insufficient rights to access the adapter.";
    text += "\n5. The media type of the adapter is not compatible.";
    text += "\n6. If the adapter is CardBus/PCMCIA, the card may be ejected.";
    text += "\n";
    text += "\nA possible solution for this problem is to exit the application, then select ";
    text += "\n\"Reset ";
    text += GetAppTitle();
    text += " service\" from the Start Menu.";
    return text;
}

BOOL CCaptureEngine::FailOpen(std::string& errorText, const std::string& text)
{
    errorText = text;
    return FALSE;
}

BOOL CCaptureEngine::OpenAdapter(const std::string& serviceName, std::string& errorText, BOOL setAddressFilter)
{
    if (m_Adapter != nullptr || IsAdapterOpen())
        return FALSE;

    m_Source = m_SourceFactory ? m_SourceFactory() : nullptr;
    SOURCE_ERROR error;
    if (m_Source == nullptr || !m_Source->Open(serviceName.c_str(), &error)) {
        m_Source.reset();
        std::string text = OpenFailureText(error.Code);
        ULONGLONG effective = 0;
        if (m_CapabilityReader && m_CapabilityReader(&effective)) {
            const std::string line = MissingCapabilityLine(effective);
            if (!line.empty())
                text += "\n\n" + line;
        }
        return FailOpen(errorText, text);
    }

    // No thread uses the queue while no adapter is open.
    const ULONGLONG ringBytes = m_Source->GetKernelBufferBytes();
    if (ringBytes > m_FrameQueue.GetCapacityBytes())
        m_FrameQueue.AllocateBytes(ringBytes);

    m_AdapterState.MarkClosed();
    std::snprintf(m_AdapterState.ServiceName, sizeof(m_AdapterState.ServiceName), "%s", serviceName.c_str());
    m_AdapterState.Open.store(TRUE);
    m_Adapter = std::make_unique<CNdisAdapter>(&m_AdapterState, m_Source.get(), m_Clock);
    m_Adapter->SetIntake(this);
    m_Adapter->Open();

    const int medium = m_AdapterState.Medium;
    if (medium == NDIS_MEDIUM_802_3 || medium == NDIS_MEDIUM_802_5 || medium == NDIS_MEDIUM_DIX) {
        if (m_Adapter->GetAddress(m_AdapterAddress) != nullptr) {
            if (setAddressFilter)
                m_Adapter->SetAddressFilter();
            HandAdapterToComponents();
            return TRUE;
        }
        CloseAdapter();
        return FailOpen(errorText, "Could not retrieve the MAC address of the adapter.");
    }
    CloseAdapter();
    return FailOpen(errorText, "The media type of the adapter is not Ethernet");
}

void CCaptureEngine::HandAdapterToComponents()
{
    CSingleLock statistics(m_StatisticsLock);
    CSingleLock timer(m_TimerLock);
    CSingleLock processing(m_ProcessingLock);
    m_Intake.SetAdapterAddress(m_AdapterAddress);
    m_Intake.ForgetOwnFrame();
    m_IntakeFilter.SetAdapterAddress(m_AdapterAddress);
    m_ProcessingStatistics.SetAdapterAddress(m_AdapterAddress);
    m_Processor.SetAdapterAddress(m_AdapterAddress);
    m_Processor.SetLinkSpeed(m_AdapterState.LinkSpeed);
    m_TimerWork.SetLinkSpeed(m_AdapterState.LinkSpeed);
}

void CCaptureEngine::CloseAdapter()
{
    if (m_Adapter == nullptr)
        return;
    if (GetCaptureState() != CAPTURE_STATE_IDLE || IsStopPending())
        StopCapture();
    m_Adapter->DisablePacketFilter();
    // The threads end before the source closes: a read must never run on a closed handle.
    StopEngine();
    // Frames the processing thread did not reach belong to no capture any more; dropping them gives
    // their long-frame copies back now rather than when the engine is destroyed.
    m_FrameQueue.Clear();
    m_Receive.reset();
    m_Source->Close();
    m_AdapterState.MarkClosed();
    m_Adapter.reset();
    m_Source.reset();
    m_Processor.SetLinkSpeed(0);
    CSingleLock timer(m_TimerLock);
    m_TimerWork.SetLinkSpeed(0);
}

BOOL CCaptureEngine::StartEngine(BOOL keepStartTime)
{
    if (m_Adapter == nullptr || !IsAdapterOpen())
        return FALSE;
    if (IsEngineRunning())
        return TRUE;
    if (!keepStartTime) {
        CSingleLock statistics(m_StatisticsLock);
        const ULONGLONG now = m_Clock->NowUtc();
        m_NetworkStatistics.StartTime = now;
        m_NetworkStatistics.LastFrameTime = now;
    }
    m_Timer.StartTimer();
    m_ProcessingThread.Start(THREAD_PRIORITY_ABOVE_NORMAL);
    if (m_Receive == nullptr)
        m_Receive = std::make_unique<CReceivePath>(m_Adapter.get());
    m_Receive->Start(THREAD_PRIORITY_HIGHEST);
    m_Adapter->EnablePacketFilter();
    LogAdapterEvent(IDS_ADAPTER_OPENED);
    return TRUE;
}

void CCaptureEngine::StopEngine()
{
    const bool receiving = m_Receive != nullptr && m_Receive->IsRunning();
    // A source that has ended leaves the receive thread ended but the others running: they end here.
    m_Timer.StopTimer();
    if (m_Receive != nullptr)
        m_Receive->Stop();
    // The counts of the last partial second, so that a stopped engine shows its final figures.
    if (m_Adapter != nullptr)
        m_Adapter->RefreshDropCounts();
    m_ProcessingThread.Stop();
    if (receiving)
        LogAdapterEvent(IDS_ADAPTER_CLOSED);
}

void CCaptureEngine::LogAdapterEvent(UINT stringId)
{
    if (m_EventLog == nullptr)
        return;
    const char* format = CActivityLog::GetEngineString(stringId);
    if (format == nullptr)
        return;
    char text[261];
    const BYTE* a = m_AdapterAddress;
    std::snprintf(text, sizeof(text), format, unsigned{a[0]}, unsigned{a[1]}, unsigned{a[2]}, unsigned{a[3]},
                  unsigned{a[4]}, unsigned{a[5]});
    m_EventLog->LogEvent(text);
}

void CCaptureEngine::ProcessFrame(PACKET_RECORD* record, UINT length)
{
    if (IFrameIntake* intake = m_IntakeOverride.load(std::memory_order_acquire)) {
        intake->OnFrame(record, length);
        return;
    }
    // The intake takes the statistics lock itself; the queue takes over the long-frame reference.
    if (m_Intake.OnFrame(record, length) == INTAKE_QUEUE)
        m_FrameQueue.Put(length, record);
    else
        CFrameCopyRef::Adopt(record->FrameCopy).Reset();
}

// A batch the receive path built in the frame queue's room is counted in one slice of the intake,
// so that its records are put in one go.
static_assert(RECEIVE_BATCH_FRAMES <= INTAKE_BATCH_FRAMES);

CQueue* CCaptureEngine::GetRecordQueue()
{
    return m_IntakeOverride.load(std::memory_order_acquire) == nullptr ? &m_FrameQueue : nullptr;
}

void CCaptureEngine::OnFrames(PACKET_RECORD* const* records, const UINT* lengths, int count)
{
    if (IFrameIntake* intake = m_IntakeOverride.load(std::memory_order_acquire)) {
        intake->OnFrames(records, lengths, count);
        // Records built in the queue's room (the override came meanwhile) are the override's now.
        m_FrameQueue.CancelReservation();
        return;
    }
    // Records that lie in the queue's room already are put where they lie (GetRecordQueue).
    const bool inQueue = m_FrameQueue.IsReserving();
    INTAKE_RESULT results[INTAKE_BATCH_FRAMES];
    const void* queued[INTAKE_BATCH_FRAMES];
    UINT queuedLengths[INTAKE_BATCH_FRAMES];
    for (int first = 0; first < count; first += INTAKE_BATCH_FRAMES) {
        const int n = std::min(count - first, INTAKE_BATCH_FRAMES);
        m_Intake.OnFrames(records + first, lengths + first, n, results);
        int kept = 0;
        for (int i = 0; i < n; ++i) {
            PACKET_RECORD* record = records[first + i];
            if (results[i] == INTAKE_QUEUE) {
                queued[kept] = record;
                queuedLengths[kept++] = lengths[first + i];
            } else {
                CFrameCopyRef::Adopt(record->FrameCopy).Reset();
            }
        }
        // One locking of the queue per batch; the processing thread, if it waits, is woken once the
        // queue holds FRAME_QUEUE_WAKE_RECORDS.
        if (inQueue)
            m_FrameQueue.PutReserved(queued, queuedLengths, kept);
        else
            m_FrameQueue.PutBatch(queued, queuedLengths, kept);
    }
}

void CCaptureEngine::OnReadEnd()
{
    if (IFrameIntake* intake = m_IntakeOverride.load(std::memory_order_acquire)) {
        intake->OnReadEnd();
        return;
    }
    // The engine's own intake leaves a waiting processing thread asleep until FRAME_QUEUE_WAKE_RECORDS
    // wait, or they have waited FRAME_QUEUE_WAKE_MS: a read a few times a second looks at the clock.
    // A read that leaves the queue empty is no wake: the frames of the next read, put without one
    // when it came too soon after it, could wait for a thread that sleeps until woken.
    if (m_FrameQueue.IsEmpty())
        return;
    const ULONGLONG now = GetTickCount64();
    if (now - m_LastReadEndWake >= FRAME_QUEUE_WAKE_MS) {
        m_LastReadEndWake = now;
        m_FrameQueue.WakeWaiting();
    }
}

void CCaptureEngine::ProcessQueuedFrame(PACKET_RECORD* record, UINT length)
{
    if (IProcessingStep* step = m_StepOverride.load(std::memory_order_acquire)) {
        CSingleLock processing(m_ProcessingLock);
        step->ProcessQueuedFrame(record, length);
        return;
    }
    m_Processor.ProcessFrame(record, length);
}

void CCaptureEngine::ProcessQueuedBatch(PACKET_RECORD* const* records, const UINT* lengths, DWORD count)
{
    if (IProcessingStep* step = m_StepOverride.load(std::memory_order_acquire)) {
        CSingleLock processing(m_ProcessingLock);
        step->ProcessQueuedBatch(records, lengths, count);
        return;
    }
    m_Processor.ProcessBatch(records, lengths, count);
}

BOOL CCaptureEngine::UpdateNetworkStatistics(NETWORK_STATISTICS* block, int service, CPacket* packet)
{
    if (block == nullptr || packet == nullptr)
        return FALSE;
    return ::UpdateNetworkStatistics(block, service, *packet);
}

BOOL CCaptureEngine::GetAdapterAddress(BYTE* out) const
{
    if (out == nullptr)
        return FALSE;
    std::memcpy(out, m_AdapterAddress, 6);
    return TRUE;
}

void CCaptureEngine::SetStatisticsTables(BOOL captureSet, CStatisticsTableSet* set)
{
    CSingleLock statistics(m_StatisticsLock);
    CSingleLock processing(m_ProcessingLock);
    DOCUMENT_TABLES& tables = captureSet ? m_CaptureTables : m_GlobalTables;
    tables = set != nullptr ? set->DocumentTables() : DOCUMENT_TABLES{};
    if (captureSet)
        m_CaptureSet = set;
    else
        m_GlobalSet = set;
    for (CBinaryHashTable* index :
         {tables.NodeIndex, tables.MacIndex, tables.ProtocolIndex, tables.PairIndex, tables.TcpPairIndex}) {
        if (index != nullptr)
            index->Clear();
    }
    if (!captureSet) {
        m_Intake.SetTables({tables.NodeIndex, tables.NodeTable, tables.MacIndex, tables.MacTable, tables.ProtocolIndex,
                            tables.ProtocolTable});
        m_HostTable = set != nullptr ? &set->HostTable() : nullptr;
        m_HostIndex.Clear();
    }
    CONVERSATION_TABLES conversations{m_GlobalTables.PairIndex, m_GlobalTables.PairTable, m_GlobalTables.TcpPairIndex,
                                      m_GlobalTables.TcpPairTable, m_CaptureTables.DiagnosisTable};
    m_ProcessingStatistics.SetTables(conversations);
}

void CCaptureEngine::ClearConnectionIndexes()
{
    CSingleLock processing(m_ProcessingLock);
    m_ProcessingStatistics.GetConnectionStore().Clear();
    m_HostIndex.Clear();
}

void CCaptureEngine::SetCaptureProfile(const CAPTURE_FILTER_PROFILE* profile)
{
    if (profile == nullptr)
        return;
    CSingleLock statistics(m_StatisticsLock);
    std::memcpy(m_CaptureProfile.get(), profile, sizeof(CAPTURE_FILTER_PROFILE));
}

void CCaptureEngine::SetStatisticsFilter(const NETWORK_STATISTICS_FILTER* filter)
{
    if (filter == nullptr)
        return;
    // The intake's rules and the processing thread's copy change together.
    CSingleLock statistics(m_StatisticsLock);
    CSingleLock processing(m_ProcessingLock);
    m_IntakeFilter.SetFilter(filter);
    m_ProcessingStatistics.SetStatisticsFilter(filter);
}

void CCaptureEngine::SetIgnoreToolTraffic(BOOL ignore)
{
    CSingleLock statistics(m_StatisticsLock);
    CSingleLock processing(m_ProcessingLock);
    m_IgnoreToolTraffic.store(ignore);
    m_IntakeFilter.SetIgnoreToolTraffic(ignore);
    m_ProcessingStatistics.SetIgnoreToolTraffic(ignore);
}

void CCaptureEngine::SetDashboardSettings(const DASHBOARD_SETTINGS* settings)
{
    if (settings == nullptr)
        return;
    CSingleLock statistics(m_StatisticsLock);
    m_DashboardSettings = *settings;
    m_Dashboard.SetGaugeRows(m_DashboardSettings.GaugeProtocol);
}

DWORD CCaptureEngine::GetGaugeProtocol(int gauge) const
{
    return gauge >= 0 && gauge < DASHBOARD_CUSTOM_GAUGES ? m_DashboardSettings.GaugeProtocol[gauge] : 0;
}

BOOL CCaptureEngine::GetNetworkStatistics(NETWORK_STATISTICS* out)
{
    if (out == nullptr)
        return FALSE;
    CSingleLock statistics(m_StatisticsLock);
    std::memcpy(out, &m_NetworkStatistics, sizeof(*out));
    return TRUE;
}

BOOL CCaptureEngine::GetCaptureStatistics(NETWORK_STATISTICS* out)
{
    if (out == nullptr)
        return FALSE;
    CSingleLock processing(m_ProcessingLock);
    std::memcpy(out, &m_ProcessingStatistics.GetCaptureStatistics(), sizeof(*out));
    return TRUE;
}

void CCaptureEngine::PublishSnapshot()
{
    ENGINE_SNAPSHOT snapshot;
    GetNetworkStatistics(&snapshot.Network);
    GetCaptureStatistics(&snapshot.Capture);
    GetCaptureHeader(&snapshot.Header);
    std::lock_guard<std::mutex> guard(m_SnapshotMutex);
    m_Snapshot = snapshot;
}

void CCaptureEngine::PeekNetworkStatistics(NETWORK_STATISTICS* out)
{
    if (m_StatisticsLock.TryLock()) {
        std::memcpy(out, &m_NetworkStatistics, sizeof(*out));
        m_StatisticsLock.Unlock();
        return;
    }
    std::lock_guard<std::mutex> guard(m_SnapshotMutex);
    std::memcpy(out, &m_Snapshot.Network, sizeof(*out));
}

void CCaptureEngine::PeekCaptureStatistics(NETWORK_STATISTICS* out)
{
    if (m_ProcessingLock.TryLock()) {
        std::memcpy(out, &m_ProcessingStatistics.GetCaptureStatistics(), sizeof(*out));
        m_ProcessingLock.Unlock();
        return;
    }
    std::lock_guard<std::mutex> guard(m_SnapshotMutex);
    std::memcpy(out, &m_Snapshot.Capture, sizeof(*out));
}

void CCaptureEngine::PeekCaptureHeader(CAPTURE_HEADER* out)
{
    // The processor reads its header under the processing lock, which is then held already.
    if (m_ProcessingLock.TryLock()) {
        GetCaptureHeader(out);
        m_ProcessingLock.Unlock();
        return;
    }
    std::lock_guard<std::mutex> guard(m_SnapshotMutex);
    *out = m_Snapshot.Header;
}

BOOL CCaptureEngine::GetLastSecond(DASHBOARD_STATISTICS* out)
{
    if (out == nullptr)
        return FALSE;
    CSingleLock statistics(m_StatisticsLock);
    *out = m_TimerWork.GetLastSecond();
    return TRUE;
}

void CCaptureEngine::GetLosses(ENGINE_LOSSES* out)
{
    if (out == nullptr)
        return;
    *out = ENGINE_LOSSES{};
    out->KernelDropped = m_AdapterState.KernelDropped.load();
    out->InterfaceDropped = m_AdapterState.InterfaceDropped.load();
    out->FrameQueueLost = m_FrameQueue.GetLostCount();
    out->DiskQueueLost = m_Disk.GetQueue().GetLostCount();
    CSingleLock processing(m_ProcessingLock);
    if (CQueue* queue = m_Processor.GetDocumentQueue())
        out->DocumentQueueLost = queue->GetLostCount();
}

void CCaptureEngine::ResetNetworkStatistics()
{
    {
        CSingleLock statistics(m_StatisticsLock);
        // The adapter's error counters count on from here: each keeps whether the adapter keeps it
        // (one it does not stays blank), and its present value becomes its new start.
        NIC_COUNTER counters[NIC_COUNTER_COUNT];
        std::memcpy(counters, m_NetworkStatistics.NicCounters, sizeof(counters));
        std::memset(&m_NetworkStatistics, 0, sizeof(m_NetworkStatistics));
        for (int i = 0; i < NIC_COUNTER_COUNT; ++i) {
            NIC_COUNTER& counter = m_NetworkStatistics.NicCounters[i];
            counter.QueryStatus = counters[i].QueryStatus;
            counter.Base = counters[i].Value;
            counter.Value = counters[i].Value;
            counter.Previous = counters[i].Value;
        }
        const ULONGLONG now = m_Clock->NowUtc();
        m_NetworkStatistics.StartTime = now;
        m_NetworkStatistics.LastFrameTime = now;
    }
    ResetMinuteSamples();
}

BOOL CCaptureEngine::ResetCaptureStatistics()
{
    CSingleLock processing(m_ProcessingLock);
    m_ProcessingStatistics.ResetCaptureStatistics(m_Clock->NowUtc());
    return TRUE;
}

void CCaptureEngine::ResetMinuteSamples()
{
    CSingleLock statistics(m_StatisticsLock);
    m_Minutes.Reset(m_Clock->NowUtc());
}

BOOL CCaptureEngine::TakeMinuteSamples(ULONGLONG* baseTime, int* count, ACTIVITY_STATISTICS* items)
{
    CSingleLock statistics(m_StatisticsLock);
    CSingleLock timer(m_TimerLock);
    return m_Minutes.Take(baseTime, count, items);
}

BOOL CCaptureEngine::TryTakeMinuteSamples(ULONGLONG* baseTime, int* count, ACTIVITY_STATISTICS* items)
{
    if (!m_StatisticsLock.TryLock())
        return FALSE;
    if (!m_TimerLock.TryLock()) {
        m_StatisticsLock.Unlock();
        return FALSE;
    }
    const BOOL taken = m_Minutes.Take(baseTime, count, items);
    m_TimerLock.Unlock();
    m_StatisticsLock.Unlock();
    return taken;
}

void CCaptureEngine::AgeGlobalTables()
{
    CSingleLock statistics(m_StatisticsLock);
    CSingleLock processing(m_ProcessingLock);
    ULONGLONG runTime = AgeingRunTime(m_Clock->NowUtc());
    AgeTableSet(m_GlobalTables, runTime);
    m_ProcessingStatistics.GetConnectionStore().RemoveIf(&KeepConnectionState, &runTime);
    AgeTable({m_GlobalTables.TcpPairTable, m_GlobalTables.TcpPairIndex, offsetof(TCP_PAIR_STATISTICS, LastSeen),
              sizeof(TCP_PAIR_KEY), TcpPairKeyOf},
             runTime);
    // The capture set is left alone: its document's statistics thread fills it under the document's
    // own lock, which ageing does not hold, and a purge under that thread would corrupt its indexes.
}

size_t CCaptureEngine::GetStatisticsMemory()
{
    CSingleLock statistics(m_StatisticsLock);
    CSingleLock processing(m_ProcessingLock);
    size_t bytes = m_ProcessingStatistics.GetConnectionStore().GetBytesAllocated();
    const DOCUMENT_TABLES& set = m_GlobalTables;
    for (const CBinaryHashTable* index : {set.NodeIndex, set.MacIndex, set.ProtocolIndex, set.PairIndex, set.TcpPairIndex})
        bytes += index != nullptr ? index->GetBytesAllocated() : 0;
    for (const CQueueArray* table : {set.NodeTable, set.MacTable, set.ProtocolTable, set.PairTable, set.TcpPairTable})
        bytes += table != nullptr ? table->GetSlotBlockBytes() : 0;
    return bytes;
}

size_t CCaptureEngine::GetConnectionStoreCount()
{
    CSingleLock processing(m_ProcessingLock);
    return m_ProcessingStatistics.GetConnectionStore().GetNodeCount();
}

void CCaptureEngine::FreeFrameData(CPacket* packet)
{
    PACKET_RECORD* record = packet != nullptr ? packet->GetRecord() : nullptr;
    if (record == nullptr || record->FrameCopy == 0)
        return;
    CFrameCopyRef::Adopt(record->FrameCopy).Reset();
    record->FrameCopy = 0;
}

int CCaptureEngine::CompareAddresses(int etherType, const BYTE* a, const BYTE* b)
{
    return CAddressPairs::CompareAddresses(etherType, a, b);
}
