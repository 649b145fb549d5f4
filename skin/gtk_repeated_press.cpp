#include <gdk/gdk.h>

#include "skin/repeated_press.h"

namespace kelvane {

bool RepeatPressUnderPointer(const wxMouseEvent& press, const wxPoint& screen) {
    GdkDisplay* display = gdk_display_get_default();
    if (display == nullptr) {
        return false;
    }
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
    gint x = 0;
    gint y = 0;
    // The innermost window of ours under the pointer, client-side ones included: the press
    // must be put where the toolkit would have put the server's, or no widget claims it.
    GdkWindow* window = gdk_device_get_window_at_position(pointer, &x, &y);
    if (window == nullptr) {
        return false;
    }
    GdkEvent* repeated = gdk_event_new(GDK_BUTTON_PRESS);
    GdkEventButton& button = repeated->button;
    button.window = GDK_WINDOW(g_object_ref(window));
    button.send_event = TRUE;
    // The press's own time, so that a double click and the grab a popup takes judge it as
    // they would have judged the original.
    button.time = static_cast<guint32>(press.GetTimestamp());
    button.x = x;
    button.y = y;
    button.x_root = screen.x;
    button.y_root = screen.y;
    // wx numbers the left, middle and right buttons 1, 2 and 3 as X does.
    const int number = press.GetButton();
    button.button = static_cast<guint>(number > 0 ? number : 1);
    unsigned state = GDK_BUTTON1_MASK << (button.button - 1);
    if (press.ShiftDown()) {
        state |= GDK_SHIFT_MASK;
    }
    if (press.ControlDown()) {
        state |= GDK_CONTROL_MASK;
    }
    if (press.AltDown()) {
        state |= GDK_MOD1_MASK;
    }
    button.state = static_cast<GdkModifierType>(state);
    gdk_event_set_device(repeated, pointer);
    gdk_event_put(repeated);
    gdk_event_free(repeated);  // the queue holds a copy
    return true;
}

}  // namespace kelvane
