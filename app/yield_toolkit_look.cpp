#include <wx/evtloop.h>

#include <memory>

#include "app/toolkit_look.h"

namespace kelvane {

void LetToolkitLook() {
    // Timers and other work wait for the end of the run; input comes through to be dropped.
    constexpr long categories = wxEVT_CATEGORY_UI | wxEVT_CATEGORY_USER_INPUT;
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    if (loop == nullptr) {
        // No loop runs (a window driven from a test): a loop of our own that only yields.
        static std::unique_ptr<wxEventLoopBase> ownLoop;
        if (!ownLoop) {
            ownLoop = std::make_unique<wxGUIEventLoop>();
        }
        loop = ownLoop.get();
    }
    // A run started from within a yield must not yield again.
    if (!loop->IsYielding()) {
        loop->YieldFor(categories);
    }
}

void LetToolkitInput() {}

// The yield paints what the system asks for, as it asks.
void WidenLookExposures(wxWindow*, std::function<wxRect(const wxRect&)>) {}

}  // namespace kelvane
