// Prints what the main window's progress tick costs beyond its 1 ms pause, what keeping the
// window painted during a run costs, what a look at the toolkit's events costs while timers keep
// firing through a long run, and how long a list of 100,000 files takes to show. Needs a
// display: xvfb-run -a build/bin/gui_bench; on Windows, or under Wine:
// wine build-windows/bin/gui_bench.exe. Given a folder (gui_bench FOLDER), it prints instead
// what a folder pick of it and a count at the program's own pace take in the window.
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/count_run_guard.h"
#include "app/counter_dlg.h"
#include "app/file_picker.h"
#include "app/message_reporter.h"
#include "app/resource_ids.h"
#include "app/result_list.h"
#include "app/settings_store.h"
#include "app/toolkit_look.h"
#include "bench/gui_bench_system.h"
#include "core/line_counter.h"
#include "platform/source_file.h"
#include "skin/link_opener.h"

namespace kelvane {
namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

class BenchPicker final : public FilePicker {
  public:
    FilePick m_pick;
    std::string m_strFolder;
    std::optional<FilePick> PickFiles(wxWindow*, const wxString&, const wxString&,
                                      const wxString&) override {
        return m_pick;
    }
    std::optional<std::string> PickFolder(wxWindow*, const wxString&, const wxString&) override {
        return m_strFolder;
    }
    std::optional<std::string> PickSaveFile(wxWindow*, const wxString&, const wxString&,
                                            const wxString&, int&) override {
        return std::nullopt;
    }
};

class SilentReporter final : public MessageReporter {
  public:
    void ShowMessage(wxWindow*, const wxString&) override {}
};

class CountingPause final : public TickPause {
  public:
    TickPause* m_pInner = nullptr;
    long m_nTicks = 0;
    // When set, it covers the whole window and uncovers it again every 10 ticks, about every
    // frame, as a window dragged over it would.
    ScreenCover* m_pCover = nullptr;
    void Pause() override {
        ++m_nTicks;
        if (m_pCover != nullptr && m_nTicks % 10 == 0) {
            m_pCover->CoverAndUncover();
        }
        if (m_pInner != nullptr) {
            m_pInner->Pause();
        }
    }
};

void Settle(wxWindow& window) {
    const auto until = Clock::now() + std::chrono::milliseconds(300);
    while (Clock::now() < until) {
        wxTheApp->Yield(true);
        wxMilliSleep(5);
    }
    window.Update();
}

void Click(wxWindow& dlg, int id) {
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(dlg.FindWindow(id));
    dlg.FindWindow(id)->HandleWindowEvent(click);
}

template <typename F>
double Median(int runs, F&& f) {
    std::vector<double> times;
    times.reserve(static_cast<std::size_t>(runs));
    for (int i = 0; i < runs; ++i) {
        times.push_back(f());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Timers keep firing through a long run (a tooltip's, a list's, the toolkit's own): the run's
// looks leave them for its end, and a look must cost the same in the run's last second as in
// its first, however many have come due. A look that took the held ones out of the queue and
// put them back each time would grow with the run.
void TimersThroughALongRun(wxWindow& dlg) {
    constexpr int kSeconds = 6;
    constexpr int kTimers = 8;
    constexpr int kInterval = 5;  // ms
    std::vector<double> lookSeconds(kSeconds);
    std::vector<long> looks(kSeconds);
    const SystemTimers timers(kTimers, kInterval);
    Settle(dlg);
    const long firedBefore = timers.Fired();
    {
        CountRunGuard guard;
        SleepTickPause sleep;
        const auto start = Clock::now();
        for (;;) {
            const double now = Seconds(Clock::now() - start);
            if (now >= kSeconds) {
                break;
            }
            const auto lookStart = Clock::now();
            LetToolkitLook();
            const auto second = static_cast<std::size_t>(now);
            lookSeconds[second] += Seconds(Clock::now() - lookStart);
            ++looks[second];
            // The ticks between two looks, at the run's pace.
            const auto next = lookStart + std::chrono::milliseconds(250);
            while (Clock::now() < next) {
                sleep.Pause();
                guard.Let();
            }
        }
    }
    const long firedInRun = timers.Fired() - firedBefore;
    Settle(dlg);
    std::printf(
        "a %d s run with %d system timers of %d ms (fired %ld times before it, %ld within, %ld in "
        "the 300 ms after)\n",
        kSeconds, kTimers, kInterval, firedBefore, firedInRun,
        timers.Fired() - firedBefore - firedInRun);
    for (int second = 0; second < kSeconds; ++second) {
        std::printf("  second %d: %ld looks, %8.3f ms a look\n", second + 1, looks[second],
                    looks[second] > 0 ? lookSeconds[second] / looks[second] * 1e3 : 0.0);
    }
}

// A pick of `folder` and a count of its C/C++ files as the program does them, at its pace.
int CountTree(const std::string& folder) {
    BenchPicker picker;
    picker.m_strFolder = folder;
    MemorySettingsStore settings;
    SilentReporter reporter;
    CountingPause pause;
    SleepTickPause sleep;
    pause.m_pInner = &sleep;
    DesktopLinkOpener linkOpener;
    CCounterDlg dlg(nullptr, {picker, settings, reporter, pause, linkOpener});
    dlg.Show();
    Settle(dlg);
    const auto pickStart = Clock::now();
    Click(dlg, IDC_SELECT_FOLDER);
    const double pick = Seconds(Clock::now() - pickStart);
    const auto countStart = Clock::now();
    Click(dlg, IDC_COUNT);
    SyncDisplay();
    const double count = Seconds(Clock::now() - countStart);
    std::printf("folder %s: %lld files\n", folder.c_str(),
                static_cast<long long>(dlg.GetFileList().GetSize()));
    std::printf("  pick (scan, list, paint)    %8.2f s\n", pick);
    std::printf("  count at the program's pace %8.2f s (%ld ticks of a 1 ms pause)\n", count,
                pause.m_nTicks);
    dlg.Hide();
    return 0;
}

int Run(int argc, char** argv) {
    // The program's window runs modally, inside a loop of its own; the toolkit dispatches only
    // from within an active one (on Windows a yield outside any loop dispatches nothing).
    wxGUIEventLoop loop;
    const wxEventLoopActivator activeLoop(&loop);
    if (argc == 2) {
        return CountTree(argv[1]);
    }
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("kelvane-gui-bench-" + std::to_string(wxGetProcessId()));
    std::filesystem::create_directories(folder);
    const std::string file = (folder / "long.c").string();
    constexpr int kLines = 1'000'000;
    {
        std::ofstream out(file, std::ios::binary);
        for (int i = 0; i < kLines; ++i) {
            out << "x;\n";
        }
    }

    BenchPicker picker;
    MemorySettingsStore settings;
    SilentReporter reporter;
    CountingPause pause;
    SleepTickPause sleep;
    DesktopLinkOpener linkOpener;
    CCounterDlg dlg(nullptr, {picker, settings, reporter, pause, linkOpener});
    dlg.Show();
    Settle(dlg);

    LineCounter counter;
    const double core = Median(5, [&] {
        const auto start = Clock::now();
        CountSourceFile(counter, file, Language::Cpp);
        return Seconds(Clock::now() - start);
    });

    picker.m_pick = FilePick{{file}, wxString::FromUTF8(folder.string())};
    Click(dlg, IDC_SELECT_FILES);
    Settle(dlg);
    const auto timedRun = [&] {
        pause.m_nTicks = 0;
        const auto start = Clock::now();
        Click(dlg, IDC_COUNT);
        SyncDisplay();
        const double seconds = Seconds(Clock::now() - start);
        Settle(dlg);
        return seconds;
    };
    pause.m_pInner = nullptr;
    const double runNoPause = Median(3, timedRun);
    const long ticks = pause.m_nTicks;

    pause.m_pInner = &sleep;
    const double runWithPause = Median(3, timedRun);
    const double sleepMean = Median(3, [&] {
        const auto start = Clock::now();
        for (long i = 0; i < ticks; ++i) {
            sleep.Pause();
        }
        return Seconds(Clock::now() - start) / static_cast<double>(ticks);
    });

    std::printf("count run over %d lines: %ld ticks\n", kLines, ticks);
    std::printf("  core count alone                  %8.1f ms\n", core * 1e3);
    std::printf("  run, ticks without pause          %8.1f ms\n", runNoPause * 1e3);
    std::printf("  tick beyond its pause (no sleep)  %8.1f us  (draw + flush + X server)\n",
                (runNoPause - core) / static_cast<double>(ticks) * 1e6);
    std::printf("  run with the 1 ms pause           %8.1f ms\n", runWithPause * 1e3);
    std::printf("  the pause itself, measured        %8.1f us\n", sleepMean * 1e6);
    std::printf("  tick beyond its pause (with sleep)%8.1f us\n",
                ((runWithPause - core) / static_cast<double>(ticks) - sleepMean) * 1e6);

    // What keeping the window alive costs: a tick between two looks at the toolkit's events
    // (every 250 ms) returns at once; a window uncovered during the run repaints at a look.
    {
        CountRunGuard guard;
        constexpr int kLets = 10'000;
        const double let = Median(3, [&] {
            const auto start = Clock::now();
            for (int i = 0; i < kLets; ++i) {
                guard.Let();
            }
            return Seconds(Clock::now() - start) / kLets;
        });
        std::printf("  a tick between looks at events    %8.1f us  (%.2f%% of a paused tick)\n",
                    let * 1e6, let / (runWithPause / static_cast<double>(ticks)) * 100);
    }
    if (ScreenCover cover(dlg.GetScreenRect()); cover.IsOpen()) {
        const long uncovers = ticks / 10;
        // The other client's share: its own covering and uncovering, with nothing counting.
        const double coverAlone = Median(3, [&] {
            const auto start = Clock::now();
            for (long i = 0; i < uncovers; ++i) {
                cover.CoverAndUncover();
            }
            return Seconds(Clock::now() - start);
        });
        // The exposures of that covering go to the window now, not to the first run below.
        Settle(dlg);
        // Each covered run is paired with a quiet one right before it, so that a change of the
        // machine's load between the two lines does not pass for the cost of the repaints.
        std::vector<double> quiet;
        std::vector<double> uncovered;
        std::vector<double> ratios;
        for (int i = 0; i < 3; ++i) {
            pause.m_pCover = nullptr;
            quiet.push_back(timedRun());
            pause.m_pCover = &cover;
            uncovered.push_back(timedRun() - coverAlone);
            ratios.push_back(uncovered.back() / quiet.back());
        }
        pause.m_pCover = nullptr;
        Settle(dlg);
        const auto median = [](std::vector<double> values) {
            std::sort(values.begin(), values.end());
            return values[values.size() / 2];
        };
        std::printf(
            "  run with the pause, uncovered every 10 ticks %8.1f ms (less the other client's\n"
            "  covering, %.1f ms) against %8.1f ms quiet: %+.1f%% (median of 3 pairs:"
            " %+.1f%% %+.1f%% %+.1f%%)\n",
            median(uncovered) * 1e3, coverAlone * 1e3, median(quiet) * 1e3,
            (median(ratios) - 1) * 100, (ratios[0] - 1) * 100, (ratios[1] - 1) * 100,
            (ratios[2] - 1) * 100);
    }

    TimersThroughALongRun(dlg);

    constexpr int kFiles = 100'000;
    FilePick many;
    many.m_strFolder = "/bench";
    for (int i = kFiles; i-- > 0;) {
        char name[64];
        std::snprintf(name, sizeof name, "/bench/src/file%06d.c", i);
        many.m_paths.emplace_back(name);
    }
    picker.m_pick = many;
    const auto pickStart = Clock::now();
    Click(dlg, IDC_SELECT_FILES);
    const auto listed = Clock::now();
    dlg.Update();
    SyncDisplay();
    const auto painted = Clock::now();
    std::printf("list of %d files\n", kFiles);
    std::printf("  pick to list built (sort, table, labels)  %8.1f ms\n",
                Seconds(listed - pickStart) * 1e3);
    std::printf("  first paint of the window                 %8.1f ms\n",
                Seconds(painted - listed) * 1e3);
    std::printf("  shown in                                  %8.1f ms\n",
                Seconds(painted - pickStart) * 1e3);

    const auto countStart = Clock::now();
    pause.m_pInner = nullptr;
    Click(dlg, IDC_COUNT);
    dlg.Update();
    SyncDisplay();
    std::printf("  count of the 100,000 (missing) files, refreshed and painted %8.1f ms\n",
                Seconds(Clock::now() - countStart) * 1e3);

    auto* list = wxDynamicCast(dlg.FindWindow(IDC_RESULT_LIST), CResultList);
    const auto sortStart = Clock::now();
    list->SortByColumn(4);
    dlg.Update();
    SyncDisplay();
    std::printf("  sorted by a heading click, painted        %8.1f ms\n",
                Seconds(Clock::now() - sortStart) * 1e3);
    const auto copyStart = Clock::now();
    const std::size_t copied = list->CopyText().length();
    std::printf("  copy text of every row (%zu characters)  %8.1f ms\n", copied,
                Seconds(Clock::now() - copyStart) * 1e3);

    dlg.Hide();
    std::filesystem::remove_all(folder);
    return 0;
}

class BenchApp : public wxApp {
  public:
    bool OnInit() override {
        std::setlocale(LC_ALL, "");
        return true;
    }
};

}  // namespace
}  // namespace kelvane

int main(int argc, char** argv) {
    wxApp::SetInstance(new kelvane::BenchApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "gui_bench: no display\n");
        return 2;
    }
    delete wxLog::SetActiveTarget(new wxLogStderr);
    const int status = kelvane::Run(argc, argv);
    wxTheApp->OnExit();
    wxEntryCleanup();
    return status;
}
