#include <gtk/gtk.h>
#include <wx/toplevel.h>

#include <optional>
#include <utility>

#include "app/state_event_net.h"
#include "app/toolkit_look.h"

namespace kelvane {
namespace {

// A look takes at most this many events; a flood that outruns it waits for the next look.
constexpr int kMostEventsPerLook = 4096;

bool g_bLooking = false;

struct Widening {
    wxWindow* m_pWindow = nullptr;
    std::function<wxRect(const wxRect&)> m_widen;
};
Widening& LookWidening() {
    static Widening widening;
    return widening;
}

// What GDK holds to paint of the widened window, grown by its widening.
void WidenExposure() {
    const Widening& widening = LookWidening();
    if (widening.m_pWindow == nullptr || !widening.m_widen ||
        !widening.m_pWindow->IsShownOnScreen()) {
        return;
    }
    GdkWindow* window = widening.m_pWindow->GTKGetDrawingWindow();
    cairo_region_t* area = window != nullptr ? gdk_window_get_update_area(window) : nullptr;
    if (area == nullptr) {
        return;
    }
    cairo_rectangle_int_t box;
    cairo_region_get_extents(area, &box);
    const wxRect wide = widening.m_widen(wxRect(box.x, box.y, box.width, box.height));
    const cairo_rectangle_int_t grown{wide.x, wide.y, wide.width, wide.height};
    cairo_region_union_rectangle(area, &grown);
    gdk_window_invalidate_region(window, area, TRUE);
    cairo_region_destroy(area);
}

std::optional<StateEventKey> StateKeyOf(const GdkEvent& event) {
    switch (event.type) {
        case GDK_ENTER_NOTIFY:
        case GDK_LEAVE_NOTIFY:
            return StateEventKey{event.any.window, StateEventKind::Crossing,
                                 event.type == GDK_ENTER_NOTIFY, event.crossing.mode,
                                 event.crossing.detail};
        case GDK_FOCUS_CHANGE:
            return StateEventKey{event.any.window, StateEventKind::Focus,
                                 event.focus_change.in != 0};
        case GDK_MOTION_NOTIFY:
            return StateEventKey{event.any.window, StateEventKind::Motion};
        default:
            return std::nullopt;
    }
}

// The pointer and focus news gathered since the last look: held across the takes between
// two looks, so that a pair that undoes itself goes however many ticks lie between its halves.
StateEventNet<GdkEvent*>& HeldNews() {
    static StateEventNet<GdkEvent*> held;
    return held;
}

// Takes the events from GDK's queue one by one and hands them to GTK as its own loop would,
// but without running that loop: a yield of the toolkit's (wxYieldFor) also runs the timers'
// and idle sources' checks, sets aside and puts back every event it does not take, and paints
// only when GTK's frame clock comes round. The crossings and focus changes of a window that
// another one covers and uncovers go to the held net; an exposure only marks what to paint.
void TakeEvents(GdkDisplay* display) {
    for (int taken = 0; taken < kMostEventsPerLook; ++taken) {
        GdkEvent* event = gdk_display_get_event(display);
        if (event == nullptr) {
            break;
        }
        if (const std::optional<StateEventKey> key = StateKeyOf(*event)) {
            HeldNews().Add(*key, event, gdk_event_free);
            continue;
        }
        gtk_main_do_event(event);
        gdk_event_free(event);
    }
}

// One take of the waiting events; with `look`, the held news too, and the paint.
void Take(bool look) {
    GdkDisplay* display = gdk_display_get_default();
    if (g_bLooking || display == nullptr) {
        return;
    }
    g_bLooking = true;
    TakeEvents(display);
    if (look) {
        HeldNews().Take([](GdkEvent* event) {
            gtk_main_do_event(event);
            gdk_event_free(event);
        });
        // What was exposed since the last look, painted once for all.
        WidenExposure();
        for (wxWindow* window : wxTopLevelWindows) {
            if (window->IsShownOnScreen()) {
                window->Update();
            }
        }
    }
    g_bLooking = false;
}

}  // namespace

void LetToolkitInput() {
    Take(false);
}

void LetToolkitLook() {
    Take(true);
}

void WidenLookExposures(wxWindow* window, std::function<wxRect(const wxRect&)> widen) {
    LookWidening() = {window, std::move(widen)};
}

}  // namespace kelvane
