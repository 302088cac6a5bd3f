#include "CaptureFileLoader.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>
#include <vector>

#include "ArchiveBuffer.h"
#include "CaptureBufferSize.h"
#include "CaptureDocument.h"
#include "CaptureEngine.h"
#include "CaptureFileReader.h"
#include "CaptureFileTexts.h"
#include "FrameCopyTable.h"
#include "LoadStatistics.h"
#include "NetworkNameRecord.h"
#include "NetworkNames.h"
#include "Packet.h"
#include "PcapFileReader.h"
#include "PcapngFileReader.h"
#include "PagePopulator.h"
#include "TcpConnections.h"

namespace {
constexpr ULONGLONG kMegabyte = 1048576;
// The most a loaded file's store holds: its size in KB, one more than its bytes' KB, has 24 bits.
constexpr ULONGLONG MAX_LOAD_STORE_BYTES = (0xFFFFFFULL - 1) * 1024;
constexpr DWORD kVersionOldNameRecords = 660;
constexpr DWORD kVersionOldest1576 = 544;
constexpr int kYearOld660Files = 2003;
// How far the store's pages are made resident before the records reach them: enough for the
// populating thread to stay ahead through a burst of long frames, little enough that what it made
// resident past the last record (when the block is larger than the file's frames) costs little.
constexpr size_t kPopulateAhead = 32 * 1024 * 1024;
// The packet index takes a quarter of the store's bytes per frame; once sized for the file's frames
// every page made resident is used, so the distance only has to cover the thread's steps.
constexpr size_t kIndexPopulateAhead = 8 * 1024 * 1024;
// The store's descriptors take 8 bytes a frame: the same records as the store's distance.
constexpr size_t kDescriptorPopulateAhead = 1024 * 1024;

template <typename T>
T ReadAt(const BYTE* bytes, size_t offset)
{
    T value;
    std::memcpy(&value, bytes + offset, sizeof(value));
    return value;
}

// A text field of an older header: its bytes up to the first zero, within the field.
void CopyText(const BYTE* from, size_t length, char* to, size_t room)
{
    const size_t n = strnlen(reinterpret_cast<const char*>(from), length < room ? length : room - 1);
    std::memcpy(to, from, n);
    std::memset(to + n, 0, room - n);
}

double* CounterAt(CAPTURE_HEADER* header, size_t offset)
{
    return reinterpret_cast<double*>(reinterpret_cast<BYTE*>(header) + offset);
}

// Reads an open file for the archive buffer.
class CFileArchive : public IArchiveSource {
public:
    explicit CFileArchive(int fd) : m_File(fd) {}
    int64_t Read(void* buffer, uint32_t bytes) override
    {
        for (;;) {
            const ssize_t n = read(m_File, buffer, bytes);
            if (n < 0 && errno == EINTR)
                continue;
            if (n > 0)
                m_Position += static_cast<uint64_t>(n);
            return n;
        }
    }
    uint64_t GetPosition() const override { return m_Position; }
    bool Seek(uint64_t offset)
    {
        if (lseek(m_File, static_cast<off_t>(offset), SEEK_SET) < 0)
            return false;
        m_Position = offset;
        return true;
    }

private:
    int m_File;
    uint64_t m_Position = 0;
};

class CFileCloser {
public:
    explicit CFileCloser(int fd) : m_File(fd) {}
    ~CFileCloser()
    {
        if (m_File >= 0)
            close(m_File);
    }
    CFileCloser(const CFileCloser&) = delete;
    CFileCloser& operator=(const CFileCloser&) = delete;

private:
    int m_File;
};

class CTempFileRemover {
public:
    ~CTempFileRemover() { RemoveTempFile(Name); }
    std::string Name;
};

class CForeignCloser {
public:
    ~CForeignCloser() { CloseCaptureFile(File); }
    CAPTURE_FILE* File = nullptr;
};

// The store's and the index's locks held over a run of records instead of taken for each: the reader
// is their only writer during a load, and three lock pairs a frame were a tenth of its time. A run
// ends after kRunRecords records, before anything that may wait on another thread or call the host
// (handing a batch to the statistics thread, reporting progress), so the views get in between runs.
// In the order store, index (and the document's lock inside, when the statistics are counted on the
// reader): nothing takes them the other way round.
class CRecordRun {
public:
    static constexpr int kRunRecords = 256;
    CRecordRun(CPacketArray& store, CPacketIndex& index) : m_Store(store), m_Index(index) {}
    ~CRecordRun() { End(); }
    CRecordRun(const CRecordRun&) = delete;
    CRecordRun& operator=(const CRecordRun&) = delete;

    void Begin()
    {
        if (m_Held)
            return;
        m_Store.Lock();
        m_Index.Lock();
        m_Held = true;
        m_Records = 0;
    }
    // One more record: true when the run ended with it.
    bool Count()
    {
        if (m_Held && ++m_Records == kRunRecords)
            End();
        return !m_Held;
    }
    void End()
    {
        if (!m_Held)
            return;
        m_Index.Unlock();
        m_Store.Unlock();
        m_Held = false;
    }

private:
    CPacketArray& m_Store;
    CPacketIndex& m_Index;
    bool m_Held = false;
    int m_Records = 0;
};

// The record buffer of a load: one stored record, as large as the largest.
struct RecordBuffer {
    alignas(8) BYTE Bytes[MAX_PACKET_RECORD_SIZE + 8] = {};
    PACKET_RECORD* Record() { return reinterpret_cast<PACKET_RECORD*>(Bytes); }
};

// The header of an own file in its current form: FALSE when the file has none that passes the checks.
bool ReadOwnHeader(int fd, ULONGLONG fileLength, int year, CAPTURE_HEADER* header, ULONGLONG* headerSize,
                   BOOL* countsKnown)
{
    BYTE raw[OLD_HEADER_2504_SIZE] = {};
    const ssize_t got = pread(fd, raw, sizeof(raw), 0);
    if (got < static_cast<ssize_t>(CAPTURE_HEADER_SIZE))
        return false;
    std::memcpy(header, raw, CAPTURE_HEADER_SIZE);
    const CaptureHeaderLayout layout = ChooseHeaderLayout(*header, year);
    *headerSize = CAPTURE_HEADER_SIZE;
    if (layout != CaptureHeaderLayout::Current) {
        *headerSize = layout == CaptureHeaderLayout::Old1576 ? OLD_HEADER_1576_SIZE : OLD_HEADER_2504_SIZE;
        if (got < static_cast<ssize_t>(*headerSize))
            return false;
        ConvertOldHeader(layout, raw, header);
    }
    *countsKnown = layout != CaptureHeaderLayout::Old2504;
    if (!IsAcceptableHeader(*header, fileLength, *countsKnown))
        return false;
    // A name record offset inside the header would read the header again as records.
    return !(header->NameRecordCount > 0 && header->NamesFlag != 0 && header->NamesFlag < *headerSize);
}

// Whether the file is one of the program's own. Asked before the foreign readers: some of them
// recognise an own file by their heuristics and would read it as something else.
bool IsOwnCaptureFile(const char* name, int year)
{
    const int fd = open(name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    CFileCloser closer(fd);
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    CAPTURE_HEADER header{};
    ULONGLONG headerSize = 0;
    BOOL countsKnown = FALSE;
    return ReadOwnHeader(fd, static_cast<ULONGLONG>(info.st_size), year, &header, &headerSize, &countsKnown);
}

CAPTURE_LOAD_RESULT Refuse(CCaptureDocument& document, UINT id, const std::string& text)
{
    document.SetLoadState(DOCUMENT_NOT_LOADED);
    CAPTURE_LOAD_RESULT result;
    result.Outcome = CaptureLoadOutcome::Refused;
    result.MessageId = id;
    result.Message = text;
    return result;
}

CAPTURE_LOAD_RESULT NotRecognized(CCaptureDocument& document)
{
    return Refuse(document, IDS_LOAD_NOT_RECOGNIZED, LOAD_NOT_RECOGNIZED_TEXT);
}

// A load the user stopped or declined: nothing is loaded and nothing more is said.
CAPTURE_LOAD_RESULT Cancelled(CCaptureDocument& document)
{
    document.SetLoadState(DOCUMENT_NOT_LOADED);
    CAPTURE_LOAD_RESULT result;
    result.Outcome = CaptureLoadOutcome::Declined;
    return result;
}

CAPTURE_LOAD_RESULT LowMemory(CCaptureDocument& document)
{
    return Refuse(document, IDS_LOW_MEMORY, LOW_MEMORY_TEXT);
}

int ModificationYear(const struct stat& info)
{
    struct tm local {};
    const time_t when = info.st_mtime;
    if (localtime_r(&when, &local) == nullptr)
        return 1970;
    return local.tm_year + 1900;
}

// A record count for the descriptors of a store of `bytes`: no more than such a store can hold.
DWORD RecordsWithin(ULONGLONG bytes, double frames)
{
    const double most = std::min(static_cast<double>(bytes / PACKET_RECORD_OVERHEAD), static_cast<double>(UINT32_MAX));
    return frames > 0.0 ? static_cast<DWORD>(std::min(frames, most)) : 0;
}

// The cores this process may run on (taskset, cgroup cpusets), at least 1.
int UsableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) != 0)
        return 1;
    const int cores = CPU_COUNT(&set);
    return cores > 0 ? cores : 1;
}

// Which helper threads a load runs beside the reader.
struct LOAD_HELPERS {
    int StatisticsThreads = 0;
    int PopulatorThreads = 0;
    bool ReadAhead = false;  // the file's bytes read on a thread of their own
    // Threads that read the file ahead of the first pass, which only skims the records' headers and
    // would otherwise wait for one thread's copying; the second pass has work enough for one.
    int SkimReaders = 0;
};

LOAD_HELPERS ChooseHelpers(const CAPTURE_LOAD_OPTIONS& options)
{
    LOAD_HELPERS helpers;
    if (options.Threads == CaptureLoadThreads::One)
        return helpers;
    const int cores = options.Threads == CaptureLoadThreads::Helpers ? options.HelperCores : UsableCores();
    // The statistics are the larger half of the work: a second core takes them first, and from the
    // fourth on they are shared by two threads. The system zeroes fresh pages slower than the reader
    // fills them: a fourth core zeroes beside the third.
    helpers.StatisticsThreads = cores >= 4 ? 2 : cores >= 2 ? 1 : 0;
    helpers.PopulatorThreads = cores >= 4 ? 2 : cores >= 3 ? 1 : 0;
    helpers.ReadAhead = cores >= 3;
    helpers.SkimReaders = cores >= 3 ? 2 : 0;
    return helpers;
}

// A foreign file's records: a plain libpcap or pcapng file through an own reader, any other through the
// wiretap library.
class CForeignFile {
public:
    explicit CForeignFile(CPlainCaptureReader* plain) : m_Plain(plain) {}
    explicit CForeignFile(CAPTURE_FILE* file) : m_File(file) {}

    bool IsEthernet() const { return m_Plain != nullptr || IsEthernetCaptureFile(m_File); }
    // The own reader's file read on threads of their own: `threads` from here on, one after a Rewind.
    void ReadAhead(int threads)
    {
        if (m_Plain != nullptr && m_Plain->ReadAhead(threads))
            m_Plain->ReadAhead(1);
    }
    // The first pass: 1 with the next record's time and captured length, 0 at the end (an error in
    // *error); -1 when the own reader gives the file up.
    int Skim(ULONGLONG* time, DWORD* captured, int* error)
    {
        if (m_Plain != nullptr) {
            PCAP_RECORD_FACTS facts{};
            const PcapReadResult result = m_Plain->SkimPcapRecord(&facts);
            if (result != PCAP_RECORD)
                return result == PCAP_END ? 0 : -1;
            *time = facts.Timestamp;
            *captured = facts.CapturedLength;
            return 1;
        }
        return SkimCaptureFile(m_File, error, time, captured) ? 1 : 0;
    }
    bool Rewind(int* error) { return m_Plain != nullptr ? m_Plain->Rewind() != FALSE : RewindCaptureFile(m_File, error) != FALSE; }
    // The second pass: the next record, false at the end or on an error (in *error).
    bool Read(PACKET_RECORD* record, int* error)
    {
        if (m_Plain == nullptr)
            return ReadCaptureFile(m_File, error, nullptr, record) != FALSE;
        const PcapReadResult result = m_Plain->ReadPcapRecord(record);
        // The first pass found every record sound: one that is not now was changed under the load.
        if (result != PCAP_RECORD && result != PCAP_END)
            *error = EIO;
        return result == PCAP_RECORD;
    }
    ULONGLONG Position() const
    {
        return m_Plain != nullptr ? m_Plain->Position() : static_cast<ULONGLONG>(CaptureFilePosition(m_File));
    }
    int64_t Size() const { return m_Plain != nullptr ? static_cast<int64_t>(m_Plain->Size()) : CaptureFileSize(m_File); }

private:
    CPlainCaptureReader* m_Plain = nullptr;
    CAPTURE_FILE* m_File = nullptr;
};

// Everything one load works with.
class CLoad {
public:
    CLoad(CCaptureDocument& document, const CAPTURE_LOAD_OPTIONS& options)
        : m_Document(document), m_Options(options), m_Helpers(ChooseHelpers(options))
    {
    }
    CAPTURE_LOAD_RESULT Run(const char* path);

private:
    // given: the own reader of libpcap files gave the file up in the first pass, before anything was
    // loaded; the caller reads it through the wiretap library instead.
    CAPTURE_LOAD_RESULT LoadForeign(CForeignFile& file, bool* given);
    CAPTURE_LOAD_RESULT LoadOwn(const char* name);
    // Memory: the bytes a load may use, or a result that ends it.
    bool FitToMemory(ULONGLONG size, ULONGLONG* limit, CAPTURE_LOAD_RESULT* refusal);
    bool ReadNameRecords(CFileArchive& archive, CArchiveBuffer& buffer, BOOL& restart, const CAPTURE_HEADER& header);
    // One read record into the document: stored, indexed and counted. false when the store is full.
    // inPlace: the record was written where the store's ReserveAppend said.
    bool TakeRecord(PACKET_RECORD* record, DWORD length, bool inPlace, CAPTURE_HEADER* header, bool foreign);
    // The load state and the helper threads of the records' pass, once the store exists. false when
    // memory runs out.
    bool BeginCounting();
    // The populator's thread(s) over the store, and over the index and the descriptors where they
    // were reserved for the counted records.
    void StartPopulating();
    // Descriptors and index slots for the records the file's header or first pass counted.
    void ReserveRecords(ULONGLONG limit, double frames);
    CAPTURE_LOAD_RESULT Finish(const CAPTURE_HEADER& header, bool storeHeader);
    // The user stopped the load: the document is emptied again.
    CAPTURE_LOAD_RESULT Cancel();
    // Inflates a gzip-compressed file into a temporary copy no larger than the store could take,
    // with its progress; false with *refusal when the load ends here.
    bool Inflate(const char* path, std::string* copy, bool* complete, CAPTURE_LOAD_RESULT* refusal);

    CCaptureDocument& m_Document;
    const CAPTURE_LOAD_OPTIONS& m_Options;
    // Which helper threads run beside the reader, chosen once for the load.
    const LOAD_HELPERS m_Helpers;
    CAPTURE_LOAD_RESULT m_Result;
    struct stat m_Info {};
    CPacket m_Packet;
    CBinaryHashTable m_Connections;
    std::unique_ptr<LOADED_CONNECTION_CACHES> m_ConnectionCaches{new (std::nothrow) LOADED_CONNECTION_CACHES};
    std::unique_ptr<STATISTICS_KEY_CACHES> m_Caches{new (std::nothrow) STATISTICS_KEY_CACHES};
    DOCUMENT_LOAD_STATE m_State;
    CRecordRun m_Run{m_Document.GetPacketStore(), m_Document.GetPacketIndex()};
    bool m_IndexReserved = false;
    bool m_DescriptorsReserved = false;
    // The header of the record being taken, as it was read (the store may shorten the stored one).
    PACKET_RECORD m_Header{};
    // The bytes of the store the records are expected to fill (short records), or 0 for its whole block.
    ULONGLONG m_StoreBytesExpected = 0;
    // The records the populator's index and descriptor ranges cover: neither moves before they are
    // stored. 0 when it covers the store alone.
    ULONGLONG m_PopulatedRecords = 0;
    // The populator's ranges of the index and the descriptors; -1 for one it does not cover.
    int m_IndexLane = -1;
    int m_DescriptorLane = -1;
    // Declared after what their threads use, so that they end first on every path.
    CPagePopulator m_Populator;
    std::unique_ptr<CLoadStatistics> m_Statistics;
};

bool CLoad::FitToMemory(ULONGLONG size, ULONGLONG* limit, CAPTURE_LOAD_RESULT* refusal)
{
    const ULONGLONG fit =
        m_Options.AvailableMemory != 0 ? FitBufferToMemory(size, m_Options.AvailableMemory) : FitBufferToMemory(size);
    if (fit >= size) {
        *limit = size;
        return true;
    }
    if (fit == 0) {
        *refusal = LowMemory(m_Document);
        return false;
    }
    char question[512];
    std::snprintf(question, sizeof(question), LOAD_FILE_TOO_LARGE_TEXT,
                  static_cast<double>(m_Info.st_size) / static_cast<double>(kMegabyte),
                  static_cast<unsigned long>(fit / kMegabyte + 1));
    if (m_Options.Host == nullptr || !m_Options.Host->AskLoadFirstPart(question)) {
        m_Document.SetLoadState(DOCUMENT_NOT_LOADED);
        refusal->Outcome = CaptureLoadOutcome::Declined;
        refusal->MessageId = 0;
        refusal->Message.clear();
        return false;
    }
    *limit = fit;
    return true;
}

bool CLoad::TakeRecord(PACKET_RECORD* record, DWORD length, bool inPlace, CAPTURE_HEADER* header, bool foreign)
{
    record->Reserved0 = 0;
    CPacketArray& store = m_Document.GetPacketStore();
    // A file that gained records since they were counted grows the descriptors and the index, which
    // may move them: the populator lets go of them first.
    if (m_PopulatedRecords != 0 && m_Result.FramesLoaded >= m_PopulatedRecords) {
        m_Populator.Stop();
        m_PopulatedRecords = 0;
    }
    // The store first: a record it cannot take is neither indexed nor counted, and its copy goes.
    // A record read into the buffer is copied where the store would put it: the statistics read the
    // stored record.
    BYTE* place = inPlace ? reinterpret_cast<BYTE*>(record) : store.ReserveAppend(length);
    if (place != nullptr && !inPlace)
        std::memcpy(place, record, length);
    // The store may keep the record in its short form, whose bytes are no PACKET_RECORD: the header
    // is read here, the frame where the store put it.
    std::memcpy(&m_Header, record, sizeof(m_Header));
    const BYTE* frame = nullptr;
    const LONG stored = place != nullptr ? store.CommitAppend(length, &frame) : 0;
    if (stored <= 0) {
        CFrameCopyRef::Adopt(record->FrameCopy).Reset();
        return false;
    }
    const DWORD inlineBytes = length - PACKET_RECORD_HEADER_SIZE;
    m_Populator.Advance(frame + inlineBytes);
    if (m_PopulatedRecords != 0) {
        const ULONGLONG next = m_Result.FramesLoaded + 1;
        if (m_IndexLane >= 0) {
            const CPacketIndex& index = m_Document.GetPacketIndex();
            m_Populator.Advance(m_IndexLane, index.GetSlotBlock() + next * index.GetSlotBytes());
        }
        if (m_DescriptorLane >= 0)
            m_Populator.Advance(m_DescriptorLane, store.GetDescriptorBlock() + next * sizeof(ARRAY_ELEMENT_DESCRIPTOR));
    }
    // One parse of the frame serves the index, the header's counters and the statistics.
    if (!m_Packet.AttachParts(&m_Header, const_cast<BYTE*>(frame), inlineBytes, 0)) {
        // Only a whole record can fail to attach (a short one holds its whole frame).
        m_Document.AddPacket(reinterpret_cast<PACKET_RECORD*>(place), length);
    } else {
        m_Document.AddLoadedPacket(&m_Header, length, m_Packet);
        if (foreign)
            UpdateHeaderCounters(header, header->AdapterAddress, &m_Packet);
        header->FramesCounted += 1.0;
        header->BytesCounted += m_Header.CapturedLength;
        if (m_Statistics->HandsOverNext())
            m_Run.End();
        m_Statistics->Count(m_Header, frame, inlineBytes, m_Packet);
    }
    ++m_Result.FramesLoaded;
    return true;
}

bool CLoad::BeginCounting()
{
    if (!CTcpConnections::CreateConnectionStore(&m_Connections))
        return false;
    m_State = m_Document.MakeLoadState(&m_Connections);
    m_State.Caches = m_Caches.get();
    m_State.ConnectionCaches = m_ConnectionCaches.get();
    m_Statistics = std::make_unique<CLoadStatistics>(m_Document, &m_State);
    if (m_Helpers.StatisticsThreads > 0)
        m_Statistics->StartThread(m_Helpers.StatisticsThreads);
    if (m_Helpers.PopulatorThreads > 0)
        StartPopulating();
    return true;
}

void CLoad::StartPopulating()
{
    CPacketArray& store = m_Document.GetPacketStore();
    const CPacketIndex& index = m_Document.GetPacketIndex();
    // No further than the records are expected to reach: pages made resident past them are memory
    // for nothing, and short records leave much of the block (sized for whole ones) unused.
    const size_t storeBytes = m_StoreBytesExpected != 0 ? std::min<size_t>(m_StoreBytesExpected, store.GetBlockSize())
                                                        : store.GetBlockSize();
    CPagePopulator::RANGE ranges[CPagePopulator::kMaxRanges] = {
        {store.GetBlock(), storeBytes, kPopulateAhead},
    };
    int count = 1;
    // Only an index and descriptors sized for the counted records: ones that grow as they fill would
    // stop the populator at their first growth.
    const ULONGLONG slots = m_IndexReserved && index.GetCount() == 0 && index.GetSlotBytes() != 0
                                ? index.GetSlotBlockBytes() / index.GetSlotBytes()
                                : 0;
    const ULONGLONG descriptors = m_DescriptorsReserved && store.GetCount() == 0 ? store.GetDescriptorCapacity() : 0;
    if (slots != 0) {
        m_IndexLane = count;
        ranges[count++] = {index.GetSlotBlock(), index.GetSlotBlockBytes(), kIndexPopulateAhead};
    }
    if (descriptors != 0) {
        m_DescriptorLane = count;
        ranges[count++] = {store.GetDescriptorBlock(), descriptors * sizeof(ARRAY_ELEMENT_DESCRIPTOR),
                           kDescriptorPopulateAhead};
    }
    m_PopulatedRecords = slots == 0 ? descriptors : descriptors == 0 ? slots : std::min(slots, descriptors);
    if (!m_Populator.Start(ranges, count, m_Helpers.PopulatorThreads)) {
        m_PopulatedRecords = 0;
        m_IndexLane = m_DescriptorLane = -1;
    }
}

void CLoad::ReserveRecords(ULONGLONG limit, double frames)
{
    const DWORD records = RecordsWithin(limit, frames);
    m_DescriptorsReserved = m_Document.GetPacketStore().ReserveRecords(records) != FALSE;
    m_IndexReserved = m_Document.GetPacketIndex().ReserveSlots(records) != FALSE;
}

CAPTURE_LOAD_RESULT CLoad::Finish(const CAPTURE_HEADER& header, bool storeHeader)
{
    m_Run.End();
    m_Populator.Stop();
    m_Statistics->Finish();
    m_Document.EndLoad(m_State, header, storeHeader ? TRUE : FALSE);
    m_Result.Outcome = CaptureLoadOutcome::Loaded;
    return m_Result;
}

CAPTURE_LOAD_RESULT CLoad::Cancel()
{
    m_Run.End();
    m_Populator.Stop();
    m_Statistics->Abandon();
    m_Document.ResetCapture();
    return Cancelled(m_Document);
}

CAPTURE_LOAD_RESULT CLoad::LoadForeign(CForeignFile& file, bool* given)
{
    *given = false;
    m_Result.Foreign = TRUE;
    if (!file.IsEthernet())
        return Refuse(m_Document, IDS_LOAD_NOT_ETHERNET, CAPTURE_FILE_NOT_ETHERNET_TEXT);

    if (m_Helpers.ReadAhead)
        file.ReadAhead(m_Helpers.SkimReaders);
    CAPTURE_HEADER header{};
    InitCaptureHeader(&header);
    header.HeadersOnly = 0;
    int error = 0;
    // First pass: counts, sizes and times. Its progress shows too, and it may be stopped: a file of
    // a million frames takes its moment.
    {
        const int64_t skimSize = file.Size();
        CFileProgress skimming(m_Options.Host, skimSize > 0 ? static_cast<ULONGLONG>(skimSize) : 0);
        for (ULONGLONG skimmedFrames = 1;; ++skimmedFrames) {
            if (skimmedFrames % 4096 == 0) {
                skimming.Set(file.Position());
                if (skimming.Cancelled())
                    return Cancelled(m_Document);
            }
            ULONGLONG time = 0;
            DWORD captured = 0;
            const int skimmed = file.Skim(&time, &captured, &error);
            if (skimmed < 0) {
                *given = true;
                return m_Result;
            }
            if (skimmed == 0)
                break;
            if (time > header.StopTime)
                header.StopTime = time;
            header.FramesStored += 1.0;
            header.BytesStored += captured;
            if (header.FramesStored == 1.0)
                header.StartTime = header.StopTime;
        }
    }
    const double estimate = (header.FramesStored * PACKET_RECORD_OVERHEAD + header.BytesStored) / 1024.0 + 1.0;
    const auto size = static_cast<ULONGLONG>(estimate * 1024.0);
    header.BufferKB = static_cast<DWORD>(size / 1024 > 0xFFFFFFFFULL ? 0xFFFFFFFFULL : size / 1024);
    header.Duration = header.StopTime - header.StartTime + 1;
    if (!file.Rewind(&error))
        return Refuse(m_Document, IDS_LOAD_REOPEN_FAILED, LOAD_REOPEN_FAILED_TEXT);

    ULONGLONG limit = 0;
    CAPTURE_LOAD_RESULT refusal;
    if (!FitToMemory(size, &limit, &refusal))
        return refusal;
    BOOL lowMemory = FALSE;
    header.BufferMode = 1;
    header.BufferKB = static_cast<DWORD>(limit / 1024 + 1);
    header.BufferBytes = static_cast<DWORD>(limit > 0xFFFFFFFFULL ? 0xFFFFFFFFULL : limit);
    if (!m_Document.BeginLoad(limit, header, &lowMemory))
        return lowMemory ? LowMemory(m_Document) : Refuse(m_Document, 0, "");
    CPacketArray& store = m_Document.GetPacketStore();
    // A foreign file's records carry nothing in their reserved bytes: the store keeps them short.
    store.SetShortRecords(TRUE);
    m_StoreBytesExpected = CPacketArray::ShortRecordBytes(header.FramesStored, header.BytesStored);
    // The first pass counted the records: their descriptors and index slots are made once, for no
    // more records than the load's bytes hold (a file of empty records counts billions). Should that
    // fail, the store and the index grow a step at a time.
    ReserveRecords(limit, header.FramesStored);

    const int64_t fileSize = file.Size();
    CFileProgress progress(m_Options.Host, fileSize > 0 ? static_cast<ULONGLONG>(fileSize) : 0);
    ClearHeaderCounters(&header);
    if (!BeginCounting())
        return LowMemory(m_Document);
    ULONGLONG counter = 0;
    ULONGLONG used = 0;
    RecordBuffer buffer;
    // Second pass: the frames, each read straight into its place in the store while the store has
    // room for the longest record, through the buffer after that.
    for (;;) {
        m_Run.Begin();
        BYTE* place = store.ReserveAppend(MAX_PACKET_RECORD_SIZE);
        PACKET_RECORD* record = place != nullptr ? reinterpret_cast<PACKET_RECORD*>(place) : buffer.Record();
        if (!file.Read(record, &error))
            break;
        record->SequenceNumber = counter + 1;
        const DWORD length = StoredRecordSize(record->CapturedLength);
        used += static_cast<ULONGLONG>(record->CapturedLength) + PACKET_RECORD_OVERHEAD;
        if (used > limit) {
            CFrameCopyRef::Adopt(record->FrameCopy).Reset();
            m_Result.Partial = TRUE;
            break;
        }
        if (!TakeRecord(record, length, place != nullptr, &header, true)) {
            m_Result.Partial = TRUE;
            break;
        }
        ++counter;
        if (m_Run.Count()) {
            progress.Set(file.Position());
            if (progress.Cancelled())
                return Cancel();
        }
    }
    m_Run.End();
    progress.Set(file.Position());
    if (error != 0)
        m_Result.Partial = TRUE;
    return Finish(header, true);
}

bool CLoad::ReadNameRecords(CFileArchive& archive, CArchiveBuffer& buffer, BOOL& restart, const CAPTURE_HEADER& header)
{
    const bool old = header.Version <= kVersionOldNameRecords;
    for (DWORD i = 0; i < header.NameRecordCount; ++i) {
        NETWORK_NAME_RECORD record{};
        int got = 0;
        if (old) {
            NETWORK_NAME_RECORD_V500 oldRecord{};
            got = buffer.Read(archive, sizeof(oldRecord), &oldRecord, restart);
            if (got != 1)
                break;
            if (!ConvertOldNameRecord(oldRecord, &record))
                continue;
        } else {
            got = buffer.Read(archive, sizeof(record), &record, restart);
            if (got != 1)
                break;
        }
        TerminateRecordName(&record);
        if (m_Options.Names != nullptr)
            m_Options.Names->AddFileName(&record);
    }
    return true;
}

CAPTURE_LOAD_RESULT CLoad::LoadOwn(const char* name)
{
    const int fd = open(name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return NotRecognized(m_Document);
    CFileCloser closer(fd);
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return NotRecognized(m_Document);
    const auto fileLength = static_cast<ULONGLONG>(info.st_size);

    CAPTURE_HEADER header{};
    ULONGLONG headerSize = 0;
    BOOL countsKnown = FALSE;
    if (!ReadOwnHeader(fd, fileLength, ModificationYear(m_Info), &header, &headerSize, &countsKnown))
        return NotRecognized(m_Document);
    const bool names = header.NameRecordCount > 0 && header.NamesFlag != 0;

    ULONGLONG limit = 0;
    CAPTURE_LOAD_RESULT refusal;
    if (!FitToMemory(fileLength, &limit, &refusal))
        return refusal;
    // The header keeps the buffer size of the capture that wrote the file (its kilobytes and bytes as
    // given to the capture's start), which the capture summary shows; the store is sized by the load
    // alone. A loaded file is a linear store, whatever buffer mode the capture had.
    header.BufferMode = 1;
    BOOL lowMemory = FALSE;
    if (!m_Document.BeginLoad(limit, header, &lowMemory))
        return lowMemory ? LowMemory(m_Document) : Refuse(m_Document, 0, "");

    CFileArchive archive(fd);
    CArchiveBuffer buffer;
    BOOL restart = TRUE;
    if (!archive.Seek(headerSize))
        return NotRecognized(m_Document);
    if (names) {
        ReadNameRecords(archive, buffer, restart, header);
        if (!archive.Seek(header.NamesFlag))
            return NotRecognized(m_Document);
        restart = TRUE;
    }

    const ULONGLONG start = archive.GetPosition();
    CFileProgress progress(m_Options.Host, fileLength > start ? fileLength - start : 0);
    // The header's count is the file's word: no more descriptors than records the load's bytes hold.
    if (countsKnown)
        ReserveRecords(limit, header.FramesStored);
    // Records with nothing in their reserved bytes are kept short; the file holds each with 57 bytes
    // of record around its frame.
    m_Document.GetPacketStore().SetShortRecords(TRUE);
    if (countsKnown && header.FramesStored > 0 && fileLength > start) {
        const double frames = RecordsWithin(limit, header.FramesStored);
        const double frameBytes = static_cast<double>(fileLength - start) - frames * PACKET_RECORD_OVERHEAD;
        if (frameBytes > 0)
            m_StoreBytesExpected = CPacketArray::ShortRecordBytes(frames, frameBytes);
    }
    if (!BeginCounting())
        return LowMemory(m_Document);
    CAPTURE_HEADER counted = header;
    if (!countsKnown)
        ClearHeaderCounters(&counted);
    // Times that contradict each other are replaced by the span of the frames.
    const bool timesFromFrames = header.StartTime > header.StopTime;
    ULONGLONG earliest = UINT64_MAX;
    ULONGLONG latest = 0;
    RecordBuffer recordBuffer;
    CPacketArray& store = m_Document.GetPacketStore();
    std::vector<BYTE> longFrame;
    for (;;) {
        // Each record is read straight into its place in the store while the store has room for the
        // longest, through the buffer after that.
        m_Run.Begin();
        BYTE* place = store.ReserveAppend(MAX_PACKET_RECORD_SIZE);
        PACKET_RECORD* record = place != nullptr ? reinterpret_cast<PACKET_RECORD*>(place) : recordBuffer.Record();
        BYTE head[PACKET_RECORD_OVERHEAD];
        const ULONGLONG before = restart ? archive.GetPosition() : buffer.GetPosition(archive);
        const int lead = buffer.Read(archive, sizeof(head), head, restart);
        if (lead != 1) {
            if (lead < 0 || before != fileLength)
                m_Result.Partial = TRUE;  // a cut or unreadable record
            break;
        }
        std::memcpy(record, head, sizeof(head));
        record->FrameCopy = 0;
        const DWORD captured = record->CapturedLength;
        if (captured > OWN_FILE_MAX_FRAME) {
            m_Result.Partial = TRUE;
            break;
        }
        DWORD length = captured + PACKET_RECORD_OVERHEAD;
        if (captured <= MAX_INLINE_FRAME_LENGTH) {
            if (captured > 0 && buffer.Read(archive, captured, record->InlineFrame() + 1, restart) != 1) {
                m_Result.Partial = TRUE;
                break;
            }
        } else {
            // The file holds the whole frame after the record's first 57 bytes.
            longFrame.resize(captured);
            if (buffer.Read(archive, captured, longFrame.data(), restart) != 1) {
                m_Result.Partial = TRUE;
                break;
            }
            CFrameCopyRef copy = CFrameCopyRef::Create(longFrame.data(), captured);
            if (!copy) {
                m_Run.End();
                m_Populator.Stop();
                m_Statistics->Abandon();
                m_Document.ResetCapture();
                m_Result.Outcome = CaptureLoadOutcome::Failed;
                return m_Result;
            }
            std::memcpy(record->InlineFrame(), longFrame.data(), MAX_INLINE_FRAME_LENGTH);
            record->InlineFrame()[MAX_INLINE_FRAME_LENGTH] = 0;
            record->FrameCopy = copy.Detach();
            length = MAX_PACKET_RECORD_SIZE;
        }
        if (buffer.GetPosition(archive) > limit) {
            CFrameCopyRef::Adopt(record->FrameCopy).Reset();
            m_Result.Partial = TRUE;
            break;
        }
        const ULONGLONG time = record->Timestamp;
        if (!TakeRecord(record, length, place != nullptr, &counted, !countsKnown)) {
            m_Result.Partial = TRUE;
            break;
        }
        if (timesFromFrames) {
            earliest = std::min(earliest, time);
            latest = std::max(latest, time);
        }
        if (m_Run.Count()) {
            progress.Set(buffer.GetPosition(archive) - start);
            if (progress.Cancelled())
                return Cancel();
        }
    }
    m_Run.End();
    progress.Set(buffer.GetPosition(archive) - start);
    if (timesFromFrames) {
        for (CAPTURE_HEADER* times : {&header, &counted}) {
            if (m_Result.FramesLoaded > 0) {
                times->StartTime = earliest;
                times->StopTime = latest;
            } else {
                times->StopTime = times->StartTime;
            }
            times->Duration = times->StopTime - times->StartTime + 1;
        }
    }
    if (!countsKnown)
        return Finish(counted, true);
    return Finish(header, timesFromFrames);
}

bool CLoad::Inflate(const char* path, std::string* copy, bool* complete, CAPTURE_LOAD_RESULT* refusal)
{
    // The store never takes more than its largest size or what the memory allows: a copy beyond
    // that would only fill the disk.
    const ULONGLONG storeLimit = m_Options.AvailableMemory != 0
                                     ? LargestBufferForMemory(m_Options.AvailableMemory, MAX_LOAD_STORE_BYTES)
                                     : LargestBufferForMemory(MAX_LOAD_STORE_BYTES);
    const ULONGLONG limit = std::min(m_Options.InflateLimit, storeLimit);
    InflateEnd end = InflateEnd::NotGzip;
    {
        std::unique_ptr<CFileProgress> progress;
        const InflateProgress told = [&](ULONGLONG done, ULONGLONG total) {
            if (!progress)
                progress = std::make_unique<CFileProgress>(m_Options.Host, total);
            progress->Set(done);
            return !progress->Cancelled();
        };
        InflateToTempFile(path, copy, limit, told, &end);
    }
    *complete = end == InflateEnd::Complete;
    if (end == InflateEnd::Cancelled) {
        *refusal = Cancelled(m_Document);
        return false;
    }
    // The disk's own guard (a limit given below the store's) loads the part before it as it is.
    if (end != InflateEnd::Limit || limit < storeLimit)
        return true;
    if (limit == 0) {
        *refusal = LowMemory(m_Document);
        return false;
    }
    // What the store can take is loaded only when the user says so, as for a plain file too large.
    char question[512];
    std::snprintf(question, sizeof(question), LOAD_COMPRESSED_TOO_LARGE_TEXT,
                  static_cast<unsigned long>(limit / kMegabyte), static_cast<unsigned long>(limit / kMegabyte));
    if (m_Options.Host == nullptr || !m_Options.Host->AskLoadFirstPart(question)) {
        *refusal = Cancelled(m_Document);
        return false;
    }
    return true;
}

CAPTURE_LOAD_RESULT CLoad::Run(const char* path)
{
    m_Document.StartLoad();
    if (path == nullptr)
        return NotRecognized(m_Document);
    {
        std::string refusal;
        const REGULAR_FILE file = OpenCaptureFilePath(path, &refusal);
        if (file.Fd < 0)
            return Refuse(m_Document, 0, refusal);
        const bool examined = fstat(file.Fd, &m_Info) == 0;
        close(file.Fd);
        if (!examined)
            return NotRecognized(m_Document);
    }
    if (!m_Document.CreateLoadTables())
        return LowMemory(m_Document);
    CTempFileRemover inflated;
    bool complete = false;
    CAPTURE_LOAD_RESULT refusal;
    if (!Inflate(path, &inflated.Name, &complete, &refusal))
        return refusal;
    if (!inflated.Name.empty()) {
        m_Result.Compressed = TRUE;
        // The size that counts is the inflated one.
        struct stat info {};
        if (stat(inflated.Name.c_str(), &info) == 0)
            m_Info.st_size = info.st_size;
    }
    const char* name = m_Result.Compressed ? inflated.Name.c_str() : path;
    int error = 0;
    CForeignCloser foreign;
    CAPTURE_LOAD_RESULT result;
    bool loaded = false;
    if (!IsOwnCaptureFile(name, ModificationYear(m_Info))) {
        CPcapFileReader pcap;
        CPcapngFileReader pcapng;
        CPlainCaptureReader* plain = pcap.Open(name) ? static_cast<CPlainCaptureReader*>(&pcap)
                                     : pcapng.Open(name) ? &pcapng
                                                         : nullptr;
        if (plain != nullptr) {
            CForeignFile file(plain);
            bool given = false;
            result = LoadForeign(file, &given);
            loaded = !given;
        }
        if (!loaded)
            foreign.File = OpenCaptureFile(name, &error, 0);
    }
    if (!loaded && foreign.File != nullptr) {
        CForeignFile file(foreign.File);
        bool given = false;
        result = LoadForeign(file, &given);
    } else if (!loaded) {
        result = LoadOwn(name);
    }
    if (result.Outcome == CaptureLoadOutcome::Loaded && m_Result.Compressed && !complete)
        result.Partial = TRUE;
    result.Compressed = m_Result.Compressed;
    return result;
}
}  // namespace

CaptureHeaderLayout ChooseHeaderLayout(const CAPTURE_HEADER& header, int modificationYear)
{
    static const char kZero[4] = {};
    if (std::memcmp(header.Tag, kZero, 4) == 0 || header.Version <= kVersionOldest1576 ||
        (header.Version == kVersionOldNameRecords && modificationYear < kYearOld660Files))
        return CaptureHeaderLayout::Old1576;
    if (header.Version < CAPTURE_HEADER_VERSION)
        return CaptureHeaderLayout::Old2504;
    return CaptureHeaderLayout::Current;
}

void ConvertOldHeader(CaptureHeaderLayout layout, const BYTE* old, CAPTURE_HEADER* out)
{
    CAPTURE_HEADER header{};
    InitCaptureHeader(&header);
    std::memcpy(header.Tag, old, 4);
    header.Format = ReadAt<DWORD>(old, 4);
    CopyText(old + 8, 36, reinterpret_cast<char*>(header.Reserved8), sizeof(header.Reserved8));
    header.NamesFlag = ReadAt<DWORD>(old, 44);
    header.NameRecordCount = ReadAt<DWORD>(old, 48);
    header.Version = ReadAt<DWORD>(old, 52);
    header.BufferMode = ReadAt<DWORD>(old, 56);
    header.HeadersOnly = ReadAt<DWORD>(old, 60);
    CopyText(old + 64, 260, header.ComputerName, sizeof(header.ComputerName));
    CopyText(old + 324, 260, reinterpret_cast<char*>(header.Reserved324), sizeof(header.Reserved324));
    std::memcpy(header.AdapterAddress, old + 584, 6);
    constexpr size_t kTwentyCounters = offsetof(CAPTURE_HEADER, FramesFromOthers);
    if (layout == CaptureHeaderLayout::Old1576) {
        for (size_t i = 0; i < 20; ++i)
            *CounterAt(&header, kTwentyCounters + i * 8) = ReadAt<DWORD>(old, 608 + i * 4);
        header.FramesStored = ReadAt<DWORD>(old, 1456);
        header.BytesStored = ReadAt<DWORD>(old, 1460);
        header.FramesCounted = ReadAt<DWORD>(old, 1464);
        header.BytesCounted = ReadAt<DWORD>(old, 1468);
        header.BufferKB = ReadAt<DWORD>(old, 1472);
        header.BufferBytes = ReadAt<DWORD>(old, 1476);
        std::memcpy(header.Reserved792, old + 1480, 4);
        header.StartTime = ReadAt<ULONGLONG>(old, 1552);
        header.StopTime = ReadAt<ULONGLONG>(old, 1560);
        header.Duration = ReadAt<ULONGLONG>(old, 1568);
    } else {
        for (size_t i = 0; i < 20; ++i)
            *CounterAt(&header, kTwentyCounters + i * 8) = ReadAt<double>(old, 608 + i * 8);
        header.StartTime = ReadAt<ULONGLONG>(old, 2480);
        header.StopTime = ReadAt<ULONGLONG>(old, 2488);
        header.Duration = ReadAt<ULONGLONG>(old, 2496);
    }
    *out = header;
}

BOOL IsAcceptableHeader(const CAPTURE_HEADER& header, ULONGLONG fileLength, BOOL countsKnown)
{
    static const char kZero[4] = {};
    if (std::memcmp(header.Tag, kZero, 4) != 0 && std::memcmp(header.Tag, "QRX", 3) != 0)
        return FALSE;
    if (header.Version < 256 && header.Version != 0)
        return FALSE;
    if (header.BufferMode > 2 || header.HeadersOnly > 1)
        return FALSE;
    if (header.NamesFlag > fileLength)
        return FALSE;
    // A start after the stop is no reason to refuse: a capture whose clock stepped back wrote such
    // times (the load takes its times from its frames then).
    if (!countsKnown)
        return TRUE;
    const double frames = header.FramesStored, bytes = header.BytesStored;
    // Counts are doubles from the file: only finite, positive ones are counts at all.
    if (!std::isfinite(frames) || !std::isfinite(bytes) || !std::isfinite(header.FramesCounted) ||
        !std::isfinite(header.BytesCounted) || frames <= 0.0 || bytes <= 0.0)
        return FALSE;
    return frames <= header.FramesCounted && bytes <= header.BytesCounted ? TRUE : FALSE;
}

CAPTURE_LOAD_RESULT LoadCaptureFile(CCaptureDocument& document, const char* path, const CAPTURE_LOAD_OPTIONS& options)
{
    CLoad load(document, options);
    return load.Run(path);
}
