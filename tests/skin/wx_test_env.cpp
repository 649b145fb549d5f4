/*
 * Starts wx once for the test program and gives the tests ways to drive and observe real windows.
 * A global environment sets g_bDisplay, which tests consult through HasDisplay before they touch a
 * window. Input helpers act through the X server and then call Settle; the reading helpers call
 * Settle first, so that they see a finished screen, and mostly use a short-lived X connection of
 * their own.
 */
#include "tests/skin/wx_test_env.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/dialog.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <cstdio>
#include <string>

namespace kelvane::test {
namespace {

bool g_bDisplay = false;

// Long enough for any dialog of the program to open and close on a loaded machine.
constexpr int kModalSafetyMs = 20000;

// Reports at wx's own file and line. The failure is not fatal: the test runs on after the
// assertion.
void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg) {
    ADD_FAILURE_AT(file.utf8_str(), line) << "wx assertion " << cond.utf8_str() << " in "
                                          << func.utf8_str() << ": " << msg.utf8_str();
}

class WxEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        // Installed before wx starts, so that assertions during start-up are caught as well.
        wxSetAssertHandler(FailOnAssert);
        // Static, so the strings and the array stay valid after SetUp returns.
        static char arg0[] = "kelvane-test";
        static char* argv[] = {arg0, nullptr};
        int argc = 1;
        // Must come before wxEntryStart, which uses an application object already set.
        wxApp::SetInstance(new wxApp);
        // CallOnInit runs only if the start succeeded. If either fails, the flag stays false and
        // tests that require a display are skipped.
        g_bDisplay = wxEntryStart(argc, argv) && wxTheApp->CallOnInit();
        if (g_bDisplay) {
            // SetActiveTarget hands back the previous target, which the caller then owns.
            delete wxLog::SetActiveTarget(new wxLogStderr);
            // Otherwise closing the last top-level window of one test would make the application
            // exit.
            wxTheApp->SetExitOnFrameDelete(false);
        }
    }

    void TearDown() override {
        if (g_bDisplay) {
            wxTheApp->OnExit();
            wxEntryCleanup();
        }
    }
};

// The variable exists for its initialiser, which registers the environment before main runs the
// tests. GoogleTest owns and deletes the object.
const ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new WxEnvironment);

class EndModalsTimer : public wxTimer {
  public:
    void Notify() override {
        ADD_FAILURE() << "a modal dialog was still open after " << kModalSafetyMs << " ms";
        for (wxWindow* window : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<wxDialog*>(window);
            // EndModal asserts on a dialog that is not modal, so frames and modeless dialogs are
            // passed over.
            if (dialog != nullptr && dialog->IsModal()) {
                dialog->EndModal(wxID_ABORT);
            }
        }
    }
};

}  // namespace

bool HasDisplay() {
    return g_bDisplay;
}

ModalWatchdog::ModalWatchdog() : m_timer(std::make_unique<EndModalsTimer>()) {
    m_timer->StartOnce(kModalSafetyMs);
}

// Defined here because the header only declares wxTimer, and unique_ptr needs the complete type to
// delete it. Deleting the timer stops it, so a dialog closed in time causes no failure.
ModalWatchdog::~ModalWatchdog() = default;

int RunModal(wxDialog& dialog, std::function<void()> whileOpen) {
    const ModalWatchdog watchdog;
    // ShowModal blocks, so the callback is queued beforehand and runs once the modal loop handles
    // events. The watchdog has to be running by then too.
    dialog.CallAfter([whileOpen = std::move(whileOpen)] { whileOpen(); });
    return dialog.ShowModal();
}

void DestroyWindow::operator()(wxWindow* window) const {
    // wx defers the deletion of a top-level window; Settle gives it the chance to happen before
    // the next step.
    window->Destroy();
    Settle();
}

HostDialog MakeHostDialog(const wxPoint& pos, const wxSize& size) {
    HostDialog dialog(new wxDialog(nullptr, wxID_ANY, "host", wxDefaultPosition, size));
    dialog->Move(pos);
    return dialog;
}

void Settle() {
    // Everything sent so far (simulated input included) reaches the server and its answers
    // reach the queue before the toolkit handles what is pending.
    if (Display* display = wxGetX11Display()) {
        // False keeps the events that arrived; True would throw them away.
        XSync(display, False);
    }
    // Eight rounds of 15 ms, so at least 120 ms in all: answers to one round's work can arrive in
    // the next. The argument true makes a nested Yield return quietly instead of asserting.
    for (int i = 0; i < 8; ++i) {
        wxTheApp->Yield(true);
        wxMilliSleep(15);
    }
    wxTheApp->Yield(true);
}

void MovePointer(const wxWindow& window, const wxPoint& clientPoint) {
    wxUIActionSimulator simulator;
    simulator.MouseMove(window.ClientToScreen(clientPoint));
    Settle();
}

void ActivateWindow(const wxWindow& window) {
    MovePointer(window, wxPoint(1, 1));
}

wxImage CaptureClient(const wxWindow& window) {
    Settle();
    const wxSize size = window.GetClientSize();
    const wxPoint origin = window.ClientToScreen(wxPoint(0, 0));
    // Starts out black, and is returned so if the screen cannot be read.
    wxImage image(size.x, size.y);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return image;
    }
    // Reads the root window, so anything lying over the window is in the picture. The area must be
    // wholly on the screen, or the X server refuses the request.
    XImage* shot = XGetImage(display, DefaultRootWindow(display), origin.x, origin.y, size.x,
                             size.y, AllPlanes, ZPixmap);
    if (shot != nullptr) {
        for (int y = 0; y < size.y; ++y) {
            for (int x = 0; x < size.x; ++x) {
                const unsigned long pixel = XGetPixel(shot, x, y);
                // Takes the pixel as 0xRRGGBB, which holds for the usual 24-bit layout with red
                // highest.
                image.SetRGB(x, y, pixel >> 16 & 0xFF, pixel >> 8 & 0xFF, pixel & 0xFF);
            }
        }
        XDestroyImage(shot);
    }
    XCloseDisplay(display);
    return image;
}

void JumpAndClick(const wxPoint& screenPoint, unsigned button) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        ADD_FAILURE() << "no second connection to the display";
        return;
    }
    XTestFakeMotionEvent(display, -1, screenPoint.x, screenPoint.y, CurrentTime);
    XTestFakeButtonEvent(display, button, True, CurrentTime);
    XTestFakeButtonEvent(display, button, False, CurrentTime);
    // Sends the three buffered requests and waits until the server has processed them.
    XSync(display, False);
    XCloseDisplay(display);
    Settle();
}

int CountShownPopups() {
    Settle();
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        // Recorded as a failure, so that the 0 returned is not mistaken for a screen without
        // pop-ups.
        ADD_FAILURE() << "no second connection to the display";
        return 0;
    }
    int shown = 0;
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) != 0) {
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            // override_redirect marks windows that bypass the window manager; IsViewable leaves
            // out those created but not mapped.
            if (XGetWindowAttributes(display, children[i], &attributes) != 0 &&
                attributes.override_redirect && attributes.map_state == IsViewable) {
                ++shown;
            }
        }
        XFree(children);
    }
    XCloseDisplay(display);
    return shown;
}

ShownCursor ReadShownCursor() {
    Settle();
    ShownCursor shown;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        // No failure is recorded here: the caller gets a default size and hot spot.
        return shown;
    }
    if (XFixesCursorImage* image = XFixesGetCursorImage(display)) {
        shown = {wxSize(image->width, image->height), wxPoint(image->xhot, image->yhot)};
        XFree(image);
    }
    XCloseDisplay(display);
    return shown;
}

std::string PixelHex(const wxImage& image, int x, int y) {
    // Gives text that matches no colour, instead of letting wxImage assert on the coordinates.
    if (x < 0 || y < 0 || x >= image.GetWidth() || y >= image.GetHeight()) {
        return "(outside)";
    }
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", image.GetRed(x, y), image.GetGreen(x, y),
                  image.GetBlue(x, y));
    return text;
}

}  // namespace kelvane::test
