#include "CaptureFileReader.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <string>

#include <wireshark.h>
#include <wiretap/wtap.h>
#include <wsutil/buffer.h>

#include "FrameCopyTable.h"
#include "TimevalConversion.h"
#include "WiretapLibrary.h"

static_assert(CAPTURE_ENCAPSULATION_ETHERNET == WTAP_ENCAP_ETHERNET);
static_assert(CAPTURE_ENCAPSULATION_PER_PACKET == WTAP_ENCAP_PER_PACKET);

struct CaptureFileState {
    std::string Path;
    wtap* Wiretap = nullptr;
    wtap_rec Record{};
    Buffer Frame{};
    std::string ErrorText;
};

namespace {
constexpr gsize kInitialFrameBuffer = 2048;
constexpr int64_t kEpochTicks = 116444736000000000LL;
constexpr int64_t kTicksPerSecond = 10000000;

// Takes over the library's detail text (which the caller must free) into the handle's error text.
void KeepError(CaptureFileState* state, int error, gchar* detail)
{
    state->ErrorText = CaptureErrorText(error);
    if (detail != nullptr) {
        state->ErrorText += " (";
        state->ErrorText += detail;
        state->ErrorText += ")";
        g_free(detail);
    }
}

wtap* OpenWiretap(const char* path, int* error, std::string* errorText)
{
    InitWiretapLibrary();
    gchar* detail = nullptr;
    wtap* handle = wtap_open_offline(path, WTAP_TYPE_AUTO, error, &detail, FALSE);
    if (handle == nullptr && errorText != nullptr && detail != nullptr)
        *errorText = detail;
    g_free(detail);
    return handle;
}

void KeepTime(CAPTURE_FILE* file, const wtap_rec& rec)
{
    int64_t seconds = 0;
    int32_t nanoseconds = 0;
    if ((rec.presence_flags & WTAP_HAS_TS) != 0) {
        seconds = static_cast<int64_t>(rec.ts.secs);
        nanoseconds = rec.ts.nsecs;
        // A reader that gives a fraction outside one second is not trusted with it.
        if (nanoseconds < 0 || nanoseconds > 999999999)
            nanoseconds = 0;
    }
    file->Seconds = seconds;
    file->Nanoseconds = nanoseconds;
    file->Microseconds = nanoseconds / 1000;
}

}  // namespace

// Times that fit the 32-bit seconds of the conversions go through them; the sub-microsecond rest of
// a nanosecond file adds its 100-nanosecond ticks.
ULONGLONG CaptureTimeTicks(int64_t seconds, int32_t nanoseconds)
{
    const int64_t extraTicks = (nanoseconds % 1000) / 100;
    if (seconds >= std::numeric_limits<int32_t>::min() && seconds <= std::numeric_limits<int32_t>::max()) {
        FILETIME converted{};
        TimevalToFileTime(static_cast<int32_t>(seconds), nanoseconds / 1000, &converted);
        return FileTimeToUInt64(converted) + static_cast<ULONGLONG>(extraTicks);
    }
    const int64_t minSeconds = -kEpochTicks / kTicksPerSecond;
    const int64_t maxSeconds = (std::numeric_limits<int64_t>::max() - kEpochTicks) / kTicksPerSecond - 1;
    if (seconds < minSeconds)
        return 0;
    if (seconds > maxSeconds)
        return static_cast<ULONGLONG>(std::numeric_limits<int64_t>::max());
    return static_cast<ULONGLONG>(seconds * kTicksPerSecond + kEpochTicks + nanoseconds / 100);
}

BOOL FillCaptureRecord(ULONGLONG timestamp, const BYTE* frame, DWORD capturedLength, DWORD wireLength,
                       PACKET_RECORD* record)
{
    std::memset(record, 0, PACKET_RECORD_OVERHEAD);
    record->CapturedLength = capturedLength;
    record->WireLength = wireLength < capturedLength ? capturedLength : wireLength;
    record->Timestamp = timestamp;
    const DWORD inlineLength = capturedLength > MAX_INLINE_FRAME_LENGTH ? MAX_INLINE_FRAME_LENGTH : capturedLength;
    if (inlineLength > 0)
        std::memcpy(record->InlineFrame(), frame, inlineLength);
    record->InlineFrame()[inlineLength] = 0;
    if (capturedLength > MAX_INLINE_FRAME_LENGTH) {
        record->FrameCopy = CFrameCopyRef::Create(frame, capturedLength).Detach();
        if (record->FrameCopy == 0)
            return FALSE;
    }
    return TRUE;
}

REGULAR_FILE OpenCaptureFilePath(const char* path, std::string* refusal)
{
    REGULAR_FILE file = OpenRegularFile(path);
    if (file.Access == FileAccess::Regular || refusal == nullptr)
        return file;
    // The path, then what the file is or why it could not be read (a text the missing file's
    // message has no place for).
    const char* format = CAPTURE_FILE_MISSING_TEXT;
    std::string detail;
    if (file.Access == FileAccess::NotRegular) {
        format = CAPTURE_FILE_NOT_A_FILE_TEXT;
        detail = FileKindName(file.Mode);
    } else if (file.Access == FileAccess::Unreadable) {
        format = CAPTURE_FILE_UNREADABLE_TEXT;
        detail = std::strerror(file.Error);
    }
    const char* name = path != nullptr ? path : "";
    const int length = std::snprintf(nullptr, 0, format, name, detail.c_str());
    refusal->assign(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    std::snprintf(refusal->data(), refusal->size() + 1, format, name, detail.c_str());
    return file;
}

CAPTURE_FILE* OpenCaptureFile(const char* path, int* error, int randomAccess, std::string* errorText)
{
    int localError = 0;
    if (error == nullptr)
        error = &localError;
    *error = 0;
    if (path == nullptr || randomAccess != 0) {
        *error = EINVAL;
        if (errorText != nullptr)
            *errorText = CaptureErrorText(*error);
        return nullptr;
    }
    // The library would open a named pipe and wait on it; it gets a regular file only.
    const REGULAR_FILE regular = OpenCaptureFilePath(path, errorText);
    if (regular.Fd < 0) {
        *error = regular.Access == FileAccess::NotRegular ? WTAP_ERR_NOT_REGULAR_FILE
                 : regular.Error != 0                    ? regular.Error
                                                         : ENOENT;
        return nullptr;
    }
    close(regular.Fd);
    wtap* handle = OpenWiretap(path, error, nullptr);
    if (handle == nullptr) {
        if (*error == 0)
            *error = WTAP_ERR_FILE_UNKNOWN_FORMAT;
        if (errorText != nullptr)
            *errorText = CaptureErrorText(*error);
        return nullptr;
    }
    // Some readers accept a file of no bytes at all; an empty file is no capture of any type.
    int sizeError = 0;
    if (wtap_file_size(handle, &sizeError) == 0) {
        wtap_close(handle);
        *error = WTAP_ERR_FILE_UNKNOWN_FORMAT;
        if (errorText != nullptr)
            *errorText = CaptureErrorText(*error);
        return nullptr;
    }
    auto* file = new (std::nothrow) CAPTURE_FILE;
    auto* state = new (std::nothrow) CaptureFileState;
    if (file == nullptr || state == nullptr) {
        delete file;
        delete state;
        wtap_close(handle);
        *error = ENOMEM;
        if (errorText != nullptr)
            *errorText = CaptureErrorText(*error);
        return nullptr;
    }
    state->Path = path;
    state->Wiretap = handle;
    wtap_rec_init(&state->Record);
    ws_buffer_init(&state->Frame, kInitialFrameBuffer);
    file->State = state;
    file->Encapsulation = wtap_file_encap(handle);
    file->FileType = wtap_file_type_subtype(handle);
    return file;
}

namespace {
// The next record that holds a frame, read into the handle: its captured length as far as the reader
// gave bytes. FALSE at the end or on an error (*error, with the handle's text).
bool NextFrame(CAPTURE_FILE* file, int* error, int64_t* dataOffset, DWORD* capturedLength)
{
    *error = 0;
    if (file == nullptr || file->State == nullptr || file->State->Wiretap == nullptr) {
        *error = EINVAL;
        return false;
    }
    CaptureFileState* state = file->State;
    for (;;) {
        gchar* detail = nullptr;
        gint64 offset = 0;
        wtap_rec_reset(&state->Record);
        if (!wtap_read(state->Wiretap, &state->Record, &state->Frame, error, &detail, &offset)) {
            if (*error != 0)
                KeepError(state, *error, detail);
            else
                g_free(detail);
            return false;
        }
        g_free(detail);
        const wtap_rec& rec = state->Record;
        if (rec.rec_type != REC_TYPE_PACKET)
            continue;
        // The readers make room for the captured length and write into it without recording a
        // length, so the room itself is the bound.
        const gsize held = state->Frame.allocated - state->Frame.start;
        *capturedLength = rec.rec_header.packet_header.caplen;
        if (*capturedLength > held)
            *capturedLength = static_cast<DWORD>(held);
        KeepTime(file, rec);
        if (dataOffset != nullptr)
            *dataOffset = offset;
        return true;
    }
}
}  // namespace

BOOL ReadCaptureFile(CAPTURE_FILE* file, int* error, int64_t* dataOffset, PACKET_RECORD* record)
{
    int localError = 0;
    if (error == nullptr)
        error = &localError;
    if (record == nullptr) {
        *error = EINVAL;
        return FALSE;
    }
    DWORD capturedLength = 0;
    if (!NextFrame(file, error, dataOffset, &capturedLength))
        return FALSE;
    CaptureFileState* state = file->State;
    if (!FillCaptureRecord(CaptureTimeTicks(file->Seconds, file->Nanoseconds), ws_buffer_start_ptr(&state->Frame),
                           capturedLength, state->Record.rec_header.packet_header.len, record)) {
        *error = ENOMEM;
        state->ErrorText = "Not enough memory for a frame of " + std::to_string(capturedLength) + " bytes";
        return FALSE;
    }
    return TRUE;
}

BOOL SkimCaptureFile(CAPTURE_FILE* file, int* error, ULONGLONG* timestamp, DWORD* capturedLength)
{
    int localError = 0;
    if (error == nullptr)
        error = &localError;
    DWORD length = 0;
    if (!NextFrame(file, error, nullptr, &length))
        return FALSE;
    if (timestamp != nullptr)
        *timestamp = CaptureTimeTicks(file->Seconds, file->Nanoseconds);
    if (capturedLength != nullptr)
        *capturedLength = length;
    return TRUE;
}

void CloseCaptureFile(CAPTURE_FILE* file)
{
    if (file == nullptr)
        return;
    if (CaptureFileState* state = file->State) {
        if (state->Wiretap != nullptr)
            wtap_close(state->Wiretap);
        wtap_rec_cleanup(&state->Record);
        ws_buffer_free(&state->Frame);
        delete state;
    }
    delete file;
}

BOOL RewindCaptureFile(CAPTURE_FILE* file, int* error)
{
    int localError = 0;
    if (error == nullptr)
        error = &localError;
    *error = 0;
    if (file == nullptr || file->State == nullptr) {
        *error = EINVAL;
        return FALSE;
    }
    CaptureFileState* state = file->State;
    if (state->Wiretap != nullptr)
        wtap_close(state->Wiretap);
    std::string detail;
    state->Wiretap = OpenWiretap(state->Path.c_str(), error, &detail);
    if (state->Wiretap == nullptr) {
        if (*error == 0)
            *error = WTAP_ERR_FILE_UNKNOWN_FORMAT;
        state->ErrorText = CaptureErrorText(*error);
        if (!detail.empty())
            state->ErrorText += " (" + detail + ")";
        return FALSE;
    }
    file->Seconds = 0;
    file->Microseconds = 0;
    file->Nanoseconds = 0;
    return TRUE;
}

int64_t CaptureFilePosition(const CAPTURE_FILE* file)
{
    if (file == nullptr || file->State == nullptr || file->State->Wiretap == nullptr)
        return 0;
    return wtap_read_so_far(file->State->Wiretap);
}

int64_t CaptureFileSize(const CAPTURE_FILE* file)
{
    if (file == nullptr || file->State == nullptr || file->State->Wiretap == nullptr)
        return -1;
    int error = 0;
    return wtap_file_size(file->State->Wiretap, &error);
}

BOOL IsEthernetCaptureFile(const CAPTURE_FILE* file)
{
    return file != nullptr && file->Encapsulation == CAPTURE_ENCAPSULATION_ETHERNET;
}

const char* CaptureFileTypeName(const CAPTURE_FILE* file)
{
    if (file == nullptr)
        return "";
    const char* name = wtap_file_type_subtype_name(file->FileType);
    return name != nullptr ? name : "";
}

const char* CaptureFileErrorText(const CAPTURE_FILE* file)
{
    return file != nullptr && file->State != nullptr ? file->State->ErrorText.c_str() : "";
}

const char* CaptureErrorText(int error)
{
    if (error == 0)
        return "";
    const char* text = wtap_strerror(error);
    return text != nullptr ? text : "Unknown error";
}
