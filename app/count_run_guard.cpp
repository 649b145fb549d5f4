#include "app/count_run_guard.h"

#include <wx/event.h>
#include <wx/utils.h>

#include "app/toolkit_look.h"

namespace kelvane {
namespace {

// How often the run hands the toolkit the window's exposures and the pointer and focus news.
// A repaint of the whole window costs some milliseconds, and a window dragged over the
// program asks for one every frame: at every look the window is painted once for all that
// was uncovered since the last. The user's input (for Esc) is taken at every tick.
constexpr std::chrono::milliseconds kLookInterval(250);

bool IsDroppedInput(wxEventType type) {
    return type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_UP || type == wxEVT_LEFT_DCLICK ||
           type == wxEVT_MIDDLE_DOWN || type == wxEVT_MIDDLE_UP || type == wxEVT_MIDDLE_DCLICK ||
           type == wxEVT_RIGHT_DOWN || type == wxEVT_RIGHT_UP || type == wxEVT_RIGHT_DCLICK ||
           type == wxEVT_AUX1_DOWN || type == wxEVT_AUX1_UP || type == wxEVT_AUX1_DCLICK ||
           type == wxEVT_AUX2_DOWN || type == wxEVT_AUX2_UP || type == wxEVT_AUX2_DCLICK ||
           type == wxEVT_MOUSEWHEEL || type == wxEVT_CONTEXT_MENU || type == wxEVT_KEY_DOWN ||
           type == wxEVT_KEY_UP || type == wxEVT_CHAR || type == wxEVT_CHAR_HOOK ||
           type == wxEVT_CLOSE_WINDOW;
}

}  // namespace

CountRunGuard::CountRunGuard() : m_lastLook(Clock::now()) {
    Resume();
}

CountRunGuard::~CountRunGuard() {
    Suspend();
}

void CountRunGuard::Suspend() {
    if (m_bActive) {
        // What came since the last look: the input still to be dropped, the news held back.
        LetToolkitLook();
        wxEvtHandler::RemoveFilter(this);
        wxEndBusyCursor();
        m_bActive = false;
    }
}

void CountRunGuard::Resume() {
    if (!m_bActive) {
        wxBeginBusyCursor();
        wxEvtHandler::AddFilter(this);
        m_bActive = true;
    }
}

void CountRunGuard::Let() {
    const Clock::time_point now = Clock::now();
    if (now - m_lastLook < kLookInterval) {
        LetToolkitInput();
        return;
    }
    m_lastLook = now;
    LetToolkitLook();
}

int CountRunGuard::FilterEvent(wxEvent& event) {
    const wxEventType type = event.GetEventType();
    if (!IsDroppedInput(type)) {
        return Event_Skip;
    }
    if (type == wxEVT_CHAR_HOOK || type == wxEVT_KEY_DOWN) {
        if (static_cast<wxKeyEvent&>(event).GetKeyCode() == WXK_ESCAPE) {
            m_bStopRequested = true;
        }
    }
    // Processed, not ignored: the toolkit's own widgets must not act on it either.
    return Event_Processed;
}

bool StoppableEnumerator::Go() {
    m_guard.Let();
    return !m_guard.IsStopRequested();
}

bool StoppableEnumerator::OpenRoot(const std::string& path, std::vector<FolderItem>& items) {
    items.clear();
    return Go() && m_folders.OpenRoot(path, items);
}

bool StoppableEnumerator::OpenChild(std::string_view name, std::vector<FolderItem>& items) {
    items.clear();
    return Go() && m_folders.OpenChild(name, items);
}

bool StoppableEnumerator::OpenInnerRoot(const std::string& path, std::size_t listedFrom,
                                        std::vector<FolderItem>& items) {
    items.clear();
    return Go() && m_folders.OpenInnerRoot(path, listedFrom, items);
}

}  // namespace kelvane
