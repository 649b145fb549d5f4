// A count run's look at the window's messages under the MSW toolkit: it takes the user's input
// (Esc stops the run) and paints what was exposed, and leaves timers and posted messages where
// they are, so that a look costs the same however long the run has been.
// clang-format off
#include "app/count_run_guard.h"
#include "app/toolkit_look.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/init.h>

#include <windows.h>
// clang-format on

namespace kelvane {
namespace {

// Timers of the system's own on a window of the test's, as a tooltip control sets them.
class TimerWindow {
  public:
    explicit TimerWindow(int timers) {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = Proc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"KelvaneLookTestTimers";
        RegisterClassW(&windowClass);  // a second registration fails harmlessly
        m_window = CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                   nullptr, windowClass.hInstance, nullptr);
        SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&m_nFired));
        for (int i = 0; i < timers; ++i) {
            SetTimer(m_window, static_cast<UINT_PTR>(i + 1), 5, nullptr);
        }
    }
    ~TimerWindow() { DestroyWindow(m_window); }
    TimerWindow(const TimerWindow&) = delete;
    TimerWindow& operator=(const TimerWindow&) = delete;

    long Fired() const { return m_nFired; }

  private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_TIMER) {
            ++*reinterpret_cast<long*>(GetWindowLongPtrW(window, GWLP_USERDATA));
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }
    HWND m_window = nullptr;
    long m_nFired = 0;
};

// Messages of the thread's queue, looked at without taking them: a WM_TIMER that belongs to
// no window is one taken out and posted back.
int OrphanTimerMessages() {
    int orphans = 0;
    MSG msg;
    // Posted messages in the order they came, each looked at once: taken, counted, put back
    // behind a marker that ends the walk.
    constexpr UINT kMarker = WM_APP + 77;
    PostThreadMessageW(GetCurrentThreadId(), kMarker, 0, 0);
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE | PM_QS_POSTMESSAGE)) {
        if (msg.message == kMarker) {
            break;
        }
        if (msg.message == WM_TIMER && msg.hwnd == nullptr) {
            ++orphans;
        }
    }
    return orphans;
}

TEST(WinToolkitLook, TimersStayQueuedAndFireAfterTheRun) {
    const TimerWindow timers(8);
    {
        const CountRunGuard guard;
        for (int i = 0; i < 40; ++i) {
            Sleep(10);
            LetToolkitLook();
        }
        EXPECT_EQ(timers.Fired(), 0) << "a timer ran within the run";
        EXPECT_EQ(OrphanTimerMessages(), 0) << "the looks took timers out and posted them back";
    }
    MSG msg;
    for (int i = 0; i < 40 && timers.Fired() == 0; ++i) {
        Sleep(10);
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&msg);
        }
    }
    EXPECT_GT(timers.Fired(), 0) << "the timers were lost";
}

TEST(WinToolkitLook, EscStopsTheRunAndExposuresArePainted) {
    wxDialog dialog(nullptr, wxID_ANY, "look", wxPoint(50, 50), wxSize(300, 200));
    dialog.Show();
    for (int i = 0; i < 50 && !dialog.IsShownOnScreen(); ++i) {
        wxTheApp->Yield(true);
        Sleep(10);
    }
    dialog.Raise();
    SetForegroundWindow(dialog.GetHWND());
    dialog.SetFocus();
    for (int i = 0; i < 20; ++i) {
        wxTheApp->Yield(true);
        Sleep(10);
    }
    CountRunGuard guard;
    InvalidateRect(dialog.GetHWND(), nullptr, TRUE);
    INPUT keys[2] = {};
    keys[0].type = INPUT_KEYBOARD;
    keys[0].ki.wVk = VK_ESCAPE;
    keys[1] = keys[0];
    keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, keys, sizeof(INPUT));
    for (int i = 0; i < 50 && !guard.IsStopRequested(); ++i) {
        Sleep(10);
        LetToolkitLook();
    }
    EXPECT_TRUE(guard.IsStopRequested()) << "Esc did not reach the run";
    RECT update{};
    EXPECT_FALSE(GetUpdateRect(dialog.GetHWND(), &update, FALSE)) << "the exposure was not painted";
    EXPECT_TRUE(dialog.IsShown()) << "Esc, dropped, closed the window";
    dialog.Hide();
}

}  // namespace
}  // namespace kelvane

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    wxApp::SetInstance(new wxApp());
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        return 1;
    }
    // The program's window runs in a modal loop of its own; the tests run inside an active one.
    int result = 0;
    {
        wxGUIEventLoop loop;
        const wxEventLoopActivator activeLoop(&loop);
        result = RUN_ALL_TESTS();
    }
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
