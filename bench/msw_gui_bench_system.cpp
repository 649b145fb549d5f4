/*
 * Covers and uncovers part of the screen with a hidden popup, and counts system timers, both
 * through plain Win32 calls. The timers belong to one message-only window whose user data points
 * at the count in State. Each WM_TIMER the program's message loop dispatches adds one there, so
 * count and reader need no lock while they stay on the thread that created the window.
 */
#include <windows.h>

#include "bench/gui_bench_system.h"

namespace kelvane {

ScreenCover::ScreenCover(const wxRect& rect) {
    // A plain popup of the system's static class: nothing of the toolkit's paints it.
    HWND window = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, L"STATIC",
                                  L"", WS_POPUP, rect.x, rect.y, rect.width, rect.height, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
    m_pDisplay = window;
}

ScreenCover::~ScreenCover() {
    if (m_pDisplay != nullptr) {
        DestroyWindow(static_cast<HWND>(m_pDisplay));
    }
}

bool ScreenCover::IsOpen() const {
    return m_pDisplay != nullptr;
}

void ScreenCover::CoverAndUncover() {
    HWND window = static_cast<HWND>(m_pDisplay);
    // Position and size are ignored under these flags; the call only raises and shows the window,
    // without taking the focus.
    SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    ShowWindow(window, SW_HIDE);
    // GDI batches drawing calls per thread; this sends off what is pending.
    GdiFlush();
}

void SyncDisplay() {
    GdiFlush();
}

namespace {

constexpr wchar_t kTimerClass[] = L"KelvaneBenchTimers";

LRESULT CALLBACK TimerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER) {
        ++*reinterpret_cast<long*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

struct SystemTimers::State {
    long m_nFired = 0;
    HWND m_window = nullptr;
};

SystemTimers::SystemTimers(int count, int milliseconds) : m_state(std::make_unique<State>()) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = TimerWindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kTimerClass;
    RegisterClassW(&windowClass);  // a second registration fails harmlessly
    m_state->m_window = CreateWindowExW(0, kTimerClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                        GetModuleHandleW(nullptr), nullptr);
    // Set before the first timer starts, because the window procedure follows this pointer
    // unchecked.
    SetWindowLongPtrW(m_state->m_window, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(&m_state->m_nFired));
    for (int i = 0; i < count; ++i) {
        // Ids must differ: a repeated one would replace the earlier timer.
        SetTimer(m_state->m_window, static_cast<UINT_PTR>(i + 1), static_cast<UINT>(milliseconds),
                 nullptr);
    }
}

SystemTimers::~SystemTimers() {
    // Runs before m_state is freed, so no later message can reach the counter.
    DestroyWindow(m_state->m_window);
}

long SystemTimers::Fired() const {
    return m_state->m_nFired;
}

}  // namespace kelvane
