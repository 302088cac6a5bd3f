#include "CaptureEngine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "CaptureCapabilities.h"
#include "FrameCopyTable.h"
#include "Packet.h"

namespace {
constexpr DWORD CONNECTION_STATE_BUCKETS = 2000;
constexpr int CONNECTION_KEY_BYTES = 52;
constexpr int CONNECTION_STATE_BYTES = 328;
constexpr DWORD HOST_INDEX_BUCKETS = 500;
constexpr int HOST_KEY_BYTES = 40;
constexpr int HOST_VALUE_BYTES = 4;

const char* const kOpenedAdapter = "Opened network adapter (MAC address is %2.2X:%2.2X:%2.2X:%2.2X:%2.2X:%2.2X)";
const char* const kClosedAdapter = "Closed network adapter (MAC address is %2.2X:%2.2X:%2.2X:%2.2X:%2.2X:%2.2X)";
}  // namespace

CCaptureEngine::CCaptureEngine()
    : m_Clock(&CSystemClock::Instance()),
      m_CapabilityReader(&ReadEffectiveCapabilities),
      m_Timer(m_StatisticsLock, m_TimerLock, m_Clock),
      m_CaptureProfile(std::make_unique<CAPTURE_FILTER_PROFILE>()),
      m_StatisticsFilter(std::make_unique<NETWORK_STATISTICS_FILTER>())
{
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    m_AdapterState.MarkClosed();
    m_FrameQueue.Allocate(FRAME_QUEUE_ENTRIES, FRAME_QUEUE_ENTRY_SIZE);
    m_ConnectionStates.Create(CONNECTION_STATE_BUCKETS, CONNECTION_KEY_BYTES, CONNECTION_STATE_BYTES);
    m_HostIndex.Create(HOST_INDEX_BUCKETS, HOST_KEY_BYTES, HOST_VALUE_BYTES);
    std::memset(m_CaptureProfile.get(), 0, sizeof(CAPTURE_FILTER_PROFILE));
    std::memset(m_StatisticsFilter.get(), 0, sizeof(NETWORK_STATISTICS_FILTER));
}

CCaptureEngine::~CCaptureEngine()
{
    CloseAdapter();
    m_ConnectionStates.Clear();
}

void CCaptureEngine::SetClock(IEngineClock* clock)
{
    m_Clock = clock != nullptr ? clock : &CSystemClock::Instance();
    m_Timer.SetClock(m_Clock);
}

BOOL CCaptureEngine::StartCapture(UINT bufferKB, CPacketArray* buffer)
{
    return m_CaptureControl != nullptr ? m_CaptureControl->StartCapture(bufferKB, buffer) : FALSE;
}

CPacketArray* CCaptureEngine::StopCapture()
{
    if (m_CaptureControl != nullptr)
        return m_CaptureControl->StopCapture();
    m_CaptureState.store(CAPTURE_STATE_IDLE);
    return nullptr;
}

int CCaptureEngine::OnDnsPacket(int, const BYTE*, UINT, ULONGLONG)
{
    return 0;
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
            return TRUE;
        }
        CloseAdapter();
        return FailOpen(errorText, "Could not retrieve the MAC address of the adapter.");
    }
    CloseAdapter();
    return FailOpen(errorText, "The media type of the adapter is not Ethernet");
}

void CCaptureEngine::CloseAdapter()
{
    if (m_Adapter == nullptr)
        return;
    if (GetCaptureState() != CAPTURE_STATE_IDLE)
        StopCapture();
    m_Adapter->DisablePacketFilter();
    // The threads end before the source closes: a read must never run on a closed handle.
    StopEngine();
    m_Receive.reset();
    m_Source->Close();
    m_AdapterState.MarkClosed();
    m_Adapter.reset();
    m_Source.reset();
}

BOOL CCaptureEngine::StartEngine(BOOL keepStartTime)
{
    if (m_Adapter == nullptr || !IsAdapterOpen())
        return FALSE;
    if (IsEngineRunning())
        return TRUE;
    (void)keepStartTime;  // the network statistics' start time is the intake's (reset with its counters)

    m_Timer.StartTimer();
    if (!m_ProcessingThread.WasStarted() || m_ProcessingThread.HasEnded()) {
        m_ProcessingThread.Join();
        m_ProcessingThread.Start([this](CWorkerThread& thread) { RunProcessing(thread); },
                                 THREAD_PRIORITY_ABOVE_NORMAL);
    }
    if (m_Receive == nullptr)
        m_Receive = std::make_unique<CReceivePath>(m_Adapter.get());
    m_Receive->Start(THREAD_PRIORITY_HIGHEST);
    m_Adapter->EnablePacketFilter();
    LogAdapterEvent(kOpenedAdapter);
    return TRUE;
}

void CCaptureEngine::StopEngine()
{
    if (m_Receive == nullptr || !m_Receive->IsRunning()) {
        // Nothing receives; a timer or processing thread left from a failed start still ends here.
        m_Timer.StopTimer();
        if (m_ProcessingThread.WasStarted()) {
            m_ProcessingThread.RequestStop();
            WaitForThreadPumping(m_ProcessingThread);
        }
        if (m_Receive != nullptr)
            m_Receive->Stop();
        return;
    }
    m_Timer.StopTimer();
    m_Receive->Stop();
    m_ProcessingThread.RequestStop();
    WaitForThreadPumping(m_ProcessingThread);
    LogAdapterEvent(kClosedAdapter);
}

void CCaptureEngine::LogAdapterEvent(const char* format)
{
    if (m_EventLog == nullptr)
        return;
    char text[260];
    const BYTE* a = m_AdapterAddress;
    std::snprintf(text, sizeof(text), format, a[0], a[1], a[2], a[3], a[4], a[5]);
    m_EventLog->LogEvent(text);
}

void CCaptureEngine::ProcessFrame(PACKET_RECORD* record, UINT length)
{
    IFrameIntake* intake = m_Intake.load(std::memory_order_acquire);
    if (intake != nullptr)
        intake->OnFrame(record, length);
    else if (record->FrameCopy != 0)
        CFrameCopyTable::Instance().Release(record->FrameCopy);
}

void CCaptureEngine::RunProcessing(CWorkerThread& thread)
{
    std::vector<BYTE> buffer(m_FrameQueue.GetMaxPayload() + 8);
    auto* record = reinterpret_cast<PACKET_RECORD*>(buffer.data());
    while (!thread.StopRequested()) {
        DWORD length = 0;
        if (!m_FrameQueue.Get(&length, buffer.data())) {
            Sleep(1);
            continue;
        }
        CSingleLock processing(m_ProcessingLock);
        IProcessingStep* step = m_ProcessingStep.load(std::memory_order_acquire);
        if (step != nullptr && length >= PACKET_RECORD_HEADER_SIZE)
            step->ProcessQueuedFrame(record, length);
        else if (length >= PACKET_RECORD_HEADER_SIZE && record->FrameCopy != 0)
            CFrameCopyTable::Instance().Release(record->FrameCopy);
    }
}

BOOL CCaptureEngine::GetAdapterAddress(BYTE* out) const
{
    if (out == nullptr)
        return FALSE;
    std::memcpy(out, m_AdapterAddress, 6);
    return TRUE;
}

void CCaptureEngine::SetStatisticsTables(BOOL captureSet, CQueueArray* nodeTable, CQueueArray* macTable,
                                         CQueueArray* protocolTable, CQueueArray* pairTable,
                                         CQueueArray* tcpPairTable, CQueueArray* diagnosisTable)
{
    STATISTICS_TABLE_SET& set = captureSet ? m_CaptureTables : m_GlobalTables;
    set.NodeTable = nodeTable;
    set.MacTable = macTable;
    set.ProtocolTable = protocolTable;
    set.PairTable = pairTable;
    set.TcpPairTable = tcpPairTable;
    set.DiagnosisTable = diagnosisTable;
}

void CCaptureEngine::SetStatisticsIndexes(BOOL captureSet, CBinaryHashTable* nodeIndex, CBinaryHashTable* macIndex,
                                          CBinaryHashTable* protocolIndex, CBinaryHashTable* pairIndex,
                                          CBinaryHashTable* tcpPairIndex)
{
    STATISTICS_TABLE_SET& set = captureSet ? m_CaptureTables : m_GlobalTables;
    set.NodeIndex = nodeIndex;
    set.MacIndex = macIndex;
    set.ProtocolIndex = protocolIndex;
    set.PairIndex = pairIndex;
    set.TcpPairIndex = tcpPairIndex;
    for (CBinaryHashTable* index : {nodeIndex, macIndex, protocolIndex, pairIndex, tcpPairIndex}) {
        if (index != nullptr)
            index->Clear();
    }
}

void CCaptureEngine::SetHostTable(CQueueArray* table)
{
    m_HostTable = table;
    m_HostIndex.Clear();
}

void CCaptureEngine::ClearConnectionIndexes()
{
    CSingleLock processing(m_ProcessingLock);
    m_ConnectionStates.Clear();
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
    CSingleLock statistics(m_StatisticsLock);
    std::memcpy(m_StatisticsFilter.get(), filter, sizeof(NETWORK_STATISTICS_FILTER));
}

void CCaptureEngine::SetDashboardSettings(const DASHBOARD_SETTINGS* settings)
{
    if (settings == nullptr)
        return;
    CSingleLock statistics(m_StatisticsLock);
    m_DashboardSettings = *settings;
}

DWORD CCaptureEngine::GetGaugeProtocol(int gauge) const
{
    return gauge >= 0 && gauge < DASHBOARD_CUSTOM_GAUGES ? m_DashboardSettings.GaugeProtocol[gauge] : 0;
}

void CCaptureEngine::FreeFrameData(CPacket* packet)
{
    PACKET_RECORD* record = packet != nullptr ? packet->GetRecord() : nullptr;
    if (record == nullptr || record->FrameCopy == 0)
        return;
    CFrameCopyTable::Instance().Release(record->FrameCopy);
    record->FrameCopy = 0;
}

int CCaptureEngine::CompareAddresses(int etherType, const BYTE* a, const BYTE* b)
{
    int bytes = 6;
    if (etherType == 0x0800)
        bytes = 4;
    else if (etherType == 0x8137)
        bytes = 10;
    else if (etherType == 0x86DD)
        bytes = 16;
    for (int i = 0; i < bytes; ++i) {
        if (a[i] != b[i])
            return a[i] > b[i] ? 1 : -1;
    }
    return -1;
}
