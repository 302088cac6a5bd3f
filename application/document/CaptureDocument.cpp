#include "CaptureDocument.h"

#include <algorithm>
#include <cstring>

#include "AddressPairs.h"
#include "CaptureEngine.h"
#include "CaptureFilterProfiles.h"
#include "CommandIds.h"
#include "EtherTypes.h"
#include "FileTime.h"
#include "IPProtocols.h"
#include "LocaleFormatter.h"
#include "PayloadLines.h"
#include "StatisticsTables.h"
#include "TcpConnections.h"
#include "WindowHandle.h"
#include "WindowMessages.h"

namespace {

constexpr LONG TABLE_GROW_STEP = 1024;
constexpr size_t TIMESTAMP_TEXT_SIZE = 80;
// The largest store a packet store addresses (its size field keeps 24 bits of KB).
constexpr ULONGLONG MAX_PACKET_STORE_KB = 0xFFFFFF;

// Rows of the protocol flags that stand for TCP and UDP services (each range without its "other" row).
constexpr int TCP_SERVICE_FIRST_ROW = 53, TCP_SERVICE_LAST_ROW = 94, TCP_OTHER_ROW = 70;
constexpr int UDP_SERVICE_FIRST_ROW = 96, UDP_SERVICE_LAST_ROW = 112, UDP_OTHER_ROW = 100;
constexpr int ANY_PROTOCOL = 255;

bool AnyRowSet(const DWORD* flags, int first, int last, int skipped)
{
    for (int row = first; row <= last; ++row) {
        if (row != skipped && flags[row] != 0)
            return true;
    }
    return false;
}

// The record at the index the key maps to, copied over *record; its index or -1.
template <typename Record>
LONG LookupRecord(CBinaryHashTable& index, CQueueArray& table, const void* key, Record* record)
{
    // The index changes under its table's lock while frames are counted (a view looks records up
    // during a capture): hold it over the look-up and the copy, if it is free.
    if (!table.TryLock())
        return CCaptureDocument::LOOKUP_BUSY;
    DWORD at = 0;
    DWORD length = 0;
    const bool found = index.Lookup(key, &at) && table.GetAt(static_cast<LONG>(at), &length, record);
    table.Unlock();
    return found ? static_cast<LONG>(at) : -1;
}

}  // namespace

CCaptureDocument::CCaptureDocument()
    : m_PacketStore(std::make_unique<CPacketArray>(INITIAL_PACKET_STORE_KB, FALSE, 0)),
      m_CaptureProfile(std::make_unique<CAPTURE_FILTER_PROFILE>())
{
}

CCaptureDocument::CCaptureDocument(const CAPTURE_DOCUMENT_CONTEXT& context) : CCaptureDocument()
{
    m_Context = context;
}

CCaptureDocument::~CCaptureDocument()
{
    StopStatisticsThread();
    if (m_Context.Engine != nullptr)
        m_Context.Engine->ReleaseCaptureDocument(this, &m_Tables);
}

// ---- New document ------------------------------------------------------------------------------

BOOL CCaptureDocument::CreateGlobalTables()
{
    m_Kind = CaptureDocumentKind::GlobalSummary;
    return m_Tables.CreateGlobalTables() ? TRUE : FALSE;
}

void CCaptureDocument::RegisterGlobalTables()
{
    m_Context.Engine->SetStatisticsTables(FALSE, &m_Tables);
}

BOOL CCaptureDocument::InitCaptureDocument()
{
    SetCaptureProfile(m_Context.CaptureProfiles != nullptr ? m_Context.CaptureProfiles->GetWorking() : nullptr);
    if (!CreateCaptureTables())
        return FALSE;
    ResetCapture();
    return TRUE;
}

BOOL CCaptureDocument::CreateCaptureTables()
{
    m_DiagnosisEventCount = 0;
    return m_Tables.CreateCaptureTables() ? TRUE : FALSE;
}

// ---- Capture life ------------------------------------------------------------------------------

void CCaptureDocument::SetCaptureProfile(const CAPTURE_FILTER_PROFILE* profile)
{
    if (profile == nullptr)
        return;
    std::memcpy(m_CaptureProfile.get(), profile, sizeof(CAPTURE_FILTER_PROFILE));
    if (!IsFileDocument() && m_Context.Engine != nullptr)
        m_Context.Engine->SetCaptureProfile(profile);
}

BOOL CCaptureDocument::PrepareCapture()
{
    return PrepareSteps();
}

BOOL CCaptureDocument::PrepareReusedCapture()
{
    if (!CreateCaptureTables())
        return FALSE;
    return PrepareSteps();
}

BOOL CCaptureDocument::PrepareSteps()
{
    CCaptureEngine& engine = *m_Context.Engine;
    const CAPTURE_FILTER_PROFILE* profile =
        m_Context.CaptureProfiles != nullptr ? m_Context.CaptureProfiles->GetWorking() : m_CaptureProfile.get();
    m_BufferSizeKB = std::min<ULONGLONG>(profile->Buffer.SizeKB, MAX_PACKET_STORE_KB);
    m_BufferMode = profile->Buffer.Mode;
    m_bHeadersOnly = m_BufferMode == 1 && profile->Buffer.HeadersOnly != 0 ? TRUE : FALSE;

    m_PacketIndex.UnhideAll();
    const BOOL circular = m_BufferMode == 0 ? TRUE : FALSE;
    // Every slot holds the longest record: a long frame keeps 2048 bytes inline behind its header.
    const DWORD slotBytes = m_bHeadersOnly ? HEADERS_ONLY_SLOT_BYTES : MAX_PACKET_RECORD_SIZE;
    if (!m_PacketStore->Recreate(static_cast<DWORD>(m_BufferSizeKB), circular, slotBytes))
        return FALSE;
    // A circular store's index is a ring of as many records, so index i stays the store's record i.
    if (!AllocatePacketIndex(circular ? static_cast<LONG>(m_PacketStore->GetCapacity()) : QUEUE_ARRAY_GROWABLE))
        return FALSE;
    const LONG payloadLines = std::max<LONG>(1, static_cast<LONG>(std::min<DWORD>(profile->PayloadStoreCapacity, 0x7FFFFFFF)));
    if (!m_PayloadLines.Allocate(payloadLines, PAYLOAD_LINE_BYTES, 0))
        return FALSE;
    if (!m_bQueueAllocated) {
        if (!m_FrameQueue.AllocateBytes(DOCUMENT_FRAME_QUEUE_BYTES))
            return FALSE;
        m_FrameQueue.SetWakeThreshold(DOCUMENT_FRAME_QUEUE_WAKE_RECORDS);
        m_bQueueAllocated = TRUE;
    }
    engine.SetCaptureProfile(profile);
    if (profile != m_CaptureProfile.get())
        std::memcpy(m_CaptureProfile.get(), profile, sizeof(CAPTURE_FILTER_PROFILE));

    m_bCaptureStopped.store(FALSE);
    if (!m_StatisticsThread)
        m_StatisticsThread = std::make_unique<CDocumentStatisticsThread>(engine, m_FrameQueue, GetTables(), m_Lock);
    if (!m_StatisticsThread->IsRunning() && !m_StatisticsThread->Start()) {
        m_bCaptureStopped.store(TRUE);
        return FALSE;
    }
    engine.SetStatisticsTables(TRUE, &m_Tables);
    engine.SetCaptureDocument(this);
    m_bCurrentCaptureDocument.store(true);

    m_CaptureState.store(CAPTURE_STATE_IDLE);
    if (!engine.StartCapture(static_cast<UINT>(m_BufferSizeKB), m_PacketStore.get())) {
        // Nothing is left running for a capture that did not start.
        StopStatisticsThread();
        m_bCaptureStopped.store(TRUE);
        return FALSE;
    }
    SetCaptureState(CAPTURE_STATE_CAPTURING);
    PostCaptureStateChanged();
    CAPTURE_HEADER header;
    if (GetCaptureHeader(&header))
        m_CaptureStartTime = header.StartTime;
    return TRUE;
}

BOOL CCaptureDocument::AllocatePacketIndex(LONG slots)
{
    return m_PacketIndex.Allocate(slots, TABLE_GROW_STEP);
}

void CCaptureDocument::LockForReset()
{
    CCaptureEngine& engine = *m_Context.Engine;
    engine.GetStatisticsLock().Lock();
    engine.GetTimerLock().Lock();
    engine.GetProcessingLock().Lock();
    m_Lock.Lock();
}

void CCaptureDocument::UnlockAfterReset()
{
    CCaptureEngine& engine = *m_Context.Engine;
    m_Lock.Unlock();
    engine.GetProcessingLock().Unlock();
    engine.GetTimerLock().Unlock();
    engine.GetStatisticsLock().Unlock();
}

void CCaptureDocument::ResetCapture()
{
    m_CaptureState.store(CAPTURE_STATE_IDLE);
    m_LoadState.store(DOCUMENT_NOT_LOADED);
    m_bCloseQuietly = TRUE;
    m_SelectedPacket[0] = m_SelectedPacket[1] = 0;
    // Frames of the old capture still queued would be counted into the new one; dropping them gives
    // their long-frame references back.
    m_FrameQueue.Clear();
    FreePackets();
    m_PacketIndex.Reset();
    m_LastTimestamp.store(0);
    m_PayloadStartTime.store(0);
    m_TimeReference.store(0);
    m_SecondTimeReference.store(0);
    m_TotalBytes = 0.0;
    std::memset(&m_Statistics, 0, sizeof(m_Statistics));
    ResetTables();
    m_PayloadLines.Reset();
    if (IsCurrentCaptureDocument() && m_Context.Engine != nullptr) {
        CCaptureEngine& engine = *m_Context.Engine;
        engine.ResetCaptureStatistics();
        CAPTURE_HEADER header;
        if (engine.GetCaptureHeader(&header))
            m_PacketStore->Add(&header, sizeof(header), PACKET_STORE_HEADER);
    }
}

void CCaptureDocument::ResetTables()
{
    m_Tables.Reset();
    m_DiagnosisEventCount = 0;
}

void CCaptureDocument::FreePackets()
{
    // The store holds one reference to each stored long frame's copy and gives them back itself.
    m_PacketStore->Reset();
}

void CCaptureDocument::OnStopCapture()
{
    m_bCaptureStopped.store(TRUE);
    SetCaptureState(CAPTURE_STATE_IDLE);
    PostCaptureStateChanged();
    StopStatisticsThread();
}

void CCaptureDocument::CloseDocument()
{
    StopStatisticsThread();
    if (m_Context.Engine != nullptr && !IsGlobalSummaryDocument())
        m_Context.Engine->ReleaseCaptureDocument(this, &m_Tables);
    m_bCurrentCaptureDocument.store(false);
    if (!IsGlobalSummaryDocument())
        FreePackets();
}

void CCaptureDocument::StopStatisticsThread()
{
    if (m_StatisticsThread)
        m_StatisticsThread->Stop();
}

ULONGLONG CCaptureDocument::GetFramesCounted() const
{
    return m_StatisticsThread ? m_StatisticsThread->GetFramesCounted() : 0;
}

BOOL CCaptureDocument::RestartCaptureBuffer()
{
    CCaptureEngine& engine = *m_Context.Engine;
    BOOL stored = FALSE;
    {
        // Under the processing lock no frame is stored between emptying the buffer and the index, so
        // the index keeps one record per stored frame.
        CSingleLock processing(engine.GetProcessingLock());
        stored = engine.RestartCaptureBuffer();
        m_PacketIndex.Reset();
        m_TotalBytes = 0.0;
    }
    m_PayloadLines.Reset();
    return stored;
}

void CCaptureDocument::PostCaptureStateChanged()
{
    PostToWindow(m_Context.MainWindow, QRX_WM_CAPTURE_STATE_CHANGED, 0, 0);
}

// ---- Update notice -----------------------------------------------------------------------------

void CCaptureDocument::SetCaptureState(int state)
{
    if (m_CaptureState.exchange(state) != state)
        Notify(DocumentChange::CaptureState);
}

void CCaptureDocument::AddObserver(IDocumentObserver* observer)
{
    if (observer != nullptr && std::find(m_Observers.begin(), m_Observers.end(), observer) == m_Observers.end())
        m_Observers.push_back(observer);
}

void CCaptureDocument::RemoveObserver(IDocumentObserver* observer)
{
    m_Observers.erase(std::remove(m_Observers.begin(), m_Observers.end(), observer), m_Observers.end());
}

ULONGLONG CCaptureDocument::StatisticsSignature()
{
    ULONGLONG signature = GetFramesCounted() + m_DiagnosisEventCount;
    for (CQueueArray* table : {&GetNodeTable(), &GetMacTable(), &GetProtocolTable(), &GetPairTable(), &GetTcpPairTable()})
        signature += table->GetCount();
    return signature;
}

void CCaptureDocument::Notify(unsigned changes)
{
    if (changes == 0)
        return;
    // What the views are told now is what the next look compares with.
    if ((changes & (DocumentChange::RowsAdded | DocumentChange::Reset)) != 0) {
        m_NoticedRows = m_PacketIndex.GetCount();
        m_NoticedFramesIndexed = m_FramesIndexed.load();
    }
    if ((changes & (DocumentChange::StatisticsRefreshed | DocumentChange::Reset)) != 0)
        m_NoticedStatistics = StatisticsSignature();
    if ((changes & (DocumentChange::CaptureState | DocumentChange::Reset)) != 0)
        m_NoticedCaptureState = m_CaptureState.load();

    DOCUMENT_NOTICE notice;
    notice.Changes = changes;
    // An observer may go while it is told (a view closing its window): each is asked for only while
    // it is still registered.
    const std::vector<IDocumentObserver*> observers = m_Observers;
    for (IDocumentObserver* observer : observers)
        if (std::find(m_Observers.begin(), m_Observers.end(), observer) != m_Observers.end())
            observer->OnDocumentNotice(notice);
}

unsigned CCaptureDocument::CheckForChanges()
{
    unsigned changes = 0;
    if (m_PacketIndex.GetCount() != m_NoticedRows || m_FramesIndexed.load() != m_NoticedFramesIndexed)
        changes |= DocumentChange::RowsAdded;
    if (StatisticsSignature() != m_NoticedStatistics)
        changes |= DocumentChange::StatisticsRefreshed;
    if (m_CaptureState.load() != m_NoticedCaptureState)
        changes |= DocumentChange::CaptureState;
    Notify(changes);
    return changes;
}

unsigned CCaptureDocument::ClockTick()
{
    if (IsFileDocument() && !IsGlobalSummaryDocument())
        return CheckForChanges();
    UpdateStatistics(0, nullptr, nullptr);
    unsigned changes = DocumentChange::StatisticsRefreshed;
    if (m_PacketIndex.GetCount() != m_NoticedRows || m_FramesIndexed.load() != m_NoticedFramesIndexed)
        changes |= DocumentChange::RowsAdded;
    if (m_CaptureState.load() != m_NoticedCaptureState)
        changes |= DocumentChange::CaptureState;
    Notify(changes);
    return changes;
}

// ---- Processing thread -------------------------------------------------------------------------

void CCaptureDocument::AddPacket(PACKET_RECORD* record, UINT storedLength)
{
    PACKET_INDEX_RECORD entry;
    // The record lies whole in the store: header, inline bytes and the trailing byte. One parse of
    // the frame serves the index and the payload lines.
    const UINT length = StoredRecordSize(storedLength);
    const bool attached = m_AddedPacket.Attach(0, record, static_cast<int>(length), 0) != 0;
    if (attached)
        m_Indexer.BuildIndexRecord(m_AddedPacket, record, length, &entry, &m_TotalBytes);
    else
        m_Indexer.BuildIndexRecord(record, length, &entry, &m_TotalBytes);
    m_LastTimestamp.store(entry.Timestamp);
    ULONGLONG unset = 0;
    m_TimeReference.compare_exchange_strong(unset, entry.Timestamp);
    const LONG row = m_PacketIndex.Add(entry);
    m_FramesIndexed.fetch_add(1, std::memory_order_relaxed);
    if (attached)
        StorePayloadLines(row, entry.SequenceNumber, m_AddedPacket, entry);
}

void CCaptureDocument::AddLoadedPacket(PACKET_RECORD* record, UINT storedLength, CPacket& packet)
{
    PACKET_INDEX_RECORD entry;
    m_Indexer.BuildIndexRecord(packet, record, StoredRecordSize(storedLength), &entry, &m_TotalBytes);
    m_LastTimestamp.store(entry.Timestamp);
    ULONGLONG unset = 0;
    m_TimeReference.compare_exchange_strong(unset, entry.Timestamp);
    const LONG row = m_PacketIndex.Add(entry);
    m_FramesIndexed.fetch_add(1, std::memory_order_relaxed);
    StorePayloadLines(row, entry.SequenceNumber, packet, entry);
}

int CCaptureDocument::StorePayloadLines(ULONGLONG value1, ULONGLONG value2, CPacket& packet,
                                        const PACKET_INDEX_RECORD& facts)
{
    return ::StorePayloadLines(m_PayloadLines, PayloadLineSettings(*m_CaptureProfile), packet, facts, value1, value2);
}

void CCaptureDocument::PostStopCapture()
{
    PostToWindow(m_Context.MainWindow, WM_COMMAND, ID_CAPTURE_STOP, 0);
}

// ---- Relays ------------------------------------------------------------------------------------

void CCaptureDocument::SetSelectedPacket(DWORD a, DWORD b)
{
    m_SelectedPacket[0] = a;
    m_SelectedPacket[1] = b;
    PostToWindow(m_pHexView, QRX_WM_PACKET_SELECTED, a, b);
    PostToWindow(m_pDecodedView, QRX_WM_PACKET_SELECTED, a, b);
}

void CCaptureDocument::GetSelectedPacket(DWORD out[2]) const
{
    out[0] = m_SelectedPacket[0];
    out[1] = m_SelectedPacket[1];
}

void CCaptureDocument::SelectDecodeItem(WPARAM item)
{
    PostToWindow(m_pDecodedView, QRX_WM_SELECT_DECODE_ITEM, item, 0);
}

void CCaptureDocument::HighlightHexField(WPARAM wParam, LPARAM lParam)
{
    PostToWindow(m_pHexView, QRX_WM_DECODE_FIELD, wParam, lParam);
}

void CCaptureDocument::ClearHexHighlight()
{
    PostToWindow(m_pHexView, QRX_WM_DECODE_RESET, 0, 0);
}

BOOL CCaptureDocument::SelectHexRange(LPARAM range)
{
    if (m_pHexView == nullptr)
        return FALSE;
    m_pHexView->PostMessage(QRX_WM_DECODE_SELECT, 0, range);
    return TRUE;
}

// ---- Statistics and records --------------------------------------------------------------------

BOOL CCaptureDocument::GetCaptureHeader(CAPTURE_HEADER* out)
{
    if (out == nullptr)
        return FALSE;
    CAPTURE_HEADER header;
    if (m_PacketStore->Get(PACKET_STORE_HEADER, &header, sizeof(header)) != static_cast<LONG>(sizeof(header)))
        return FALSE;
    *out = header;
    return TRUE;
}

void CCaptureDocument::GetStatistics(NETWORK_STATISTICS* out) const
{
    // A file's statistics threads count into the block under the document's lock while it loads.
    CSingleLock guard(m_Lock);
    std::memcpy(out, &m_Statistics, sizeof(*out));
}

bool CCaptureDocument::TryGetStatistics(NETWORK_STATISTICS* out) const
{
    if (!m_Lock.TryLock())
        return false;
    std::memcpy(out, &m_Statistics, sizeof(*out));
    m_Lock.Unlock();
    return true;
}

bool CCaptureDocument::TakesEngineStatistics() const
{
    if (m_Context.Engine == nullptr)
        return false;
    // A file that loads or was loaded keeps what its own frames counted, and a capture window whose
    // capture the engine no longer runs keeps its last block: the engine's block is another's.
    return IsGlobalSummaryDocument() || (m_LoadState.load() == DOCUMENT_NOT_LOADED && IsCurrentCaptureDocument());
}

void CCaptureDocument::UpdateStatistics(int, double* frames, double* bytes)
{
    // The engine's block is copied out without waiting for the capture threads (see
    // CCaptureEngine::PeekCaptureStatistics), then into the document's under its own lock: the
    // engine's locks come before the document's, and neither is held around the other. The window
    // that asks never waits for the capture's statistics thread either, which holds the document's
    // lock while it counts a batch: when the lock is taken, the document keeps its block of the last
    // tick until the next one, and the caller has the engine's figures all the same.
    if (TakesEngineStatistics()) {
        NETWORK_STATISTICS engine;
        if (IsGlobalSummaryDocument())
            m_Context.Engine->PeekNetworkStatistics(&engine);
        else
            m_Context.Engine->PeekCaptureStatistics(&engine);
        if (frames != nullptr)
            *frames = engine.Packets;
        if (bytes != nullptr)
            *bytes = engine.Bytes;
        if (m_Lock.TryLock()) {
            std::memcpy(&m_Statistics, &engine, sizeof(m_Statistics));
            m_Lock.Unlock();
        }
        return;
    }
    CSingleLock guard(m_Lock);
    if (frames != nullptr)
        *frames = m_Statistics.Packets;
    if (bytes != nullptr)
        *bytes = m_Statistics.Bytes;
}

void CCaptureDocument::UpdateGlobalStatistics(int, double* frames, double* bytes)
{
    // Only the global summary's own block is the network-wide one: any other document answers from
    // a copy and keeps its block.
    NETWORK_STATISTICS network{};
    if (m_Context.Engine != nullptr)
        m_Context.Engine->PeekNetworkStatistics(&network);
    // As in UpdateStatistics: a taken lock leaves the block of the last tick.
    if (IsGlobalSummaryDocument() && m_Context.Engine != nullptr && m_Lock.TryLock()) {
        std::memcpy(&m_Statistics, &network, sizeof(m_Statistics));
        m_Lock.Unlock();
    }
    if (frames != nullptr)
        *frames = network.Slots[SLOT_IPV4].Packets;
    if (bytes != nullptr)
        *bytes = network.Slots[SLOT_IPV4].Bytes;
}

LONG CCaptureDocument::LookupNode(NODE_STATISTICS* record)
{
    NODE_KEY key;
    CStatisticsTables::MakeNodeKey(record, &key);
    return LookupRecord(m_Tables.NodeIndex(), m_Tables.NodeTable(), &key, record);
}

LONG CCaptureDocument::LookupMACAddress(MAC_ADDRESS_STATISTICS* record)
{
    MAC_KEY key;
    CStatisticsTables::MakeMacKey(record, &key);
    return LookupRecord(m_Tables.MacIndex(), m_Tables.MacTable(), &key, record);
}

LONG CCaptureDocument::LookupProtocol(PROTOCOL_STATISTICS* record)
{
    PROTOCOL_KEY key;
    CStatisticsTables::MakeProtocolKey(record, &key);
    return LookupRecord(m_Tables.ProtocolIndex(), m_Tables.ProtocolTable(), &key, record);
}

LONG CCaptureDocument::LookupAddressPair(ADDRESS_PAIR_STATISTICS* record)
{
    PAIR_KEY key;
    CAddressPairs::BuildPairKey(record, &key);
    return LookupRecord(m_Tables.PairIndex(), m_Tables.PairTable(), &key, record);
}

LONG CCaptureDocument::LookupConnection(TCP_PAIR_STATISTICS* record)
{
    TCP_PAIR_KEY key;
    CTcpConnections::BuildTcpPairKey(record, &key);
    return LookupRecord(m_Tables.TcpPairIndex(), m_Tables.TcpPairTable(), &key, record);
}

LONG CCaptureDocument::LookupHost(void* record)
{
    BYTE key[DOCUMENT_HOST_KEY_BYTES];
    std::memcpy(key, record, sizeof(key));
    return LookupRecord(m_Tables.HostIndex(), m_Tables.HostTable(), key, static_cast<BYTE*>(record));
}

BOOL CCaptureDocument::HasProtocol(int etherType, int protocol)
{
    const bool ip = IsIPEtherType(etherType);
    if (IsFileDocument()) {
        m_Tables.ProtocolTable().Lock();
        const DWORD count = m_Tables.ProtocolTable().GetCount();
        BOOL found = FALSE;
        for (DWORD i = 0; i < count && !found; ++i) {
            const auto* record = static_cast<const PROTOCOL_STATISTICS*>(m_Tables.ProtocolTable().LockedRecordAt(static_cast<LONG>(i)));
            if (record == nullptr || record->EtherType != static_cast<DWORD>(etherType))
                continue;
            const int value = ip ? record->SubProtocol : record->Detail;
            found = protocol == ANY_PROTOCOL || value == protocol ? TRUE : FALSE;
        }
        m_Tables.ProtocolTable().Unlock();
        return found;
    }
    if (!ip)
        return TRUE;
    const CAPTURE_FILTER_PROFILE* profile =
        m_Context.CaptureProfiles != nullptr ? m_Context.CaptureProfiles->GetWorking() : m_CaptureProfile.get();
    const DWORD* flags = profile->ProtocolFlags;
    if ((protocol == IP_PROTOCOL_TCP || protocol == ANY_PROTOCOL) &&
        AnyRowSet(flags, TCP_SERVICE_FIRST_ROW, TCP_SERVICE_LAST_ROW, TCP_OTHER_ROW))
        return TRUE;
    if ((protocol == IP_PROTOCOL_UDP || protocol == ANY_PROTOCOL) &&
        AnyRowSet(flags, UDP_SERVICE_FIRST_ROW, UDP_SERVICE_LAST_ROW, UDP_OTHER_ROW))
        return TRUE;
    return FALSE;
}

// ---- Times -------------------------------------------------------------------------------------

char* CCaptureDocument::FormatTimestamp(ULONGLONG time, int, char* out, int precision)
{
    CAPTURE_HEADER header;
    if (IsFileDocument() && GetCaptureHeader(&header) && header.Version < CAPTURE_VERSION_UTC_TIMES)
        return m_Context.Formatter->FormatDateTime(static_cast<int64_t>(time), TIMESTAMP_TEXT_SIZE, out, 1);
    const FILETIME utc{static_cast<DWORD>(time), static_cast<DWORD>(time >> 32)};
    FILETIME local{};
    ULONGLONG shown = time;
    if (FileTimeToLocalFileTime(&utc, &local))
        shown = (static_cast<ULONGLONG>(local.dwHighDateTime) << 32) | local.dwLowDateTime;
    return m_Context.Formatter->FormatDateTime(static_cast<int64_t>(shown), TIMESTAMP_TEXT_SIZE, out, precision);
}

std::string CCaptureDocument::MakeTitle(const std::string& baseTitle)
{
    CAPTURE_HEADER header;
    if (IsGlobalSummaryDocument() || !GetCaptureHeader(&header))
        return baseTitle;
    char text[TIMESTAMP_TEXT_SIZE + 1] = {};
    FormatTimestamp(header.StartTime, 0, text, 0);
    return baseTitle + ": " + text;
}
