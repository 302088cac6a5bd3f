// The capture document's operations for loading a capture file; CaptureFileLoader reads the file.
#include <cstring>

#include "CaptureDocument.h"
#include "CaptureFilterProfiles.h"
#include "PacketRecord.h"

namespace {
// The smallest first allocation of a loaded file's packet index, as its statistics tables grow.
constexpr LONG kLoadTableStep = 1024;

// The packet index's first allocation: room for the frames the header counts, up to the size from
// which a block gets a mapping of its own. A large file's index then lives in a mapping from its
// first frame on and grows by remapping, where growing through copies left the freed blocks with the
// C heap (a load of a million frames held 20 MB more for them); a small file's is made once. The
// count is the file's word, so no more than the records the load's bytes can hold; a header without
// counts gets the tables' step. Bounded so that a reset, which clears the first allocation, stays cheap.
LONG IndexStep(ULONGLONG loadBytes, const CAPTURE_HEADER& header)
{
    constexpr double kMapped = PRIVATE_HEAP_MAPPED_BLOCK / sizeof(PACKET_INDEX_SHORT_ENTRY) + 1;
    const double most = static_cast<double>(loadBytes / PACKET_RECORD_OVERHEAD + 1);
    double frames = header.FramesStored < most ? header.FramesStored : most;
    if (frames > kMapped)
        frames = kMapped;
    return frames > kLoadTableStep ? static_cast<LONG>(frames) : kLoadTableStep;
}
}  // namespace

BOOL CCaptureDocument::CreateLoadTables()
{
    return m_Tables.CreateLoadTables() ? TRUE : FALSE;
}

void CCaptureDocument::StartLoad()
{
    m_LoadState.store(DOCUMENT_LOADING);
    m_SelectedPacket[0] = m_SelectedPacket[1] = 0;
    FreePackets();
}

BOOL CCaptureDocument::BeginLoad(ULONGLONG loadBytes, const CAPTURE_HEADER& header, BOOL* lowMemory)
{
    *lowMemory = FALSE;
    CCaptureFilterProfiles::SetDefaults(m_CaptureProfile.get());
    const ULONGLONG kb = loadBytes / 1024 + 1;
    m_BufferMode = 1;
    m_BufferSizeKB = kb;
    m_bHeadersOnly = FALSE;
    // A store holds at most 0xFFFFFF KB; the memory check keeps loads far below it.
    if (kb > 0xFFFFFF || !m_PacketStore->Recreate(static_cast<DWORD>(kb), FALSE, 0) ||
        !m_PayloadLines.Allocate(static_cast<LONG>(m_CaptureProfile->PayloadStoreCapacity > 0
                                                       ? m_CaptureProfile->PayloadStoreCapacity
                                                       : 1),
                                 PAYLOAD_LINE_BYTES, 0) ||
        !m_PacketIndex.Allocate(QUEUE_ARRAY_GROWABLE, IndexStep(loadBytes, header))) {
        *lowMemory = TRUE;
        return FALSE;
    }
    m_TotalBytes = 0.0;
    m_LastTimestamp.store(0);
    m_PayloadStartTime.store(0);
    m_TimeReference.store(0);
    m_SecondTimeReference.store(0);
    std::memset(&m_Statistics, 0, sizeof(m_Statistics));
    m_DiagnosisEventCount = 0;
    if (m_PacketStore->Add(&header, sizeof(header), PACKET_STORE_HEADER) < 0)
        return FALSE;
    m_CaptureStartTime = header.StartTime;
    return TRUE;
}

DOCUMENT_LOAD_STATE CCaptureDocument::MakeLoadState(CBinaryHashTable* connectionStore)
{
    DOCUMENT_LOAD_STATE state;
    state.Counters = &m_Statistics;
    state.ConnectionStore = connectionStore;
    state.Profile = m_CaptureProfile.get();
    state.FramesCounted = 0;
    state.EventCounter = m_DiagnosisEventCount;
    return state;
}

void CCaptureDocument::EndLoad(const DOCUMENT_LOAD_STATE& state, const CAPTURE_HEADER& header, BOOL storeHeader)
{
    m_DiagnosisEventCount = state.EventCounter;
    if (storeHeader) {
        m_PacketStore->Add(&header, sizeof(header), PACKET_STORE_HEADER);
        m_CaptureStartTime = header.StartTime;
    }
    m_BufferSizeKB = header.BufferKB;
    m_BufferMode = header.BufferMode;
    m_bHeadersOnly = header.HeadersOnly != 0 ? TRUE : FALSE;
    m_LoadState.store(DOCUMENT_LOADED);
}
