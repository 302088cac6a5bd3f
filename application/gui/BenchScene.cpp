// The states that bench/ProgramAtRest.sh measures, reached the way a user reaches them, one step at a
// time so that every window draws in between:
//   statistics  every tab of the Network Statistics window shown once, ending on "Charts", and the
//               dashboard shown
//   nodes       the Network Statistics window on its "Nodes" tab, the main window maximised
//   capture     a capture into a circular buffer of 64 MB in a new window, as Start does once its
//               settings sheet is confirmed with that buffer
// SIGUSR1 then has the user-interface thread print how often and how long it has waited for a lock
// that another thread held, so that the benchmark can take the difference over its measurement.
#include <glib-unix.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <wx/timer.h>

#include "CommandIdMap.h"
#include "CommandIds.h"
#include "CriticalSection.h"
#include "MainFrame.h"
#include "StatisticsTabView.h"
#include "WindowTabs.h"
#include "ZELNADoc.h"
#include "ZelnaApp.h"

namespace {

// Runs its steps a set time apart, then deletes itself.
class CSceneSteps : public wxTimer {
public:
    explicit CSceneSteps(std::vector<std::function<void()>> steps) : m_Steps(std::move(steps)) {}
    void Notify() override
    {
        if (g_bApplicationClosing || m_Next >= m_Steps.size()) {
            Stop();
            wxTheApp->CallAfter([this] { delete this; });
            return;
        }
        m_Steps[m_Next++]();
    }

private:
    std::vector<std::function<void()>> m_Steps;
    size_t m_Next = 0;
};

constexpr int kStepMilliseconds = 400;
constexpr DWORD kCaptureBufferKB = 64 * 1024;

// Runs on the user-interface thread (the toolkit's main loop serves the signal).
gboolean ReportLockWaits(gpointer)
{
    const LOCK_WAITS waits = ThreadLockWaits();
    std::printf("user-interface thread lock waits: %llu, %.3f ms\n", static_cast<unsigned long long>(waits.Count),
                static_cast<double>(waits.Nanoseconds) / 1e6);
    std::fflush(stdout);
    return G_SOURCE_CONTINUE;
}

}  // namespace

void CZELNAApp::RunBenchScene(const std::string& scene)
{
    g_unix_signal_add(SIGUSR1, ReportLockWaits, nullptr);
    std::vector<std::function<void()>> steps;
    if (scene == "statistics") {
        if (m_pGlobalDoc == nullptr)
            OnFileNew();
        auto* view = dynamic_cast<CStatisticsTabView*>(m_pGlobalDoc != nullptr ? m_pGlobalDoc->GetFirstView() : nullptr);
        if (view == nullptr)
            return;
        for (size_t page = 0; page < view->Notebook()->GetPageCount(); ++page)
            steps.push_back([this, page] {
                if (auto* shown = dynamic_cast<CStatisticsTabView*>(m_pGlobalDoc->GetFirstView()))
                    shown->Notebook()->SetSelection(page);
            });
        steps.push_back([this] {
            if (MainFrame() != nullptr)
                wxQueueEvent(MainFrame(), new wxCommandEvent(wxEVT_MENU, ToWxId(ID_VIEW_DASHBOARD)));
        });
    } else if (scene == "nodes") {
        if (m_pGlobalDoc == nullptr)
            OnFileNew();
        steps.push_back([this] {
            if (MainFrame() != nullptr)
                MainFrame()->Maximize();
        });
        steps.push_back([this] {
            auto* shown = m_pGlobalDoc != nullptr ? dynamic_cast<CStatisticsTabView*>(m_pGlobalDoc->GetFirstView())
                                                  : nullptr;
            if (shown != nullptr)
                for (size_t page = 0; page < shown->Notebook()->GetPageCount(); ++page)
                    if (shown->Notebook()->GetPageText(page) == "Nodes")
                        shown->Notebook()->SetSelection(page);
        });
    } else if (scene == "capture") {
        steps.push_back([this] {
            if (m_Engine.GetCaptureState() != CAPTURE_STATE_IDLE)
                return;
            // A circular buffer, as chosen on the settings sheet, so that the capture goes on for as
            // long as the benchmark sends.
            CAPTURE_FILTER_PROFILE* profile = m_CaptureFilters.GetWorking();
            profile->Buffer.Mode = 0;
            profile->Buffer.SizeKB = kCaptureBufferKB;
            m_Engine.SetCaptureProfile(profile);
            if (CZELNADoc* document = StartCaptureInNewDocument())
                document->SetCaptureTitle(CAPTURE_RUNNING_TITLE);
        });
    }
    if (steps.empty())
        return;
    auto* runner = new CSceneSteps(std::move(steps));
    runner->Start(kStepMilliseconds);
}
