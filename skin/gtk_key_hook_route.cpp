#include <wx/eventfilter.h>
#include <wx/window.h>

#include "skin/key_hook_route.h"

namespace kelvane {
namespace {

// Hands a key that comes while the mouse is captured to the hook of its window's dialog; a
// hook that takes the key (does not skip it) ends it there.
class CapturedKeyFilter final : public wxEventFilter {
  public:
    int FilterEvent(wxEvent& event) override {
        if (event.GetEventType() != wxEVT_KEY_DOWN || wxWindow::GetCapture() == nullptr) {
            return Event_Skip;
        }
        auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
        wxWindow* top = window != nullptr ? wxGetTopLevelParent(window) : nullptr;
        if (top == nullptr) {
            return Event_Skip;
        }
        wxKeyEvent hook(wxEVT_CHAR_HOOK, static_cast<const wxKeyEvent&>(event));
        hook.SetEventObject(window);
        return top->HandleWindowEvent(hook) && !hook.GetSkipped() ? Event_Processed : Event_Skip;
    }
};

CapturedKeyFilter& Filter() {
    static CapturedKeyFilter filter;
    return filter;
}

int g_nRoutes = 0;  // the routes alive; the filter is installed while there is one

}  // namespace

KeyHookRoute::KeyHookRoute() {
    if (g_nRoutes++ == 0) {
        wxEvtHandler::AddFilter(&Filter());
    }
}

KeyHookRoute::~KeyHookRoute() {
    if (--g_nRoutes == 0) {
        wxEvtHandler::RemoveFilter(&Filter());
    }
}

}  // namespace kelvane
