#include "CaptureFileSaver.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include <zip.h>

#include "ApplicationInfo.h"
#include "CaptureDocument.h"
#include "CaptureDump.h"
#include "CaptureFileReader.h"
#include "CaptureFileTexts.h"
#include "CaptureFileWriter.h"
#include "FileTime.h"
#include "FrameCopyTable.h"
#include "NetworkNameRecord.h"
#include "NetworkNames.h"
#include "EtherTypes.h"

namespace {
struct RecordBuffer {
    alignas(8) BYTE Bytes[MAX_PACKET_RECORD_SIZE + 8] = {};
    PACKET_RECORD* Record() { return reinterpret_cast<PACKET_RECORD*>(Bytes); }
};

std::string SystemText(int error)
{
    return error != 0 ? std::strerror(error) : std::string();
}

CAPTURE_SAVE_RESULT CouldNotCreate(const std::string& path, int error)
{
    CAPTURE_SAVE_RESULT result;
    char text[4200];
    std::snprintf(text, sizeof(text), COULD_NOT_CREATE_FILE_TEXT, path.c_str());
    result.MessageId = IDS_COULD_NOT_CREATE_FILE;
    result.Message = text;
    result.Detail = SystemText(error);
    return result;
}

CAPTURE_SAVE_RESULT WriteFailed(const std::string& detail)
{
    CAPTURE_SAVE_RESULT result;
    result.MessageId = IDS_WRITE_FAILED;
    result.Message = WRITE_FAILED_TEXT;
    result.Detail = detail;
    return result;
}

// A new file beside the target that only this process can read: -1 with errno when none.
int CreateTempBeside(const std::string& path, std::string* tempPath)
{
    std::string name = path + ".XXXXXX";
    const int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0)
        *tempPath = name;
    return fd;
}

// Puts a complete temporary file in the target's place.
bool PutInPlace(const std::string& tempPath, const std::string& path)
{
    return rename(tempPath.c_str(), path.c_str()) == 0;
}

// Times of records of an own file older than version 1280 are local; every other time is UTC.
bool RecordsHoldLocalTimes(CCaptureDocument& document)
{
    CAPTURE_HEADER header{};
    return document.IsFileDocument() && document.GetCaptureHeader(&header) &&
           header.Version < CAPTURE_VERSION_UTC_TIMES;
}

ULONGLONG UtcTicks(ULONGLONG ticks, bool local)
{
    if (!local)
        return ticks;
    FILETIME in = UInt64ToFileTime(ticks);
    FILETIME out{};
    return LocalFileTimeToFileTime(&in, &out) ? FileTimeToUInt64(out) : ticks;
}

DWORD StoredRecords(CCaptureDocument& document)
{
    DWORD records = 0;
    document.GetPacketStore().GetInfo(&records);
    return records;
}

// Record `index` of the store into buffer with a reference of its own to a long frame's copy.
bool ReadStoredRecord(CPacketArray& store, LONG index, RecordBuffer& buffer, DWORD* length, CFrameCopyRef* copy)
{
    store.Lock();
    const LONG got = store.Get(index, buffer.Bytes, MAX_PACKET_RECORD_SIZE);
    if (got >= static_cast<LONG>(PACKET_RECORD_HEADER_SIZE))
        *copy = CFrameCopyRef::ShareOf(buffer.Record()->FrameCopy);
    store.Unlock();
    if (got < static_cast<LONG>(PACKET_RECORD_HEADER_SIZE))
        return false;
    *length = static_cast<DWORD>(got);
    return buffer.Record()->FrameCopy == 0 || static_cast<bool>(*copy);
}

// The name type the names database files a node's address under.
uint32_t NameTypeOfNode(const NODE_STATISTICS& node)
{
    switch (static_cast<int>(node.EtherType)) {
    case ETHERTYPE_IPV4:
        return NAME_TYPE_IPV4;
    case ETHERTYPE_IPV6:
        return NAME_TYPE_IPV6;
    case ETHERTYPE_IPX:
        return NAME_TYPE_IPX;
    default:
        return NAME_TYPE_MAC;
    }
}

// The names of the document's nodes, as name records after the header; the header's count and first
// packet record offset follow what was written.
bool WriteNameRecords(CCaptureDocument& document, CNetworkNames* names, CCaptureFileWriter& writer,
                      CAPTURE_HEADER* header, ULONGLONG* position)
{
    header->NameRecordCount = 0;
    if (names != nullptr) {
        std::vector<NODE_STATISTICS> nodes;
        {
            CSingleLock guard(document.GetLock());
            CQueueArray& table = document.GetNodeTable();
            const LONG count = static_cast<LONG>(table.GetCount());
            nodes.reserve(count > 0 ? static_cast<size_t>(count) : 0);
            for (LONG i = 0; i < count; ++i) {
                NODE_STATISTICS node{};
                DWORD length = sizeof(node);
                if (table.GetAt(i, &length, &node))
                    nodes.push_back(node);
            }
        }
        for (const NODE_STATISTICS& node : nodes) {
            const uint32_t type = NameTypeOfNode(node);
            NETWORK_NAME_RECORD record{};
            if (!names->GetRecord(static_cast<int>(type), type == NAME_TYPE_MAC ? node.MacAddress : node.Address,
                                  &record))
                continue;
            if (!writer.WriteRaw(&record, sizeof(record)))
                return false;
            ++header->NameRecordCount;
            *position += sizeof(record);
        }
    }
    header->NamesFlag = static_cast<DWORD>(*position);
    return true;
}
}  // namespace

const char* ForeignFileTypeName(int filterIndex)
{
    switch (filterIndex) {
    case SAVE_FILTER_LIBPCAP:
        return "pcap";
    case SAVE_FILTER_NETMON2:
        return "netmon2";
    case SAVE_FILTER_SNIFFER_WINDOWS:
        return "ngwsniffer_2_0";
    case SAVE_FILTER_SNIFFER_DOS:
        return "ngsniffer";
    default:
        return nullptr;
    }
}

namespace {

// The own format with every stored record, or with the records at the store indexes of selection
// numbered anew from 1 (a file of its own, whose header counts only them).
CAPTURE_SAVE_RESULT SaveOwnFile(CCaptureDocument& document, const std::string& path, CNetworkNames* names,
                                ICaptureFileHost* host, const std::vector<LONG>* selection)
{
    std::string tempPath;
    const int fd = CreateTempBeside(path, &tempPath);
    if (fd < 0)
        return CouldNotCreate(path, errno);
    auto fail = [&](int error) {
        close(fd);
        unlink(tempPath.c_str());
        return WriteFailed(SystemText(error));
    };

    CAPTURE_HEADER header{};
    if (!document.GetCaptureHeader(&header))
        InitCaptureHeader(&header);
    CCaptureFileWriter writer;
    writer.Attach(fd);
    ULONGLONG position = sizeof(header);
    // The header goes first as a placeholder: its name count and offset are known after the names.
    if (!writer.WriteRaw(&header, sizeof(header)) || !WriteNameRecords(document, names, writer, &header, &position))
        return fail(errno);

    CPacketArray& store = document.GetPacketStore();
    const DWORD records = selection != nullptr ? static_cast<DWORD>(selection->size()) : StoredRecords(document);
    CAPTURE_SAVE_RESULT result;
    double bytes = 0;
    {
        CFileProgress progress(host, records);
        RecordBuffer buffer;
        for (DWORD i = 0; i < records; ++i) {
            DWORD length = 0;
            CFrameCopyRef copy;
            const LONG index = selection != nullptr ? (*selection)[i] : static_cast<LONG>(i);
            if (!ReadStoredRecord(store, index, buffer, &length, &copy))
                continue;
            if (selection != nullptr)
                buffer.Record()->SequenceNumber = result.FramesWritten + 1;
            if (!writer.Append(buffer.Record(), length))
                return fail(errno);
            ++result.FramesWritten;
            bytes += buffer.Record()->WireLength;
            progress.Set(i + 1);
        }
    }
    if (selection != nullptr) {
        header.FramesStored = static_cast<double>(result.FramesWritten);
        header.FramesCounted = static_cast<double>(result.FramesWritten);
        header.BytesStored = bytes;
        header.BytesCounted = bytes;
    }
    if (!writer.Flush() || pwrite(fd, &header, sizeof(header), 0) != static_cast<ssize_t>(sizeof(header)) ||
        fsync(fd) != 0)
        return fail(errno);
    if (close(fd) != 0) {
        const int error = errno;
        unlink(tempPath.c_str());
        return WriteFailed(SystemText(error));
    }
    if (!PutInPlace(tempPath, path)) {
        const int error = errno;
        unlink(tempPath.c_str());
        return CouldNotCreate(path, error);
    }
    result.Saved = TRUE;
    return result;
}

}  // namespace

CAPTURE_SAVE_RESULT SaveCaptureDocument(CCaptureDocument& document, const std::string& path, CNetworkNames* names,
                                        ICaptureFileHost* host)
{
    return SaveOwnFile(document, path, names, host, nullptr);
}

CAPTURE_SAVE_RESULT SaveSelectedPackets(CCaptureDocument& document, const std::vector<LONG>& storeIndexes,
                                        const std::string& path, CNetworkNames* names, ICaptureFileHost* host)
{
    return SaveOwnFile(document, path, names, host, &storeIndexes);
}

CCaptureExport::~CCaptureExport()
{
    Abandon();
}

void CCaptureExport::Abandon()
{
    if (m_Dump != nullptr) {
        int error = 0;
        CloseCaptureDump(m_Dump, &error);
        m_Dump = nullptr;
        unlink(m_TempPath.c_str());
    }
}

BOOL CCaptureExport::Open(int filterIndex, const std::string& path, CAPTURE_SAVE_RESULT* result)
{
    Abandon();
    const char* type = ForeignFileTypeName(filterIndex);
    if (type == nullptr) {
        if (result != nullptr)
            *result = CouldNotCreate(path, EINVAL);
        return FALSE;
    }
    const int fd = CreateTempBeside(path, &m_TempPath);
    if (fd < 0) {
        if (result != nullptr)
            *result = CouldNotCreate(path, errno);
        return FALSE;
    }
    int error = 0;
    std::string errorText;
    m_Dump = OpenCaptureDump(fd, type, &error, &errorText);  // takes over fd
    if (m_Dump == nullptr) {
        unlink(m_TempPath.c_str());
        if (result != nullptr) {
            *result = CouldNotCreate(path, 0);
            result->Detail = errorText;
        }
        return FALSE;
    }
    m_Path = path;
    m_Written = 0;
    return TRUE;
}

BOOL CCaptureExport::ExportRecord(CCaptureDocument& document, LONG index, CAPTURE_SAVE_RESULT* result)
{
    if (m_Dump == nullptr)
        return FALSE;
    RecordBuffer buffer;
    DWORD length = 0;
    CFrameCopyRef copy;
    if (!ReadStoredRecord(document.GetPacketStore(), index, buffer, &length, &copy))
        return FALSE;
    const PACKET_RECORD* record = buffer.Record();
    DWORD captured = record->CapturedLength;
    const BYTE* frame = record->InlineFrame();
    if (copy) {
        DWORD copyLength = 0;
        frame = copy.Data(&copyLength);
        if (copyLength < captured)
            captured = copyLength;
    } else if (captured + PACKET_RECORD_OVERHEAD > length) {
        captured = length > PACKET_RECORD_OVERHEAD ? length - PACKET_RECORD_OVERHEAD : 0;
    }
    int error = 0;
    const ULONGLONG time = UtcTicks(record->Timestamp, RecordsHoldLocalTimes(document));
    if (!WriteCaptureDump(m_Dump, time, frame, captured, record->WireLength, &error)) {
        if (result != nullptr)
            *result = WriteFailed(CaptureDumpErrorText(m_Dump));
        Abandon();
        return FALSE;
    }
    ++m_Written;
    return TRUE;
}

BOOL CCaptureExport::Close(CAPTURE_SAVE_RESULT* result)
{
    if (m_Dump == nullptr)
        return FALSE;
    int error = 0;
    const BOOL closed = CloseCaptureDump(m_Dump, &error);
    m_Dump = nullptr;
    if (!closed) {
        unlink(m_TempPath.c_str());
        if (result != nullptr)
            *result = WriteFailed(CaptureErrorText(error));
        return FALSE;
    }
    if (!PutInPlace(m_TempPath, m_Path)) {
        const int renameError = errno;
        unlink(m_TempPath.c_str());
        if (result != nullptr)
            *result = CouldNotCreate(m_Path, renameError);
        return FALSE;
    }
    if (result != nullptr) {
        result->Saved = TRUE;
        result->FramesWritten = m_Written;
    }
    return TRUE;
}

CAPTURE_SAVE_RESULT ExportPackets(CCaptureDocument& document, int filterIndex, const std::string& path,
                                  ICaptureFileHost* host)
{
    CAPTURE_SAVE_RESULT result;
    CCaptureExport exporter;
    if (!exporter.Open(filterIndex, path, &result))
        return result;
    const DWORD records = StoredRecords(document);
    {
        CFileProgress progress(host, records);
        for (DWORD i = 0; i < records; ++i) {
            if (!exporter.ExportRecord(document, static_cast<LONG>(i), &result)) {
                if (!exporter.IsOpen())
                    return result;
                continue;  // a record that is not there (any more) is passed over
            }
            progress.Set(i + 1);
        }
    }
    exporter.Close(&result);
    return result;
}

CAPTURE_SAVE_RESULT SaveCaptureDocumentAs(CCaptureDocument& document, int filterIndex, const std::string& path,
                                          CNetworkNames* names, ICaptureFileHost* host)
{
    if (filterIndex == SAVE_FILTER_OWN)
        return SaveCaptureDocument(document, path, names, host);
    return ExportPackets(document, filterIndex, path, host);
}

std::string ZipPathFor(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return path + ".ZIP";
    return path.substr(0, dot) + ".ZIP";
}

bool ZipWouldReplaceCapture(const std::string& path)
{
    return strcasecmp(ZipPathFor(path).c_str(), path.c_str()) == 0;
}

std::string ZipComment(const char* title, int month, int day, int year, int hour, int minute, int second)
{
    char text[512];
    std::snprintf(text, sizeof(text), "%s (Created %2.2d/%2.2d/%d at %2.2d:%2.2d:%2.2d)", title, month, day, year,
                  hour, minute, second);
    return text;
}

BOOL SaveAsZip(const std::string& path, std::string* zipPathOut)
{
    const std::string zipPath = ZipPathFor(path);
    if (zipPathOut != nullptr)
        *zipPathOut = zipPath;
    struct stat info {};
    // The archive must never replace the file it is to hold.
    if (ZipWouldReplaceCapture(path) || stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return FALSE;
    int error = 0;
    zip_t* archive = zip_open(zipPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (archive == nullptr)
        return FALSE;
    const time_t now = time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    const std::string comment = ZipComment(APPLICATION_TITLE, local.tm_mon + 1, local.tm_mday, local.tm_year + 1900,
                                           local.tm_hour, local.tm_min, local.tm_sec);
    const size_t slash = path.find_last_of('/');
    const std::string entry = slash == std::string::npos ? path : path.substr(slash + 1);
    bool added = false;
    zip_source_t* source = zip_source_file(archive, path.c_str(), 0, -1);
    if (source != nullptr) {
        if (zip_file_add(archive, entry.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) >= 0)
            added = true;
        else
            zip_source_free(source);
    }
    if (!added || zip_set_archive_comment(archive, comment.c_str(), static_cast<zip_uint16_t>(comment.size())) != 0) {
        zip_discard(archive);
        return FALSE;
    }
    // The library writes a temporary file and renames it: a failed close leaves no archive.
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        return FALSE;
    }
    chmod(zipPath.c_str(), 0600);
    unlink(path.c_str());
    return TRUE;
}
