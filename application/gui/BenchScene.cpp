// The states that bench/ProgramAtRest.sh measures, reached the way a user reaches them, one step at a
// time so that every window draws in between:
//   statistics  every tab of the Network Statistics window shown once, ending on "Charts", and the
//               dashboard shown
//   nodes       the Network Statistics window on its "Nodes" tab, the main window maximised
//   capture     a capture into a circular buffer of 64 MB in a new window, as Start does once its
//               settings sheet is confirmed with that buffer
//   open        the capture file named by ZELNA_BENCH_FILE opened as File > Open opens it, then every
//               tab of its capture window shown once ("Packets" with its "Packets" and "Diagnosis"
//               tabs, then the statistics tabs); prints the file's size, the load's and each tab's
//               time on the user-interface thread, and the process's peak and present resident
//               memory, then ends the program (bench/ProgramWithBigFile.sh)
// SIGUSR1 then has the user-interface thread print how often and how long it has waited for a lock
// that another thread held, so that the benchmark can take the difference over its measurement.
#include <glib-unix.h>

#include <malloc.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/notebook.h>
#include <wx/timer.h>

#include "CommandIdMap.h"
#include "CommandIds.h"
#include "CriticalSection.h"
#include "ProcessStatus.h"
#include "MainFrame.h"
#include "PacketSplitterView.h"
#include "StatisticsTabView.h"
#include "WindowTabs.h"
#include "ZELNADoc.h"
#include "ZelnaApp.h"

namespace {

constexpr int kStepMilliseconds = 400;

// Runs its steps a set time apart, then deletes itself. A step that dispatches messages itself (a
// file's load) is not entered again by the timer: the next step's wait starts when it returns.
class CSceneSteps : public wxTimer {
public:
    explicit CSceneSteps(std::vector<std::function<void()>> steps) : m_Steps(std::move(steps)) {}
    void Notify() override
    {
        if (g_bApplicationClosing || m_Next >= m_Steps.size()) {
            wxTheApp->CallAfter([this] { delete this; });
            return;
        }
        m_Steps[m_Next++]();
        StartOnce(kStepMilliseconds);
    }

private:
    std::vector<std::function<void()>> m_Steps;
    size_t m_Next = 0;
};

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

// A field of /proc/self/status (VmHWM, VmRSS) in MiB.
double StatusMiB(const char* field)
{
    return ProcessStatusKiB(field) / 1024.0;
}

// What the open scene measured so far.
struct OPEN_SCENE {
    std::string Path;
    double FileMiB = 0;
    double BeforeMiB = 0;  // resident before the open
    double LoadSeconds = 0;
    double TabSeconds = 0;
};

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The first child window of `parent` (itself included) of class T, depth first.
template <class T>
T* FindChildOf(wxWindow* parent)
{
    if (auto* found = dynamic_cast<T*>(parent))
        return found;
    for (wxWindow* child : parent->GetChildren())
        if (T* found = FindChildOf<T>(child))
            return found;
    return nullptr;
}

// The C heap's own account: what its blocks hold, what it keeps freed (its [heap] holds both, less
// the freed pages it gave back), and its large blocks, each in a mapping of its own.
void PrintCHeap()
{
    const struct mallinfo2 heap = mallinfo2();
    std::printf("bench:   C heap: %.1f MiB in blocks, %.1f MiB freed and kept, %.1f MiB in blocks of their own\n",
                static_cast<double>(heap.uordblks) / 1048576.0, static_cast<double>(heap.fordblks) / 1048576.0,
                static_cast<double>(heap.hblkhd) / 1048576.0);
}

// Where the resident memory lies: every mapping of /proc/self/smaps with at least a MiB resident, named
// after the document's block that lies in it (its packet store, its index, its tables), else as the
// system names it ([heap] is the C heap; an unnamed one a thread's heap or a block of its own), and
// the rest summed up.
void PrintResidentMappings(CCaptureDocument& document)
{
    struct OWNER {
        const char* Name;
        const void* Block;
    };
    const OWNER owners[] = {
        {"packet store", document.GetPacketStore().GetBlock()},
        {"packet store's descriptors", document.GetPacketStore().GetDescriptorBlock()},
        {"packet index", document.GetPacketIndex().GetSlotBlock()},
        {"diagnosis events", document.GetDiagnosisEvents().GetSlotBlock()},
        {"node table", document.GetNodeTable().GetSlotBlock()},
        {"MAC address table", document.GetMacTable().GetSlotBlock()},
        {"protocol table", document.GetProtocolTable().GetSlotBlock()},
        {"pair table", document.GetPairTable().GetSlotBlock()},
        {"TCP connection table", document.GetTcpPairTable().GetSlotBlock()},
        {"host table", document.GetHostTable().GetSlotBlock()},
        {"payload lines", document.GetPayloadLines().GetSlotBlock()},
    };
    FILE* f = std::fopen("/proc/self/smaps", "r");
    if (f == nullptr)
        return;
    char line[512];
    uintptr_t start = 0, end = 0;
    std::string name;
    double restKB = 0, fileKB = 0;
    const auto close = [&](double rssKB) {
        if (end == 0)
            return;
        // A block of its own starts its mapping; a smaller one lies in the C heap's.
        std::string owner;
        for (const OWNER& candidate : owners) {
            const auto block = reinterpret_cast<uintptr_t>(candidate.Block);
            if (block == start)
                owner = candidate.Name;
            else if (block > start && block < end && owner.empty())
                owner = name.empty() ? std::string(candidate.Name) : name + " holding the " + candidate.Name;
        }
        if (rssKB >= 1024 || !owner.empty()) {
            std::printf("bench:   %8.1f MiB resident of %8.1f MiB mapped: %s\n", rssKB / 1024.0,
                        static_cast<double>(end - start) / 1048576.0,
                        !owner.empty() ? owner.c_str() : name.empty() ? "(unnamed)" : name.c_str());
        } else if (!name.empty() && name[0] == '/') {
            fileKB += rssKB;
        } else {
            restKB += rssKB;
        }
    };
    double rss = 0;
    while (std::fgets(line, sizeof line, f) != nullptr) {
        unsigned long a = 0, b = 0;
        char path[400] = "";
        // A mapping's line starts with its range; its fields' lines with a name and a colon.
        if (std::sscanf(line, "%lx-%lx %*s %*s %*s %*s %399[^\n]", &a, &b, path) >= 2) {
            close(rss);
            start = a;
            end = b;
            name = path;
            rss = 0;
        } else if (std::strncmp(line, "Rss:", 4) == 0) {
            rss = std::atof(line + 4);
        }
    }
    close(rss);
    std::fclose(f);
    std::printf("bench:   %8.1f MiB resident in smaller mappings of files, %.1f MiB in other smaller ones\n",
                fileKB / 1024.0, restKB / 1024.0);
    PrintCHeap();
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
    } else if (scene == "open") {
        const char* file = std::getenv("ZELNA_BENCH_FILE");
        struct stat info {};
        if (file == nullptr || stat(file, &info) != 0) {
            std::printf("bench: no file to open (ZELNA_BENCH_FILE)\n");
            std::fflush(stdout);
            return;
        }
        auto measured = std::make_shared<OPEN_SCENE>();
        measured->Path = file;
        measured->FileMiB = static_cast<double>(info.st_size) / 1048576.0;
        steps.push_back([this, measured] {
            measured->BeforeMiB = StatusMiB("VmRSS");
            std::printf("bench: file %s, %.1f MiB; program before the open: %.1f MiB resident\n",
                        measured->Path.c_str(), measured->FileMiB, measured->BeforeMiB);
            PrintCHeap();
            const auto start = std::chrono::steady_clock::now();
            OpenDocumentFile(measured->Path);
            measured->LoadSeconds = SecondsSince(start);
            const std::vector<CZELNADoc*> documents = CaptureDocuments();
            const double frames =
                documents.empty() ? 0.0 : static_cast<double>(documents.back()->GetPacketIndex().GetCount());
            std::printf("bench: loaded %.0f frames in %.3f s; peak %.1f MiB (%.3f times the file), resident %.1f MiB\n",
                        frames, measured->LoadSeconds, StatusMiB("VmHWM"), StatusMiB("VmHWM") / measured->FileMiB,
                        StatusMiB("VmRSS"));
            std::fflush(stdout);
        });
        // Each tab of the capture window in turn, the packet list's own two tabs within the first. A
        // tab's time: its selection, the work its showing queued, and its painting.
        struct TAB_STEP {
            int Page;
            int Inner;  // the packet list's tab, -1 for none
        };
        std::vector<TAB_STEP> tabs = {{0, 0}, {0, 1}};
        for (int page = 1; page < static_cast<int>(CaptureWindowTabs().size()); ++page)
            tabs.push_back({page, -1});
        for (const TAB_STEP& tab : tabs)
            steps.push_back([this, measured, tab] {
                const std::vector<CZELNADoc*> documents = CaptureDocuments();
                auto* view = documents.empty() ? nullptr : dynamic_cast<CStatisticsTabView*>(documents.back()->GetFirstView());
                if (view == nullptr || static_cast<size_t>(tab.Page) >= view->Notebook()->GetPageCount())
                    return;
                const auto start = std::chrono::steady_clock::now();
                wxNotebook* notebook = view->Notebook();
                notebook->SetSelection(static_cast<size_t>(tab.Page));
                if (tab.Inner >= 0)
                    if (auto* inner = FindChildOf<CPacketTabView>(notebook->GetPage(static_cast<size_t>(tab.Page))))
                        inner->SetSelection(static_cast<size_t>(tab.Inner));
                wxTheApp->ProcessPendingEvents();
                notebook->GetParent()->Update();
                const double took = SecondsSince(start);
                measured->TabSeconds += took;
                wxString label = notebook->GetPageText(static_cast<size_t>(tab.Page));
                if (tab.Inner >= 0)
                    if (auto* inner = FindChildOf<CPacketTabView>(notebook->GetPage(static_cast<size_t>(tab.Page))))
                        label += " / " + inner->GetPageText(static_cast<size_t>(tab.Inner));
                std::printf("bench: tab %s shown in %.3f s; peak %.1f MiB\n", label.utf8_string().c_str(), took,
                            StatusMiB("VmHWM"));
                std::fflush(stdout);
            });
        steps.push_back([this, measured] {
            const double peak = StatusMiB("VmHWM");
            std::printf("bench: done in %.3f s (load %.3f s, tabs %.3f s); peak %.1f MiB, %.3f times the file; "
                        "resident %.1f MiB\n",
                        measured->LoadSeconds + measured->TabSeconds, measured->LoadSeconds, measured->TabSeconds,
                        peak, peak / measured->FileMiB, StatusMiB("VmRSS"));
            // What opening the file cost: the peak above what the program held before.
            std::printf("bench: the open took %.1f MiB above the program before it, %.3f times the file\n",
                        peak - measured->BeforeMiB, (peak - measured->BeforeMiB) / measured->FileMiB);
            const std::vector<CZELNADoc*> documents = CaptureDocuments();
            if (!documents.empty())
                PrintResidentMappings(*documents.back());
            std::fflush(stdout);
            RequestEnd();
        });
    }
    if (steps.empty())
        return;
    auto* runner = new CSceneSteps(std::move(steps));
    runner->StartOnce(kStepMilliseconds);
}
