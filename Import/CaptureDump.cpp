#include "CaptureDump.h"

#include <unistd.h>

#include <cerrno>
#include <new>

#include <wireshark.h>
#include <wiretap/wtap.h>

#include "CaptureFileReader.h"
#include "WiretapLibrary.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
// The Network Monitor 2.x writer of Debian's libwiretap 13 never frees its frame table (4 KB a
// written file). What the library allocates while writing a frame is its own: the leak checker of
// the sanitizer builds is told to pass over it rather than report the library's leak as ours.
#define LIBRARY_ALLOCATIONS_NOT_CHECKED() __lsan::ScopedDisabler libraryAllocations
#else
#define LIBRARY_ALLOCATIONS_NOT_CHECKED() \
    do {                                  \
    } while (0)
#endif

struct CaptureDumpState {
    wtap_dumper* Dumper = nullptr;
    std::string ErrorText;
};

namespace {
constexpr int64_t kEpochTicks = 116444736000000000LL;
constexpr int64_t kTicksPerSecond = 10000000;

void KeepError(std::string* text, int error, gchar* detail)
{
    if (text != nullptr) {
        *text = CaptureErrorText(error);
        if (detail != nullptr)
            *text += std::string(" (") + detail + ")";
    }
    g_free(detail);
}
}  // namespace

void FileTimeToTimeval(ULONGLONG ticks, int64_t* seconds, int32_t* microseconds)
{
    // Every 64-bit tick count: unsigned, its distance from 1970 does not fit in 64 signed bits,
    // while its microseconds do.
    const __int128 sinceEpoch = static_cast<__int128>(ticks) - kEpochTicks;
    // Whole microseconds, the finer part cut off (towards the past, also before 1970), then split
    // without a negative remainder.
    const __int128 floored = sinceEpoch >= 0 ? sinceEpoch / 10 : -((-sinceEpoch + 9) / 10);
    const auto micro = static_cast<int64_t>(floored);
    int64_t s = micro / 1000000;
    int64_t rest = micro % 1000000;
    if (rest < 0) {
        rest += 1000000;
        --s;
    }
    *seconds = s;
    *microseconds = static_cast<int32_t>(rest);
}

CAPTURE_DUMP* OpenCaptureDump(int fd, const char* typeName, int* error, std::string* errorText)
{
    int localError = 0;
    if (error == nullptr)
        error = &localError;
    *error = 0;
    InitWiretapLibrary();
    const int type = typeName != nullptr ? wtap_name_to_file_type_subtype(typeName) : -1;
    if (type < 0 || !wtap_dump_can_write_encap(type, WTAP_ENCAP_ETHERNET)) {
        *error = WTAP_ERR_UNWRITABLE_FILE_TYPE;
        if (errorText != nullptr)
            *errorText = CaptureErrorText(*error);
        close(fd);
        return nullptr;
    }
    wtap_dump_params params = WTAP_DUMP_PARAMS_INIT;
    params.encap = WTAP_ENCAP_ETHERNET;
    params.snaplen = static_cast<int>(CAPTURE_DUMP_SNAPSHOT_LENGTH);
    params.tsprec = WTAP_TSPREC_USEC;
    gchar* detail = nullptr;
    wtap_dumper* dumper = wtap_dump_fdopen(fd, type, WTAP_UNCOMPRESSED, &params, error, &detail);
    if (dumper == nullptr) {
        if (*error == 0)
            *error = WTAP_ERR_CANT_OPEN;
        KeepError(errorText, *error, detail);
        close(fd);
        return nullptr;
    }
    g_free(detail);
    auto* dump = new (std::nothrow) CAPTURE_DUMP;
    auto* state = new (std::nothrow) CaptureDumpState;
    if (dump == nullptr || state == nullptr) {
        delete dump;
        delete state;
        int ignored = 0;
        wtap_dump_close(dumper, nullptr, &ignored, nullptr);
        *error = ENOMEM;
        return nullptr;
    }
    state->Dumper = dumper;
    dump->State = state;
    return dump;
}

BOOL WriteCaptureDump(CAPTURE_DUMP* dump, ULONGLONG timestamp, const BYTE* frame, DWORD capturedLength,
                      DWORD wireLength, int* error)
{
    int localError = 0;
    if (error == nullptr)
        error = &localError;
    *error = 0;
    if (dump == nullptr || dump->State == nullptr || dump->State->Dumper == nullptr ||
        (frame == nullptr && capturedLength > 0)) {
        *error = EINVAL;
        return FALSE;
    }
    const DWORD written = capturedLength > CAPTURE_DUMP_SNAPSHOT_LENGTH ? CAPTURE_DUMP_SNAPSHOT_LENGTH : capturedLength;
    wtap_rec rec;
    wtap_rec_init(&rec);
    rec.rec_type = REC_TYPE_PACKET;
    rec.presence_flags = WTAP_HAS_TS | WTAP_HAS_CAP_LEN;
    int64_t seconds = 0;
    int32_t microseconds = 0;
    FileTimeToTimeval(timestamp, &seconds, &microseconds);
    rec.ts.secs = static_cast<time_t>(seconds);
    rec.ts.nsecs = microseconds * 1000;
    rec.tsprec = WTAP_TSPREC_USEC;
    rec.rec_header.packet_header.caplen = written;
    rec.rec_header.packet_header.len = wireLength < capturedLength ? capturedLength : wireLength;
    rec.rec_header.packet_header.pkt_encap = WTAP_ENCAP_ETHERNET;
    // Ethernet's pseudo-header: the frame check sequence is not part of the frame.
    rec.rec_header.packet_header.pseudo_header.eth.fcs_len = 0;
    gchar* detail = nullptr;
    LIBRARY_ALLOCATIONS_NOT_CHECKED();
    const gboolean ok = wtap_dump(dump->State->Dumper, &rec, frame, error, &detail);
    wtap_rec_cleanup(&rec);
    if (!ok) {
        if (*error == 0)
            *error = WTAP_ERR_SHORT_WRITE;
        KeepError(&dump->State->ErrorText, *error, detail);
        return FALSE;
    }
    g_free(detail);
    return TRUE;
}

BOOL CloseCaptureDump(CAPTURE_DUMP* dump, int* error)
{
    int localError = 0;
    if (error == nullptr)
        error = &localError;
    *error = 0;
    if (dump == nullptr)
        return TRUE;
    BOOL ok = TRUE;
    if (dump->State != nullptr && dump->State->Dumper != nullptr) {
        gchar* detail = nullptr;
        if (!wtap_dump_close(dump->State->Dumper, nullptr, error, &detail)) {
            if (*error == 0)
                *error = WTAP_ERR_CANT_CLOSE;
            g_free(detail);
            ok = FALSE;
        } else {
            g_free(detail);
        }
    }
    delete dump->State;
    delete dump;
    return ok;
}

const char* CaptureDumpErrorText(const CAPTURE_DUMP* dump)
{
    return dump != nullptr && dump->State != nullptr ? dump->State->ErrorText.c_str() : "";
}
