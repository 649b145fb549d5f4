#pragma once

#include <gtest/gtest.h>
#include <wx/gdicmn.h>
#include <wx/image.h>

#include <functional>
#include <memory>
#include <string>

class wxDialog;
class wxTimer;
class wxWindow;

namespace kelvane::test {

// True once wx has started on a display. The environment that starts it comes with this file:
// a wx assertion fails the running test instead of opening a message box, and log messages go
// to stderr, so nothing modal ever waits for a user.
bool HasDisplay();

#define KELVANE_REQUIRE_DISPLAY()             \
    do {                                      \
        if (!::kelvane::test::HasDisplay()) { \
            GTEST_SKIP() << "no X display";   \
        }                                     \
    } while (false)

// While it lives: should a modal dialog still be open after a generous while, the test fails
// and every modal dialog is ended with wxID_ABORT, so a broken close path cannot hang a run.
class ModalWatchdog {
  public:
    ModalWatchdog();
    ~ModalWatchdog();
    ModalWatchdog(const ModalWatchdog&) = delete;
    ModalWatchdog& operator=(const ModalWatchdog&) = delete;

  private:
    std::unique_ptr<wxTimer> m_timer;
};

// Runs `dialog` modally under a ModalWatchdog; `whileOpen` runs once inside its modal loop.
int RunModal(wxDialog& dialog, std::function<void()> whileOpen);

// A plain modeless dialog at a place of the screen, not yet shown. Without a window manager GTK
// ignores a position given at creation; a move before showing is honoured.
// Destroyed the wx way, after pending events for it are handled.
struct DestroyWindow {
    void operator()(wxWindow* window) const;
};
using HostDialog = std::unique_ptr<wxDialog, DestroyWindow>;
HostDialog MakeHostDialog(const wxPoint& pos, const wxSize& size);

// Lets the toolkit handle what is pending (mapping, painting, pointer moves) for a short while.
void Settle();

// Moves the pointer to a point of a window's client area (through the X server), then
// settles.
void MovePointer(const wxWindow& window, const wxPoint& clientPoint);

// Gives a top-level window the keyboard. Without a window manager the X server sends the keys
// to the window under the pointer, so the pointer goes to the window's top-left corner.
void ActivateWindow(const wxWindow& window);

// What the screen shows of a window's client area.
wxImage CaptureClient(const wxWindow& window);

// Moves the pointer to a point of the screen and clicks there in one go, through a connection
// of its own: the program gets the move, the press and the release together, with no chance
// to handle the move before the press arrives. Settles afterwards. `button` is X's number:
// 1 left, 2 middle, 3 right.
void JumpAndClick(const wxPoint& screenPoint, unsigned button = 1);

// How many pop-up windows (menus, lists, tips: the top-level windows no window manager
// places) the screen shows now, read through a connection of its own.
int CountShownPopups();

// The cursor the X server shows now, read through a connection of its own.
struct ShownCursor {
    wxSize m_size;
    wxPoint m_hotSpot;
    bool operator==(const ShownCursor&) const = default;
};
ShownCursor ReadShownCursor();

// The colour of a pixel as #RRGGBB, for readable failure messages.
std::string PixelHex(const wxImage& image, int x, int y);

}  // namespace kelvane::test
