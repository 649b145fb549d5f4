#include <windows.h>
#include <wx/evtloop.h>
#include <wx/toplevel.h>

#include "app/toolkit_look.h"

namespace kelvane {
namespace {

// A look takes at most this many messages of the user's; a flood that outruns it waits for the
// next look.
constexpr int kMostMessagesPerLook = 4096;

bool g_bLooking = false;

// The loop whose handling a message gets: the modal loop the window runs in, or, with none
// active (a window driven from a test), one of our own.
wxGUIEventLoop& HandlingLoop() {
    if (auto* active = dynamic_cast<wxGUIEventLoop*>(wxEventLoopBase::GetActive())) {
        return *active;
    }
    static wxGUIEventLoop own;
    return own;
}

// The user's input, taken from the queue one message at a time and handled as the loop would
// (the dialog's keys and accelerators first), for the run guard's filter. The peek asks for
// input alone, so every other message (timers, posted messages) stays where it is: a yield of
// the toolkit's (wxYieldFor) takes out each one it does not handle and posts it back as a
// thread message, which costs a few calls to the system (to the Wine server under Wine) per
// held message at every look, and timers come due again behind the reposted ones, so that a
// look grows with the run. The messages other threads and programs send (a poll of whether the
// window answers) are answered within the peek itself.
void TakeInput() {
    wxGUIEventLoop& loop = HandlingLoop();
    MSG msg;
    for (int taken = 0;
         taken < kMostMessagesPerLook &&
         PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE | PM_QS_INPUT | PM_QS_SENDMESSAGE);
         ++taken) {
        loop.ProcessMessage(&msg);
    }
}

// What was exposed since the last look, painted once for all, child windows included.
void PaintExposed() {
    for (wxWindow* window : wxTopLevelWindows) {
        if (window->IsShownOnScreen()) {
            RedrawWindow(window->GetHWND(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        }
    }
}

}  // namespace

void LetToolkitLook() {
    if (g_bLooking) {
        return;
    }
    g_bLooking = true;
    TakeInput();
    PaintExposed();
    g_bLooking = false;
}

// Each peek is a call to the system (a round trip to the Wine server under Wine); at the
// tick's pace input waits for the next look, at most 250 ms.
void LetToolkitInput() {}

// The system keeps each window's exposure itself and paints it as one.
void WidenLookExposures(wxWindow*, std::function<wxRect(const wxRect&)>) {}

}  // namespace kelvane
