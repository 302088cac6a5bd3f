#pragma once
// The "Settings" page of the capture settings sheet without a window: the buffer mode, headers only
// and size, and capture to disk as one file or a series, loaded from and stored into the page's copy
// of the working capture filter profile. Edits are kept as the texts the user typed; validation reads
// them with the page's limits and messages.
#include <functional>
#include <string>

#include "CaptureFilterProfiles.h"
#include "ProfilePageModel.h"

constexpr UINT MSG_BUFFER_ADJUSTED = 5103;
constexpr UINT MSG_BUFFER_NO_MEMORY = 5104;

// The units the page offers, NEW_FILE_MONTHS to NEW_FILE_MEGABYTES.
constexpr DWORD NEW_FILE_UNITS = NEW_FILE_MEGABYTES + 1;

struct NEW_FILE_UNIT_ROW {
    const char* Name;
    int Minimum;
    int Maximum;
    const char* Start;  // the amount shown when the unit is picked
};

// The capture buffer checked against the memory: 0 when it fits; MSG_BUFFER_ADJUSTED with *bufferKB
// cut down to what fits (not below minimumKB); MSG_BUFFER_NO_MEMORY when nothing fits. message gets
// the text to show.
UINT FitCaptureBuffer(DWORD* bufferKB, DWORD minimumKB, const std::function<ULONGLONG(ULONGLONG)>& fit,
                      std::string* message);

class CCaptureOptionsPageModel : public CProfilePageModel<CCaptureFilterProfiles> {
public:
    // The fields that validation can put the focus on.
    enum Field { FIELD_NONE, FIELD_BUFFER, FIELD_FILE_NAME, FIELD_SINGLE_LIMIT, FIELD_BASE_NAME, FIELD_AMOUNT,
                 FIELD_MULTIPLE_LIMIT, FIELD_KEEP_COUNT };

    // Gives, for a requested buffer in bytes, the largest one that fits this machine's memory (0 when
    // none does); the window passes the application's memory check.
    using BufferFitter = std::function<ULONGLONG(ULONGLONG)>;

    // defaultBufferKB: the machine's default buffer size, the slider's maximum.
    CCaptureOptionsPageModel(CCaptureFilterProfiles& store, DWORD defaultBufferKB);

    static const NEW_FILE_UNIT_ROW& UnitRow(DWORD unit);

    // Buffer and disk options cannot change while a capture exists (running, waiting or paused):
    // every control of the page but the profile combo is then disabled.
    void SetCaptureExists(bool exists) { m_CaptureExists = exists; }
    bool AreOptionsEnabled() const { return !m_CaptureExists; }

    // The slider.
    DWORD GetSliderMinimum() const { return 1024; }
    DWORD GetSliderMaximum() const { return m_MaximumKB; }
    DWORD GetSliderLineSize() const { return m_MaximumKB > 32768 ? 8192 : 4096; }
    DWORD GetSliderTick() const { return m_MaximumKB / 16; }
    DWORD GetBufferKB() const { return m_BufferKB; }
    void SetBufferKB(DWORD kb);
    std::string GetSizeLabel() const;

    DWORD GetMode() const { return m_Mode; }
    void SetMode(DWORD mode) { m_Mode = mode != 0 ? 1 : 0; }
    // Headers only matters when the buffer stops when filled; in circular mode the flag is kept as
    // it was loaded.
    bool IsHeadersOnlyEnabled() const { return AreOptionsEnabled() && m_Mode == 1; }
    // The capture-to-disk controls follow "Save capture to disk".
    bool AreDiskOptionsEnabled() const { return AreOptionsEnabled() && m_ToDisk; }
    bool GetHeadersOnly() const { return m_HeadersOnly; }
    void SetHeadersOnly(bool on) { m_HeadersOnly = on; }

    bool GetCaptureToDisk() const { return m_ToDisk; }
    void SetCaptureToDisk(bool on) { m_ToDisk = on; }
    bool GetMultipleFiles() const { return m_Multiple; }
    void SetMultipleFiles(bool on) { m_Multiple = on; }
    bool GetKeepAll() const { return m_KeepAll; }
    void SetKeepAll(bool on) { m_KeepAll = on; }

    DWORD GetUnit() const { return m_Unit; }
    // Another unit than the one shown resets the amount to that unit's starting value.
    void SelectUnit(DWORD unit);
    int GetAmountMinimum() const { return UnitRow(m_Unit).Minimum; }
    int GetAmountMaximum() const { return UnitRow(m_Unit).Maximum; }

    // The edits, as typed.
    std::string FileName, SingleLimit, BaseFileName, Amount, MultipleLimit, KeepCount;

    // The page's leave check, first failure first. A buffer too large for the memory is cut down
    // (message 5103, the slider moved) and still keeps the page.
    bool Validate(const BufferFitter& fit);
    UINT GetMessageId() const { return m_MessageId; }
    const std::string& GetMessage() const { return m_Message; }
    Field GetFocus() const { return m_Focus; }

    // The base file name as stored: without the extension of its last path component.
    static std::string StripExtension(const std::string& path);

protected:
    void LoadFields(const CAPTURE_FILTER_PROFILE& record) override;
    void StoreFields(CAPTURE_FILTER_PROFILE& record) override;

private:
    bool Fail(UINT id, std::string message, Field field);
    bool CheckRange(const std::string& text, int minimum, int maximum, Field field);

    DWORD m_MaximumKB;
    bool m_CaptureExists = false;
    DWORD m_BufferKB = 1024;
    DWORD m_Mode = 0;
    bool m_HeadersOnly = false;
    bool m_ToDisk = false;
    bool m_Multiple = false;
    bool m_KeepAll = false;
    DWORD m_Unit = NEW_FILE_MINUTES;

    UINT m_MessageId = 0;
    std::string m_Message;
    Field m_Focus = FIELD_NONE;
};
