#include "ReplayPacketSource.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "CaptureFileReader.h"
#include "FrameCopyTable.h"

BOOL LoadReplayFrames(const std::string& path, std::vector<REPLAY_FRAME>* frames, std::string* errorText)
{
    std::string ignored;
    std::string& text = errorText != nullptr ? *errorText : ignored;
    int error = 0;
    CAPTURE_FILE* file = OpenCaptureFile(path.c_str(), &error, 0, &text);
    if (file == nullptr)
        return FALSE;
    if (!IsEthernetCaptureFile(file)) {
        text = CAPTURE_FILE_NOT_ETHERNET_TEXT;
        CloseCaptureFile(file);
        return FALSE;
    }
    std::vector<BYTE> buffer(MAX_PACKET_RECORD_SIZE + 8);
    auto* record = reinterpret_cast<PACKET_RECORD*>(buffer.data());
    int64_t offset = 0;
    while (ReadCaptureFile(file, &error, &offset, record)) {
        REPLAY_FRAME frame;
        frame.Timestamp = record->Timestamp;
        // A receiving adapter cuts every frame to its snapshot length.
        const DWORD captured = std::min<DWORD>(record->CapturedLength, CAPTURE_SNAPSHOT_LENGTH);
        frame.WireLength = std::max<DWORD>(record->WireLength, captured);
        const BYTE* bytes = record->InlineFrame();
        DWORD available = std::min<DWORD>(captured, MAX_INLINE_FRAME_LENGTH);
        const CFrameCopyRef copy = CFrameCopyRef::Adopt(record->FrameCopy);
        record->FrameCopy = 0;
        DWORD copyLength = 0;
        if (const BYTE* whole = copy.Data(&copyLength)) {
            bytes = whole;
            available = std::min(captured, copyLength);
        }
        frame.Bytes.assign(bytes, bytes + available);
        frames->push_back(std::move(frame));
    }
    const bool failed = error != 0;
    if (failed)
        text = CaptureFileErrorText(file);
    CloseCaptureFile(file);
    return failed ? FALSE : TRUE;
}

CReplayPacketSource::CReplayPacketSource(std::string path) : m_Path(std::move(path)) {}

CReplayPacketSource::CReplayPacketSource(std::vector<REPLAY_FRAME> frames) : m_Frames(std::move(frames)) {}

void CReplayPacketSource::SetAddress(const BYTE address[6])
{
    if (address != nullptr)
        std::memcpy(m_Address, address, 6);
}

BOOL CReplayPacketSource::Enumerate(std::vector<SOURCE_ADAPTER>* adapters)
{
    if (adapters == nullptr)
        return FALSE;
    SOURCE_ADAPTER adapter;
    adapter.Name = "replay";
    adapter.Description = "Capture file replay";
    std::memcpy(adapter.Address, m_Address, 6);
    adapter.AddressValid = TRUE;
    adapter.LinkSpeed = m_LinkSpeed;
    adapter.Mtu = 1500;
    adapter.Medium = NDIS_MEDIUM_802_3;
    adapters->push_back(adapter);
    return TRUE;
}

BOOL CReplayPacketSource::Open(const char*, SOURCE_ERROR* error)
{
    if (!m_Path.empty()) {
        std::vector<REPLAY_FRAME> frames;
        std::string text;
        if (!LoadReplayFrames(m_Path, &frames, &text)) {
            if (error != nullptr)
                *error = SOURCE_ERROR{SOURCE_OPEN_FAILURE::Other, 0, m_Path + ": " + text};
            return FALSE;
        }
        m_Frames = std::move(frames);
    }
    m_Next = 0;
    m_Round = 0;
    m_Sequence = 0;
    m_PreviousTime = 0;
    m_Delivered = 0;
    m_Finished = m_Frames.empty();
    m_Open = TRUE;
    return TRUE;
}

BOOL CReplayPacketSource::GetMedium(int* medium)
{
    if (medium == nullptr || !m_Open.load())
        return FALSE;
    *medium = NDIS_MEDIUM_802_3;
    return TRUE;
}

BOOL CReplayPacketSource::GetAddress(BYTE out[6])
{
    if (out == nullptr || !m_Open.load())
        return FALSE;
    std::memcpy(out, m_Address, 6);
    return TRUE;
}

BOOL CReplayPacketSource::GetLinkSpeed(ULONGLONG* bitsPerSecond)
{
    if (bitsPerSecond == nullptr || !m_Open.load())
        return FALSE;
    *bitsPerSecond = m_LinkSpeed;
    return TRUE;
}

BOOL CReplayPacketSource::GetDescription(std::string* out)
{
    if (out == nullptr)
        return FALSE;
    *out = "Capture file replay";
    return TRUE;
}

bool CReplayPacketSource::WaitFor(DWORD milliseconds)
{
    std::unique_lock<std::mutex> lock(m_WakeMutex);
    m_Wake.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return m_Broken; });
    const bool broken = m_Broken;
    m_Broken = false;
    return broken;
}

void CReplayPacketSource::BreakRead()
{
    {
        std::lock_guard<std::mutex> guard(m_WakeMutex);
        m_Broken = true;
    }
    m_Wake.notify_all();
}

int CReplayPacketSource::Read(SOURCE_FRAME_HANDLER handler, void* context, DWORD timeoutMs, SOURCE_ERROR* error)
{
    if (handler == nullptr || !m_Open.load()) {
        if (error != nullptr)
            *error = SOURCE_ERROR{SOURCE_OPEN_FAILURE::None, 0, "The replay is not open."};
        return SOURCE_READ_ERROR;
    }
    if (m_Held.load()) {
        WaitFor(std::min<DWORD>(timeoutMs, 10));
        return 0;
    }
    if (m_Finished.load()) {
        if (m_EndWhenDone)
            return SOURCE_READ_ENDED;
        WaitFor(timeoutMs);
        return 0;
    }
    int handed = 0;
    while (static_cast<DWORD>(handed) < m_Batch && !m_Finished.load()) {
        const REPLAY_FRAME& replay = m_Frames[m_Next];
        if (m_Pacing && m_PreviousTime != 0 && replay.Timestamp > m_PreviousTime) {
            const ULONGLONG gapMs = (replay.Timestamp - m_PreviousTime) / 10000;
            if (gapMs > 0) {
                if (handed > 0)
                    break;  // hand what is there first
                if (WaitFor(static_cast<DWORD>(std::min<ULONGLONG>(gapMs, timeoutMs))))
                    return 0;
            }
        }
        m_PreviousTime = replay.Timestamp;
        SOURCE_FRAME frame;
        frame.SequenceNumber = ++m_Sequence;
        frame.Timestamp = replay.Timestamp;
        frame.CapturedLength = static_cast<DWORD>(replay.Bytes.size());
        frame.WireLength = replay.WireLength;
        frame.Data = replay.Bytes.data();
        handler(context, frame);
        ++handed;
        m_Delivered.fetch_add(1, std::memory_order_relaxed);
        if (++m_Next == m_Frames.size()) {
            m_Next = 0;
            m_PreviousTime = 0;
            if (++m_Round >= m_Rounds)
                m_Finished = TRUE;
        }
    }
    return handed;
}

BOOL CReplayPacketSource::GetDropCounts(ULONGLONG* dropped, ULONGLONG* interfaceDropped)
{
    if (dropped != nullptr)
        *dropped = 0;
    if (interfaceDropped != nullptr)
        *interfaceDropped = 0;
    return m_Open.load();
}

BOOL CReplayPacketSource::ReadErrorCounter(int counter, DWORD* value)
{
    // A file knows no adapter errors: every counter reads 0.
    if (value == nullptr || counter < 0 || counter >= NIC_COUNTER_COUNT || !m_Open.load())
        return FALSE;
    *value = 0;
    return TRUE;
}
