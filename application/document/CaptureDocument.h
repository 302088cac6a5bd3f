#pragma once
// The capture document without its windows: the global summary's tables, or a capture's packet store,
// packet index, own statistics tables, frame queue and statistics thread, with the operations the
// capture commands and the views call. The program's wx document class derives from wxDocument and
// from this class and adds what needs a toolkit (title, views, frames, dialogs).
//
// Threads. Everything runs on the user-interface thread except AddPacket, PostStopCapture,
// SetModifiedFlag and GetFrameQueue (the engine's processing thread, under its processing lock) and
// the statistics thread. Lock order: the engine's statistics, timer and processing locks, then
// m_Lock; LockForReset takes them in that order and UnlockAfterReset gives them back in reverse.
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "CaptureDocumentInterface.h"
#include "CaptureFilterProfile.h"
#include "CaptureHeader.h"
#include "CriticalSection.h"
#include "DocumentNotice.h"
#include "DocumentStatistics.h"
#include "DocumentStatisticsThread.h"
#include "HashTable.h"
#include "PacketArray.h"
#include "PacketIndex.h"
#include "PacketIndexRecord.h"
#include "PacketIndexer.h"
#include "PairRecords.h"
#include "QueueArray.h"
#include "StatisticsRecords.h"
#include "StatisticsTableSet.h"
#include "ViewServices.h"
#include "WinTypes.h"

class CCaptureEngine;
class CCaptureFilterProfiles;
class CLocaleFormatter;
class IWindowHandle;

// What a document works with, all owned by the application and outliving every document.
struct CAPTURE_DOCUMENT_CONTEXT {
    CCaptureEngine* Engine = nullptr;
    CCaptureFilterProfiles* CaptureProfiles = nullptr;  // its working profile runs the next capture
    const CLocaleFormatter* Formatter = nullptr;
    IWindowHandle* MainWindow = nullptr;                // receives Stop and capture-state messages
};

enum class CaptureDocumentKind {
    Capture,        // a live capture, or a loaded file once m_LoadState says so
    GlobalSummary,  // the network-wide tables the engine fills while the adapter is open
};

// m_LoadState.
constexpr LONG DOCUMENT_NOT_LOADED = 0;
constexpr LONG DOCUMENT_LOADING = 1;
constexpr LONG DOCUMENT_LOADED = 2;

constexpr LONG PAYLOAD_LINE_BYTES = 192;
// Slots of a headers-only store (a linear store; the slot size matters to a circular one only).
constexpr DWORD HEADERS_ONLY_SLOT_BYTES = 512;
// The store a document holds before its first capture.
constexpr DWORD INITIAL_PACKET_STORE_KB = 256;
// Header versions from which stored times are UTC; older files hold local times.
constexpr DWORD CAPTURE_VERSION_UTC_TIMES = 1280;

class CCaptureDocument : public ICaptureDocument {
public:
    explicit CCaptureDocument(const CAPTURE_DOCUMENT_CONTEXT& context);
    // For a toolkit that creates documents by class: SetContext must follow before any other call.
    CCaptureDocument();
    ~CCaptureDocument() override;
    CCaptureDocument(const CCaptureDocument&) = delete;
    CCaptureDocument& operator=(const CCaptureDocument&) = delete;

    void SetContext(const CAPTURE_DOCUMENT_CONTEXT& context) { m_Context = context; }
    const CAPTURE_DOCUMENT_CONTEXT& GetContext() const { return m_Context; }

    // ---- Kind
    void SetKind(CaptureDocumentKind kind) { m_Kind = kind; }
    CaptureDocumentKind GetKind() const { return m_Kind; }
    BOOL IsGlobalSummaryDocument() const { return m_Kind == CaptureDocumentKind::GlobalSummary; }
    BOOL IsFileDocument() const { return m_LoadState.load() == DOCUMENT_LOADED; }
    BOOL IsLiveCaptureDocument() const { return !IsGlobalSummaryDocument() && !IsFileDocument(); }
    LONG GetLoadState() const { return m_LoadState.load(); }
    void SetLoadState(LONG state) { m_LoadState.store(state); }

    // ---- New document
    // The global summary's branch: its indexes and fixed rings. FALSE when memory runs out.
    BOOL CreateGlobalTables();
    // The global summary's tables become the engine's global set (once, when the engine starts).
    void RegisterGlobalTables();
    // Any other document: working profile, capture tables, an empty document.
    BOOL InitCaptureDocument();

    // ---- Capture life (user-interface thread)
    // Copies the profile (unless null); unless this is a loaded file, hands it to the engine too.
    void SetCaptureProfile(const CAPTURE_FILTER_PROFILE* profile);
    const CAPTURE_FILTER_PROFILE& GetCaptureProfile() const { return *m_CaptureProfile; }
    BOOL CreateCaptureTables();
    // Starts a capture into this document (new / reused) with the working profile: store, index,
    // queue, statistics thread, the engine's capture table set and capture document, StartCapture.
    // FALSE when memory runs out or the engine refuses: nothing is left running then.
    BOOL PrepareCapture();
    BOOL PrepareReusedCapture();
    void LockForReset();
    void UnlockAfterReset();
    // Empties the document for a new capture. The caller holds LockForReset.
    void ResetCapture();
    // Gives back every stored frame (and the long-frame copies the store holds) and empties the store.
    void FreePackets();
    // The document's part of the Stop command, after the engine's StopCapture: state, message, and the
    // statistics thread counts what is queued and ends.
    void OnStopCapture();
    // What closing the document does before the toolkit's close: the thread ends, the frames go
    // (the global summary's tables stay registered with the engine).
    void CloseDocument();
    // Whether the application's current capture document is this one (ResetCapture then also resets
    // the engine's capture statistics and takes its header). PrepareCapture sets it; the application
    // clears it on the document it stops remembering.
    void SetCurrentCaptureDocument(bool current) { m_bCurrentCaptureDocument.store(current); }
    bool IsCurrentCaptureDocument() const { return m_bCurrentCaptureDocument.load(); }
    // A state other than the current one is told to the views (DocumentChange::CaptureState).
    void SetCaptureState(int state);
    int GetCaptureState() const { return m_CaptureState.load(); }
    BOOL IsCaptureStopped() const { return m_bCaptureStopped.load(); }
    BOOL GetCloseQuietly() const { return m_bCloseQuietly; }
    void SetCloseQuietly(BOOL quietly) { m_bCloseQuietly = quietly; }
    BOOL IsHeadersOnly() const { return m_bHeadersOnly; }
    ULONGLONG GetBufferSizeKB() const { return m_BufferSizeKB; }
    DWORD GetBufferMode() const { return m_BufferMode; }
    // An empty packet index: a ring of `slots` records, or growable with QUEUE_ARRAY_GROWABLE (a linear
    // store, a loaded file). PrepareCapture makes the capture's own.
    BOOL AllocatePacketIndex(LONG slots);
    // The engine's RestartCaptureBuffer, then the payload lines are emptied.
    BOOL RestartCaptureBuffer();

    // ---- ICaptureDocument (engine's processing thread)
    // storedLength: the stored captured length; the record lies whole behind `record`.
    void AddPacket(PACKET_RECORD* record, UINT storedLength) override;
    // AddPacket for the file loader, whose `packet` is attached to the stored record already.
    void AddLoadedPacket(PACKET_RECORD* record, UINT storedLength, CPacket& packet);
    // Adds the data of the frame (attached to packet; facts: its index record) to the payload lines,
    // as the profile's data section says, while they hold fewer lines than its store capacity. Both
    // adds call it with the frame's index row and sequence number. The lines added.
    int StorePayloadLines(ULONGLONG value1, ULONGLONG value2, CPacket& packet, const PACKET_INDEX_RECORD& facts);
    void PostStopCapture() override;
    void SetModifiedFlag() override { m_bModified.store(true); }
    CQueue* GetFrameQueue() override { return m_bQueueAllocated ? &m_FrameQueue : nullptr; }
    bool IsModified() const { return m_bModified.load(); }
    void ClearModifiedFlag() { m_bModified.store(false); }

    // ---- The update notice (user-interface thread)
    // What the document's windows use of the program, as the application gave it (none by default).
    void SetServices(const VIEW_SERVICES& services) { m_Services = services; }
    const VIEW_SERVICES& Services() const { return m_Services; }
    // The name the document's window shows for it; empty without a window.
    virtual std::string GetDocumentName() const { return {}; }
    // An observer hears of every change from now until it is removed; adding it twice adds it once.
    void AddObserver(IDocumentObserver* observer);
    void RemoveObserver(IDocumentObserver* observer);
    // Tells every observer of these changes (nothing when changes is 0). An observer may remove
    // itself or another one while it is told; a removed one hears nothing more.
    void Notify(unsigned changes);
    // Every view shows the emptied or newly loaded document: a Reset notice.
    void ResetViews() { Notify(DocumentChange::Reset); }
    // The document's periodic look at itself, in place of one timer per view: RowsAdded when frames
    // were indexed or the index emptied since the last notice, StatisticsRefreshed when the statistics
    // tables counted frames or changed their counts, CaptureState when the state differs from the one
    // last told. Notifies what it found (nothing when nothing changed) and answers it.
    unsigned CheckForChanges();
    // One tick of the statistics clock (the engine's second, or the loader's while a file loads and
    // no engine ticks): a document whose statistics go on (the global summary, a capture, a file
    // that loads) takes its counters and tells StatisticsRefreshed, with whatever else changed, in
    // one notice; a loaded file tells only what changed. Answers what it told.
    unsigned ClockTick();

    // ---- Relays to the packet window's panes (wParam and lParam passed on unchanged)
    void SetHexView(IWindowHandle* view) { m_pHexView = view; }
    void SetDecodedView(IWindowHandle* view) { m_pDecodedView = view; }
    IWindowHandle* GetHexView() const { return m_pHexView; }
    IWindowHandle* GetDecodedView() const { return m_pDecodedView; }
    void SetSelectedPacket(DWORD a, DWORD b);
    void GetSelectedPacket(DWORD out[2]) const;
    void SelectDecodeItem(WPARAM item);
    void HighlightHexField(WPARAM wParam, LPARAM lParam);
    void ClearHexHighlight();
    // FALSE when no hex pane is registered.
    BOOL SelectHexRange(LPARAM range);

    // ---- Statistics and records
    // FALSE for a null pointer or a store without a header record.
    BOOL GetCaptureHeader(CAPTURE_HEADER* out);
    void GetStatistics(NETWORK_STATISTICS* out) const;
    // The same without waiting, for the window thread: false while another thread holds the lock.
    bool TryGetStatistics(NETWORK_STATISTICS* out) const;
    // Refreshes the counters from the engine (the network-wide block for the global summary, the
    // capture block for the engine's current capture; a file that loads or was loaded, and a capture
    // the engine no longer runs, keep their own); their total frames and bytes.
    void UpdateStatistics(int ignored, double* frames, double* bytes);
    // The engine's network-wide block's IPv4 frames and bytes; only the global summary's block takes it.
    void UpdateGlobalStatistics(int ignored, double* frames, double* bytes);
    // Whether UpdateStatistics copies an engine block into this document's.
    bool TakesEngineStatistics() const;
    // Each builds the record's key, looks it up and, when found, copies the record there over *record:
    // its index, or -1. The window thread asks while the capture's threads count into the table: when
    // another thread holds the table, it does not wait but answers LOOKUP_BUSY and leaves *record as
    // it was, to be asked again at the next refresh.
    static constexpr LONG LOOKUP_BUSY = -2;
    LONG LookupNode(NODE_STATISTICS* record);
    LONG LookupMACAddress(MAC_ADDRESS_STATISTICS* record);
    LONG LookupProtocol(PROTOCOL_STATISTICS* record);
    LONG LookupAddressPair(ADDRESS_PAIR_STATISTICS* record);
    LONG LookupConnection(TCP_PAIR_STATISTICS* record);
    // record: HOST_RECORD_BYTES, keyed by its first DOCUMENT_HOST_KEY_BYTES bytes.
    LONG LookupHost(void* record);
    // protocol: the IP protocol (IPv4, IPv6), the detail (other EtherTypes), or 255 for any.
    BOOL HasProtocol(int etherType, int protocol);

    // ---- Times (FILETIME ticks)
    void SetTimeReference(ULONGLONG time) { m_TimeReference.store(time); }
    ULONGLONG GetTimeReference() const { return m_TimeReference.load(); }
    void MakeRelativeTime(ULONGLONG* time) const { *time -= m_TimeReference.load(); }
    void SetSecondTimeReference(ULONGLONG time) { m_SecondTimeReference.store(time); }
    void MakeRelativeTime2(ULONGLONG* time) const { *time -= m_SecondTimeReference.load(); }
    ULONGLONG GetLastTimestamp() const { return m_LastTimestamp.load(); }
    ULONGLONG GetCaptureStartTime() const { return m_CaptureStartTime; }
    // out holds at least 80 characters. A loaded file older than CAPTURE_VERSION_UTC_TIMES holds local
    // times: shown as they are, with precision 1; every other time is converted from UTC first.
    char* FormatTimestamp(ULONGLONG time, int ignored, char* out, int precision);
    // The title for the window: "<base>: <start time>" once the store holds a header record (never
    // for the global summary), else the base unchanged.
    std::string MakeTitle(const std::string& baseTitle);

    // ---- Loading a capture file (CaptureFileLoader reads it; these fill the document)
    // OnOpenDocument's part: the statistics tables become growable tables (1024 slots, grow by 1024),
    // their indexes get room for the records of a whole file.
    BOOL CreateLoadTables();
    // The start of a load: load state 1, no selection, no frames.
    void StartLoad();
    // Sets the document up for loadBytes of a file: the default profile, a linear store that holds
    // them, payload lines, a growable packet index, and the header as record -1. FALSE with *lowMemory
    // when memory runs out, without when the header could not be stored.
    BOOL BeginLoad(ULONGLONG loadBytes, const CAPTURE_HEADER& header, BOOL* lowMemory);
    // What a loaded frame counts into: the document's counters, event numbers and profile.
    DOCUMENT_LOAD_STATE MakeLoadState(CBinaryHashTable* connectionStore);
    // The end of a load: event numbers kept, the header stored again when asked, buffer settings from
    // the header, load state 2.
    void EndLoad(const DOCUMENT_LOAD_STATE& state, const CAPTURE_HEADER& header, BOOL storeHeader);

    // ---- What the views read (each table locks itself; the statistics tables change under GetLock)
    CPacketArray& GetPacketStore() { return *m_PacketStore; }
    CPacketIndex& GetPacketIndex() { return m_PacketIndex; }
    CCriticalSection& GetLock() { return m_Lock; }
    // The document's statistics tables, which it sizes, empties and hands to the engine.
    CStatisticsTableSet& GetStatisticsTables() { return m_Tables; }
    DOCUMENT_TABLES GetTables() { return m_Tables.DocumentTables(); }
    CQueueArray& GetNodeTable() { return m_Tables.NodeTable(); }
    CQueueArray& GetMacTable() { return m_Tables.MacTable(); }
    CQueueArray& GetProtocolTable() { return m_Tables.ProtocolTable(); }
    CQueueArray& GetPairTable() { return m_Tables.PairTable(); }
    CQueueArray& GetTcpPairTable() { return m_Tables.TcpPairTable(); }
    CQueueArray& GetHostTable() { return m_Tables.HostTable(); }
    CDiagnosisEvents& GetDiagnosisEvents() { return m_Tables.DiagnosisTable(); }
    CQueueArray& GetPayloadLines() { return m_PayloadLines; }
    CBinaryHashTable& GetNodeIndex() { return m_Tables.NodeIndex(); }
    CBinaryHashTable& GetMacIndex() { return m_Tables.MacIndex(); }
    CBinaryHashTable& GetProtocolIndex() { return m_Tables.ProtocolIndex(); }
    CBinaryHashTable& GetPairIndex() { return m_Tables.PairIndex(); }
    CBinaryHashTable& GetTcpPairIndex() { return m_Tables.TcpPairIndex(); }
    CQueue& GetFrameQueueObject() { return m_FrameQueue; }
    double GetTotalBytes() const { return m_TotalBytes; }
    ULONGLONG GetDiagnosisEventCount() const { return m_DiagnosisEventCount; }
    BOOL GetShowSeverity(int severity) const { return severity >= 0 && severity < 4 ? m_bShowSeverity[severity] : FALSE; }
    void SetShowSeverity(int severity, BOOL show)
    {
        if (severity >= 0 && severity < 4)
            m_bShowSeverity[severity] = show;
    }
    // Frames the statistics thread took from the queue (0 without a thread).
    ULONGLONG GetFramesCounted() const;
    BOOL IsStatisticsThreadRunning() const { return m_StatisticsThread && m_StatisticsThread->IsRunning(); }

private:
    BOOL PrepareSteps();
    void StopStatisticsThread();
    void ResetTables();
    void PostCaptureStateChanged();
    // What the statistics tables hold, as one number that changes whenever a count does.
    ULONGLONG StatisticsSignature();

    CAPTURE_DOCUMENT_CONTEXT m_Context;
    VIEW_SERVICES m_Services;
    CaptureDocumentKind m_Kind = CaptureDocumentKind::Capture;

    std::unique_ptr<CPacketArray> m_PacketStore;
    IWindowHandle* m_pHexView = nullptr;
    IWindowHandle* m_pDecodedView = nullptr;
    NETWORK_STATISTICS m_Statistics{};
    std::unique_ptr<CAPTURE_FILTER_PROFILE> m_CaptureProfile;
    ULONGLONG m_CaptureStartTime = 0;
    DWORD m_SelectedPacket[2] = {0, 0};
    ULONGLONG m_BufferSizeKB = 0;
    DWORD m_BufferMode = 1;
    std::atomic<LONG> m_LoadState{DOCUMENT_NOT_LOADED};
    BOOL m_bQueueAllocated = FALSE;
    BOOL m_bCloseQuietly = TRUE;
    BOOL m_bHeadersOnly = FALSE;
    BOOL m_bShowSeverity[4] = {TRUE, TRUE, TRUE, TRUE};

    CStatisticsTableSet m_Tables{UNSIZED_TABLES};
    TCP_CONNECTION_STATE m_TcpState{};
    CQueueArray m_PayloadLines;
    ULONGLONG m_DiagnosisEventCount = 0;

    mutable CCriticalSection m_Lock;
    CPacketIndex m_PacketIndex;
    CQueue m_FrameQueue;
    std::unique_ptr<CDocumentStatisticsThread> m_StatisticsThread;

    // The two time blocks a reset zeroes; AddPacket writes them on the processing thread.
    std::atomic<ULONGLONG> m_LastTimestamp{0};
    std::atomic<ULONGLONG> m_PayloadStartTime{0};
    std::atomic<ULONGLONG> m_TimeReference{0};
    std::atomic<ULONGLONG> m_SecondTimeReference{0};
    double m_TotalBytes = 0.0;  // processing thread; reset under the processing lock
    CPacketIndexer m_Indexer;   // processing thread (or the loader while the engine is idle)
    CPacket m_AddedPacket;      // the same: the frame AddPacket indexes

    std::atomic<int> m_CaptureState{1};
    std::atomic<BOOL> m_bCaptureStopped{TRUE};
    std::atomic<bool> m_bModified{false};
    std::atomic<bool> m_bCurrentCaptureDocument{false};

    // The update notice: its observers, and what the last notices told (CheckForChanges compares).
    std::vector<IDocumentObserver*> m_Observers;
    std::atomic<ULONGLONG> m_FramesIndexed{0};  // the processing thread and the loader count up
    DWORD m_NoticedRows = 0;
    ULONGLONG m_NoticedFramesIndexed = 0;
    ULONGLONG m_NoticedStatistics = 0;
    int m_NoticedCaptureState = m_CaptureState.load();
};
