#include "CaptureOptionsPageModel.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "FieldValidators.h"
#include "NumberText.h"

namespace {

constexpr NEW_FILE_UNIT_ROW kUnits[] = {
    {"Month(s)", 1, 12, "1"},      {"Day(s)", 1, 30, "1"},          {"Hour(s)", 1, 24, "1"},
    {"Minute(s)", 1, 60, "30"},    {"Kilobyte(s)", 100, 1000, "1000"}, {"Megabyte(s)", 1, 50, "10"},
};
static_assert(std::size(kUnits) == NEW_FILE_UNITS);

constexpr int kFileLimitMinimum = 1;
constexpr int kFileLimitMaximum = 50;

std::string NumberText(DWORD value)
{
    return std::to_string(value);
}

// The digits-only edits give their number; an empty edit reads as 0.
DWORD TextNumber(const std::string& text)
{
    return static_cast<DWORD>(std::strtoul(text.c_str(), nullptr, 10));
}

std::string FieldText(const char* field, size_t size)
{
    return std::string(field, strnlen(field, size));
}

// Rewrites a text field only when its text changed, so that an unchanged field keeps every byte.
template <size_t N>
void StoreText(char (&field)[N], const std::string& text)
{
    if (FieldText(field, N) == text)
        return;
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

}  // namespace

CCaptureOptionsPageModel::CCaptureOptionsPageModel(CCaptureFilterProfiles& store, DWORD defaultBufferKB)
    : CProfilePageModel(store), m_MaximumKB(std::max<DWORD>(defaultBufferKB, 1024))
{
}

const NEW_FILE_UNIT_ROW& CCaptureOptionsPageModel::UnitRow(DWORD unit)
{
    return kUnits[std::min<DWORD>(unit, NEW_FILE_UNITS - 1)];
}

void CCaptureOptionsPageModel::SetBufferKB(DWORD kb)
{
    m_BufferKB = std::clamp(kb, GetSliderMinimum(), GetSliderMaximum());
}

std::string CCaptureOptionsPageModel::GetSizeLabel() const
{
    char grouped[32];
    FormatIntGrouped(static_cast<int32_t>(m_BufferKB), grouped, sizeof(grouped));
    return std::string("(") + grouped + " KB)";
}

void CCaptureOptionsPageModel::SelectUnit(DWORD unit)
{
    if (unit >= NEW_FILE_UNITS || unit == m_Unit)
        return;
    m_Unit = unit;
    Amount = kUnits[unit].Start;
}

void CCaptureOptionsPageModel::LoadFields(const CAPTURE_FILTER_PROFILE& record)
{
    SetBufferKB(record.Buffer.SizeKB);
    m_Mode = record.Buffer.Mode != 0 ? 1 : 0;
    m_HeadersOnly = record.Buffer.HeadersOnly != 0;
    const CAPTURE_FILE_OPTIONS& file = record.CaptureFile;
    m_ToDisk = file.Enabled != 0;
    m_Multiple = file.MultipleFiles != 0;
    m_KeepAll = file.KeepAll != 0;
    m_Unit = std::min<DWORD>(file.NewFileUnit, NEW_FILE_UNITS - 1);
    FileName = FieldText(file.FileName, sizeof(file.FileName));
    SingleLimit = NumberText(file.SingleLimitMB);
    BaseFileName = FieldText(file.BaseFileName, sizeof(file.BaseFileName));
    Amount = NumberText(file.NewFileAmount);
    MultipleLimit = NumberText(file.MultipleLimitMB);
    KeepCount = NumberText(file.KeepCount);
    m_MessageId = 0;
    m_Message.clear();
    m_Focus = FIELD_NONE;
}

// The check boxes store 0 or 1; a flag that the page shows unchanged keeps its stored value.
static void StoreSwitch(DWORD& word, bool on)
{
    if ((word != 0) != on)
        word = on ? 1 : 0;
}

void CCaptureOptionsPageModel::StoreFields(CAPTURE_FILTER_PROFILE& record)
{
    record.Buffer.SizeKB = m_BufferKB;
    StoreSwitch(record.Buffer.Mode, m_Mode != 0);
    StoreSwitch(record.Buffer.HeadersOnly, m_HeadersOnly);
    CAPTURE_FILE_OPTIONS& file = record.CaptureFile;
    StoreSwitch(file.Enabled, m_ToDisk);
    StoreSwitch(file.MultipleFiles, m_Multiple);
    StoreText(file.FileName, FileName);
    file.SingleLimitMB = TextNumber(SingleLimit);
    StoreText(file.BaseFileName, StripExtension(BaseFileName));
    file.NewFileAmount = TextNumber(Amount);
    if (file.NewFileUnit != m_Unit)
        file.NewFileUnit = m_Unit;
    file.MultipleLimitMB = TextNumber(MultipleLimit);
    StoreSwitch(file.KeepAll, m_KeepAll);
    file.KeepCount = TextNumber(KeepCount);
}

std::string CCaptureOptionsPageModel::StripExtension(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = path.find_last_of('.');
    // A dot in a folder name, or a name that only starts with a dot, has no extension to cut.
    if (dot == std::string::npos || dot <= nameStart)
        return path;
    return path.substr(0, dot);
}

bool CCaptureOptionsPageModel::Fail(UINT id, std::string message, Field field)
{
    m_MessageId = id;
    m_Message = std::move(message);
    m_Focus = field;
    return false;
}

bool CCaptureOptionsPageModel::CheckRange(const std::string& text, int minimum, int maximum, Field field)
{
    std::string message;
    if (ValidateIntRange(text.c_str(), minimum, maximum, &message))
        return true;
    return Fail(IDS_INT_RANGE, message, field);
}

UINT FitCaptureBuffer(DWORD* bufferKB, DWORD minimumKB, const std::function<ULONGLONG(ULONGLONG)>& fit,
                      std::string* message)
{
    const ULONGLONG requested = static_cast<ULONGLONG>(*bufferKB) * 1024;
    const ULONGLONG fitted = fit ? fit(requested) : requested;
    if (fitted >= requested)
        return 0;
    if (fitted == 0) {
        *message = "There is not enough physical memory to create a capture buffer. The required physical "
                   "memory is at least 16 MB plus the size of the capture buffer.";
        return MSG_BUFFER_NO_MEMORY;
    }
    // The slider cannot go below its minimum; the message still tells the user of the cut.
    *bufferKB = std::max<DWORD>(static_cast<DWORD>(fitted / 1024), minimumKB);
    *message = "The buffer size you specified plus 16 MB is larger than the available physical memory.\n\n"
               "The buffer size has been adjusted to fit available memory.";
    return MSG_BUFFER_ADJUSTED;
}

bool CCaptureOptionsPageModel::Validate(const BufferFitter& fit)
{
    m_MessageId = 0;
    m_Message.clear();
    m_Focus = FIELD_NONE;

    std::string message;
    if (const UINT id = FitCaptureBuffer(&m_BufferKB, GetSliderMinimum(), fit, &message); id != 0)
        return Fail(id, std::move(message), FIELD_BUFFER);

    if (!m_ToDisk)
        return true;
    if (!m_Multiple && !ValidateRequiredField(FileName, &message))
        return Fail(IDS_VALUE_REQUIRED, message, FIELD_FILE_NAME);
    if (!CheckRange(SingleLimit, kFileLimitMinimum, kFileLimitMaximum, FIELD_SINGLE_LIMIT))
        return false;
    if (m_Multiple && !ValidateRequiredField(BaseFileName, &message))
        return Fail(IDS_VALUE_REQUIRED, message, FIELD_BASE_NAME);
    if (!CheckRange(Amount, GetAmountMinimum(), GetAmountMaximum(), FIELD_AMOUNT))
        return false;
    if (!CheckRange(MultipleLimit, kFileLimitMinimum, kFileLimitMaximum, FIELD_MULTIPLE_LIMIT))
        return false;
    return CheckRange(KeepCount, kFileLimitMinimum, kFileLimitMaximum, FIELD_KEEP_COUNT);
}
