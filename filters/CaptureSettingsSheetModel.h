#pragma once
// The "Capture Settings" sheet without a window: which pages it holds for the engine's state, the
// confirming button's text, the "Reset Window Contents" box, the page it opens on, and the byte ranges
// of the capture filter profile that each page supplies when the sheet assembles the working profile.
#include <string>

#include "CaptureFilterProfiles.h"
#include "ProfileSheetModel.h"

// The engine's capture state when the sheet is built.
enum class CaptureSheetEngineState : LONG { Capturing = 0, Idle = 1, WaitingForTrigger = 2, Paused = 3 };

constexpr UINT IDS_CAPTURE_SETTINGS = 5009;
constexpr UINT IDS_SETTINGS_FOR = 5010;       // "Settings for [%s]"
constexpr UINT IDS_CONFIRM_START = 1159;
constexpr UINT IDS_CONFIRM_APPLY = 1160;
constexpr UINT MSG_PROFILE_MODIFIED = 1165;   // "Filter Profile has been modified. Do you want to save it?"

class CCaptureSettingsSheetModel : public CProfileSheetModel<CCaptureFilterProfiles> {
public:
    // Page slots in tab and assembly order.
    enum PageSlot {
        PAGE_SETTINGS,
        PAGE_ADDRESSES,
        PAGE_PROTOCOLS,
        PAGE_PACKETS,
        PAGE_PATTERNS,
        PAGE_DIAGNOSIS,
        PAGE_TRIGGERS,
        PAGE_SLOTS
    };

    // liveCaptureWindow: some capture window holds a live capture (not a loaded file), which the
    // "Reset Window Contents" box would clear.
    CCaptureSettingsSheetModel(CCaptureFilterProfiles& store, CaptureSheetEngineState engineState,
                               bool liveCaptureWindow);

    // Only the pages the sheet holds take part: the Triggers model is ignored unless idle.
    void AttachPage(int slot, Page* page)
    {
        if (slot < GetPageCount())
            CProfileSheetModel::AttachPage(slot, page);
    }

    // The sheet's caption: "Capture Settings" for the capture commands, "Settings for [title]" for a
    // running capture window's settings command.
    static std::string Caption(const char* captureWindowTitle = nullptr);

    static const char* PageTitle(int slot);
    static UINT PageIcon(int slot);
    static const std::vector<PROFILE_SECTION>& PageSections(int slot);

    // Triggers only while idle: a trigger can be set only before a capture starts.
    int GetPageCount() const { return IsIdle() ? PAGE_SLOTS : PAGE_TRIGGERS; }
    bool IsIdle() const { return m_EngineState == CaptureSheetEngineState::Idle; }
    CaptureSheetEngineState GetEngineState() const { return m_EngineState; }

    UINT GetConfirmTextId() const { return IsIdle() ? IDS_CONFIRM_START : IDS_CONFIRM_APPLY; }
    const char* GetConfirmText() const { return IsIdle() ? "Start" : "Apply"; }
    // The "Reset Window Contents" box exists only while a capture exists, and can be used only when
    // a capture window holds a live capture.
    bool HasResetBox() const { return !IsIdle(); }
    bool IsResetBoxEnabled() const { return HasResetBox() && m_LiveCaptureWindow; }
    void SetResetWindowContents(bool on) { m_ResetBox = on; }
    // Taken by the confirm step; what the running capture's settings command reads afterwards.
    bool GetResetWindowContents() const { return m_ResetWindowContents; }

    // The page the sheet opens on: the one active when a sheet was last confirmed, or the one a
    // caller chose; a page the sheet does not hold falls back to the first.
    int GetFirstPage() const;
    static int GetLastFilterPage() { return s_LastFilterPage; }
    static void SetLastFilterPage(int page) { s_LastFilterPage = page; }
    void SetActivePage(int page) { m_ActivePage = page; }

protected:
    void BeforeConfirm() override;

private:
    static int s_LastFilterPage;

    CaptureSheetEngineState m_EngineState;
    bool m_LiveCaptureWindow;
    bool m_ResetBox = false;
    bool m_ResetWindowContents = false;
    int m_ActivePage;
};
